/*
 * Fills a PrintTable from a grid's table, lays it out on pages and paints it for the shared
 * preview window. fill copies captions, widths, alignments, cells and the footer. PreviewLayout
 * scales pixel sizes by the device's vertical dpi over 96, shares the page width among columns in
 * proportion, merges header cells and cuts the records into pages. PrintTablePages paints each
 * page with one painter. TfrmPreview keeps the table, picks the orientation from the total column
 * width, and paints through that same path for the preview, the printer and PDF export.
 */
#include "common/TfrmPreview.h"

#include "common/CellGrid.h"
#include "common/ListGrid.h"
#include "common/Dialogs.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <cmath>

// ---------------------------------------------------------------- control

void PrintTable::setColCount(int count)
{
    // Every header and data row keeps exactly colCount cells. The footer is resized only if it
    // exists, so an absent footer stays absent.
    widths_.resize(count);
    aligns_.resize(count);
    for (QStringList& row : header_) row.resize(count);
    for (QStringList& row : data_) row.resize(count);
    if (!footer_.isEmpty()) footer_.resize(count);
}

void PrintTable::setHeaderRowCount(int rows)
{
    pHeaderRowCount = std::max(1, rows);
    header_.resize(pHeaderRowCount);
    for (QStringList& row : header_) row.resize(colCount());
}

void PrintTable::setDataRowCount(int rows)
{
    pDataRowCount = std::max(0, rows);
    data_.resize(pDataRowCount);
    for (QStringList& row : data_) row.resize(colCount());
}

void PrintTable::setColWidth(int column, int pixels)
{
    if (column >= 0 && column < colCount()) widths_[column] = std::max(0, pixels);
}

void PrintTable::setColAlign(int column, int alignment)
{
    if (column >= 0 && column < colCount()) aligns_[column] = alignment;
}

void PrintTable::setHeaderCell(int column, int row, const QString& text)
{
    if (column >= 0 && column < colCount() && row >= 0 && row < header_.size()) header_[row][column] = text;
}

void PrintTable::setDataCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= colCount()) return;
    // Writing row pDataRowCount creates the footer on first use, sized to the column count.
    // Negative rows and rows past the footer are ignored.
    if (row == pDataRowCount) {
        if (footer_.isEmpty()) footer_.resize(colCount());
        footer_[column] = text;
    } else if (row >= 0 && row < pDataRowCount) {
        data_[row][column] = text;
    }
}

QString PrintTable::headerCell(int column, int row) const { return header_.value(row).value(column); }

QString PrintTable::dataCell(int column, int row) const
{
    if (row == pDataRowCount) return footer_.value(column);
    return data_.value(row).value(column);
}

void PrintTable::fill(const GridTable& table)
{
    pPrintType = 1;
    pRowHeight = table.rowHeight > 0 ? table.rowHeight : 16;
    pCaption = table.title;
    pCountRowCount = 0;
    pShowCount = false;
    footer_.clear();
    setColCount(int(table.columns.size()));
    int levels = 1;
    // The header depth is the largest number of '|' parts. Captions "A|B" and "C" give 2 rows,
    // with "C" filling both.
    for (const GridTableColumn& c : table.columns) levels = std::max<int>(levels, c.caption.count(QLatin1Char('|')) + 1);
    setHeaderRowCount(levels);
    for (int i = 0; i < colCount(); ++i) {
        const GridTableColumn& c = table.columns[i];
        // Hidden columns keep their place with width 0, so column indices still match the grid's.
        setColWidth(i, c.visible ? c.width : 0);
        const Qt::Alignment h = c.alignment & Qt::AlignHorizontal_Mask;
        // Right takes precedence over centre; any other horizontal flag, such as justify, prints
        // left.
        setColAlign(i, h & Qt::AlignRight ? 2 : (h & Qt::AlignHCenter ? 1 : 0));
        const QStringList parts = c.caption.split(QLatin1Char('|'));
        for (int k = 0; k < levels; ++k) setHeaderCell(i, k, parts.value(k, parts.last()));
    }
    setDataRowCount(table.rowCount);
    for (int r = 0; r < table.rowCount; ++r) {
        for (int c = 0; c < colCount(); ++c) data_[r][c] = table.text(r, c);
    }
    // Footer entries past the last column are dropped, and an empty grid footer leaves hasFooter
    // false.
    for (int c = 0; c < table.footer.size() && c < colCount(); ++c) setDataCell(c, pDataRowCount, table.footer[c]);
}

// ---------------------------------------------------------------- layout

