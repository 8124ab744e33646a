#pragma once
// The reminders on the connected data set, each next to its reference from
// the same run:
//   - the combined reminder's seven counts together (and with the permit
//     count) vs one plain read of TContractDetail (goal: at most 3x);
//   - one month of the schedule vs the same read (goal: at most 3x);
//   - the four position reminders vs a plain read of the enabled positions.
#include <QDate>
#include <QString>
#include <functional>

class QTextStream;

namespace remindersbench {

// Median processor ms of a piece of work.
using Timer = std::function<double(const std::function<void()>&)>;
// Reads every value of every row of a query; the number of rows.
using Reader = std::function<qint64(const QString& sql, const QVariantList& binds)>;

void run(QTextStream& out, const QDate& today, const Timer& time, const Reader& readAll);

}  // namespace remindersbench
