#pragma once
// The grid print preview "打印预览窗口": the rows and columns of a grid as a
// paginated table (title, header rows from "|", widths in proportion, the
// footer after the last record, the header repeated and the page number on every
// page), shown in the shared preview window, from where it goes to paper or PDF.
#include "common/GridTable.h"
#include "common/PreviewWindow.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVector>

class CellGrid;
class ListGrid;
class QPagedPaintDevice;
class QPainter;

// What the preview prints, set the way a table print control is filled.
class PrintTable {
public:
    int pPrintType = 1;
    int pRowHeight = 16;
    QString pCaption;
    int pHeaderRowCount = 1;
    int pDataRowCount = 0;
    int pCountRowCount = 0;
    bool pShowCount = false;

    int colCount() const { return int(widths_.size()); }
    void setColCount(int count);
    void setHeaderRowCount(int rows);
    void setDataRowCount(int rows);
    // Width in screen pixels; 0 hides the column.
    void setColWidth(int column, int pixels);
    // 0 left, 1 centre, 2 right.
    void setColAlign(int column, int alignment);
    void setHeaderCell(int column, int row, const QString& text);
    // Row pDataRowCount (the one after the last record) is the footer row.
    void setDataCell(int column, int row, const QString& text);

    int colWidth(int column) const { return widths_.value(column); }
    int colAlign(int column) const { return aligns_.value(column); }
    QString headerCell(int column, int row) const;
    QString dataCell(int column, int row) const;
    bool hasFooter() const { return !footer_.isEmpty(); }

    // Fills everything from a grid's table: all columns in display order, header
    // rows from "|" (a caption with fewer parts repeats its last part), cells as
    // displayed, the footer row after the records.
    void fill(const GridTable& table);

private:
    QVector<int> widths_;
    QVector<int> aligns_;
    QVector<QStringList> header_;  // per header row
    QVector<QStringList> data_;    // per data row
    QStringList footer_;
};

// A table laid out on pages of a device.
class PreviewLayout {
public:
    struct Cell {
        QRectF rect;       // relative to the top of the header
        QString text;
        int column = 0;    // first column
        int row = 0;       // first header row
    };
    struct Page {
        int firstRow = 0;
        int rows = 0;       // records on this page
        bool footer = false;
    };

    PreviewLayout(const PrintTable& table, const QRectF& pageRect, QPaintDevice* device);

    const QList<Page>& pages() const { return pages_; }
    // The header's cells: upper parts shared by neighbouring columns are one cell,
    // a caption's last part spans the remaining rows.
    const QList<Cell>& headerCells() const { return headerCells_; }
    void paintPage(QPainter& painter, int page) const;

private:
    double columnLeft(int column) const { return columnX_.value(column); }
    void layoutHeader();

    const PrintTable& table_;
    QRectF page_;
    QPaintDevice* device_;
    QVector<double> columnX_, columnW_;
    double rowHeight_ = 0, titleHeight_ = 0, pageNumberHeight_ = 0, padding_ = 0;
    QList<Page> pages_;
    QList<Cell> headerCells_;
};

// Paints every page on the device (a printer or a PDF writer); false when the
// device cannot be painted on.
bool PrintTablePages(const PrintTable& table, QPagedPaintDevice* device);

class TfrmPreview : public PreviewWindow {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget* parent = nullptr);

    PrintTable& control() { return table_; }
    // The control filled from a list grid.
    void ReadyData1(const QString& title, ListGrid* grid);
    // The control filled from a cell grid (row 0 the titles).
    void ReadyAlignGrid(const QString& title, CellGrid* grid);

protected:
    void paintPages(QPrinter* printer) const override;

private:
    void readyTable(const QString& title, GridTable table);
    void choosePageOrientation();
    PrintTable table_;
};

// "打印" of the list windows: "无查询结果！" when nothing was queried.
void PrintGridPreview(const QString& title, ListGrid* grid);
// "打印" of a cell grid.
void PrintAlignGridPreview(const QString& title, CellGrid* grid);
