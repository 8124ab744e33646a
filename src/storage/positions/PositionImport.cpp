#include "storage/positions/PositionImport.h"

#include "storage/positions/PositionCodes.h"
#include "storage/positions/PositionRecords.h"

#include "storage/DM.h"
#include "storage/RowInserter.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringBuilder>
#include <charconv>
#include <cmath>

namespace positions {

namespace {

// How often the progress is reported, in rows.
constexpr int kProgressStep = 50;

const QString kUnit = QStringLiteral("Unit");

// A cell without the blanks around it. A cell that begins and ends in a
// character that is surely no blank (ASCII, or a common Chinese character:
// nearly every cell) is taken as it is, without asking QChar of each end.
QStringView trimmedCell(QStringView cell)
{
    const auto surelyNoBlank = [](QChar c) {
        const char16_t u = c.unicode();
        return (u > 0x20 && u < 0x7f) || (u >= 0x4e00 && u <= 0x9fff);
    };
    if (cell.isEmpty() || (surelyNoBlank(cell.front()) && surelyNoBlank(cell.back()))) return cell;
    return cell.trimmed();
}

// A cell of plain decimal digits ("12", "-3.5", "1e3"), nearly every number
// cell, read without QString's parser, which goes through the C locale's data
// and took a tenth of a large import; nullopt for anything else, which the
// full parser then reads.
std::optional<double> plainNumber(QStringView text)
{
    char digits[40];
    if (text.size() >= qsizetype(sizeof digits)) return std::nullopt;
    qsizetype n = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) return std::nullopt;
        digits[n++] = char(u);
    }
    // from_chars takes no "+" (QString's parser does): left to it.
    double value = 0;
    const auto [end, error] = std::from_chars(digits, digits + n, value);
    if (error != std::errc() || end != digits + n) return std::nullopt;
    return value;
}

// A number cell in stored form: empty is no value (NULL); "1,200" and
// "1 200" are read as 1200; nullopt when it holds no number.
std::optional<QVariant> numberOf(QStringView text)
{
    if (text.isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    if (const std::optional<double> plain = plainNumber(text); plain && std::isfinite(*plain)) return QVariant(*plain);
    bool ok = false;
    double value = text.toDouble(&ok);
    if (!ok) value = text.toString().remove(QLatin1Char(',')).remove(QLatin1Char(' ')).toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return QVariant(value);
}

// A date cell as stored: the sheet's "yyyy-MM-dd" (with a time or without),
// or typed as "2026/3/5" or "2026.3.5"; empty is no date.
std::optional<QString> dayOf(QStringView text)
{
    if (text.isEmpty()) return QString::fromLatin1(sql::kUnsetDate);
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QStringView day = text.left(blank < 0 ? text.size() : blank);
    // A day as stored is kept as it is written.
    if (const QDate d = sql::parseDay(day); d.isValid())
        return day.size() == 10 ? QString(day % QLatin1String(" 00:00:00")) : sql::dbDay(d);  // made at once
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d"}) {
        const QDate d = QDate::fromString(day.toString(), QLatin1String(format));
        if (d.isValid()) return sql::dbDay(d);
    }
    return std::nullopt;
}

// The insert's values of sheet rows, in stored form: those of a new position
// of the class with nothing else set (from the record map), and every mapped
// cell in its column. The columns that follow from others (first letters,
// map mark) are set from them; the rest never change from row to row.
class RowValues {
public:
    RowValues(const QList<int>& sheetColumns, const QString& classCode)
    {
        Position empty;
        empty.classCode = classCode;
        values_ = positionMap().insertValues(empty);
        const QStringList columns = positionMap().insertColumns();
        const auto at = [&columns](const QString& column) {
            const qsizetype i = columns.indexOf(column, Qt::CaseInsensitive);
            if (i < 0) qFatal("column %s is not written by the position map", qPrintable(column));
            return int(i);
        };
        const QList<ImportField>& fields = importFields();
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (sheetColumns.value(i, -1) >= 0)
                mapped_ << Mapped{&fields[i], kindOf(fields[i]), sheetColumns[i], at(fields[i].column)};
        code_ = at(QStringLiteral("GGPCode"));
        areaClass_ = at(QStringLiteral("AreaClass"));
        address_ = at(QStringLiteral("Address"));
        areaClassPY_ = at(QStringLiteral("AreaClassPY"));
        addressPY_ = at(QStringLiteral("AddressPY"));
        wd_ = at(QStringLiteral("WD"));
        jd_ = at(QStringLiteral("JD"));
        hasBZ_ = at(QStringLiteral("HasBZ"));
    }

