#pragma once
// The cells of an .xlsx workbook as stored: texts from the shared-string table or
// inline, numbers as written with their cell's number format. Reads through the
// program's zip reader; a damaged or foreign file comes back as errorString().
// What it holds at once (the part being read, the shared strings, the cells
// being collected) stays within a cap: a small file that unpacks to gigabytes
// is refused when it reaches the cap, not when memory runs out.
//
//   XlsxReader book(path);
//   if (!book.isOpen()) return fail(book.errorString());
//   const std::optional<QList<XlsxCell>> cells = book.cells(0);
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class ZipReader;

struct XlsxCell {
    int row = 0;     // 0-based
    int column = 0;  // 0-based
    bool number = false;  // a number (or a date stored as its serial number)
    QString text;    // the text, or the number as written in the file
    QString format;  // the cell's number format code ("General", "yyyy-mm-dd", …)
};

class XlsxReader {
public:
    static constexpr qint64 kDefaultMaxBytes = qint64(512) << 20;

    explicit XlsxReader(const QString& path, qint64 maxBytes = kDefaultMaxBytes);
    ~XlsxReader();
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    bool isOpen() const { return open_; }
    QString errorString() const { return error_; }

    // Sheet names in workbook order.
    QStringList sheetNames() const;
    // Dates count from 1904 instead of 1900 (a workbook setting).
    bool date1904() const { return date1904_; }
    // The cells of one sheet in stored order; nullopt (errorString()) when the
    // sheet cannot be read, a cell's address cannot be read (the message names
    // it) or the sheet needs more than the cap.
    std::optional<QList<XlsxCell>> cells(int sheet);
    // The same cells handed to take one by one, none kept here; false
    // (errorString()) where cells() gives nullopt, after the cells before.
    bool forEachCell(int sheet, const std::function<void(const XlsxCell&)>& take);

    // The largest sheet a spreadsheet program writes.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    // "B12" -> row 11, column 1; false for anything else.
    static bool parseReference(QStringView ref, int& row, int& column);
    // Whether a number format code shows a date or a time.
    static bool isDateFormat(const QString& code);

private:
    // A part of the workbook, read within what the cap leaves.
    std::optional<QByteArray> readPart(const QString& entry);
    // Counts bytes held for as long as the reader keeps them; false (with the
    // error set) past the cap.
    bool hold(qint64 bytes);
    // Sets the error that the workbook needs more than the cap; false.
    bool tooLarge();
    // The row a <row> element starts (its r, or the one after the last).
    bool nextRow(QStringView ref, int& row);
    // Where a cell lies: its address, or the place after the cell before it.
    bool placeCell(const QString& ref, int row, int previousColumn, XlsxCell& cell);
    bool readWorkbook();
    bool readSharedStrings();
    void readStyles();

    std::unique_ptr<ZipReader> zip_;
    bool open_ = false;
    bool date1904_ = false;
    QString error_;
    qint64 maxBytes_;
    qint64 held_ = 0;
    QStringList names_;
    QStringList paths_;        // entry of each sheet
    QStringList strings_;      // shared strings
    QStringList xfFormats_;    // cell style index -> format code
};
