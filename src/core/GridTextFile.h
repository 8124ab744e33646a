#pragma once
// A grid of texts as a small text file (the hand-off from one window to
// another): a line "columns,rows", a line "cw column,width" per column, then a
// line "column,row,text" for every non-empty cell, rows and columns counted
// from 0 with the heading row included. A cell's text is escaped so that it
// stays on its line and comes back exactly: "\\" for a backslash, "\r", "\n"
// and "\t" for a carriage return, a line feed and a tab. UTF-8.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct GridText {
    int columns = 0;
    QList<int> widths;        // per column; missing widths are written as 64
    QList<QStringList> rows;  // each row holds `columns` cells (shorter rows are padded)
};

// Written beside path and renamed over it; false when the file cannot be written.
bool writeGridText(const QString& path, const GridText& grid);
// nullopt when the file is missing or its first line is not "columns,rows" (or
// declares more than a million cells); cell lines outside the declared grid
// or without two numbers are left out.
std::optional<GridText> readGridText(const QString& path);
