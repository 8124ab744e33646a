/*
 * Turns a GridTable into a spreadsheet workbook with libxlsxwriter and opens it. exportAndOpen
 * creates the export folder, asks newFilePath for a name not yet taken, calls writeXlsx and
 * reports through dialogs(). SendGridToExcel and SendStringGridToExcel copy a grid's table, set
 * its title and choose whether hidden columns are left out. writeXlsx writes the captions at sheet
 * row 0 and table row r at sheet row r + 1, choosing a date, number or text write for each cell,
 * and counts the texts that cellText had to cut.
 */
#include "common/GridExport.h"

#include "common/CellGrid.h"
#include "common/GridFormat.h"
#include "common/ListGrid.h"
#include "common/Dialogs.h"
#include "core/Globals.h"
#include "core/Pub.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <xlsxwriter.h>

namespace gridexport {

namespace {

// The longest file name a Linux file system takes, in bytes.
constexpr qsizetype kMaxFileNameBytes = 255;

// Each character of \/:*?"<>| becomes "_", so "A/B: x" gives "A_B_ x". The result may be empty,
// and newFilePath supplies a name for that case.
QString safeFileName(const QString& title)
{
    QString name = RemoveControlChars(title, false).trimmed();
    for (QChar& c : name) {
        if (QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
    }
    return name;
}

// Only the calendar fields down to whole seconds are copied.
lxw_datetime toLxw(const QDateTime& dt)
{
    lxw_datetime out{};
    out.year = dt.date().year();
    out.month = dt.date().month();
    out.day = dt.date().day();
    out.hour = dt.time().hour();
    out.min = dt.time().minute();
    out.sec = dt.time().second();
    return out;
}

// A cell's text as the spreadsheet shall show it: no control characters (a NUL
// would end the cell; tab and line breaks stay, the writer keeps them), "_xHHHH_"
// kept literal (spreadsheet programs read it as an escaped character), and cut
// with a visible mark when longer than a cell holds. cut tells whether it was.
QByteArray cellText(const QString& value, bool* cut)
{
    QString text = RemoveControlChars(value, true);
    if (text.contains(QLatin1String("_x"))) {
        static const QRegularExpression escape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
        // For example "a_x0041_b" becomes "a_x005F_x0041_b". _x005F_ is the escape for the
        // underscore itself, so the cell shows the text as typed.
        text.replace(escape, QStringLiteral("_x005F_\\1"));
    }
    *cut = text.size() > kMaxCellLength;
    // With the 6-character mark, the cut length is 32767 - 6 = 32761, which leaves room for the
    // mark.
    if (*cut) text = CutToLength(text, kMaxCellLength - kCutMark.size()) + kCutMark;
    return text.toUtf8();
}

}  // namespace

QString folder() { return GAppPath + QStringLiteral("Excel/"); }

QString newFilePath(const QString& title)
{
    QString name = safeFileName(title);
    if (name.isEmpty()) name = QStringLiteral("Excel");
    const QString stamp = QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    // The suffix is "_", 14 stamp digits and ".xlsx", 20 bytes in all, so the caption gets at most
    // 235 bytes. A taken path tries "(2)", "(3)" and so on before the extension.
    for (int n = 1;; ++n) {
        const QString suffix = stamp + (n > 1 ? QStringLiteral("(%1)").arg(n) : QString()) + QStringLiteral(".xlsx");
        // A long caption is cut, never the time stamp or the extension.
        const QString base = LeftUtf8Bytes(name, kMaxFileNameBytes - suffix.toUtf8().size()).trimmed();
        const QString path = folder() + base + suffix;
        if (!QFileInfo::exists(path)) return path;
    }
}

WriteResult writeXlsx(const GridTable& table, bool visibleOnly, const QString& path)
{
    WriteResult result;
    // Sheet column i shows table column columns[i]. Both lists built below are indexed by i, not
    // by table column.
    QList<int> columns;
    for (int c = 0; c < table.columns.size(); ++c) {
        if (!visibleOnly || table.columns[c].visible) columns << c;
    }
    const QByteArray file = QFile::encodeName(path);
    // Rows are written in order, so the whole sheet never sits in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Constant-memory mode makes rows go out in order.
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) {
        result.error = QStringLiteral("cannot create the workbook");
        return result;
    }
    // The byte array is kept in a local so the pointer stored in properties stays valid until the
    // workbook is closed.
    const QByteArray title = RemoveControlChars(table.title, false).toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(title.constData());
    workbook_set_properties(book, &properties);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");

