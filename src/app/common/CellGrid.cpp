/*
 * Lays grid coordinates over a QTableWidget in which row 0 can be a title row. With fixed_ at 1,
 * row 0 is the horizontal header and data row r is table row r-1; with fixed_ at 0 the header is
 * hidden and rows map directly. Every accessor goes through itemAt, which checks bounds and, for
 * setters, creates the missing item with the column's stored alignment. table() exports captions
 * from row 0 and data from the later rows. The context menu passes the grid to the spreadsheet
 * export or to the print preview.
 */
#include "common/CellGrid.h"

#include "common/GridExport.h"
#include "common/TfrmPreview.h"

#include <QHeaderView>
#include <QRegularExpression>

CellGrid::CellGrid(QWidget* parent)
    : QTableWidget(parent),
      menu_(new GridMenu(
          this, [this](const QString& caption) { SendStringGridToExcel(caption, this); },
          [this](const QString& caption) { PrintAlignGridPreview(caption, this); }))
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // The starting size is a title row plus one data row, five columns wide.
    setGridSize(2, 5);
}

void CellGrid::setGridSize(int rows, int columns)
{
    // The clamp keeps rowCount from going negative: with a title row, asking for 0 rows still
    // leaves the header.
    rows = std::max(rows, fixed_);
    setColumnCount(columns);
    setRowCount(rows - fixed_);
    while (columnAlignment_.size() < columns) columnAlignment_ << (Qt::AlignLeft | Qt::AlignVCenter);
    if (fixed_ > 0) {
        for (int c = 0; c < columns; ++c) {
            // Empty header items make the title row show blank captions instead of the header's
            // default numbers.
            if (!horizontalHeaderItem(c)) setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
        }
    }
    horizontalHeader()->setVisible(fixed_ > 0);
}

int CellGrid::rows() const { return rowCount() + fixed_; }

void CellGrid::setFixedRows(int fixed)
{
    // Any positive value counts as 1, because only one title row is supported.
    fixed = fixed > 0 ? 1 : 0;
    if (fixed == fixed_) return;
    // The total is taken before fixed_ changes, so the row count holds: 10 rows with a title (9
    // table rows) become 10 table rows without one.
    const int total = rows();
    fixed_ = fixed;
    setGridSize(total, cols());
}

const QTableWidgetItem* CellGrid::itemAt(int row, int column) const
{
    if (row < 0 || column < 0 || column >= cols() || row >= rows()) return nullptr;
    // The title row is served by the header item, which may be null until a caption is set.
    if (row < fixed_) return horizontalHeaderItem(column);
    return item(row - fixed_, column);
}

QTableWidgetItem* CellGrid::itemAt(int row, int column, bool create)
{
    if (row < 0 || column < 0 || column >= cols() || row >= rows()) return nullptr;
    QTableWidgetItem* it = row < fixed_ ? horizontalHeaderItem(column) : item(row - fixed_, column);
    if (!it && create) {
        it = new QTableWidgetItem;
        // A new item takes its column's alignment, so an alignment set before filling applies to
        // every cell filled later.
        it->setTextAlignment(int(columnAlignment_.value(column, Qt::AlignLeft | Qt::AlignVCenter)));
        if (row < fixed_) setHorizontalHeaderItem(column, it);
        else setItem(row - fixed_, column, it);
    }
    return it;
}

QString CellGrid::cell(int row, int column) const
{
    const QTableWidgetItem* it = itemAt(row, column);
    return it ? it->text() : QString();
}

void CellGrid::setCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* it = itemAt(row, column, true)) it->setText(text);
}

QColor CellGrid::cellColor(int row, int column) const
{
    const QTableWidgetItem* it = itemAt(row, column);
    const QVariant background = it ? it->data(Qt::BackgroundRole) : QVariant();
    if (background.isValid()) return background.value<QBrush>().color();
    return palette().color(QPalette::Base);
}

void CellGrid::setCellColor(int row, int column, const QColor& color)
{
    if (QTableWidgetItem* it = itemAt(row, column, true)) it->setBackground(color);
}

void CellGrid::resetCellColor(int row, int column)
{
    // A cell without an item has no colour to reset, so none is created here.
    if (QTableWidgetItem* it = itemAt(row, column, false)) it->setData(Qt::BackgroundRole, QVariant());
}

void CellGrid::setCellTextColor(int row, int column, const QColor& color)
{
    if (QTableWidgetItem* it = itemAt(row, column, true)) it->setForeground(color);
}

void CellGrid::setCellFont(int row, int column, const QFont& font)
{
    if (QTableWidgetItem* it = itemAt(row, column, true)) it->setFont(font);
}

void CellGrid::setCellAlignment(int row, int column, Qt::Alignment alignment)
{
    // Vertical centring is always added; the caller chooses only the horizontal part.
    if (QTableWidgetItem* it = itemAt(row, column, true)) it->setTextAlignment(int(alignment | Qt::AlignVCenter));
}

void CellGrid::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= cols()) return;
    columnAlignment_[column] = alignment | Qt::AlignVCenter;
    // Only existing items in data rows are re-aligned; cells created later pick the new value up
    // in itemAt.
    for (int r = fixed_; r < rows(); ++r) {
        if (QTableWidgetItem* it = itemAt(r, column, false)) it->setTextAlignment(int(columnAlignment_[column]));
    }
}

Qt::Alignment CellGrid::columnAlignment(int column) const
{
    // The mask strips the AlignVCenter added when the value was stored.
    return columnAlignment_.value(column, Qt::AlignLeft | Qt::AlignVCenter) & Qt::AlignHorizontal_Mask;
}

void CellGrid::setColWidth(int column, int width)
{
    if (column < 0 || column >= cols()) return;
    setColumnHidden(column, width <= 0);
    if (width > 0) setColumnWidth(column, width);
}

int CellGrid::colWidth(int column) const { return isColumnHidden(column) ? 0 : columnWidth(column); }

void CellGrid::setDefaultRowHeight(int pixels) { verticalHeader()->setDefaultSectionSize(pixels); }

int CellGrid::defaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

GridTable CellGrid::table() const
{
    GridTable t;
    t.title = title();
    t.rowHeight = defaultRowHeight();
    // Row 0 is taken as the captions whatever fixed_ is: with rows() at 5 there are 4 data rows,
    // and data row 0 reads cell(1, c).
    t.rowCount = std::max(0, rows() - 1);
    for (int c = 0; c < cols(); ++c) {
        GridTableColumn tc;
        tc.caption = cell(0, c);
        tc.width = colWidth(c);
        tc.visible = tc.width > 0;
        tc.alignment = columnAlignment(c);
        t.columns << tc;
    }
    // The lambdas capture this, so the table is usable only while the grid exists.
    t.text = [this](int row, int column) { return cell(row + 1, column); };
    t.value = [this](int row, int column) -> QVariant {
        // Figures the statistics wrote as text go to the sheet as numbers, as a
        // spreadsheet reads typed figures; codes with leading zeros stay text.
        static const QRegularExpression figure(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]+)?$"));
        const QString text = cell(row + 1, column);
        if (text.isEmpty()) return {};
        // "12.50" goes out as the number 12.5 and "0.5" matches too. "007", with its leading zero,
        // and integer parts longer than 15 digits stay text.
        if (figure.match(text).hasMatch()) return text.toDouble();
        return text;
    };
    return t;
}
