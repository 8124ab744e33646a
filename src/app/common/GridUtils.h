#pragma once
// Column layout files of the list grids and clearing of cell grids.
#include <QString>

class CellGrid;
class ListGrid;

// Writes the captions of all the grid's columns in their current order, one a
// line, to a GBK text file (replacing it). Errors are ignored.
void SaveGridLayout(ListGrid* grid, const QString& fileName);
// Restores an order written by SaveGridLayout. A missing file, or one whose
// number of lines differs from the number of columns, changes nothing; a line
// whose caption no column has leaves that position as it was. Every column stays
// in the grid exactly once, also when captions repeat.
void LoadGridLayout(ListGrid* grid, const QString& fileName);
// The first column, in display order, whose caption equals caption exactly: its
// declared column number; -1 when none.
int FindColumnByCaption(ListGrid* grid, const QString& caption);

// Empties the text of every non-title cell; with resetColours the cells also get
// the plain background back. A grid with only its title row is left alone.
void ClearAlignGridCells(CellGrid* grid, bool resetColours);
// Empties the text of every non-title cell.
void ClearAdvGridCells(CellGrid* grid);
