#pragma once
// The lease list and the payment reminder on the connected data set, each next
// to the cheapest query that yields the same rows, the shown columns' values in
// the same order (goal: at most 2x). Each reference is printed with the check
// that it yields those rows; the leases with their names alone are printed as
// a lower bound, which yields fewer columns:
//   - the lease list (with its expiry mark), newest first;
//   - the reminder (paid, still to pay, next instalment) over the leases in
//     progress;
//   - the reminder with 需要马上付款, the leases with an instalment due.
// Needs the data module connected; no widgets are made.
#include <QDate>

class QTextStream;

namespace leasesbench {

void run(QTextStream& out, const QDate& today, int runs = 5);

}  // namespace leasesbench
