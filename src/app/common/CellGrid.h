#pragma once
// The cell grid of the schedule strip, the schedule table, the release-rate
// statistics and the sales proposal: texts and colours addressed by row and
// column. Row 0 is the title row when the grid has one (the default); it stays
// in view while the other rows scroll. Export and print work as for the list grid.
#include "common/GridMenu.h"
#include "common/GridTable.h"

#include <QTableWidget>


class CellGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit CellGrid(QWidget* parent = nullptr);

    // Size in cells, the title row included.
    void setGridSize(int rows, int columns);
    int rows() const;
    int cols() const { return columnCount(); }
    void setRows(int rows) { setGridSize(rows, cols()); }
    void setCols(int columns) { setGridSize(rows(), columns); }
    // 1: row 0 is the title row; 0: every row is a plain row.
    void setFixedRows(int fixed);
    int fixedRows() const { return fixed_; }

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // Background as shown (the view's base colour when none was set).
    QColor cellColor(int row, int column) const;
    void setCellColor(int row, int column, const QColor& color);
    void resetCellColor(int row, int column);
    void setCellTextColor(int row, int column, const QColor& color);
    void setCellFont(int row, int column, const QFont& font);
    void setCellAlignment(int row, int column, Qt::Alignment alignment);

    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;
    // Width 0 hides the column.
    void setColWidth(int column, int width);
    int colWidth(int column) const;
    void setDefaultRowHeight(int pixels);
    int defaultRowHeight() const;

    QString title() const { return menu_->caption(); }
    void setTitle(const QString& title) { menu_->setCaption(title); }
    GridMenu* contextMenu() const { return menu_; }

    // Row 0 gives the captions, rows 1 ... last the data; all columns.
    GridTable table() const;

private:
    QTableWidgetItem* itemAt(int row, int column, bool create);
    const QTableWidgetItem* itemAt(int row, int column) const;

    int fixed_ = 1;
    QList<Qt::Alignment> columnAlignment_;
    GridMenu* menu_;
};
