/*
 * Reads an .xlsx workbook held in a zip archive. The constructor reads the sheet list, the shared
 * strings and the cell formats. Only then does forEachCell stream one sheet's cells to a callback.
 * Each kept text and cell is charged to a running total (held_) against maxBytes_ through hold(),
 * and a part is refused before it is read when its declared size exceeds what is left. open_ is
 * set only once the workbook and shared strings have been read; styles may be missing.
 */
#include "core/XlsxReader.h"

#include "core/ZipArchive.h"

#include <QIODevice>
#include <QHash>
#include <QXmlStreamReader>

namespace {

const QString kWorkbook = QStringLiteral("xl/workbook.xml");

// What a kept text or cell costs beyond its characters, near enough.
constexpr qint64 kStringCost = 32;
constexpr qint64 kCellCost = qint64(sizeof(XlsxCell)) + 32;

// The number formats every spreadsheet program knows by their id alone; the
// dates among them are written as one code each, enough to tell them apart.
QString builtInFormat(int id)
{
    // Ids that are neither listed nor in the East Asian ranges count as "General", which
    // isDateFormat treats as no date. For example, id 14 gives "yyyy-mm-dd" and so a date, while
    // id 2 gives "0.00" and so a plain number.
    static const QHash<int, QString> codes = {
        {0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},   {4, QStringLiteral("#,##0.00")}, {9, QStringLiteral("0%")},
        {10, QStringLiteral("0.00%")},  {11, QStringLiteral("0.00E+00")}, {14, QStringLiteral("yyyy-mm-dd")},
        {15, QStringLiteral("d-mmm-yy")}, {16, QStringLiteral("d-mmm")}, {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")}, {19, QStringLiteral("h:mm:ss AM/PM")}, {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")}, {22, QStringLiteral("yyyy-mm-dd h:mm")}, {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")}, {47, QStringLiteral("mm:ss.0")}, {49, QStringLiteral("@")},
    };
    if (codes.contains(id)) return codes.value(id);
    // The East Asian built-in dates and times (27–36, 50–58).
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return QStringLiteral("yyyy-mm-dd");
    return QStringLiteral("General");
}

// "xl/" + a relationship target; targets may also be absolute ("/xl/…").
QString entryOf(const QString& target)
{
    // "/xl/worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and so does the relative
    // "worksheets/sheet1.xml".
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    return QStringLiteral("xl/") + target;
}

// All <t> texts inside the element the reader stands on, phonetic runs left out.
QString collectText(QXmlStreamReader& xml)
{
    QString text;
    const QString end = xml.name().toString();
    // depth counts open elements, with 1 for the element the reader stands on. The loop ends at
    // that element's own end tag.
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1String("rPh")) phonetic = true;
            else if (xml.name() == QLatin1String("t") && !phonetic) {
                text += xml.readElementText();
                // readElementText consumes the </t> end tag, so the depth raised for <t> is
                // lowered here rather than in the end-element branch.
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == QLatin1String("rPh")) phonetic = false;
        }
    }
    return text;
}

}  // namespace

XlsxReader::XlsxReader(const QString& path, qint64 maxBytes)
    : zip_(std::make_unique<ZipReader>(path))
    , maxBytes_(maxBytes)
{
    // On failure error_ holds the reason and open_ stays false, so every later forEachCell call is
    // refused.
    if (!zip_->isOpen()) {
        error_ = zip_->errorString();
        return;
    }
    if (!zip_->contains(kWorkbook)) {
        error_ = QStringLiteral("不是 Excel 工作簿（缺少 %1）").arg(kWorkbook);
        return;
    }
    if (!readWorkbook() || !readSharedStrings()) return;
    readStyles();
    open_ = true;
}

XlsxReader::~XlsxReader() = default;

QStringList XlsxReader::sheetNames() const { return names_; }

// The total stays raised even when the cap is passed, and callers put it back themselves. For
// example, with a 100 MB cap and 99 MB held, hold(2 MB) makes 101 MB and returns false with the
// message set.
bool XlsxReader::hold(qint64 bytes)
{
    held_ += bytes;
    return held_ <= maxBytes_ || tooLarge();
}

bool XlsxReader::tooLarge()
{
    error_ = QStringLiteral("工作簿太大（读取它需要超过 %1 MB 内存），请只保留要导入的行和列")
                 .arg(QString::number(double(maxBytes_) / (1 << 20), 'g', 3));
    return false;
}

