#include "storage/positions/PositionImport.h"

#include "storage/positions/PositionRecords.h"

#include "storage/DM.h"
#include "storage/RowInserter.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace positions {

namespace {

// How often the progress is reported, in rows.
constexpr int kProgressStep = 50;

const QString kUnit = QStringLiteral("Unit");

// A number cell: empty is no value; "1,200" and "1 200" are read as 1200.
std::optional<QVariant> numberOf(const QString& text)
{
    if (text.isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    // QString's own parsing reads the C locale's form without making a locale
    // object per cell, which dominated the import of a large sheet.
    bool ok = false;
    double value = text.toDouble(&ok);
    if (!ok) value = QString(text).remove(QLatin1Char(',')).remove(QLatin1Char(' ')).toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return QVariant(value);
}

// A date cell as stored: the sheet's "yyyy-MM-dd" (with a time or without),
// or typed as "2026/3/5" or "2026.3.5"; empty is no date.
std::optional<QString> dayOf(const QString& text)
{
    if (text.isEmpty()) return QString::fromLatin1(sql::kUnsetDate);
    const QString day = text.section(QLatin1Char(' '), 0, 0);
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d"}) {
        const QDate d = QDate::fromString(day, QLatin1String(format));
        if (d.isValid()) return sql::dbDay(d);
    }
    return std::nullopt;
}

struct RowValues {
    Position position;
    QString skip;  // why the row is not imported
    QString note;  // what was replaced
};

using FieldReader = std::function<void(Position&, const QVariant&)>;

// How each import field goes into a position: the reading of its column in
// the position's record map, found once for all rows.
QList<FieldReader> fieldReaders()
{
    QList<FieldReader> out;
    for (const ImportField& f : importFields()) out << positionMap().reader(f.column);
    return out;
}

// The position of one sheet row: the mapped cells through the position's own
// record map, as if read from the table.
RowValues rowValues(const QStringList& cells, const QList<int>& sheetColumns, const QString& classCode,
                    const QList<FieldReader>& readers)
{
    RowValues out;
    out.position.classCode = classCode;
    const QList<ImportField>& fields = importFields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const ImportField& f = fields[i];
        const int c = sheetColumns.value(i, -1);
        const QString text = c >= 0 ? cells.value(c).trimmed() : QString();
        QVariant value = text;
        if (f.column == kUnit) {
            int unit = kPriceUnits.indexOf(text);
            if (unit < 0) {
                if (!text.isEmpty())
                    out.note = QStringLiteral("计价单位“%1”无法识别，按“%2”导入").arg(text, kPriceUnits[kDefaultPriceUnit]);
                unit = kDefaultPriceUnit;
            }
            value = unit;
        } else if (f.type == QLatin1String("DATE")) {
            const std::optional<QString> day = dayOf(text);
            if (!day) {
                out.skip = QStringLiteral("%1“%2”不是日期").arg(f.label, text);
                return out;
            }
            value = *day;
        } else if (f.type == QLatin1String("FLOAT") || f.column == QLatin1String("Price")) {
            // 刊例价 is listed as text but stored as a number.
            const std::optional<QVariant> number = numberOf(text);
            if (!number) {
                out.skip = QStringLiteral("%1“%2”不是数字").arg(f.label, text);
                return out;
            }
            value = *number;
        }
        readers[i](out.position, value);
    }
    if (out.position.code.isEmpty()) {
        const bool blank = std::all_of(cells.begin(), cells.end(), [](const QString& s) { return s.trimmed().isEmpty(); });
        out.skip = blank ? QStringLiteral("空行") : QStringLiteral("广告位编码为空");
    }
    // Coordinates place a position on the map.
    out.position.hasBZ = out.position.wd.value_or(0) > 0 && out.position.jd.value_or(0) > 0 ? 1 : 0;
    return out;
}

// The row the database refused and why.
QString refusedRow(const QList<int>& sheetRows, const storage::RowInserter& insert)
{
    return QStringLiteral("第%1行：%2").arg(sheetRows.value(int(insert.rowsWritten()), sheetRows.value(sheetRows.size() - 1))).arg(insert.error());
}

}  // namespace

