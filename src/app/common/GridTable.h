#pragma once
// What the spreadsheet export and the print preview read from a grid: its
// columns in display order and accessors for the cells, so that neither copies
// a large list and both treat the list grid and the cell grid alike.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

struct GridTableColumn {
    QString caption;       // may hold "|" for titles of several levels
    int width = 64;        // pixels on screen
    Qt::Alignment alignment = Qt::AlignLeft;
    bool visible = true;
    QString format;        // the column's display format (spreadsheet cell format)
};

struct GridTable {
    QString title;
    int rowHeight = 0;                 // pixels; 0 when the grid has none of its own
    QList<GridTableColumn> columns;    // display order, hidden columns included
    int rowCount = 0;
    // The text to print: as the grid shows it (formats and key lists applied);
    // a coded value missing from its key list prints as stored.
    std::function<QString(int row, int column)> text;
    // The value for a spreadsheet cell: a number (int/double), a QDateTime, a
    // QString, or an invalid QVariant for an empty cell.
    std::function<QVariant(int row, int column)> value;
    // The footer row, one text per column; empty when the grid has no footer.
    QStringList footer;
};
