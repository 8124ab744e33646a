#pragma once
// Money over time on the connected data set, each next to the cheapest reads
// that yield the same lines, in the same run (goal: at most 3x):
//   - profit per position for the year up to today against one plain read of
//     the contract lines plus the lease lines of that year;
//   - the twelve-month forecast against the contract lines and plan
//     instalments of those months;
//   - the lease commitments against the instalments they add up;
// and each window opened and filled against its computation (goal: 2x).
class QDate;
class QTextStream;

namespace moneybench {

void run(QTextStream& out, int runs, const QDate& today);

}  // namespace moneybench
