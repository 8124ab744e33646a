/*
 * Times three money-over-time computations against the plain reads of the lines they add up, then
 * times opening and filling each one's window against the computation. The computations are profit
 * per position, the revenue forecast and the lease commitments. Each section follows the same
 * order: reference gives the baseline, the computation is timed and printed with goal 3, and
 * window times the window with goal 2. For that last step, setUp puts the same period on the
 * window's date fields, so the window computes the span just measured.
 */
#include "MoneyBench.h"

#include "BenchTiming.h"

#include "common/DateEdit.h"
#include "statistics/LeaseCommitmentWindow.h"
#include "statistics/PositionProfitWindow.h"
#include "statistics/RevenueForecastWindow.h"
#include "storage/Sql.h"
#include "storage/statistics/MoneyOverTime.h"

#include <QTextStream>

#include <functional>

namespace moneybench {

namespace {

using benchtiming::median;
using benchtiming::readAll;

using benchtiming::printFigure;

// The cheapest reads of the lines a computation spreads: the rows it reads, summed.
double reference(QTextStream& out, int runs, const QString& name, const QList<sql::BoundQuery>& reads)
{
    // rows is reset inside the timed step, so the printed count is that of one run, not the sum
    // over all runs.
    qint64 rows = 0;
    const double ms = median(runs, [&] {
        rows = 0;
        for (const sql::BoundQuery& q : reads) rows += readAll(q);
    });
    // The reference is printed against itself, with a goal of 0.
    printFigure(out, name + " (reference)", rows, ms, ms, 0);
    return ms;
}

// Opening the window and filling it, against its computation alone.
template <class Window>
void window(QTextStream& out, int runs, const QString& name, double computation,
            const std::function<void(Window&)>& setUp)
{
    int rows = 0;
    const double ms = median(runs, [&] {
        // A fresh window is built on each run, so the figure includes constructing it as well as
        // ReadyData and the grid's fill.
        Window w;
        setUp(w);
        w.ReadyData();
        rows = w.grid->recordCount();
    });
    printFigure(out, name + " window opened (goal 2x)", rows, ms, computation, 2);
}

void profit(QTextStream& out, int runs, const QDate& today)
{
    moneytime::ProfitFilter f;
    f.from = today.addDays(-364);
    f.to = today;
    // These are overlap bounds, start before the day after the end and end on or after the start,
    // so a line ending on the year's first day is still read. The order matches the placeholders
    // of both queries.
    const QVariantList overlap{sql::dbDay(f.to.addDays(1)), sql::dbDay(f.from)};
    const double plain = reference(
        out, runs, "contract and lease lines of a year",
        {{"SELECT GGPID, Total, PubStart, PubEnd FROM TContractDetail WHERE PubStart<? AND PubEnd>=?", overlap},
         {"SELECT l.GGPID, l.Total, m.LoanStart, m.LoanEnd FROM TLoanDetailGGP l JOIN TLoan m ON m.ID=l.MainID"
          " WHERE m.LoanStart<? AND m.LoanEnd>=?", overlap}});
    qint64 rows = 0;
    // The computation's own time, not the plain read, is what the window figure below is compared
    // with.
    const double computed = median(runs, [&] { rows = moneytime::profitByPosition(f)->rows.size(); });
    printFigure(out, "profit per position, one year (goal 3x)", rows, computed, plain, 3);
    window<PositionProfitWindow>(out, runs, "profit per position", computed, [&](PositionProfitWindow& w) {
        w.period.start->setDate(f.from);
        w.period.end->setDate(f.to);
    });
}

void forecast(QTextStream& out, int runs, const QDate& today)
{
    const moneytime::Months months(today, 12);
    const double plain = reference(
        out, runs, "contract lines and instalments of twelve months",
        {{"SELECT Total, PubStart, PubEnd FROM TContractDetail WHERE PubStart<? AND PubEnd>=?",
          {sql::dbDay(months.last().addDays(1)), sql::dbDay(months.first)}},
         {"SELECT SKDate, SKTotal, DealStu FROM TContractDetailSK WHERE SKDate<? AND (SKDate>=? OR DealStu<>1)",
          {sql::dbDay(months.last().addDays(1)), sql::dbDay(months.first)}}});
    qint64 rows = 0;
    const double computed = median(runs, [&] { rows = moneytime::revenueForecast(months, -1, today)->byMonth.size(); });
    printFigure(out, "revenue and collections, twelve months (goal 3x)", rows, computed, plain, 3);
    window<RevenueForecastWindow>(out, runs, "revenue forecast", computed, [&](RevenueForecastWindow& w) {
        w.span.start->setDate(months.first);
        w.span.end->setDate(months.last());
    });
}

void commitments(QTextStream& out, int runs, const QDate& today)
{
    const moneytime::Months months(today, 12);
    const double plain = reference(
        out, runs, "lease instalments from this month or unpaid",
        {{"SELECT ZFDate, ZFTotal, DealStu, MainID FROM TLoanDetailZF WHERE ZFDate>=? OR DealStu<>1",
          {sql::dbDay(months.first)}}});
    qint64 rows = 0;
    // The count printed is that of byProvider, not of the instalments read by the reference.
    const double computed = median(runs, [&] { rows = moneytime::leaseCommitments(months)->byProvider.size(); });
    printFigure(out, "lease commitments, twelve months (goal 3x)", rows, computed, plain, 3);
    window<LeaseCommitmentWindow>(out, runs, "lease commitments", computed, [&](LeaseCommitmentWindow& w) {
        w.span.start->setDate(months.first);
        w.span.end->setDate(months.last());
    });
}

}  // namespace

void run(QTextStream& out, int runs, const QDate& today)
{
    out << "money over time: ratio to the cheapest reads of the same lines; processor ms\n";
    profit(out, runs, today);
    forecast(out, runs, today);
    commitments(out, runs, today);
}

}  // namespace moneybench
