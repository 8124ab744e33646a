#pragma once
// The money of contracts on the connected data set, each list against the
// cheapest query found that yields the rows it shows (the shown columns'
// values in its order, checked by digest) in the same run:
//   - the collection list (received, owed, next instalment, latest work note);
//   - the receipt list with each receipt's client;
//   - the cost list with the margin;
//   - the statement of the client with the most contracts, over all dates,
//     against reading the same contracts and receipts and ordering them here.
// Each reference is the fastest of a few honest forms, every one checked to
// give the same rows. The older narrow reads (the contracts with two names,
// the bare receipts) are printed too, as lower bounds: they leave out what the
// lists work out. Then each window's opening (query, model, first screen).
// Goal for each list: at most 2x its reference.
#include <QTextStream>

namespace collectionsbench {

void run(QTextStream& out, int runs);

}  // namespace collectionsbench
