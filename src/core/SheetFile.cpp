#include "core/SheetFile.h"

#include "core/GbkText.h"
#include "core/XlsxReader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <freexl.h>

namespace {

// Files beyond this size are no position list; reading them whole would only
// exhaust memory.
constexpr qint64 kMaxCsvBytes = qint64(256) << 20;

const QString kNotSpreadsheet = QStringLiteral("不是可以导入的电子表格文件（支持 .xls、.xlsx 和 .csv）");

// A sheet larger than this is no position list: a stray cell far out (the
// last row of a sheet, say) would otherwise make every row that wide.
constexpr qint64 kMaxCells = 5'000'000;
const QString kTooLarge = QStringLiteral("工作表太大（超过 500 万个单元格），请只保留要导入的行和列");

// The rows holding text, as wide as the last column holding text in any row,
// collected cell by cell as a reader gives them (row by row as a rule; a cell
// of an earlier row finds its row). Trailing empty rows and columns (formatted
// but never filled) are no part of the list; neither are empty rows between.
class RowCollector {
public:
    // A cell (row and column from 0); empty texts are no cells.
    void add(int row, int column, QStringView text)
    {
        if (text.isEmpty()) return;
        rowAt(row).set(column, text);
        columns_ = qMax(columns_, column + 1);
    }
    // The cells of a line of a text file without quotes, as add() would
    // take them one by one: the empty cells after its last text are none,
    // and a line without text is no row.
    void addLine(int row, QStringView line, QChar separator)
    {
        qsizetype width = line.size();
        while (width > 0 && line[width - 1] == separator) --width;
        if (width == 0) return;
        // A line is a row of its own, after the rows before it.
        SheetRow& cells = rowAt(row, width);
        cells.appendCells(line.first(width), separator);
        columns_ = qMax(columns_, int(cells.size()));
    }
    // Every row as wide as the widest; nullopt (error) past kMaxCells.
    std::optional<SheetRows> finish(QString& error)
    {
        if (qint64(rows_.numbers.size()) * columns_ > kMaxCells) {
            error = kTooLarge;
            return std::nullopt;
        }
        for (SheetRow& cells : rows_.cells) cells.resize(columns_);
        return std::move(rows_);
    }

private:
    // The row, made when new with room for characters (-1: as much as the row before had).
    SheetRow& rowAt(int row, qsizetype characters = -1)
    {
        const int number = row + 1;
        // Cells nearly always come row by row.
        if (!rows_.numbers.isEmpty() && rows_.numbers.last() == number) return rows_.cells.last();
        if (rows_.numbers.isEmpty() || rows_.numbers.last() < number) {
            // Room as for the row before: rows of a sheet are much alike, and a
            // row grown a cell at a time would keep room for up to twice its texts.
            if (characters < 0) {
                const qsizetype before = rows_.cells.isEmpty() ? 0 : rows_.cells.last().characters();
                characters = before + before / 8;
            }
            rows_.numbers << number;
            rows_.cells << SheetRow();
            rows_.cells.last().reserve(characters, columns_);
            return rows_.cells.last();
        }
        const auto at = std::lower_bound(rows_.numbers.begin(), rows_.numbers.end(), number) - rows_.numbers.begin();
        if (rows_.numbers[at] != number) {
            rows_.numbers.insert(at, number);
            rows_.cells.insert(at, SheetRow());
        }
        return rows_.cells[at];
    }

    SheetRows rows_;
    int columns_ = 0;
};

// ---- .xls through freexl ----

class XlsFile : public SheetFile {
public:
    ~XlsFile() override
    {
        if (handle_) freexl_close(handle_);
    }