namespace {

QFont bodyFont() { return printFont(9); }

QFont titleFont()
{
    QFont f = printFont(14);
    f.setBold(true);
    return f;
}

Qt::Alignment alignmentOf(int code)
{
    switch (code) {
    case 1: return Qt::AlignHCenter;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

}  // namespace

PreviewLayout::PreviewLayout(const PrintTable& table, const QRectF& pageRect, QPaintDevice* device)
    : table_(table), page_(pageRect), device_(device)
{
    // Sizes from the table are taken as pixels at 96 dpi. On a device reporting 192 dpi a 16-pixel
    // row becomes 32 units, unless the body font plus padding needs more.
    const double scale = device->logicalDpiY() / 96.0;
    const QFontMetricsF body(bodyFont(), device);
    const QFontMetricsF title(titleFont(), device);
    padding_ = 3 * scale;
    rowHeight_ = std::max(table.pRowHeight * scale, body.height() + 2 * padding_);
    titleHeight_ = title.height() * 2;
    pageNumberHeight_ = body.height() * 2;

    double total = 0;
    for (int c = 0; c < table.colCount(); ++c) total += table.colWidth(c);
    double x = page_.left();
    for (int c = 0; c < table.colCount(); ++c) {
        // Widths 100 and 300 on an 800-unit page become 200 and 600. If every width is 0, every
        // column gets 0.
        const double w = total > 0 ? table.colWidth(c) * page_.width() / total : 0;
        columnX_ << x;
        columnW_ << w;
        x += w;
    }
    layoutHeader();

    // Rows per page come from the height left after the title, the header and the page number,
    // with at least one row even when none fits.
    const double available = page_.height() - titleHeight_ - table.pHeaderRowCount * rowHeight_ - pageNumberHeight_;
    const int perPage = std::max(1, int(std::floor(available / rowHeight_)));
    const int lines = table.pDataRowCount + (table.hasFooter() ? 1 : 0);
    // At least one page is made even with no records and no footer. The footer goes on the page
    // whose row range contains index pDataRowCount. With 10 rows per page, 20 records and a footer
    // give 21 lines and a third page holding only the footer.
    for (int start = 0; start < lines || pages_.isEmpty(); start += perPage) {
        Page p;
        p.firstRow = start;
        p.rows = std::max(0, std::min(perPage, table.pDataRowCount - start));
        p.footer = table.hasFooter() && table.pDataRowCount >= start && table.pDataRowCount < start + perPage;
        pages_ << p;
        if (lines == 0) break;
    }
}

void PreviewLayout::layoutHeader()
{
    const int n = table_.pHeaderRowCount;
    const int count = table_.colCount();
    // The row from which a column's caption is one part repeated to the bottom.
    QVector<int> spanFrom(count);
    for (int c = 0; c < count; ++c) {
        // Walks up from the bottom while the caption part repeats. Parts A,B,B give 1: row 0 holds
        // A and B spans rows 1 and 2. A one-part caption gives 0, one cell over every header row.
        int k = n - 1;
        while (k > 0 && table_.headerCell(c, k - 1) == table_.headerCell(c, n - 1)) --k;
        spanFrom[c] = k;
    }
    auto nextVisible = [&](int c) {
        for (++c; c < count; ++c) {
            if (table_.colWidth(c) > 0) return c;
        }
        return -1;
    };
    auto samePrefix = [&](int a, int b, int level) {
        for (int k = 0; k <= level; ++k) {
            if (table_.headerCell(a, k) != table_.headerCell(b, k)) return false;
        }
        return true;
    };
    for (int row = 0; row < n; ++row) {
        for (int c = table_.colWidth(0) > 0 ? 0 : nextVisible(0); c >= 0;) {
            if (row > spanFrom[c]) {
                c = nextVisible(c);
                continue;
            }
            Cell cell;
            cell.column = c;
            cell.row = row;
            cell.text = table_.headerCell(c, row);
            if (row == spanFrom[c]) {
                cell.rect = QRectF(columnX_[c], row * rowHeight_, columnW_[c], (n - row) * rowHeight_);
                headerCells_ << cell;
                c = nextVisible(c);
                continue;
            }
            // Above its span, a cell grows rightward over visible neighbours that are also above
            // their spans and share every part from row 0 down to this row. So "A|B" and "A|C"
            // share one A cell. The rect reaches the right edge of the last neighbour, taking in
            // any zero-width hidden columns between.
            int last = c;
            for (int next = nextVisible(c); next >= 0 && row < spanFrom[next] && samePrefix(c, next, row);
                 next = nextVisible(next))
                last = next;
            cell.rect = QRectF(columnX_[c], row * rowHeight_, columnX_[last] + columnW_[last] - columnX_[c], rowHeight_);
            headerCells_ << cell;
            c = nextVisible(last);
        }
    }
}

void PreviewLayout::paintPage(QPainter& painter, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pages_.size()) return;
    const Page& page = pages_[pageIndex];
    const double scale = device_->logicalDpiY() / 96.0;
    painter.save();
    painter.setPen(QPen(Qt::black, scale));

    painter.setFont(titleFont());
    painter.drawText(QRectF(page_.left(), page_.top(), page_.width(), titleHeight_), Qt::AlignCenter, table_.pCaption);

    painter.setFont(bodyFont());
    const QFontMetricsF metrics(bodyFont(), device_);
    auto drawCell = [&](const QRectF& rect, const QString& text, Qt::Alignment alignment) {
        painter.drawRect(rect);
        const QRectF inner = rect.adjusted(padding_, 0, -padding_, 0);
        // Text is padded horizontally, centred vertically and cut with an ellipsis to fit.
        painter.drawText(inner, int(alignment | Qt::AlignVCenter),
                         metrics.elidedText(text, Qt::ElideRight, inner.width()));
    };

    const double headerTop = page_.top() + titleHeight_;
    for (const Cell& cell : headerCells_) {
        const QRectF rect = cell.rect.translated(0, headerTop);
        painter.fillRect(rect, QColor(235, 235, 235));
        // Header cells are shaded and always centred, whatever the column's alignment.
        drawCell(rect, cell.text, Qt::AlignHCenter);
    }
    double y = headerTop + table_.pHeaderRowCount * rowHeight_;
    auto drawLine = [&](int row) {
        for (int c = 0; c < table_.colCount(); ++c) {
            // Zero-width columns draw neither border nor text.
            if (columnW_[c] <= 0) continue;
            drawCell(QRectF(columnX_[c], y, columnW_[c], rowHeight_), table_.dataCell(c, row),
                     alignmentOf(table_.colAlign(c)));
        }
        y += rowHeight_;
    };
    for (int r = page.firstRow; r < page.firstRow + page.rows; ++r) drawLine(r);
    // The footer, read through dataCell at index pDataRowCount, is drawn in bold just after the
    // page's records. The body font is then restored for the page number.
    if (page.footer) {
        QFont bold = bodyFont();
        bold.setBold(true);
        painter.setFont(bold);
        drawLine(table_.pDataRowCount);
        painter.setFont(bodyFont());
    }

    const QString number = QStringLiteral("第 %1 页，共 %2 页").arg(pageIndex + 1).arg(pages_.size());
    painter.drawText(QRectF(page_.left(), page_.bottom() - pageNumberHeight_, page_.width(), pageNumberHeight_),
                     Qt::AlignCenter, number);
    painter.restore();
}

bool PrintTablePages(const PrintTable& table, QPagedPaintDevice* device)
{
    QPainter painter;
    if (!device || !painter.begin(device)) return false;
    const PreviewLayout layout(table, QRectF(0, 0, device->width(), device->height()), device);
    for (int p = 0; p < layout.pages().size(); ++p) {
        // A paged device starts with its first page open, so a new page is begun only before the
        // second and later pages.
        if (p > 0) device->newPage();
        layout.paintPage(painter, p);
    }
    painter.end();
    return true;
}

// ---------------------------------------------------------------- window

TfrmPreview::TfrmPreview(QWidget* parent)
    : PreviewWindow(QStringLiteral("打印预览窗口"), parent)
{
}

// Each caller passes its own printer: the preview widget's, the chosen printer or the PDF writer.
void TfrmPreview::paintPages(QPrinter* printer) const { PrintTablePages(table_, printer); }

void TfrmPreview::ReadyData1(const QString& title, ListGrid* grid) { readyTable(title, grid->table()); }

void TfrmPreview::ReadyAlignGrid(const QString& title, CellGrid* grid) { readyTable(title, grid->table()); }

// The table arrives by value, so setting its title leaves the grid untouched. The orientation is
// chosen before showFirstPage lays the pages out.
void TfrmPreview::readyTable(const QString& title, GridTable table)
{
    table.title = title;
    table_.fill(table);
    choosePageOrientation();
    showFirstPage();
}

void TfrmPreview::choosePageOrientation()
{
    // Wide lists go across the page; the user can still turn it in the preview.
    int total = 0;
    for (int c = 0; c < table_.colCount(); ++c) total += table_.colWidth(c);
    // Columns of 400 and 400 pixels total 800 and print landscape. Hidden columns count as 0.
    printer()->setPageOrientation(total > 760 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void PrintGridPreview(const QString& title, ListGrid* grid)
{
    if (!grid || !grid->isOpen()) {
        dialogs().information(QStringLiteral("无查询结果！"));
        return;
    }
    // The dialog lives on the stack with the grid's window as parent and is destroyed when exec
    // returns.
    TfrmPreview preview(grid->window());
    preview.ReadyData1(title, grid);
    preview.exec();
}

void PrintAlignGridPreview(const QString& title, CellGrid* grid)
{
    if (!grid) return;
    TfrmPreview preview(grid->window());
    preview.ReadyAlignGrid(title, grid);
    preview.exec();
}
