#include "common/GridExport.h"

#include "common/CellGrid.h"
#include "common/GridFormat.h"
#include "common/ListGrid.h"
#include "common/Xlsx.h"
#include "common/Dialogs.h"
#include "core/Globals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace gridexport {

namespace {

QString safeFileName(const QString& title)
{
    QString name = title.trimmed();
    for (QChar& c : name) {
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
    }
    return name.isEmpty() ? QStringLiteral("Excel") : name;
}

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

}  // namespace

QString folder() { return GAppPath + QStringLiteral("Excel/"); }

QString newFilePath(const QString& title)
{
    const QString base = folder() + safeFileName(title) + QLatin1Char('_')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString path = base + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(path); ++n) path = base + QStringLiteral("(%1).xlsx").arg(n);
    return path;
}

bool writeXlsx(const GridTable& table, bool visibleOnly, const QString& path, QString* error)
{
    QList<int> columns;
    for (int c = 0; c < table.columns.size(); ++c) {
        if (!visibleOnly || table.columns[c].visible) columns << c;
    }
    const XlsxApi* x = xlsxApi();
    if (!x) {
        if (error) *error = QStringLiteral("libxlsxwriter cannot be loaded");
        return false;
    }
    const QByteArray file = QFile::encodeName(path);
    // Rows are written in order, so the whole sheet never sits in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = x->workbook_new_opt(file.constData(), &options);
    if (!book) {
        if (error) *error = QStringLiteral("cannot create the workbook");
        return false;
    }
    const QByteArray title = table.title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(title.constData());
    x->workbook_set_properties(book, &properties);
    lxw_worksheet* sheet = x->workbook_add_worksheet(book, "Sheet1");

    lxw_format* dayFormat = x->workbook_add_format(book);
    x->format_set_num_format(dayFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = x->workbook_add_format(book);
    x->format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
    QList<lxw_format*> dateFormats, numberFormats;
    for (int i = 0; i < columns.size(); ++i) {
        const GridTableColumn& c = table.columns[columns[i]];
        lxw_format* date = nullptr;
        lxw_format* number = nullptr;
        if (!c.format.isEmpty() && gridformat::isDateFormat(c.format)) {
            date = x->workbook_add_format(book);
            x->format_set_num_format(date, gridformat::excelDateFormat(c.format).toUtf8().constData());
        } else if (!c.format.isEmpty()) {
            number = x->workbook_add_format(book);
            x->format_set_num_format(number, gridformat::excelNumberFormat(c.format).toUtf8().constData());
        }
        dateFormats << date;
        numberFormats << number;
        x->worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), std::max(4.0, c.width / 7.0), nullptr);
    }

    for (int i = 0; i < columns.size(); ++i)
        x->worksheet_write_string(sheet, 0, lxw_col_t(i), table.columns[columns[i]].caption.toUtf8().constData(), nullptr);
    for (int r = 0; r < table.rowCount; ++r) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = table.value(r, columns[i]);
            if (!v.isValid() || v.isNull()) continue;
            const lxw_row_t row = lxw_row_t(r + 1);
            const lxw_col_t col = lxw_col_t(i);
            if (v.metaType().id() == QMetaType::QDateTime) {
                const QDateTime dt = v.toDateTime();
                lxw_format* f = dateFormats[i] ? dateFormats[i]
                                               : (dt.time() == QTime(0, 0) ? dayFormat : dateTimeFormat);
                lxw_datetime value = toLxw(dt);
                x->worksheet_write_datetime(sheet, row, col, &value, f);
            } else if (gridformat::isNumber(v)) {
                x->worksheet_write_number(sheet, row, col, v.toDouble(), numberFormats[i]);
            } else {
                x->worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    const lxw_error result = x->workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(x->lxw_strerror(result));
        return false;
    }
    return true;
}

QString exportAndOpen(const GridTable& table, bool visibleOnly)
{
    QDir().mkpath(folder());
    const QString path = newFilePath(table.title);
    QString reason;
    if (!writeXlsx(table, visibleOnly, path, &reason)) {
        dialogs().error(QStringLiteral("不能生成Excel文件：") + QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason);
        return {};
    }
    if (!dialogs().openUrl(QUrl::fromLocalFile(path)))
        dialogs().information(QStringLiteral("没有找到可以打开Excel文件的程序，文件已保存在：\n")
                              + QDir::toNativeSeparators(path));
    return path;
}

}  // namespace gridexport

void SendGridToExcel(const QString& title, ListGrid* grid)
{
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
