#include "common/CellTextDelegate.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

namespace {

bool plainTextCell(const QStyleOptionViewItem& cell)
{
    return cell.features == QStyleOptionViewItem::HasDisplay && !cell.text.isEmpty()
           && !cell.text.contains(QChar::LineSeparator) && !cell.text.contains(QLatin1Char('\n'))
           && !(cell.state & QStyle::State_Editing);
}

// The pen the style writes a cell's text with.
QColor textColor(const QStyleOptionViewItem& cell)
{
    QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active)) group = QPalette::Inactive;
    return cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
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
    QStyleOptionViewItem frame = cell;
    frame.text.clear();
    frame.features = QStyleOptionViewItem::None;
    style.drawControl(QStyle::CE_ItemViewItem, &frame, painter, cell.widget);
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

}  // namespace

void CellTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyle* style = cell.widget ? cell.widget->style() : nullptr;
    if (!style || !plainTextCell(cell) || !paintLine(painter, cell, *style))
        QStyledItemDelegate::paint(painter, option, index);
}
