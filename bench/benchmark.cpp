// Times the status queries and the number series on a generated data set
// against a plain full read of TGGP and TContractDetail in the same run:
//   hz-bench [--today yyyy-MM-dd] [--runs N] <database file>
// Each figure is the median of N runs; the ratio is to the plain read.
#include "DataGenerator.h"

#include "storage/contracts/ContractRecords.h"
#include "storage/DM.h"
#include "storage/Database.h"
#include "storage/NumberSeries.h"
#include "storage/leases/LeaseRecords.h"
#include "storage/positions/PositionStatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
QTextStream out(stdout);

// Reads every value of every row, as a list filling its grid would.
qint64 readAll(const QString& sql, const std::function<void(const QSqlQuery&)>& perRow = {})
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        out << "query failed: " << q.lastError().text() << "\n" << sql << "\n";
        out.flush();
        std::exit(1);
    }
    qint64 rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i) q.value(i);
        if (perRow) perRow(q);
        ++rows;
    }
    return rows;
}

// Median wall time in milliseconds of fn over runs.
double median(int runs, const std::function<void()>& fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDate today = datagen::kDefaultAnchor;
    int runs = 5;
    QString path;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--today" && i + 1 < args.size()) today = QDate::fromString(args[++i], "yyyy-MM-dd");
        else if (args[i] == "--runs" && i + 1 < args.size()) runs = qMax(1, args[++i].toInt());
        else path = args[i];
    }
    if (path.isEmpty() || !QFileInfo::exists(path) || !today.isValid()) {
        QTextStream(stderr) << "usage: hz-bench [--today yyyy-MM-dd] [--runs N] <database file>\n";
        return 2;
    }
    const database::Outcome opened = database::open(path, TDM::kConnectionName);
    if (opened.status == database::Status::Failed) {
        QTextStream(stderr) << "cannot open " << path << ": " << opened.error << "\n";
        return 1;
    }

    const QString browser = QStringLiteral("SELECT * FROM TGGP WHERE UseStu=1");
    readAll("SELECT * FROM TGGP");  // warm the page cache
    readAll("SELECT * FROM TContractDetail");
    qint64 positions = 0, lines = 0;
    const double plainGGP = median(runs, [&] { positions = readAll("SELECT * FROM TGGP"); });
    const double plainLines = median(runs, [&] { lines = readAll("SELECT * FROM TContractDetail"); });
    const double plain = plainGGP + plainLines;

    out << "data set " << path << ", today " << today.toString("yyyy-MM-dd") << ", median of " << runs << " runs\n";
    out << QString("%1 %2 %3 %4\n").arg("figure", -44).arg("rows", 8).arg("ms", 10).arg("ratio", 8);
    auto line = [&](const QString& name, qint64 rows, double ms) {
        out << QString("%1 %2 %3 %4\n")
                   .arg(name, -44)
                   .arg(rows < 0 ? QString("-") : QString::number(rows), 8)
                   .arg(ms, 10, 'f', 3)
                   .arg(QString::number(ms / plain, 'f', 3) + "x", 8);
        out.flush();
    };
    line("plain read TGGP", positions, plainGGP);
    line("plain read TContractDetail", lines, plainLines);
    line("plain read (both, the reference)", positions + lines, plain);

    using positions::HoldStatus;
    using positions::SetStatus;
    const std::vector<std::pair<QString, QString>> filters{
        {"status filter idle", positions::setStatusCondition(SetStatus::Idle, today)},
        {"status filter booked", positions::setStatusCondition(SetStatus::Booked, today)},
        {"status filter publishing", positions::setStatusCondition(SetStatus::Publishing, today)},
        {"hold filter exclude reserved", positions::holdCondition(HoldStatus::ExcludeReserved, today)},
        {"hold filter only reserved", positions::holdCondition(HoldStatus::OnlyReserved, today)},
        {"idle and exclude reserved",
         positions::setStatusCondition(SetStatus::Idle, today) + positions::holdCondition(HoldStatus::ExcludeReserved, today)},
    };
    for (const auto& [name, condition] : filters) {
        qint64 rows = 0;
        const double ms = median(runs, [&] { rows = readAll(browser + condition); });
        line(name, rows, ms);
    }

    qint64 rows = 0;
    int counts[3] = {0, 0, 0};
    const double latest = median(runs, [&] {
        counts[0] = counts[1] = counts[2] = 0;
        rows = readAll("SELECT TGGP.*, " + positions::latestBookingColumns() + " FROM TGGP WHERE UseStu=1",
                       [&](const QSqlQuery& q) {
                           ++counts[positions::latestBookingStatus(q.value("PubStart"), q.value("PubEnd"), today)];
                       });
    });
    line("latest-booking list of all positions", rows, latest);
    out << QString("  (idle %1, booked %2, publishing %3)\n").arg(counts[0]).arg(counts[1]).arg(counts[2]);
    const double popup = median(runs, [&] {
        rows = readAll("SELECT TGGP.*, " + positions::lastEndingBookingColumns() + " FROM TGGP WHERE UseStu=1");
    });
    line("last-ending booking of all positions", rows, popup);

    // Numbers are drawn one at a time; the figure is one draw on the busiest kind of day.
    const int draws = 50;
    const QDateTime moment(today, QTime(10, 0));
    QString number;
    auto perDraw = [&](const std::function<QString()>& draw) {
        return median(runs, [&] {
                   for (int i = 0; i < draws; ++i) number = draw();
               })
               / draws;
    };
    line("contract number (template), one draw", -1,
         perDraw([&] { return numbering::GetBillID(QStringLiteral("C[YYYY][MM][DD][IIII]"), moment); }));
    out << "  -> " << number << "\n";
    line("receipt number, one draw", -1, perDraw([&] { return contracts::nextReceiptNumber(today); }));
    out << "  -> " << number << "\n";
    line("lease number, one draw", -1, perDraw([&] { return leases::nextLeaseNumber(today); }));
    line("payment number, one draw", -1, perDraw([&] { return leases::nextPaymentNumber(today); }));
    return 0;
}
