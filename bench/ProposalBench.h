#pragma once
// The sales proposal on the connected data set:
//   - its filter query (the proposal's defaults: open holds left out, free from
//     tomorrow) against the cheapest query that yields the same rows, the
//     filtered positions read without their latest booking (goal: at most 2x);
//   - a 50-position proposal document, each page with a site photo and a
//     location map, and each placed position with its small street map drawn
//     from tiles served from a local folder, read and written as a PDF (goal:
//     under 5 s; wall time, as a salesman waits for it).
class QDate;
class QTextStream;

namespace proposalbench {

void run(QTextStream& out, int runs, const QDate& today);

}  // namespace proposalbench
