#pragma once
// The cells of the first sheet of an .xlsx file written by 发送Excel, read back
// through the program's own workbook reader.
#include <QMap>
#include <QString>

struct SheetCell {
    bool number = false;
    QString text;    // inline text or the number as written
    QString format;  // the cell's number format
};

// Cell reference ("B2") -> cell, with the number formats resolved from styles.xml.
// Empty when the file cannot be read.
QMap<QString, SheetCell> readSheet(const QString& xlsx);
