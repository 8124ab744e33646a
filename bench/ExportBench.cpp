/*
 * Measures the contract list grid against plain references: opening a ListGridModel against a bare
 * QSqlQueryModel that fetches every row, the grid's xlsx export against libxlsxwriter writing the
 * same prepared cells, and the memory a reopen holds at its peak against one copy of the rows. run
 * does these in that order on one model. The export part reuses the table taken from the opened
 * model. The memory part reads /proc and starts from a closed model and a trimmed heap, so that
 * the resident size it subtracts is that of an empty grid.
 */
#include "ExportBench.h"

#include "BenchTiming.h"

#include "common/GridExport.h"
#include "common/GridFormat.h"
#include "common/ListGrid.h"
#include "storage/DM.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <vector>
#include <xlsxwriter.h>

namespace exportbench {

namespace {

// The contract list as a window would declare it: 12 columns shown.
QList<GridColumn> contractColumns()
{
    // The ID column is hidden, so 12 of the 13 columns are visible; the visible filter in run
    // keeps exactly these 12 for the reference sheet.
    return {
        GridColumn("ID", "ID号").hide(),
        GridColumn("BillID", "合同号", 110),
        GridColumn("RecDate", "签订日期").format("yyyy-MM-dd"),
        GridColumn("PubStart", "发布日期|开始").format("yyyy-MM-dd"),
        GridColumn("PubEnd", "发布日期|结束").format("yyyy-MM-dd"),
        GridColumn("PubContent", "发布内容", 160),
        GridColumn("PreTotal", "原价").format("0.00").right(),
        GridColumn("OtherCust", "其他费用").format("0.00").right(),
        GridColumn("ZK", "折扣").format("0.00").right(),
        GridColumn("Total", "合同金额").format("0.00").right().footerSum("0.00"),
        GridColumn("Desp", "备注", 160),
        GridColumn("TrueContractNo", "合同编号", 110),
        GridColumn("FinStu", "状态", 60).pick({"执行中", "已完成"}),
    };
}

using benchtiming::median;

using benchtiming::statusKiB;

// Starts a new peak: VmHWM becomes the present VmRSS.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets VmHWM. This returns false when the file cannot be opened or
    // fully written, and run then stops before the peak figures.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// One cell, ready for libxlsxwriter.
struct Cell {
    enum Kind { Empty, Number, DateTime, Text } kind = Empty;
    double number = 0;
    // Only the field that matches kind is read when the cell is written.
    lxw_datetime dateTime{};
    QByteArray text;
};

// The same sheet as the export writes, from cells made beforehand: what
// libxlsxwriter alone costs.
void writeCells(const GridTable& table, const std::vector<Cell>& cells, const QString& path)
{
    const int columns = int(table.columns.size());
    lxw_workbook_options options{};
    // In constant-memory mode rows have to be written in ascending order. The header goes to row 0
    // first, and the cell loop walks the cells row by row.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    std::vector<lxw_format*> formats(size_t(columns), nullptr);
    for (int c = 0; c < columns; ++c) {
        const QString& f = table.columns[c].format;
        if (f.isEmpty()) continue;
        formats[size_t(c)] = workbook_add_format(book);
        const QString excel = gridformat::isDateFormat(f) ? gridformat::excelDateFormat(f) : gridformat::excelNumberFormat(f);
        format_set_num_format(formats[size_t(c)], excel.toUtf8().constData());
        // Only formatted columns get a format and a width; the rest keep the default width and a
        // null format.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), table.columns[c].width / 7.0, nullptr);
    }
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), table.columns[c].caption.toUtf8().constData(), nullptr);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        // Cells are stored row-major with columns entries per row, shifted down by the header row.
        // For example, with 12 columns, index 25 lands on sheet row 3, column 1.
        const lxw_row_t row = lxw_row_t(i / size_t(columns) + 1);
        const lxw_col_t col = lxw_col_t(i % size_t(columns));
        switch (cell.kind) {
        case Cell::Empty: break;
        case Cell::Number: worksheet_write_number(sheet, row, col, cell.number, formats[col]); break;
        // The library takes a non-const pointer, while cells is const here.
        case Cell::DateTime: worksheet_write_datetime(sheet, row, col, const_cast<lxw_datetime*>(&cell.dateTime), formats[col]); break;
        case Cell::Text: worksheet_write_string(sheet, row, col, cell.text.constData(), nullptr); break;
        }
    }
    workbook_close(book);
}

}  // namespace

