#include "common/KeptScrollBar.h"

#include "common/KeptLooks.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// Everything a bar's pixels depend on when nothing on it is hovered or pressed.
struct BarLook {
    QSize size;
    int orientation = 0;
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    int value = 0;
    int singleStep = 0;
    int pageStep = 0;
    bool upsideDown = false;
    int state = 0;
    int direction = 0;
    qint64 palette = 0;
    const QStyle* style = nullptr;
    friend bool operator==(const BarLook&, const BarLook&) = default;
};

size_t qHash(const BarLook& look, size_t seed = 0)
{
    return qHashMulti(seed, look.size.width(), look.size.height(), look.orientation, look.minimum, look.maximum,
                      look.position, look.pageStep, look.state, look.palette);
}

BarLook lookOf(const QScrollBar& bar, const QStyleOptionSlider& option)
{
    return BarLook{bar.size(),
                   int(option.orientation),
                   option.minimum,
                   option.maximum,
                   option.sliderPosition,
                   option.sliderValue,
                   option.singleStep,
                   option.pageStep,
                   option.upsideDown,
                   int(option.state),
                   int(option.direction),
                   option.palette.cacheKey(),
                   bar.style()};
}

// The bar as the style paints it; a null image when the style leaves any pixel
// to show what is below the bar.
QImage paintedBar(const QScrollBar& bar, const QStyleOptionSlider& option)
{
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The state a painter on the widget starts with.
    p.setFont(bar.font());
    p.setPen(bar.palette().color(bar.foregroundRole()));
    p.setBackground(bar.palette().brush(bar.backgroundRole()));
    bar.style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, &bar);
    p.end();
    return opaqueImage(image) ? image : QImage();
}

// The kept image of the bar's look, painted now when the look is seen again;
// nullptr when it is seen for the first time or cannot be kept. A few dozen
// bars; a null image marks a look the style does not paint opaque.
const QImage* keptBar(const QScrollBar& bar, const QStyleOptionSlider& option)
{
    static KeptLooks<BarLook, QImage> bars(1024, 4096);
    const QImage* kept = bars.find(
        lookOf(bar, option), [&] { return paintedBar(bar, option); }, [](const QImage& image) { return image.sizeInBytes(); });
    return kept && !kept->isNull() ? kept : nullptr;
}

}  // namespace

KeptScrollBar::KeptScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

void KeptScrollBar::paintEvent(QPaintEvent* event)
{
    // Which part is hovered or pressed only the base class knows.
    if (underMouse() || isSliderDown() || QApplication::mouseButtons() != Qt::NoButton
        || testAttribute(Qt::WA_StyleSheet) || devicePixelRatio() != 1.0 || size().isEmpty())
        return QScrollBar::paintEvent(event);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const QImage* kept = style()->styleHint(QStyle::SH_ScrollBar_Transient, &option, this) ? nullptr : keptBar(*this, option);
    if (!kept) return QScrollBar::paintEvent(event);
    QPainter(this).drawImage(0, 0, *kept);
}

void keepScrollBars(QAbstractScrollArea* area)
{
    area->setVerticalScrollBar(new KeptScrollBar(Qt::Vertical, area));
    area->setHorizontalScrollBar(new KeptScrollBar(Qt::Horizontal, area));
}
