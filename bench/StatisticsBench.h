#pragma once
// The statistics on the connected data set, each next to an honest reference
// in the same run:
//   - a year of daily release rates (every position, the day, month and year
//     tables) against a plain read of TContractDetail (goal: at most 3x);
//   - each turnover statistic over five years, read into its grid, against the
//     cheapest query that yields the same rows (goal: at most 2x);
//   - painting a year of daily points in the release-rate chart, once (goal:
//     under 200 ms; wall time, as a user waits for it).
class QDate;
class QTextStream;

namespace statisticsbench {

void run(QTextStream& out, int runs, const QDate& today);

}  // namespace statisticsbench