    bool open(const QString& path, QString& error)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
        if (rc != FREEXL_OK) {
            error = describe(rc);
            return false;
        }
        unsigned int value = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value != FREEXL_BIFF_PLAIN) {
            error = QStringLiteral("文件设有密码保护，请先在电子表格程序中取消密码");
            return false;
        }
        unsigned int count = 0;
        freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle_, i, &name) != FREEXL_OK) break;
            names_ << QString::fromUtf8(name ? name : "");
        }
        if (names_.isEmpty()) {
            error = QStringLiteral("工作簿中没有工作表");
            return false;
        }
        return true;
    }

    QStringList sheetNames() const override { return names_; }

    std::optional<SheetRows> rows(int sheet) override
    {
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        if (sheet < 0 || sheet >= names_.size()) return fail(FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
        int rc = freexl_select_active_worksheet(handle_, static_cast<unsigned short>(sheet));
        if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(handle_, &rowCount, &columnCount);
        if (rc != FREEXL_OK) return fail(rc);
        if (qint64(rowCount) * columnCount > kMaxCells) {
            error_ = kTooLarge;
            return std::nullopt;
        }
        RowCollector cells;
        for (unsigned int r = 0; r < rowCount; ++r) {
            for (unsigned short c = 0; c < columnCount; ++c) {
                FreeXL_CellValue cell;
                rc = freexl_get_cell_value(handle_, r, c, &cell);
                if (rc != FREEXL_OK) return fail(rc);
                cells.add(int(r), int(c), text(cell));
            }
        }
        return cells.finish(error_);
    }

private:
    static QString text(const FreeXL_CellValue& cell)
    {
        switch (cell.type) {
        case FREEXL_CELL_INT:
            return QString::number(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return sheetNumberText(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(cell.value.text_value);
        default:
            return QString();
        }
    }

    static QString describe(int rc)
    {
        switch (rc) {
        case FREEXL_FILE_NOT_FOUND:
            return QStringLiteral("文件不存在或不能读取");
        case FREEXL_INSUFFICIENT_MEMORY:
            return QStringLiteral("内存不足");
        case FREEXL_INVALID_CFBF_HEADER:
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
            return kNotSpreadsheet;
        default:
            return QStringLiteral("文件已损坏或格式不受支持（错误 %1）").arg(rc);
        }
    }

    std::nullopt_t fail(int rc)
    {
        error_ = describe(rc);
        return std::nullopt;
    }

    const void* handle_ = nullptr;
    QStringList names_;
};

// ---- .xlsx ----

class XlsxFile : public SheetFile {
public:
    explicit XlsxFile(const QString& path)
        : book_(path)
    {
    }
    bool isOpen() const { return book_.isOpen(); }
    QString openError() const { return book_.errorString(); }

    QStringList sheetNames() const override { return book_.sheetNames(); }

    std::optional<SheetRows> rows(int sheet) override
    {
        RowCollector texts;
        const bool read = book_.forEachCell(sheet, [&](const XlsxCell& cell) {
            if (!cell.text.isEmpty()) texts.add(cell.row, cell.column, text(cell));
        });
        if (!read) {
            error_ = book_.errorString();
            return std::nullopt;
        }
        return texts.finish(error_);
    }

private:
    QString text(const XlsxCell& cell) const
    {
        if (!cell.number || cell.text.isEmpty()) return cell.text;
        bool ok = false;
        const double value = cell.text.toDouble(&ok);
        if (!ok) return cell.text;
        return XlsxReader::isDateFormat(cell.format) ? sheetDateText(value, book_.date1904())
                                                     : sheetNumberText(value);
    }

    XlsxReader book_;
};

// ---- .csv ----

class CsvFile : public SheetFile {
public:
    // bytes: the file as read (UTF-8 or GBK); its rows are taken when asked
    // for, so that a large file is held once as bytes and once as its rows.
    CsvFile(const QString& name, QByteArray bytes)
        : name_(name)
        , bytes_(std::move(bytes))
    {
    }
    QStringList sheetNames() const override { return {name_}; }
    std::optional<SheetRows> rows(int sheet) override
    {
        if (sheet != 0) {
            error_ = QStringLiteral("没有这个工作表");
            return std::nullopt;
        }
        RowCollector cells;
        parse(fromUtf8OrGbk(bytes_), cells);
        return cells.finish(error_);
    }

private:
    // Fields separated by commas, quoted with '"' (doubled inside); a quoted
    // field may hold commas and line breaks. Line ends CR LF, LF or CR.
    static void parse(const QString& text, RowCollector& cells)
    {
        int row = 0;
        QString scratch;
        for (qsizetype i = 0; i < text.size(); ++row) {
            // A line without quotes, nearly every line, goes into its row whole.
            if (const qsizetype end = plainLineEnd(text, i); end >= 0) {
                cells.addLine(row, QStringView(text).mid(i, end - i), QLatin1Char(','));
                i = afterLineEnd(text, end);
                continue;
            }
            for (int column = 0;; ++column) {
                cells.add(row, column, field(text, i, scratch));
                if (i >= text.size()) break;
                if (text[i] == QLatin1Char(',')) {
                    ++i;
                    continue;
                }
                i = afterLineEnd(text, i);
                break;
            }
        }
    }

    // Where the line starting at i ends (its line end, or the end of the
    // text); -1 when a quote comes first.
    static qsizetype plainLineEnd(const QString& text, qsizetype i)
    {
        for (; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) return i;
            if (ch == QLatin1Char('"')) return -1;
        }
        return i;
    }
    // Past the line end at i (CR LF taken as one); past the text at its end.
    static qsizetype afterLineEnd(const QString& text, qsizetype i)
    {
        const bool crLf = i + 1 < text.size() && text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n');
        return i + (crLf ? 2 : 1);
    }
    static bool endsField(QChar ch)
    {
        return ch == QLatin1Char(',') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
    }
    // The field starting at i: a part of text, or when it holds quotes the
    // field unquoted into scratch. i is left at the comma or line end after it
    // (or the end of the text).
    static QStringView field(const QString& text, qsizetype& i, QString& scratch)
    {
        const qsizetype start = i;
        while (i < text.size() && !endsField(text[i]) && text[i] != QLatin1Char('"')) ++i;
        if (i >= text.size() || endsField(text[i])) return QStringView(text).mid(start, i - start);
        scratch.resize(0);
        scratch.append(QStringView(text).mid(start, i - start));
        bool quoted = false;
        for (; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (quoted) {
                if (ch != QLatin1Char('"')) scratch += ch;
                else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) scratch += text[++i];
                else quoted = false;
            } else if (ch == QLatin1Char('"')) {
                quoted = true;
            } else if (endsField(ch)) {
                break;
            } else {
                scratch += ch;
            }
        }
        return scratch;
    }

    QString name_;
    QByteArray bytes_;
};

