/*
 * Converts yuan held as doubles into whole cents. roundCents, sameCents and stillToPay work in
 * cents, while sum and chargedTotal are plain double arithmetic with no rounding.
 */
#include "core/Money.h"

#include <cmath>

namespace money {

qint64 cents(double amount) { return static_cast<qint64>(std::llround(amount * 100.0)); }

double roundCents(double amount) { return static_cast<double>(cents(amount)) / 100.0; }

bool sameCents(double a, double b) { return cents(a) == cents(b); }

double sum(const QList<double>& amounts)
{
    double total = 0.0;
    for (double a : amounts) total += a;
    return total;
}

double chargedTotal(double base, double other, double discount) { return base + other - discount; }

double stillToPay(double total, const QVariant& paidSum)
{
    const double paid = paidSum.isNull() ? 0.0 : paidSum.toDouble();
    // With total 0.3 and paid 0.1 + 0.2, both amounts come to 30 cents, so the result is exactly
    // 0.
    return static_cast<double>(cents(total) - cents(paid)) / 100.0;
}

}  // namespace money
