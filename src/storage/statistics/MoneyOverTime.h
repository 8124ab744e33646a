#pragma once
// Money over time: what each position earns against what its site costs over
// a period, the revenue and collections the coming months hold, and what the
// company owes its landlords month by month.
//
// Everything is counted in whole cents. An amount that covers a period of days
// (a contract line over its booking, a lease line over its lease) is spread
// over those days in local dates, both ends included: each day takes the same
// share and the cents left over go one each to the first days, so the parts of
// any split of the period add up to the amount exactly. A period without an
// end (or ending before it starts) spreads nothing and is named in the notes.
// Every total is the sum of its rows.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace moneytime {

// The part of amount (cents) spread over the days first..last that falls on
// the days from..to. Zero when the two do not meet or the period is empty.
qint64 spreadCents(qint64 amount, const QDate& first, const QDate& last, const QDate& from, const QDate& to);

// The amount split in proportion to the weights (negative weights count as
// none); the cents left over go to the largest remainders, the earlier one on
// a tie. Without any weight the amount is split evenly. Parts add up to amount.
std::vector<qint64> splitCents(qint64 amount, const std::vector<qint64>& weights);

// Whole calendar months from the month of first on.
struct Months {
    QDate first;     // the first day of the first month
    int count = 0;
    Months() = default;
    Months(const QDate& anyDayOfFirstMonth, int months);
    QDate start(int i) const { return first.addMonths(i); }
    QDate end(int i) const { return first.addMonths(i + 1).addDays(-1); }
    QDate last() const { return end(count - 1); }
    // The month the day falls in; -1 outside.
    int indexOf(const QDate& day) const;
    QString label(int i) const { return start(i).toString(QStringLiteral("yyyy-MM")); }
};
// Adds the amount spread over first..last to the months it falls in.
void spreadOverMonths(qint64 amount, const QDate& first, const QDate& last, const Months& months,
                      std::vector<qint64>& perMonth);

// A rate in percent, absent when whole is 0.
std::optional<double> rate(qint64 part, qint64 whole);

// 广告位盈亏 -------------------------------------------------------------------

struct ProfitFilter {
    QDate from, to;       // both included
    QString classCode;    // empty: every class; else the class and its sub-classes
    int salerId = -1;     // the position's salesman; -1: any
};

struct PositionProfit {
    int positionId = 0;   // 0: lease and contract lines of no known position
    QString code, address, className;
    int useStu = 0;
    qint64 revenue = 0;       // contract lines spread over their days in the period
    qint64 siteCost = 0;      // lease lines spread over their leases' days in the period
    qint64 contractCost = 0;  // the contracts' recorded costs, split over their lines
    int days = 0;             // of the period
    int bookedDays = 0;       // days booked by at least one contract line
    qint64 margin() const { return revenue - siteCost - contractCost; }
    std::optional<double> marginRate() const { return rate(margin(), revenue); }
    int idleDays() const { return days - bookedDays; }
    std::optional<double> releaseRate() const;
};

struct ProfitReport {
    QList<PositionProfit> rows;  // by position code
    PositionProfit total;        // the sum of the rows
    QStringList notes;           // the periods without an end, and the like
};
// The name of a position class; empty when there is none of that code.
QString positionClassName(const QString& classCode);
// The positions of the class and salesman (in use, or with any money in the
// period), and a row of the lines of no known position when no filter narrows
// the positions. nullopt when the data cannot be read.
std::optional<ProfitReport> profitByPosition(const ProfitFilter& filter);

// 收入与回款预测 ---------------------------------------------------------------

struct ForecastRow {
    QString label;        // yyyy-MM, a salesman's name, or 合计
    int salerId = -1;     // the salesman's rows
    qint64 revenue = 0;   // booked: contract lines spread over the month's days
    qint64 due = 0;       // instalments of the payment plans due in it
    qint64 received = 0;  // of those, confirmed received
    qint64 overdue = 0;   // of those, due before today and not received
    qint64 outstanding() const { return due - received; }
};

struct Forecast {
    Months months;
    // One row per month, then, when anything was overdue before the first
    // month, a row 此前逾期 with that overdue alone.
    QList<ForecastRow> byMonth;
    QList<ForecastRow> bySaler;  // by name; a contract without a salesman under 未指定
    ForecastRow total;           // the sum of either list
    QStringList notes;
};
// salerId -1: every salesman. nullopt when the data cannot be read.
std::optional<Forecast> revenueForecast(const Months& months, int salerId, const QDate& today);
inline const QString kEarlierOverdue = QStringLiteral("此前逾期");

// 租赁承诺 ---------------------------------------------------------------------

struct CommitmentRow {
    QString label;        // yyyy-MM, a provider's name, 以后, or 合计
    int providerId = -1;
    int leases = 0;       // leases of the provider with instalments
    qint64 due = 0;       // landlord instalments due
    qint64 paid = 0;      // of those, paid
    qint64 unpaid() const { return due - paid; }
};

struct Commitments {
    Months months;
    // A row 此前未付 for what is still unpaid of earlier months (when any),
    // one row per month, then a row 以后 for the instalments after the last.
    QList<CommitmentRow> byMonth;
    // The same instalments by provider: the unpaid ones of earlier months and
    // everything from the first month to the end of every lease.
    QList<CommitmentRow> byProvider;
    CommitmentRow total;
    QStringList notes;    // leases without a payment schedule
};
std::optional<Commitments> leaseCommitments(const Months& months);
inline const QString kEarlierUnpaid = QStringLiteral("此前未付");
inline const QString kLater = QStringLiteral("以后");

}  // namespace moneytime