const QList<ImportField>& importFields()
{
    // label, column, type, unique, required
    static const QList<ImportField> fields = [] {
        QList<ImportField> out;
        for (const char* line : {"广告位编码 GGPCode CHAR Y Y", "类别 MideaType CHAR N N", "样式 MideaStyle CHAR N N",
                                 "区域 AreaClass CHAR N N", "方位 DPosition CHAR N N", "线路 DRoute CHAR N N",
                                 "详细地址(位置) Address CHAR N N", "规格尺寸 Size CHAR N N", "宽度 GWidth FLOAT N N",
                                 "高度 GHeight FLOAT N N", "面积 AreaCount FLOAT N N", "刊例价 Price CHAR N N",
                                 "计价单位 Unit INT N N", "备注描述 Desp CHAR N N", "纬度 WD FLOAT N N",
                                 "经度 JD FLOAT N N", "许可证号 PermitNo CHAR N N", "审批单位 PermitOffice CHAR N N",
                                 "许可到期 PermitEnd DATE N N"}) {
            const QStringList p = QString::fromUtf8(line).split(QLatin1Char(' '));
            out << ImportField{p[0], p[1], p[2], p[3] == QLatin1String("Y"), p[4] == QLatin1String("Y")};
        }
        return out;
    }();
    return fields;
}

QList<int> matchImportColumns(const QStringList& sheetColumns)
{
    QList<int> out;
    for (const ImportField& f : importFields()) {
        int found = -1;
        for (qsizetype c = 0; c < sheetColumns.size() && found < 0; ++c)
            if (sheetColumns[c].compare(f.label, Qt::CaseInsensitive) == 0) found = int(c);
        out << found;
    }
    return out;
}

ImportResult importPositions(const SheetTable& sheet, const QList<int>& sheetColumns, const QString& classCode,
                             const ImportProgress& progress)
{
    ImportResult result;
    const int total = int(sheet.rows.size());
    storage::Transaction transaction;
    if (!transaction.active()) {
        result.error = transaction.error();
        return result;
    }
    if (!masterdata::holdRows({masterdata::classRow(QStringLiteral("TGGPClass"), classCode)}, &result.error)) {
        if (result.error.isEmpty()) result.error = DM().ADOLocal().lastError().text();
        return result;
    }
    // The new keys are not read: the insert without its RETURNING.
    storage::RowInserter insert(DM().ADOLocal());
    if (!insert.prepare(positionMap().insertSql().section(QStringLiteral(" RETURNING"), 0, 0))) {
        result.error = insert.error();
        return result;
    }
    const QList<FieldReader> readers = fieldReaders();
    QList<int> writtenRows;  // the sheet row of every row handed to the insert
    for (int r = 0; r < total; ++r) {
        if (progress && r % kProgressStep == 0 && !progress(r, total)) {
            result.cancelled = true;
            return result;
        }
        const RowValues row = rowValues(sheet.rows[r], sheetColumns, classCode, readers);
        if (!row.skip.isEmpty()) {
            result.skipped << ImportSkip{sheet.sheetRow(r), row.skip};
            continue;
        }
        writtenRows << sheet.sheetRow(r);
        if (!insert.run(positionMap().insertValues(row.position))) {
            result.error = refusedRow(writtenRows, insert);
            return result;
        }
        ++result.imported;
        if (!row.note.isEmpty()) result.notes << ImportSkip{sheet.sheetRow(r), row.note};
    }
    if (!insert.finish()) {
        result.error = refusedRow(writtenRows, insert);
        return result;
    }
    if (progress && !progress(total, total)) {
        result.cancelled = true;
        return result;
    }
    if (!transaction.commit()) {
        result.error = transaction.error();
        return result;
    }
    result.written = true;
    return result;
}

QStringList describeSkips(const QList<ImportSkip>& skips)
{
    QStringList lines;
    for (qsizetype i = 0; i < skips.size();) {
        qsizetype j = i;
        while (j + 1 < skips.size() && skips[j + 1].reason == skips[i].reason
               && skips[j + 1].sheetRow == skips[j].sheetRow + 1)
            ++j;
        const QString rows = j == i ? QString::number(skips[i].sheetRow)
                                    : QStringLiteral("%1–%2").arg(skips[i].sheetRow).arg(skips[j].sheetRow);
        lines << QStringLiteral("第%1行：%2").arg(rows, skips[i].reason);
        i = j + 1;
    }
    return lines;
}

}  // namespace positions
