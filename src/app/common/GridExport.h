#pragma once
// "发送Excel": a grid written to a new .xlsx file in the program's Excel folder,
// then opened with the desktop's spreadsheet program.
#include "common/GridTable.h"

#include <QString>

class CellGrid;
class ListGrid;

// The list grid's loaded rows: visible columns in display order, key-list texts,
// numbers and dates typed, WorkSn as text.
void SendGridToExcel(const QString& title, ListGrid* grid);
// Every cell of the cell grid, row 0 first.
void SendStringGridToExcel(const QString& title, CellGrid* grid);

namespace gridexport {

// The most characters a spreadsheet cell holds, and the mark at the end of a
// text cut to fit.
constexpr qsizetype kMaxCellLength = 32767;
inline const QString kCutMark = QStringLiteral("…[已截断]");

// Where exports go: GAppPath + "Excel/".
QString folder();
// A new file name there from the caption and the current time; a long caption
// is shortened so that the name stays within what the file system takes.
QString newFilePath(const QString& title);

struct WriteResult {
    bool ok = false;
    QString error;     // why not, when !ok
    int cutCells = 0;  // texts cut to kMaxCellLength
};
// Writes the table to path. Control characters other than tab and line breaks
// are left out of texts; a text longer than a cell holds is cut and marked.
WriteResult writeXlsx(const GridTable& table, bool visibleOnly, const QString& path);
// Writes to a new file and opens it; messages (a failure, cut cells) go through
// dialogs(). Returns the file written, or an empty text.
QString exportAndOpen(const GridTable& table, bool visibleOnly);

}  // namespace gridexport