    // Fills values() from one row; false with skip saying why the row is not
    // imported. note says what was replaced.
    bool read(const SheetRow& cells, QString& skip, QString& note)
    {
        for (const Mapped& m : mapped_)
            if (!store(m, trimmedCell(cells.value(m.cell)), values_[m.at], skip, note)) return false;
        if (values_[code_].toString().isEmpty()) {
            bool blank = true;
            for (qsizetype c = 0; c < cells.size() && blank; ++c) blank = trimmedCell(cells[c]).isEmpty();
            skip = blank ? QStringLiteral("空行") : QStringLiteral("广告位编码为空");
            return false;
        }
        const FirstLetters letters = firstLetters(values_[areaClass_].toString(), values_[address_].toString());
        values_[areaClassPY_] = letters.AreaClassPY;
        values_[addressPY_] = letters.AddressPY;
        // Coordinates place a position on the map.
        values_[hasBZ_] = values_[wd_].toDouble() > 0 && values_[jd_].toDouble() > 0 ? 1 : 0;
        return true;
    }
    const QVariantList& values() const { return values_; }

private:
    enum class Kind { Text, Unit, Day, Number };
    struct Mapped {
        const ImportField* field;
        Kind kind;
        int cell;  // in the sheet row
        int at;    // in values_
    };

    static Kind kindOf(const ImportField& f)
    {
        if (f.column == kUnit) return Kind::Unit;
        if (f.type == QLatin1String("DATE")) return Kind::Day;
        // 刊例价 is listed as text but stored as a number.
        if (f.type == QLatin1String("FLOAT") || f.column == QLatin1String("Price")) return Kind::Number;
        return Kind::Text;
    }

    // One cell as stored, into value (in place: a row's values are kept from
    // the row before); false with skip set when it holds no such value.
    static bool store(const Mapped& m, QStringView text, QVariant& value, QString& skip, QString& note)
    {
        const ImportField& f = *m.field;
        switch (m.kind) {
        case Kind::Unit: {
            int unit = kPriceUnits.indexOf(text);
            if (unit < 0) {
                if (!text.isEmpty())
                    note = QStringLiteral("计价单位“%1”无法识别，按“%2”导入").arg(text.toString(), kPriceUnits[kDefaultPriceUnit]);
                unit = kDefaultPriceUnit;
            }
            value.setValue(unit);
            return true;
        }
        case Kind::Day: {
            std::optional<QString> day = dayOf(text);
            if (!day) skip = QStringLiteral("%1“%2”不是日期").arg(f.label, text.toString());
            else value.setValue(*std::move(day));
            return day.has_value();
        }
        case Kind::Number: {
            std::optional<QVariant> number = numberOf(text);
            if (!number) skip = QStringLiteral("%1“%2”不是数字").arg(f.label, text.toString());
            else value = *std::move(number);
            return number.has_value();
        }
        case Kind::Text: break;
        }
        // Never NULL: an empty cell is an empty text. A text is not copied
        // out of its row: the sheet outlives the values read from it, which
        // go no further than this import's insert.
        value.setValue(text.isEmpty() ? QStringLiteral("") : QString::fromRawData(text.data(), text.size()));
        return true;
    }

    QList<Mapped> mapped_;
    QVariantList values_;
    int code_ = 0, areaClass_ = 0, address_ = 0, areaClassPY_ = 0, addressPY_ = 0, wd_ = 0, jd_ = 0, hasBZ_ = 0;
};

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
    RowValues row(sheetColumns, classCode);
    QList<int> writtenRows;  // the sheet row of every row handed to the insert
    writtenRows.reserve(total);
    int reported = -kProgressStep;
    for (int r = 0; r < total; ++r) {
        // Reported only while the insert leaves the connection free: the
        // window lets other work run meanwhile, which may read the database.
        if (progress && r - reported >= kProgressStep && insert.connectionFree()) {
            reported = r;
            if (!progress(r, total)) {
                result.cancelled = true;
                return result;
            }
        }
        QString skip, note;
        if (!row.read(sheet.rows[r], skip, note)) {
            result.skipped << ImportSkip{sheet.sheetRow(r), skip};
            continue;
        }
        writtenRows << sheet.sheetRow(r);
        if (!insert.run(row.values())) {
            result.error = refusedRow(writtenRows, insert);
            return result;
        }
        ++result.imported;
        if (!note.isEmpty()) result.notes << ImportSkip{sheet.sheetRow(r), note};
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
