#pragma once
// A spreadsheet file read for importing: its sheets by name and the cells of one
// sheet as texts. Three kinds are read: Excel 97–2003 workbooks (.xls), Excel
// workbooks (.xlsx) and comma-separated text (.csv, UTF-8 or GBK). The kind is
// told by the file's first bytes, not by its name, so a renamed file is read for
// what it is and a file of another kind is refused before anything is imported.
//
//   QString error;
//   std::unique_ptr<SheetFile> file = SheetFile::open(path, error);
//   if (!file) return fail(error);
//   const std::optional<SheetTable> table = file->table(0);
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One row of a sheet: its cells' texts one after the other in one string, and
// where each ends. A sheet is held in two blocks of memory a row, not one a
// cell: a hundred thousand rows of twenty cells were two million blocks, and
// making and freeing them was a good part of a large import.
class SheetRow {
public:
    SheetRow() = default;
    explicit SheetRow(const QStringList& cells);

    qsizetype size() const { return ends_.size(); }
    // The text of a cell of the row, valid while the row is unchanged.
    QStringView operator[](qsizetype column) const
    {
        const qsizetype start = column == 0 ? 0 : ends_[column - 1];
        return QStringView(text_).mid(start, ends_[column] - start);
    }
    // The same, empty past the row's end.
    QStringView value(qsizetype column) const { return column >= 0 && column < size() ? (*this)[column] : QStringView(); }
    // Sets a cell's text; the cells before it that had none are empty.
    void set(qsizetype column, QStringView text);
    // Adds the cells of a line whose cells are separated by separator and
    // hold no separator themselves (a line of a text file without quotes).
    void appendCells(QStringView line, QChar separator);
    // Empty cells added at the end, or the last ones dropped.
    void resize(qsizetype columns);
    // Room for the texts and cells of a row like this one.
    void reserve(qsizetype characters, qsizetype columns);
    qsizetype characters() const { return text_.size(); }
    QStringList toList() const;

private:
    QString text_;
    QList<int> ends_;
};

// The rows of a sheet that hold any text, with the number the spreadsheet
// shows for each (from 1, ascending). Rows without text are no rows: a sheet
// with one cell far down costs one row, not a million.
struct SheetRows {
    QList<int> numbers;
    QList<SheetRow> cells;  // every row as wide as the widest; blank cells are empty texts
};

// One sheet as the import sees it: the sheet's first row names the columns,
// every further row holding text is a data row.
struct SheetTable {
    // The header texts, trimmed; a blank header cell is named "F" + its column
    // number (F1, F2, …), so that every column can be chosen by name.
    QStringList columns;
    // Every data row as long as columns; blank cells are empty texts.
    QList<SheetRow> rows;
    // The number the spreadsheet shows for each data row; when empty, the rows
    // follow the header one by one.
    QList<int> rowNumbers;
    // The data row's number as the spreadsheet shows it (the header is row 1).
    int sheetRow(int dataRow) const { return dataRow < rowNumbers.size() ? rowNumbers[dataRow] : dataRow + 2; }
};

class SheetFile {
public:
    virtual ~SheetFile() = default;

    // The file's reader; nullptr with a reason in error when the file cannot be
    // read or is no spreadsheet.
    static std::unique_ptr<SheetFile> open(const QString& path, QString& error);

    virtual QStringList sheetNames() const = 0;
    // The rows of one sheet holding text, as texts, up to the last column
    // holding any text. Numbers are written without a needless fraction ("12",
    // "3.5"), dates as "yyyy-MM-dd" (with " HH:mm:ss" when they hold a time).
    // nullopt with errorString() when the sheet cannot be read or is too large
    // for a position list (rows times columns over five million cells).
    virtual std::optional<SheetRows> rows(int sheet) = 0;
    // The sheet's first row as the column names and the rest as data.
    std::optional<SheetTable> table(int sheet);

    QString errorString() const { return error_; }

protected:
    QString error_;
};

// A number as a sheet cell shows it: up to 15 significant digits, no needless
// fraction or exponent.
QString sheetNumberText(double value);
// A spreadsheet date serial number (days since 1899-12-30, or since 1904-01-01
// in a 1904 workbook) as "yyyy-MM-dd", with " HH:mm:ss" when it has a time of
// day; a fraction alone is a time "HH:mm:ss".
QString sheetDateText(double serial, bool date1904 = false);