    lxw_format* dayFormat = workbook_add_format(book);
    format_set_num_format(dayFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = workbook_add_format(book);
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
    QList<lxw_format*> dateFormats, numberFormats;
    for (int i = 0; i < columns.size(); ++i) {
        const GridTableColumn& c = table.columns[columns[i]];
        lxw_format* date = nullptr;
        lxw_format* number = nullptr;
        // A column gets at most one of the two formats; a null entry means the library's default
        // display.
        if (!c.format.isEmpty() && gridformat::isDateFormat(c.format)) {
            date = workbook_add_format(book);
            format_set_num_format(date, gridformat::excelDateFormat(c.format).toUtf8().constData());
        } else if (!c.format.isEmpty()) {
            number = workbook_add_format(book);
            format_set_num_format(number, gridformat::excelNumberFormat(c.format).toUtf8().constData());
        }
        dateFormats << date;
        numberFormats << number;
        // Screen pixels become character widths at 7 pixels each, with at least 4: a width of 64
        // gives about 9.14.
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), std::max(4.0, c.width / 7.0), nullptr);
    }

    bool cut = false;
    for (int i = 0; i < columns.size(); ++i) {
        worksheet_write_string(sheet, 0, lxw_col_t(i), cellText(table.columns[columns[i]].caption, &cut).constData(), nullptr);
        result.cutCells += cut;
    }
    // Sheet row r + 1 holds table row r because row 0 holds the captions.
    for (int r = 0; r < table.rowCount; ++r) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = table.value(r, columns[i]);
            if (!v.isValid() || v.isNull()) continue;
            const lxw_row_t row = lxw_row_t(r + 1);
            const lxw_col_t col = lxw_col_t(i);
            // The column's own date format wins. Otherwise a value at exactly midnight gets the
            // date-only format and any other time gets the full one.
            if (v.metaType().id() == QMetaType::QDateTime) {
                const QDateTime dt = v.toDateTime();
                lxw_format* f = dateFormats[i] ? dateFormats[i]
                                               : (dt.time() == QTime(0, 0) ? dayFormat : dateTimeFormat);
                lxw_datetime value = toLxw(dt);
                worksheet_write_datetime(sheet, row, col, &value, f);
            } else if (gridformat::isNumber(v)) {
                worksheet_write_number(sheet, row, col, v.toDouble(), numberFormats[i]);
            } else {
                worksheet_write_string(sheet, row, col, cellText(v.toString(), &cut).constData(), nullptr);
                result.cutCells += cut;
            }
        }
    }
    // Closing is where the file is written, so a failure to write surfaces here as the library's
    // message.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        result.error = QString::fromUtf8(lxw_strerror(closed));
        return result;
    }
    result.ok = true;
    return result;
}

QString exportAndOpen(const GridTable& table, bool visibleOnly)
{
    QDir().mkpath(folder());
    const QString path = newFilePath(table.title);
    const WriteResult written = writeXlsx(table, visibleOnly, path);
    if (!written.ok) {
        dialogs().error(QStringLiteral("不能生成Excel文件：") + QDir::toNativeSeparators(path) + QLatin1Char('\n') + written.error);
        return {};
    }
    if (written.cutCells > 0)
        dialogs().information(QStringLiteral("有%1个单元格的文字超过Excel的上限（%2个字符），已截断，截断处标有“%3”。")
                                  .arg(written.cutCells)
                                  .arg(kMaxCellLength)
                                  .arg(kCutMark));
    if (!dialogs().openUrl(QUrl::fromLocalFile(path)))
        dialogs().information(QStringLiteral("没有找到可以打开Excel文件的程序，文件已保存在：\n")
                              + QDir::toNativeSeparators(path));
    return path;
}

}  // namespace gridexport

void SendGridToExcel(const QString& title, ListGrid* grid)
{
    // A list grid that is not open has no rows to send.
    if (!grid || !grid->isOpen()) {
        dialogs().information(QStringLiteral("查询过程没有执行，没有数据库可以发送！"));
        return;
    }
    GridTable table = grid->table();
    table.title = title;
    gridexport::exportAndOpen(table, true);
}

void SendStringGridToExcel(const QString& title, CellGrid* grid)
{
    if (!grid) return;
    GridTable table = grid->table();
    table.title = title;
    gridexport::exportAndOpen(table, false);
}
