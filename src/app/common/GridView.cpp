#include "common/GridView.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

// The view's style, but for the panel of a row behind a cell that is neither
// selected nor alternate: the common styles leave it empty, and Fusion works
// out its colours for every cell of a screen before it finds that out.
class RowPanelStyle : public QProxyStyle {
public:
    RowPanelStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelItemViewRow && emptyPanel(option)) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // Whether the style is one of those.
    static bool knowsEmptyPanels(const QStyle& style)
    {
        const QString name = style.name();
        return name == QLatin1String("fusion") || name == QLatin1String("windows");
    }

private:
    static bool emptyPanel(const QStyleOption* option)
    {
        const auto* cell = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        return cell && !(cell->state & State_Selected) && !(cell->features & QStyleOptionViewItem::Alternate);
    }
};

}  // namespace

GridView::GridView(QWidget* parent) : QTableView(parent)
{
    setGridStyle(Qt::NoPen);
    if (RowPanelStyle::knowsEmptyPanels(*QApplication::style())) {
        // One for all views, made with the first, gone with the application.
        static RowPanelStyle* const rowPanels = [] {
            auto* style = new RowPanelStyle;
            style->setParent(qApp);
            return style;
        }();
        setStyle(rowPanels);
    }
}

void GridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (showGrid() && gridStyle() == Qt::NoPen) paintGridLines(event->region());
}

// Where the view strokes them: the last pixel row of each row shown and the
// last pixel column of each column (the first, right to left), over the part
// of the region the cells take; the painter is clipped to the region.
void GridView::paintGridLines(const QRegion& region)
{
    const QHeaderView& across = *horizontalHeader();
    const QHeaderView& down = *verticalHeader();
    if (across.count() == 0 || down.count() == 0 || !itemDelegate()) return;
    const bool rightToLeft = isRightToLeft();
    QRect area = region.boundingRect();
    area.setBottom(std::min(area.bottom(), down.length() - down.offset() - 1));
    const int cellsWidth = across.length() - across.offset();
    if (rightToLeft)
        area.setLeft(std::max(area.left(), viewport()->width() - cellsWidth));
    else
        area.setRight(std::min(area.right(), cellsWidth - 1));
    const int top = down.visualIndexAt(area.top());
    if (!area.isValid() || top == -1) return;

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter painter(viewport());

    int bottom = down.visualIndexAt(area.bottom());
    if (bottom == -1) bottom = down.count() - 1;
    for (int v = top; v <= bottom; ++v) {
        const int row = down.logicalIndex(v);
        if (down.isSectionHidden(row)) continue;
        painter.fillRect(QRect(area.left(), rowViewportPosition(row) + rowHeight(row) - 1, area.width(), 1), color);
    }
    int left = across.visualIndexAt(area.left());
    int right = across.visualIndexAt(area.right());
    if (rightToLeft) std::swap(left, right);
    if (left == -1) left = 0;
    if (right == -1) right = across.count() - 1;
    for (int h = left; h <= right; ++h) {
        const int column = across.logicalIndex(h);
        if (across.isSectionHidden(column)) continue;
        const int x = columnViewportPosition(column) + (rightToLeft ? 0 : columnWidth(column) - 1);
        painter.fillRect(QRect(x, area.top(), 1, area.height()), color);
    }
    if (!style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this)) return;
    if (across.isHidden() && !down.isSectionHidden(down.logicalIndex(top))
        && rowViewportPosition(down.logicalIndex(top)) == area.top())
        painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), color);
    if (down.isHidden() && !across.isSectionHidden(across.logicalIndex(left))) {
        const int column = across.logicalIndex(left);
        const int x = columnViewportPosition(column) + (rightToLeft ? columnWidth(left) - 1 : 0);
        if (x == (rightToLeft ? area.right() : area.left())) painter.fillRect(QRect(x, area.top(), 1, area.height()), color);
    }
}