std::optional<QByteArray> XlsxReader::readPart(const QString& entry)
{
    // The declared size is compared with the remaining budget, and the read itself is given that
    // same remaining budget as its limit.
    if (zip_->declaredSize(entry) > maxBytes_ - held_) {
        tooLarge();
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = zip_->read(entry, maxBytes_ - held_);
    if (!bytes) error_ = zip_->errorString();
    return bytes;
}

bool XlsxReader::readWorkbook()
{
    QHash<QString, QString> targets;  // relationship id -> entry
    // A missing relationships part yields no targets, and every sheet then falls back to its
    // numbered default path.
    QXmlStreamReader rels(readPart(QStringLiteral("xl/_rels/workbook.xml.rels")).value_or(QByteArray()));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship"))
            targets.insert(rels.attributes().value("Id").toString(),
                           entryOf(rels.attributes().value("Target").toString()));
    }
    const std::optional<QByteArray> workbook = readPart(kWorkbook);
    if (!workbook) return false;
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringView v = xml.attributes().value("date1904");
            date1904_ = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id")) id = a.value().toString();  // r:id
            names_ << xml.attributes().value("name").toString();
            // The fallback is numbered by position, so a third sheet without a known target reads
            // "xl/worksheets/sheet3.xml".
            paths_ << targets.value(id, QStringLiteral("xl/worksheets/sheet%1.xml").arg(names_.size()));
        }
    }
    if (xml.hasError() || names_.isEmpty()) {
        error_ = xml.hasError() ? xml.errorString() : QStringLiteral("工作簿中没有工作表");
        return false;
    }
    return true;
}

bool XlsxReader::readSharedStrings()
{
    const QString entry = QStringLiteral("xl/sharedStrings.xml");
    // Without this part no strings are kept, and any cell of type "s" is then refused by the index
    // check in forEachCell.
    if (!zip_->contains(entry)) return true;
    const std::optional<QByteArray> bytes = readPart(entry);
    // The raw XML is charged while it is parsed, so that both the XML and the strings made from it
    // count against the cap.
    if (!bytes || !hold(bytes->size())) return false;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("si")) continue;
        strings_ << collectText(xml);
        // Each string costs kStringCost plus two bytes a character, so "abc" costs 32 + 6 = 38.
        if (!hold(kStringCost + strings_.last().size() * qint64(sizeof(QChar)))) return false;
    }
    // Only the raw XML is given back. The strings stay charged for the reader's life, which
    // shrinks the budget for every sheet read afterwards.
    held_ -= bytes->size();
    if (xml.hasError()) {
        error_ = xml.errorString();
        return false;
    }
    return true;
}

void XlsxReader::readStyles()
{
    // Without styles every number is a plain number.
    QHash<int, QString> custom;  // numFmtId -> code
    // Without a styles part the list of formats stays empty, and every cell then reads as
    // "General".
    QXmlStreamReader xml(readPart(QStringLiteral("xl/styles.xml")).value_or(QByteArray()));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Only xf elements inside cellXfs are counted, not those of cellStyleXfs. A format's
        // position in xfFormats_ therefore matches the s index that cells use.
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("numFmt")) {
            custom.insert(xml.attributes().value("numFmtId").toInt(), xml.attributes().value("formatCode").toString());
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            const int id = xml.attributes().value("numFmtId").toInt();
            // A custom code overrides the built-in one of the same id. Id 14 without a custom
            // entry gives "yyyy-mm-dd".
            xfFormats_ << custom.value(id, builtInFormat(id));
        }
    }
}

std::optional<QList<XlsxCell>> XlsxReader::cells(int sheet)
{
    QList<XlsxCell> out;
    // Collects the cells of the whole sheet into one list. The cost that forEachCell charged is
    // given back when it returns, so the list itself is not counted.
    if (!forEachCell(sheet, [&out](const XlsxCell& cell) { out << cell; })) return std::nullopt;
    return out;
}

