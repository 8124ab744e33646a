#pragma once
// The list grid and "发送Excel" on the first N contracts of the connected data
// set (12 columns shown, three of them dates), each next to an honest reference:
//   - export through the program's export path vs libxlsxwriter alone writing
//     the same cells (goal: at most 2x);
//   - loading the grid vs a bare QSqlQueryModel with every row fetched;
//   - the memory a grid refresh holds at its peak vs one copy of the rows
//     (goal: at most 1.2x).
// Needs the data module connected (database::open); no widgets are made.
class QTextStream;

namespace exportbench {

// Prints the figures to out; times are medians of runs.
void run(QTextStream& out, int runs = 5, int rows = 50000);

}  // namespace exportbench
