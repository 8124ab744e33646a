#pragma once
// The money of contracts on the connected data set, each list next to a plain
// read of the same rows (the contracts, or the receipts, with no computed
// column: no query yielding those rows can be cheaper) in the same run:
//   - the collection list (received, owed, next instalment, latest work note);
//   - the receipt list with each receipt's client;
//   - the cost list with the margin;
//   - the statement of the client with the most contracts, over all dates,
//     against plain reads of that client's contracts and receipts.
// Goal for each: at most 2x its reference.
#include <QString>
#include <QVariantList>
#include <functional>

namespace collectionsbench {

struct Tools {
    // Reads every value of every row of the query; the number of rows.
    std::function<qint64(const QString& sql, const QVariantList& binds)> read;
    // The median CPU time in ms of runs of fn.
    std::function<double(const std::function<void()>& fn)> time;
    // One line of the figures; reference 0 prints no ratio.
    std::function<void(const QString& name, qint64 rows, double ms, double reference)> print;
};

void run(const Tools& tools);

}  // namespace collectionsbench
