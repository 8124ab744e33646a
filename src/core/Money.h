#pragma once
// Money is kept in floating-point yuan and shown with two decimals. Anything
// that decides a state (settled or not, over the outstanding amount or not)
// compares whole cents, never raw doubles: 0.1 + 0.2 is not 0.3.
#include <QList>
#include <QVariant>
#include <QtGlobal>

namespace money {

// The amount in whole cents, rounded half away from zero.
qint64 cents(double amount);
// The amount rounded to the cent.
double roundCents(double amount);
bool sameCents(double a, double b);
// A document's sum of its rows' totals (a contract's PreTotal, a lease's NeedTotal).
double sum(const QList<double>& amounts);
// The amount actually charged or payable: base + other charges − discount
// (a contract's Total from PreTotal, OtherCust, ZK; a lease's from NeedTotal,
// OtherCust, ZKTotal).
double chargedTotal(double base, double other, double discount);
// What is left of total after the sum paid; an empty sum (NULL) counts as 0.
// Rounded to the cent, so a fully paid amount is 0.00 and never -0.00.
double stillToPay(double total, const QVariant& paidSum);

}  // namespace money
