#include "common/CellTextDelegate.h"

#include "common/KeptLooks.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

#include <optional>

namespace {

bool plainTextCell(const QStyleOptionViewItem& cell)
{
    return cell.features == QStyleOptionViewItem::HasDisplay && !cell.text.isEmpty()
           && !cell.text.contains(QChar::LineSeparator) && !cell.text.contains(QLatin1Char('\n'))
           && !(cell.state & QStyle::State_Editing);
}

QPalette::ColorGroup colorGroup(const QStyleOptionViewItem& cell)
{
    if (!(cell.state & QStyle::State_Enabled)) return QPalette::Disabled;
    return cell.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

// The pen the style writes a cell's text with.
QColor textColor(const QStyleOptionViewItem& cell)
{
    return cell.palette.color(colorGroup(cell), cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

// A view styled by a style sheet may give any item a panel (a border, an image).
bool styleSheetView(const QStyleOptionViewItem& cell)
{
    return cell.widget && cell.widget->testAttribute(Qt::WA_StyleSheet);
}

// A cell that is neither selected, current nor under the mouse and has no
// background of its own shows the view's background where the style's panel
// would go: drawing that panel draws nothing.
bool needsPanel(const QStyleOptionViewItem& cell)
{
    return (cell.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver))
           || cell.backgroundBrush.style() != Qt::NoBrush || styleSheetView(cell);
}

// A cell with nothing to show and no panel: the style would paint nothing
// there, after laying the cell out.
bool blankCell(const QStyleOptionViewItem& cell)
{
    return cell.text.isEmpty()
           && !(cell.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
           && !needsPanel(cell);
}

// The cell with its text laid out once; false, with nothing painted, when the
// text takes more than a line, or must be shortened and the style would not
// start it at the left.
bool paintLine(QPainter* painter, const QStyleOptionViewItem& cell, const QStyle& style)
{
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(cell.direction);
    textOption.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    QTextLayout layout(cell.text, cell.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    line.setPosition(QPointF(0, 0));
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    const bool fits = line.naturalTextWidth() <= textRect.width();
    if (!oneLine || (!fits && !(textOption.alignment() & Qt::AlignLeft))) return false;

    // Background, selection and focus as the style draws them, the text after.
    if (needsPanel(cell)) {
        QStyleOptionViewItem frame = cell;
        frame.text.clear();
        frame.features = QStyleOptionViewItem::None;
        style.drawControl(QStyle::CE_ItemViewItem, &frame, painter, cell.widget);
    }
    const QRect placed = QStyle::alignedRect(cell.direction, cell.displayAlignment,
                                             QSize(int(line.width()), int(line.height())), textRect);
    painter->save();
    painter->setClipRect(cell.rect);
    painter->setPen(textColor(cell));
    if (fits) {
        layout.draw(painter, placed.topLeft());
    } else {
        painter->setFont(cell.font);
        painter->drawText(QPointF(placed.left(), placed.top() + line.ascent()),
                          QFontMetrics(cell.font).elidedText(cell.text, cell.textElideMode, textRect.width()));
    }
    painter->restore();
    return true;
}

// Everything a plain cell's pixels depend on. Blending the glyphs' edges into
// the background is most of the cost of painting a list, so a cell painted
// once is kept as an image and copied when the same look is painted again:
// after a repaint, a scroll back, or in another list. The state of a cell
// without a panel shows only in its pen: a window that becomes active or
// inactive shows the same cells again.
struct CellLook {
    QString text;
    QFont font;
    QSize size;
    int state = 0;
    int alignment = 0;
    int elideMode = 0;
    int direction = 0;
    bool decorationSelected = false;
    QRgb pen = 0;
    QRgb highlight = 0;
    QRgb background = 0;  // the cell's own, 0 for none
    QRgb under = 0;       // the view's background below the cell
    int renderHints = 0;
    const QStyle* style = nullptr;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};

size_t qHash(const CellLook& look, size_t seed = 0)
{
    return qHashMulti(seed, look.text, look.font, look.size.width(), look.size.height(), look.state, look.alignment,
                      look.pen, look.highlight, look.background, look.under);
}

// A solid brush's colour; nullopt for a pattern, gradient or texture.
std::optional<QRgb> solidColor(const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush) return QRgb(0);
    if (brush.style() != Qt::SolidPattern) return std::nullopt;
    return brush.color().rgba();
}

// Kept cells, a few screens' worth, and the largest one kept (in pixels): a
// larger cell would push many others out.
constexpr int kKeptCellsKiB = 8 * 1024;
constexpr qint64 kLargestKeptCell = 64 * 1024;

// The look of a cell that can be kept: painted one to one into a view whose
// background is one colour (its palette's, not a style sheet's), not the
// current cell (its focus frame), not larger than kLargestKeptCell; nullopt
// for any other.
std::optional<CellLook> keptLook(const QPainter& painter, const QStyleOptionViewItem& cell, const QStyle& style)
{
    const auto* view = qobject_cast<const QAbstractScrollArea*>(cell.widget);
    const QTransform& transform = painter.worldTransform();
    if (!view || !view->viewport()->autoFillBackground() || styleSheetView(cell)
        || (cell.state & QStyle::State_HasFocus)
        || transform.type() > QTransform::TxTranslate || transform.dx() != int(transform.dx())
        || transform.dy() != int(transform.dy()) || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || !painter.device()
        || painter.device()->devicePixelRatio() != 1.0 || cell.rect.isEmpty()
        || qint64(cell.rect.width()) * cell.rect.height() > kLargestKeptCell)
        return std::nullopt;
    const QWidget* viewport = view->viewport();
    const std::optional<QRgb> under = solidColor(viewport->palette().brush(viewport->backgroundRole()));
    const std::optional<QRgb> background = solidColor(cell.backgroundBrush);
    const std::optional<QRgb> highlight = solidColor(cell.palette.brush(colorGroup(cell), QPalette::Highlight));
    if (!under || qAlpha(*under) != 255 || !background || !highlight) return std::nullopt;
    return CellLook{cell.text,
                    cell.font,
                    cell.rect.size(),
                    needsPanel(cell) ? int(cell.state) : 0,
                    int(cell.displayAlignment),
                    int(cell.textElideMode),
                    int(cell.direction),
                    cell.showDecorationSelected,
                    textColor(cell).rgba(),
                    *highlight,
                    *background,
                    *under,
                    int(painter.renderHints()),
                    &style};
}

// A painted cell as kept: the part that differs from the view's background
// below it (often only the text), where it goes in the cell; or a mark that
// the style paints the cell.
struct KeptCell {
    QImage pixels;
    QPoint offset;
    bool byStyle = false;
};

// The smallest rectangle outside which the image is the colour under.
QRect differingPart(const QImage& image, QRgb under)
{
    QRect part;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int left = 0;
        while (left < width && line[left] == under) ++left;
        if (left == width) continue;
        int right = width - 1;
        while (line[right] == under) --right;
        part |= QRect(left, y, right - left + 1, 1);
    }
    return part;
}

// The cell as the view shows it over its background: the view's row panel and
// the cell itself.
KeptCell paintedCell(const QPainter& painter, const QStyleOptionViewItem& option, const QStyleOptionViewItem& cell,
                     const QStyle& style, const CellLook& look)
{
    QImage image(cell.rect.size(), QImage::Format_RGB32);
    image.fill(look.under);
    QPainter p(&image);
    p.setRenderHints(painter.renderHints());
    p.translate(-cell.rect.topLeft());
    style.drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &p, cell.widget);
    const bool drawn = paintLine(&p, cell, style);
    p.end();
    if (!drawn) return KeptCell{{}, {}, true};
    const QRect part = differingPart(image, look.under);
    return KeptCell{part.isEmpty() ? QImage() : image.copy(part), part.topLeft()};
}

// The kept cell, painted now when it is seen again; nullptr when it is seen
// for the first time or cannot be kept.
const KeptCell* keptCell(const QPainter& painter, const QStyleOptionViewItem& option, const QStyleOptionViewItem& cell,
                         const QStyle& style, const CellLook& look)
{
    static KeptLooks<CellLook, KeptCell> cells(kKeptCellsKiB, 50000);
    return cells.find(
        look, [&] { return paintedCell(painter, option, cell, style, look); },
        [](const KeptCell& kept) { return kept.pixels.sizeInBytes(); });
}

// The option a cell is painted with, made once and assigned for each cell:
// making one makes a default font, which locks the application's fonts, for
// every cell of a screen. A cell painted while another is gets its own.
class CellOption {
public:
    explicit CellOption(const QStyleOptionViewItem& option)
    {
        if (inUse_) {
            own_.emplace(option);
            return;
        }
        shared() = option;
        inUse_ = true;
    }
    ~CellOption()
    {
        if (!own_) inUse_ = false;
    }
    CellOption(const CellOption&) = delete;
    CellOption& operator=(const CellOption&) = delete;

    QStyleOptionViewItem& operator*() { return own_ ? *own_ : shared(); }

private:
    static QStyleOptionViewItem& shared()
    {
        static auto* const one = new QStyleOptionViewItem;  // kept to the end: no font freed after the application
        return *one;
    }

    static inline bool inUse_ = false;
    std::optional<QStyleOptionViewItem> own_;
};

}  // namespace

void CellTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CellOption held(option);
    QStyleOptionViewItem& cell = *held;
    initStyleOption(&cell, index);
    const QStyle* style = cell.widget ? cell.widget->style() : nullptr;
    if (!style) return QStyledItemDelegate::paint(painter, option, index);
    if (blankCell(cell)) return;
    if (!plainTextCell(cell)) return QStyledItemDelegate::paint(painter, option, index);
    const std::optional<CellLook> look = keptLook(*painter, cell, *style);
    if (const KeptCell* kept = look ? keptCell(*painter, option, cell, *style, *look) : nullptr) {
        if (kept->byStyle) return QStyledItemDelegate::paint(painter, option, index);
        if (!kept->pixels.isNull()) painter->drawImage(cell.rect.topLeft() + kept->offset, kept->pixels);
        return;
    }
    if (!paintLine(painter, cell, *style)) QStyledItemDelegate::paint(painter, option, index);
}