std::unique_ptr<SheetFile> openCsv(const QString& path, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return nullptr;
    }
    if (f.size() > kMaxCsvBytes) {
        error = QStringLiteral("文件太大");
        return nullptr;
    }
    const QByteArray bytes = f.readAll();
    // Text has no NUL bytes: anything with them is some other file named .csv.
    if (bytes.contains('\0')) {
        error = kNotSpreadsheet;
        return nullptr;
    }
    return std::make_unique<CsvFile>(QFileInfo(path).completeBaseName(), bytes);
}

}  // namespace

std::unique_ptr<SheetFile> SheetFile::open(const QString& path, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return nullptr;
    }
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        auto xls = std::make_unique<XlsFile>();
        if (!xls->open(path, error)) return nullptr;
        return xls;
    }
    if (head.startsWith("PK\x03\x04")) {
        auto xlsx = std::make_unique<XlsxFile>(path);
        if (!xlsx->isOpen()) {
            error = xlsx->openError();
            return nullptr;
        }
        return xlsx;
    }
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) return openCsv(path, error);
    error = kNotSpreadsheet;
    return nullptr;
}

std::optional<SheetTable> SheetFile::table(int sheet)
{
    std::optional<SheetRows> all = rows(sheet);
    if (!all) return std::nullopt;
    SheetTable table;
    if (all->cells.isEmpty()) return table;
    // The header is the sheet's first row, blank when that row holds nothing.
    const bool hasHeader = all->numbers.first() == 1;
    const SheetRow& first = all->cells.first();
    for (qsizetype c = 0; c < first.size(); ++c) {
        const QString name = hasHeader ? first[c].trimmed().toString() : QString();
        table.columns << (name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name);
    }
    table.rows = std::move(all->cells);
    table.rowNumbers = std::move(all->numbers);
    if (hasHeader) {
        table.rows.removeFirst();
        table.rowNumbers.removeFirst();
    }
    return table;
}

SheetRow::SheetRow(const QStringList& cells)
{
    reserve(0, cells.size());
    for (qsizetype c = 0; c < cells.size(); ++c) set(c, cells[c]);
}

void SheetRow::set(qsizetype column, QStringView text)
{
    if (column >= size()) {  // as cells come, in order
        resize(column);
        text_.append(text);
        ends_.append(int(text_.size()));
        return;
    }
    // A cell given again or out of order: the row is written anew.
    QStringList cells = toList();
    cells[column] = text.toString();
    *this = SheetRow(cells);
}

void SheetRow::appendCells(QStringView line, QChar separator)
{
    // Room for every character of the line; its separators come off at the end.
    const qsizetype at = text_.size();
    text_.resize(at + line.size());
    QChar* const start = text_.data();
    QChar* out = start + at;
    for (const QChar ch : line) {
        if (ch == separator)
            ends_.append(int(out - start));
        else
            *out++ = ch;
    }
    ends_.append(int(out - start));
    text_.truncate(out - start);
}

void SheetRow::resize(qsizetype columns)
{
    if (columns <= size()) {
        ends_.resize(columns);
        text_.truncate(columns == 0 ? 0 : ends_.last());
        return;
    }
    ends_.insert(ends_.size(), columns - size(), int(text_.size()));
}

void SheetRow::reserve(qsizetype characters, qsizetype columns)
{
    text_.reserve(characters);
    ends_.reserve(columns);
}

QStringList SheetRow::toList() const
{
    QStringList cells;
    cells.reserve(size());
    for (qsizetype c = 0; c < size(); ++c) cells << (*this)[c].toString();
    return cells;
}

QString sheetNumberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

QString sheetDateText(double serial, bool date1904)
{
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return sheetNumberText(serial);
    const qint64 days = static_cast<qint64>(std::floor(serial));
    const qint64 seconds = std::llround((serial - days) * 86400.0);
    const QDateTime at = QDateTime(base.addDays(days), QTime(0, 0)).addSecs(seconds);
    if (days == 0 && seconds > 0) return at.time().toString(QStringLiteral("HH:mm:ss"));
    if (at.time() == QTime(0, 0)) return at.date().toString(QStringLiteral("yyyy-MM-dd"));
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
