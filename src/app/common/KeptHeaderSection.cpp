/*
 * Paints a header section by copying an image kept of it instead of having the style draw it
 * again. drawKeptSection first checks, through plainPainting, that a copy would give the same
 * pixels. It then asks keptSection, which builds a SectionLook with lookOf and looks it up in one
 * static KeptLooks store. On a look's second painting, paintedSection renders the section
 * off-screen into an image and the store keeps it. A false return leaves the painting to the
 * caller.
 */
#include "common/KeptHeaderSection.h"

#include "common/KeptLooks.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace {

// Everything a section's pixels depend on.
struct SectionLook {
    QString text;
    QFont font;
    QSize size;
    int section = 0;
    int state = 0;
    int position = 0;
    int selectedPosition = 0;
    int sortIndicator = 0;
    int orientation = 0;
    int textAlignment = 0;
    int iconAlignment = 0;
    qint64 icon = 0;
    int direction = 0;
    int elideMode = -1;  // -1: an option of the first version
    bool dragTarget = false;
    qint64 palette = 0;
    QRgb pen = 0;
    int renderHints = 0;
    const QStyle* style = nullptr;
    friend bool operator==(const SectionLook&, const SectionLook&) = default;
};

// Fields left out of the hash still tell looks apart, because the store compares whole looks with
// operator==.
size_t qHash(const SectionLook& look, size_t seed = 0)
{
    return qHashMulti(seed, look.text, look.size.width(), look.size.height(), look.section, look.state,
                      look.position, look.sortIndicator, look.palette);
}

// Painted one to one with a plain pen and brush: an image painted apart and
// copied gives the same pixels.
bool plainPainting(const QHeaderView& header, const QPainter& painter, const QStyleOptionHeader& option)
{
    const QTransform& transform = painter.worldTransform();
    // Accepts both Qt::NoBrush and Qt::SolidPattern, which come first in Qt::BrushStyle.
    const auto solid = [](const QBrush& brush) { return brush.style() <= Qt::SolidPattern; };
    // A whole-pixel translation and a device pixel ratio of 1 put each image pixel on one device
    // pixel. The area cap of 262,144 pixels is multiplied in 64 bits and bounds one image to 1 MiB
    // at four bytes a pixel.
    return !header.testAttribute(Qt::WA_StyleSheet) && !option.rect.isEmpty()
           && qint64(option.rect.width()) * option.rect.height() <= 256 * 1024 && painter.device()
           && painter.device()->devicePixelRatio() == 1.0 && transform.type() <= QTransform::TxTranslate
           && transform.dx() == int(transform.dx()) && transform.dy() == int(transform.dy())
           && painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver
           && solid(painter.brush()) && painter.pen().brush().style() == Qt::SolidPattern
           && solid(option.palette.button()) && solid(option.palette.window());
}

SectionLook lookOf(const QHeaderView& header, const QPainter& painter, const QStyleOptionHeader& option)
{
    // Null for a plain QStyleOptionHeader, whose looks then take -1 and false for the two V2
    // fields.
    const auto* second = qstyleoption_cast<const QStyleOptionHeaderV2*>(&option);
    return SectionLook{option.text,
                       painter.font(),
                       option.rect.size(),
                       option.section,
                       int(option.state),
                       int(option.position),
                       int(option.selectedPosition),
                       int(option.sortIndicator),
                       int(option.orientation),
                       int(option.textAlignment),
                       int(option.iconAlignment),
                       option.icon.cacheKey(),
                       int(option.direction),
                       second ? int(second->textElideMode) : -1,
                       second && second->isSectionDragTarget,
                       option.palette.cacheKey(),
                       painter.pen().color().rgba(),
                       int(painter.renderHints()),
                       header.style()};
}

// The section as the style paints it, with the painter's pen, brush and font;
// a null image when the style leaves any pixel to show what is below it.
QImage paintedSection(const QHeaderView& header, const QPainter& painter, const QStyleOptionHeader& option)
{
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    // Pixels the style leaves untouched keep alpha 0, so opaqueImage rejects the image.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(painter.renderHints());
    p.setFont(painter.font());
    p.setPen(painter.pen());
    p.setBrush(painter.brush());
    p.setBackground(painter.background());
    // The option's rect is in header coordinates; this moves its top-left corner to the image
    // origin.
    p.translate(-option.rect.topLeft());
    header.style()->drawControl(QStyle::CE_Header, &option, &p, &header);
    p.end();
    // Converting to RGB32 is possible because every alpha is 255.
    return opaqueImage(image) ? image.convertToFormat(QImage::Format_RGB32) : QImage();
}

const QImage* keptSection(const QHeaderView& header, const QPainter& painter, const QStyleOptionHeader& option)
{
    // Up to 2048 KiB of images and 4096 hashes of looks seen once, shared by every header; the
    // style pointer in each look keeps different styles apart.
    static KeptLooks<SectionLook, QImage> sections(2048, 4096);
    const QImage* kept = sections.find(
        lookOf(header, painter, option), [&] { return paintedSection(header, painter, option); },
        [](const QImage& image) { return image.sizeInBytes(); });
    // A kept null image marks a look that is not opaque, so the style paints it each time without
    // rendering it off-screen again.
    return kept && !kept->isNull() ? kept : nullptr;
}

}  // namespace

bool drawKeptSection(const QHeaderView& header, QPainter* painter, const QStyleOptionHeader& option)
{
    const QImage* kept = plainPainting(header, *painter, option) ? keptSection(header, *painter, option) : nullptr;
    if (kept) painter->drawImage(option.rect.topLeft(), *kept);
    return kept != nullptr;
}