bool XlsxReader::forEachCell(int sheet, const std::function<void(const XlsxCell&)>& take)
{
    if (!open_ || sheet < 0 || sheet >= paths_.size()) {
        error_ = QStringLiteral("没有这个工作表");
        return false;
    }
    // give() puts held_ back to its value on entry, so the charges for this sheet are released on
    // every error path. The success path does the same at the end.
    const qint64 heldBefore = held_;
    const auto give = [this, heldBefore] {
        held_ = heldBefore;
        return false;
    };
    // The sheet is unpacked and decoded a piece at a time as the reader goes,
    // never held whole; a part declaring more than the cap is still refused
    // before a byte of it is read.
    if (zip_->declaredSize(paths_[sheet]) > maxBytes_ - held_) {
        tooLarge();
        return give();
    }
    // The sheet is read as a stream, so its XML is never charged; only the cells taken from it
    // are.
    const std::unique_ptr<QIODevice> part = zip_->stream(paths_[sheet]);
    if (!part) {
        error_ = zip_->errorString();
        return give();
    }
    QXmlStreamReader xml(part.get());
    // Both start at -1, so a first <row> without r becomes row 0 and a first cell without r
    // becomes column 0.
    int row = -1, column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("row")) {
            if (!nextRow(xml.attributes().value("r"), row)) return give();
            column = -1;
            continue;
        }
        if (xml.name() != QLatin1String("c")) continue;
        XlsxCell cell;
        const QString ref = xml.attributes().value("r").toString();
        // qMax places a cell that comes before any <row> in row 0.
        if (!placeCell(ref, qMax(row, 0), column, cell)) return give();
        row = cell.row;
        column = cell.column;
        const QString type = xml.attributes().value("t").toString();
        // A missing s reads as 0, which picks the first xf. An index past the list gives
        // "General".
        cell.format = xfFormats_.value(xml.attributes().value("s").toInt(), QStringLiteral("General"));
        // Only cells whose t is absent or "n" are numbers; every other type is taken as text.
        cell.number = type.isEmpty() || type == QLatin1String("n");
        // The value: <v> (numbers, shared-string indexes, formula results) or <is> (inline text).
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("v")) {
                const QString v = xml.readElementText();
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = v.toInt(&ok);
                    // With five strings, index 5 is refused, as is any text that is not a number.
                    if (!ok || index < 0 || index >= strings_.size()) {
                        error_ = QStringLiteral("单元格 %1 引用的文字不存在").arg(ref);
                        return give();
                    }
                    cell.text = strings_[index];
                } else {
                    cell.text = v;
                }
            } else if (xml.name() == QLatin1String("is")) {
                cell.text = collectText(xml);
            } else {
                xml.skipCurrentElement();
            }
        }
        // Cells are charged as they go and released only when the sheet ends. A sheet with enough
        // cells can therefore pass the cap even when the callback keeps nothing.
        if (!hold(kCellCost + cell.text.size() * qint64(sizeof(QChar)))) return give();
        take(cell);
    }
    if (xml.hasError()) {
        // A damaged part ends the document early: its own reason says more.
        error_ = zip_->errorString().isEmpty() ? xml.errorString() : zip_->errorString();
        return give();
    }
    held_ = heldBefore;
    return true;
}

bool XlsxReader::nextRow(QStringView ref, int& row)
{
    if (ref.isEmpty()) {
        // A row without r follows the row before it, so row -1 becomes 0 and row 4 becomes 5.
        if (++row < kMaxRows) return true;
        error_ = QStringLiteral("第 %1 行之后的行超出了工作表的范围").arg(kMaxRows);
        return false;
    }
    bool ok = false;
    const int r = ref.toInt(&ok);
    // r "12" becomes row 11. Both "0" and values above kMaxRows are refused.
    if (!ok || r < 1 || r > kMaxRows) {
        error_ = QStringLiteral("行号“%1”无法识别，文件可能已损坏").arg(ref);
        return false;
    }
    row = r - 1;
    return true;
}

bool XlsxReader::placeCell(const QString& ref, int row, int previousColumn, XlsxCell& cell)
{
    if (!ref.isEmpty()) {
        if (parseReference(ref, cell.row, cell.column)) return true;
        error_ = QStringLiteral("单元格地址“%1”无法识别，文件可能已损坏").arg(ref);
        return false;
    }
    // Without an address a cell follows the one before it.
    cell.row = row;
    // A cell without an address takes the next column, starting from 0 after a new row.
    cell.column = previousColumn + 1;
    if (cell.column < kMaxColumns) return true;
    error_ = QStringLiteral("第 %1 行的单元格超出了工作表的范围").arg(row + 1);
    return false;
}

bool XlsxReader::parseReference(QStringView ref, int& row, int& column)
{
    qsizetype i = 0;
    int c = 0;
    // ASCII letters are read in base 26 with A = 1, so "AB" is 1 × 26 + 2 = 28, which is column 27
    // from 0. Lower case is accepted through toUpper. Reading stops once the value passes
    // kMaxColumns, so c cannot overflow.
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kMaxColumns) return false;
        ++i;
    }
    // At least one letter must be followed by a digit. "12", "AB" and "$A$1" fail, and "A1x" fails
    // at toInt.
    if (i == 0 || i == ref.size() || !ref[i].isDigit()) return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows) return false;
    row = r - 1;
    column = c - 1;
    return true;
}

bool XlsxReader::isDateFormat(const QString& code)
{
    // Quoted texts, [colours]/[conditions] and escaped characters show no date parts.
    QString plain;
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) { quoted = ch != QLatin1Char('"'); continue; }
        if (bracket) {
            // [h], [mm], [ss]: elapsed time.
            if (ch == QLatin1Char(']')) bracket = false;
            else if (QStringLiteral("hHmMsS").contains(ch)) plain += ch;
            continue;
        }
        if (ch == QLatin1Char('"')) quoted = true;
        else if (ch == QLatin1Char('[')) bracket = true;
        else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) ++i;
        else plain += ch;
    }
    if (plain.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return false;
    for (const QChar ch : plain)
        if (QStringLiteral("yYmMdDhHsS").contains(ch)) return true;
    return false;
}
