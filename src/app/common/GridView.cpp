#include "common/GridView.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

GridView::GridView(QWidget* parent) : QTableView(parent)
{
    setGridStyle(Qt::NoPen);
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
