#pragma once
// The cells of an .xlsx workbook as stored: texts from the shared-string table or
// inline, numbers as written with their cell's number format. Reads through the
// program's zip reader; a damaged or foreign file comes back as errorString().
//
//   XlsxReader book(path);
//   if (!book.isOpen()) return fail(book.errorString());
//   const std::optional<QList<XlsxCell>> cells = book.cells(0);
#include <QList>
#include <QString>
#include <QStringList>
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
    explicit XlsxReader(const QString& path);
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
    // sheet cannot be read.
    std::optional<QList<XlsxCell>> cells(int sheet);

    // "B12" -> row 11, column 1; false for anything else.
    static bool parseReference(QStringView ref, int& row, int& column);
    // Whether a number format code shows a date or a time.
    static bool isDateFormat(const QString& code);

private:
    bool readWorkbook();
    bool readSharedStrings();
    void readStyles();

    std::unique_ptr<ZipReader> zip_;
    bool open_ = false;
    bool date1904_ = false;
    QString error_;
    QStringList names_;
    QStringList paths_;        // entry of each sheet
    QStringList strings_;      // shared strings
    QStringList xfFormats_;    // cell style index -> format code
};