void run(QTextStream& out, int runs, int rows)
{
    const QString sql = QStringLiteral(
                            "SELECT ID, BillID, RecDate, PubStart, PubEnd, PubContent, PreTotal, OtherCust, ZK, Total,"
                            " Desp, TrueContractNo, FinStu FROM TContract ORDER BY ID LIMIT %1")
                            .arg(rows);
    // Prints the value with 3 decimals for ms and 1 otherwise. The ratio to the reference is shown
    // only when reference > 0; for example, 300 against 200 prints "1.500x", and a reference of 0
    // prints "-".
    auto line = [&](const QString& name, double value, const QString& unit, double reference) {
        out << QString("%1 %2 %3 %4\n")
                   .arg(name, -44)
                   .arg(value, 10, 'f', unit == "ms" ? 3 : 1)
                   .arg(unit, -4)
                   .arg(reference > 0 ? QString::number(value / reference, 'f', 3) + "x" : QString("-"), 8);
        out.flush();
    };

    // Grid load: a bare model reading every row, and the grid's model opening
    // (a long list reads its first block and its footer aggregate: no ratio).
    ListGridModel model;
    model.setColumns(contractColumns());
    QString error;
    // A failed first open ends the whole bench, since every later figure needs the model's rows
    // and table.
    if (!model.open(sql, {}, &error)) {
        out << "export bench: cannot read the contracts: " << error << "\n";
        return;
    }
    const int loaded = model.recordCount();
    out << QString("export and grid, first %1 contracts (%2 read), 12 columns shown; processor ms, median of %3\n")
               .arg(rows)
               .arg(loaded)
               .arg(runs);
    const double bare = median(runs, [&] {
        QSqlQueryModel reference;
        reference.setQuery(sql, DM().ADOLocal());
        while (reference.canFetchMore()) reference.fetchMore();
    });
    // Each run reopens the same model, so from the second run on it also replaces the rows held
    // from the run before.
    const double load = median(runs, [&] { model.open(sql); });
    line("bare QSqlQueryModel, all rows fetched", bare, "ms", bare);
    line("grid open (ListGridModel::open, fetched as shown)", load, "ms", 0);

    // Export: the program's path vs libxlsxwriter alone with the same cells.
    QTemporaryDir dir;
    QList<int> order;
    for (int c = 0; c < model.columnCount(); ++c) order << c;
    // order takes every column, the hidden ID too; only the reference sheet is narrowed to the
    // visible columns.
    const GridTable table = model.table(order);
    GridTable shown = table;  // the visible columns, for the reference
    shown.columns.clear();
    QList<int> visible;
    for (int c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].visible) {
            visible << c;
            shown.columns << table.columns[c];
        }
    }
    // The cells are built outside the timed lambdas, so "alone" times libxlsxwriter by itself.
    // Null or invalid values stay Empty and write nothing.
    std::vector<Cell> cells;
    cells.reserve(size_t(table.rowCount) * size_t(visible.size()));
    for (int r = 0; r < table.rowCount; ++r) {
        for (int c : visible) {
            const QVariant v = table.value(r, c);
            Cell cell;
            if (!v.isValid() || v.isNull()) {
            } else if (v.metaType().id() == QMetaType::QDateTime) {
                const QDateTime dt = v.toDateTime();
                cell.kind = Cell::DateTime;
                cell.dateTime = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                                 double(dt.time().second())};
            } else if (gridformat::isNumber(v)) {
                cell.kind = Cell::Number;
                cell.number = v.toDouble();
            } else {
                cell.kind = Cell::Text;
                cell.text = v.toString().toUtf8();
            }
            cells.push_back(std::move(cell));
        }
    }
    const double alone = median(runs, [&] { writeCells(shown, cells, dir.filePath("alone.xlsx")); });
    const double exported = median(runs, [&] { gridexport::writeXlsx(table, true, dir.filePath("export.xlsx")); });
    line("libxlsxwriter alone, the same cells", alone, "ms", alone);
    line("export (gridexport::writeXlsx)", exported, "ms", alone);
    // The cost of table.value by itself, set against the "alone" figure, shows how much of the
    // export goes into reading the grid.
    const double values = median(runs, [&] {
        for (int r = 0; r < table.rowCount; ++r) {
            for (int c : visible) table.value(r, c);
        }
    });
    line("  of which reading the cells from the grid", values, "ms", alone);

    // Refresh: the rows held at the peak of a second open, next to one copy.
    model.close();
    // Hands freed heap back to the system, so that VmRSS after close is close to an empty grid's.
    malloc_trim(0);
    const qint64 empty = statusKiB("VmRSS:");
    model.open(sql);
    const qint64 oneCopy = statusKiB("VmRSS:") - empty;
    if (!resetPeak()) {
        out << "  (peak memory cannot be reset here: /proc/self/clear_refs)\n";
        return;
    }
    // This second open happens while the first open's rows are still held, and VmHWM has been
    // reset just before. For example, with one copy at 100 MiB and a peak of 115 MiB, the refresh
    // line prints 1.150x.
    model.open(sql);
    const qint64 peak = statusKiB("VmHWM:") - empty;
    line("grid rows in memory, one copy", double(oneCopy) / 1024.0, "MiB", double(oneCopy) / 1024.0);
    line("grid refresh, peak", double(peak) / 1024.0, "MiB", double(oneCopy) / 1024.0);
}

}  // namespace exportbench
