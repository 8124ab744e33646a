/*
 * Times the statistics work on the connected data. A year of daily release rates, rolled up by
 * day, month and year, is set against a plain read of the contract lines. Three five-year turnover
 * statistics are opened in a grid, each against the cheapest GROUP BY giving the same groups. One
 * salesman's contracts are then listed. Last, the release-rate window's chart is computed and
 * painted once and measured by the wall clock.
 */
#include "StatisticsBench.h"

#include "BenchTiming.h"

#include "common/ListGrid.h"
#include "statistics/TfrmFBLCount.h"
#include "statistics/ReleaseChart.h"
#include "common/DateEdit.h"
#include "storage/DM.h"
#include "storage/statistics/ReleaseRate.h"
#include "storage/statistics/Turnover.h"

#include <QElapsedTimer>
#include <QLineSeries>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace statisticsbench {

namespace {

using benchtiming::median;
using benchtiming::readAll;

using benchtiming::printFigure;

void releaseRates(QTextStream& out, int runs, const QDate& today)
{
    qint64 lines = 0;
    const double plain = median(runs, [&] { lines = readAll({QStringLiteral("SELECT * FROM TContractDetail"), {}}); });
    printFigure(out, "plain read of TContractDetail (reference)", lines, plain, plain);
    const QDate first = today.addDays(-364);
    qint64 days = 0;
    // days totals the rows of the three tables. The span holds 365 days, and unless it starts on
    // the 1st it touches 13 months and 2 years, about 380 rows in all.
    const double rates = median(runs, [&] {
        const std::optional<statistics::DailyReleases> daily = statistics::dailyReleases(first, today, QString());
        days = 0;
        // A failed read leaves days at 0 and skips the roll-ups.
        if (!daily) return;
        for (statistics::RollUp by : {statistics::RollUp::Day, statistics::RollUp::Month, statistics::RollUp::Year})
            days += statistics::rollUp(*daily, by).size();
    });
    printFigure(out, "a year of daily release rates, three tables (goal 3x)", days, rates, plain);
}

// The statistic read into a grid as its window shows it, against the reference.
void turnover(QTextStream& out, int runs, const QString& name, const sql::BoundQuery& statistic,
              const sql::BoundQuery& cheapest)
{
    qint64 rows = 0;
    const double reference = median(runs, [&] { rows = readAll(cheapest); });
    printFigure(out, name + " (cheapest query)", rows, reference, reference);
    ListGrid grid;
    // The grid is reused across runs, so recordCount below is that of the last open.
    const double shown = median(runs, [&] { grid.open(statistic); });
    printFigure(out, name + " in its grid (goal 2x)", grid.recordCount(), shown, reference);
}

void turnovers(QTextStream& out, int runs, const QDate& today)
{
    const statistics::SigningDays years{today.addYears(-5), today};
    // The bounds are half-open, RecDate on or after the first day and before the day after today,
    // so contracts signed today count.
    const QVariantList bounds{sql::dbDay(years.first), sql::dbDay(years.last.addDays(1))};
    turnover(out, runs, "turnover by salesman, five years", statistics::turnoverBySalerSql(years),
             {"SELECT SalerID, Sum(Total) FROM TContract WHERE RecDate>=? AND RecDate<? GROUP BY SalerID", bounds});
    turnover(out, runs, "turnover by position, five years", statistics::turnoverByPositionSql(years),
             {"SELECT d.GGPID, d.GGPCode, d.GGPName, Sum(d.Total) FROM TContractDetail d JOIN TContract c ON c.ID=d.MainID"
              " WHERE c.RecDate>=? AND c.RecDate<? GROUP BY d.GGPID, d.GGPCode, d.GGPName", bounds});
    turnover(out, runs, "turnover by month, five years", statistics::turnoverByPeriodSql(years, true, true),
             {"SELECT OcrYear, OcrQuarter, OcrMonth, Sum(Total) FROM TContract WHERE RecDate>=? AND RecDate<?"
              " GROUP BY OcrYear, OcrQuarter, OcrMonth", bounds});
    const qint64 salerRows = readAll(statistics::turnoverBySalerSql(years));
    // The contracts behind one row, as a click on it lists them.
    QSqlQuery first(DM().ADOLocal());
    TDM::run(first, statistics::turnoverBySalerSql(years).text, statistics::turnoverBySalerSql(years).binds);
    // Only a statistic with rows lists contracts, and then only those of the salesman in its first
    // row.
    if (salerRows > 0 && first.next()) {
        ListGrid grid;
        // first.value(0) is the first row's first column, passed as the salesman for the contracts
        // query.
        const sql::BoundQuery contracts = statistics::contractsOfSalerSql(years, first.value(0));
        const double t = median(runs, [&] { grid.open(contracts); });
        printFigure(out, "contracts of one salesman, five years", grid.recordCount(), t, 0);
    }
}

// Wall time of one paint of the daily chart holding a year of points.
void chartPaint(QTextStream& out, const QDate& today)
{
    TfrmFBLCount window;
    window.startBox->setDate(today.addDays(-364));
    window.endBox->setDate(today);
    window.resize(1200, 800);
    window.show();
    QElapsedTimer computing;
    computing.start();
    // compute is timed once by the wall clock, not as a median.
    window.compute();
    const double computed = double(computing.nsecsElapsed()) / 1e6;
    printFigure(out, "release-rate window: compute and fill, wall", window.charts[0]->areaSeries->count(), computed, 0);
    window.charts[0]->grab();  // the first paint lays the chart out
    QElapsedTimer painting;
    painting.start();
    // Only this second paint is timed, so the figure leaves out the layout.
    window.charts[0]->grab();
    printFigure(out, "daily chart of a year: one paint, wall (goal 200 ms)", window.charts[0]->areaSeries->count(),
         double(painting.nsecsElapsed()) / 1e6, 0);
}

}  // namespace

void run(QTextStream& out, int runs, const QDate& today)
{
    out << "statistics (cpu ms unless marked wall)\n";
    releaseRates(out, runs, today);
    turnovers(out, runs, today);
    chartPaint(out, today);
}

}  // namespace statisticsbench
