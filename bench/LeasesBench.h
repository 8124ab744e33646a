#pragma once
// The lease list and the payment reminder on the connected data set, each next
// to the cheapest query that yields the same rows (goal: at most 2x):
//   - the lease list (with its expiry mark) vs the leases alone, newest first;
//   - the reminder (paid, still to pay, next instalment) over the leases in
//     progress vs those leases alone;
//   - the reminder with 需要马上付款 vs the leases with an instalment due.
// Needs the data module connected; no widgets are made.
#include <QDate>

class QTextStream;

namespace leasesbench {

void run(QTextStream& out, const QDate& today, int runs = 5);

}  // namespace leasesbench
