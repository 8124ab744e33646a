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

// Where exports go: GAppPath + "Excel/".
QString folder();
// A new file name there from the caption and the current time.
QString newFilePath(const QString& title);
// Writes the table to path; false with a reason on failure.
bool writeXlsx(const GridTable& table, bool visibleOnly, const QString& path, QString* error = nullptr);
// Writes to a new file and opens it; messages go through dialogs(). Returns the
// file written, or an empty text.
QString exportAndOpen(const GridTable& table, bool visibleOnly);

}  // namespace gridexport
