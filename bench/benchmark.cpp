// Times every list on a generated data set against a plain read of the rows
// that list shows, in the same run:
//   hz-bench [--today yyyy-MM-dd] [--runs N] [--only AREA,…] [--cache-kib N] [--mmap-mib N] <database file | folder>
// --only runs the named areas alone: board, positions, browser, booking,
// contracts, dates, numbers, leases, collections, export, reminders, statistics, money, map, proposal, lists, import, paint.
// A folder holding DBServer.ini names a PostgreSQL server as the program's
// folder does (hz-generate fills such a database the same way); the cache
// options are the file's only.
// Each figure is the median of N runs in CPU time of this process: on a shared
// machine wall time mostly measures the other processes. The ratio, printed
// first, is to the list's reference; --cache-kib and --mmap-mib replace the
// connection's page cache and memory-map sizes, for choosing them.
#include "BenchTiming.h"
#include "DataGenerator.h"
#include "ExportBench.h"
#include "LeasesBench.h"
#include "ListsBench.h"
#include "MapBench.h"
#include "OccupancyBench.h"
#include "RemindersBench.h"
#include "StatisticsBench.h"
#include "ProposalBench.h"
#include "CollectionsBench.h"
#include "MoneyBench.h"
#include "ImportBench.h"
#include "PaintBench.h"

#include "storage/contracts/ContractRecords.h"
#include "storage/contracts/ContractStore.h"
#include "contracts/ContractLines.h"
#include "core/Pub.h"
#include "storage/DM.h"
#include "storage/Database.h"
#include "storage/Engine.h"
#include "storage/ServerLink.h"
#include "storage/NumberSeries.h"
#include "storage/Sql.h"
#include "storage/leases/LeaseRecords.h"
#include "storage/positions/PositionRecords.h"
#include "storage/positions/PositionStatus.h"
#include "positions/TfrmGGPMain.h"
#include "common/ListGrid.h"
#include "contracts/TfrmContract.h"
#include "core/Globals.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {
QTextStream out(stdout);

// Reads every value of every row, as a list filling its grid would.
qint64 readAll(const QString& sql, const std::function<void(const QSqlQuery&)>& perRow = {},
               const QVariantList& binds = {})
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!TDM::run(q, sql, binds)) {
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

using benchtiming::cpuMs;

struct Timing {
    double cpu = 0;   // ms, the figure
    double wall = 0;  // ms, for reference
};

// Median CPU and wall time of fn over runs; untimed runs after each (to undo what fn wrote).
Timing median(int runs, const std::function<void()>& fn, const std::function<void()>& untimed = {})
{
    std::vector<double> cpu, wall;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const double start = cpuMs();
        fn();
        cpu.push_back(cpuMs() - start);
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        if (untimed) untimed();
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

// One line of the table; reference is the timing the ratio is taken to (none when 0).
void printLine(const QString& name, qint64 rows, const Timing& t, double reference)
{
    const QString ratio = reference > 0 ? QString::number(t.cpu / reference, 'f', 2) + "x" : QStringLiteral("-");
    const QString perRow = rows > 0 ? QString::number(t.cpu * 1000.0 / double(rows), 'f', 2) : QStringLiteral("-");
    out << QString("%1 %2 %3 %4 %5 %6\n")
               .arg(ratio, 7)
               .arg(name, -44)
               .arg(rows < 0 ? QString("-") : QString::number(rows), 8)
               .arg(t.cpu, 10, 'f', 1)
               .arg(perRow, 8)
               .arg(t.wall, 10, 'f', 1);
    out.flush();
}

bool onServer()
{
    return storage::Engine::of(DM().ADOLocal()).kind() == storage::Engine::Kind::PostgreSQL;
}

// On a server on this machine the CPU figures add the time of the server
// process serving the connection; parallel workers are turned off so that it
// is all the work of a statement.
void countServerProcess()
{
    QSqlQuery q(DM().ADOLocal());
    q.exec(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
    const qint64 pid = q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toLongLong() : 0;
    if (pid > 0 && benchtiming::serverProcessCpuMs(pid) >= 0) {
        benchtiming::serverProcess() = pid;
        out << "cpu ms count this process and server process " << pid << " (no parallel workers)\n";
    } else {
        out << "the server runs on another machine: cpu ms count this process only, wall ms the server's work\n";
    }
}

void setPragma(const QString& pragma)
{
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec("PRAGMA " + pragma)) out << "PRAGMA " << pragma << " failed: " << q.lastError().text() << "\n";
}

QString pragmaValue(const QString& name)
{
    QSqlQuery q(DM().ADOLocal());
    return q.exec("PRAGMA " + name) && q.next() ? q.value(0).toString() : QStringLiteral("?");
}

qint64 peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

// The rows every position list shows before its own columns and filters.
const QString kEnabledPositions = QStringLiteral("SELECT * FROM TGGP WHERE UseStu=1");

void statusFilters(int runs, const QDate& today, double reference)
{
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
        const Timing t = median(runs, [&] { rows = readAll(kEnabledPositions + condition); });
        printLine(name, rows, t, reference);
    }
}

void bookingColumns(int runs, const QDate& today, double reference)
{
    qint64 rows = 0;
    // The columns as sub-selects (the form that reads one position's booking),
    // and the latest line joined once per position: the latest-booking list,
    // as the board and the map read it.
    const QString latestSql = "SELECT TGGP.*, " + positions::latestBookingColumns() + " FROM TGGP WHERE UseStu=1";
    const QString joinedSql = "SELECT TGGP.*, " + positions::latestBookingJoinColumns() + " FROM TGGP "
                              + positions::latestBookingJoins(QStringLiteral("TGGP")) + " WHERE TGGP.UseStu=1";
    for (const auto& [name, sql] : {std::pair{"latest-booking columns as sub-selects", latestSql},
                                    std::pair{"latest-booking list (latest line joined)", joinedSql}}) {
        int counts[3] = {0, 0, 0};
        // A grid finds its columns once, not in every row.
        const QSqlRecord latestColumns = QSqlQuery(sql + " LIMIT 0", DM().ADOLocal()).record();
        const int start = latestColumns.indexOf("PubStart"), end = latestColumns.indexOf("PubEnd");
        const Timing latest = median(runs, [&] {
            counts[0] = counts[1] = counts[2] = 0;
            rows = readAll(sql, [&](const QSqlQuery& q) {
                ++counts[positions::latestBookingStatus(q.value(start), q.value(end), today)];
            });
        });
        printLine(QLatin1String(name), rows, latest, reference);
        out << QString("  (idle %1, booked %2, publishing %3)\n").arg(counts[0]).arg(counts[1]).arg(counts[2]);
    }
    const QString lastEndingSql = "SELECT TGGP.*, " + positions::lastEndingBookingColumn() + " FROM TGGP WHERE UseStu=1";
    const Timing popup = median(runs, [&] { rows = readAll(lastEndingSql); });
    printLine("last-ending booking of all positions", rows, popup, reference);
    // Both show the reference's positions, in its order.
    const QStringList positionColumns{"ID", "GGPCode", "Address"};
    const benchtiming::Shown plain = benchtiming::shownRows({kEnabledPositions, {}}, positionColumns);
    out << "  positions: sub-selects " << benchtiming::sameRowsText(benchtiming::shownRows({latestSql, {}}, positionColumns), plain)
        << ", latest-booking list " << benchtiming::sameRowsText(benchtiming::shownRows({joinedSql, {}}, positionColumns), plain)
        << ", last-ending booking " << benchtiming::sameRowsText(benchtiming::shownRows({lastEndingSql, {}}, positionColumns), plain)
        << " as the plain read\n";
}

// Every position list against the plain read of the enabled positions.
void positionLists(int runs, const QDate& today)
{
    qint64 positions = 0;
    const Timing plain = median(runs, [&] { positions = readAll(kEnabledPositions); });
    printLine("plain read of enabled TGGP (the reference)", positions, plain, plain.cpu);
    statusFilters(runs, today, plain.cpu);
    bookingColumns(runs, today, plain.cpu);
}

// The position browser: its list query per status filter against a plain read
// of as many rows, and opening the window (query, model and first paint)
// against its query alone.
void positionBrowser(int runs, const QDate& today)
{
    qint64 positions = 0;
    const Timing plain = median(runs, [&] { positions = readAll(kEnabledPositions); });
    const double plainPerRow = positions > 0 ? plain.cpu / double(positions) : 0;
    Timing all;
    qint64 allRows = 0;
    for (const auto& [status, name] : {std::pair{positions::SetStatus::All, "all"},
                                       std::pair{positions::SetStatus::Idle, "idle"},
                                       std::pair{positions::SetStatus::Booked, "booked"},
                                       std::pair{positions::SetStatus::Publishing, "publishing"}}) {
        positions::BrowserFilter filter;
        filter.status = status;
        filter.today = today;
        qint64 rows = 0;
        const sql::BoundQuery list = positions::browserListSql(filter);
        const Timing t = median(runs, [&] { rows = readAll(list.text, {}, list.binds); });
        if (status == positions::SetStatus::All) {
            all = t;
            allRows = rows;
        }
        printLine(QStringLiteral("browser list, status %1").arg(QLatin1String(name)), rows, t, plainPerRow * rows);
    }
    // The window keeps its column order in DB/ under the program folder.
    QTemporaryDir folder;
    GAppPath = folder.path() + QLatin1Char('/');
    const Timing open = median(runs, [&] {
        TfrmGGPMain browser;
        browser.ReadyData();
        browser.show();
        browser.grab();
    });
    printLine("opening the position browser (vs its query)", allRows, open, all.cpu);
}

// The conflict check of a 100-line contract for one period, its own stored
// contract ownId left out, against the cheaper of two statements returning the
// same rows in the check's order: the lines of those positions joined to their
// contracts with the period condition on the contract, or on the line's copy of
// it. The check's own statement, run with its binds, shows that both give the
// same rows.
void conflictCheck(int runs, const QString& name, const QList<int>& ids, const QDate& start, const QDate& end, int ownId)
{
    QVariantList binds;
    for (int id : ids) binds << id;
    binds << ownId << sql::dbDay(end.addDays(1)) << sql::dbDay(start);
    const QString marks = QStringLiteral("?,").repeated(ids.size()).chopped(1);
    const std::vector<std::pair<QString, QString>> references{
        {QStringLiteral("contracts"),
         QStringLiteral("SELECT d.GGPID, c.BillID, c.PubStart, c.PubEnd FROM TContractDetail d JOIN TContract c ON c.ID = d.MainID "
                        "WHERE d.GGPID IN (%1) AND c.ID<>? AND c.PubStart<? AND c.PubEnd>=? "
                        "ORDER BY d.GGPID, c.PubStart, c.BillID, d.ID")
             .arg(marks)},
        {QStringLiteral("lines"),
         QStringLiteral("SELECT d.GGPID, c.BillID, d.PubStart, d.PubEnd FROM TContractDetail d JOIN TContract c ON c.ID = d.MainID "
                        "WHERE d.GGPID IN (%1) AND d.MainID<>? AND d.PubStart<? AND d.PubEnd>=? "
                        "ORDER BY d.GGPID, d.PubStart, c.BillID, d.ID")
             .arg(marks)},
    };
    qint64 rows = 0;
    std::vector<Timing> timings;
    for (const auto& reference : references)
        timings.push_back(median(runs, [&] { rows = readAll(reference.second, {}, binds); }));
    const auto cheapest = std::min_element(timings.cbegin(), timings.cend(),
                                           [](const Timing& a, const Timing& b) { return a.cpu < b.cpu; });
    for (std::size_t i = 0; i < references.size(); ++i)
        printLine(QStringLiteral("one statement, %1, %2%3").arg(name, references[i].first,
                                                                  &timings[i] == &*cheapest ? QStringLiteral(" *") : QString()),
                  rows, timings[i], cheapest->cpu);
    qint64 found = 0;
    const Timing check = median(runs, [&] { found = contracts::bookingConflicts(ids, start, end, ownId)->size(); });
    printLine(QStringLiteral("conflict check, %1").arg(name), found, check, cheapest->cpu);
    QVariantList checkBinds;
    for (int id : ids) checkBinds << id;
    checkBinds << ownId << sql::dbDay(start) << sql::dbDay(end.addDays(1));
    const QStringList shown{"GGPID", "BillID", "PubStart", "PubEnd"};
    const benchtiming::Shown checked = benchtiming::shownRows({contracts::bookingConflictsSql(int(ids.size())), checkBinds}, shown);
    out << "  the check's statement:";
    for (const auto& reference : references)
        out << " " << benchtiming::sameRowsText(checked, benchtiming::shownRows({reference.second, binds}, shown)) << " as "
            << "the one on " << reference.first << "' periods;";
    out << " * the reference\n";
}

// A stored contract booking some of ids in start..end (0 when none): the
// check of its own positions must leave it out by its key.
int bookingContractOf(const QList<int>& ids, const QDate& start, const QDate& end)
{
    QVariantList binds;
    for (int id : ids) binds << id;
    binds << sql::dbDay(end.addDays(1)) << sql::dbDay(start);
    QSqlQuery q(DM().ADOLocal());
    return TDM::run(q,
                    QStringLiteral("SELECT MainID FROM TContractDetail WHERE GGPID IN (%1) AND PubStart<? AND PubEnd>=? "
                                   "ORDER BY MainID LIMIT 1")
                        .arg(QStringLiteral("?,").repeated(ids.size()).chopped(1)),
                    binds)
                   && q.next()
               ? q.value(0).toInt()
               : 0;
}

// Whether the check leaves contract ownId out, and only it: its lines in the
// period, the conflicts found without it and with it.
void ownContractLeftOut(const QList<int>& ids, const QDate& start, const QDate& end, int ownId)
{
    const QString billId = DM().GetDataBySQL(QStringLiteral("SELECT BillID FROM TContract WHERE ID=?"), {ownId});
    const auto all = contracts::bookingConflicts(ids, start, end, -1);
    const auto others = contracts::bookingConflicts(ids, start, end, ownId);
    const auto ownLines = std::count_if(all->cbegin(), all->cend(), [&](const auto& c) { return c.billId == billId; });
    const bool leftOut = std::none_of(others->cbegin(), others->cend(), [&](const auto& c) { return c.billId == billId; });
    out << QStringLiteral("  own contract %1 (key %2): %3 of its lines conflict for another contract; checked as itself %4, %5\n")
               .arg(billId)
               .arg(ownId)
               .arg(ownLines)
               .arg(leftOut ? QStringLiteral("left out by key") : QStringLiteral("NOT LEFT OUT"))
               .arg(others->size() + ownLines == all->size() ? QStringLiteral("the other conflicts the same")
                                                              : QStringLiteral("OTHER CONFLICTS DIFFER"));
}

// Booking a 100-line contract: the conflict check of its lines, once for a
// period ten years ahead (nothing conflicts) and once for the two years around
// today (most lines do), and the whole save (check and write under the booking
// lock) against a plain read of those positions' booked lines; each saved
// contract is deleted again.
void contractBooking(int runs, const QDate& today)
{
    QList<int> ids;
    QSqlQuery pick("SELECT ID FROM TGGP ORDER BY ID", DM().ADOLocal());
    for (int n = 0; pick.next(); ++n)
        if (n % 97 == 0 && ids.size() < 100) ids << pick.value(0).toInt();
    QVariantList idBinds;
    for (int id : ids) idBinds << id;
    const QString marks = QStringLiteral("?,").repeated(ids.size()).chopped(1);
    qint64 lines = 0;
    const Timing plain = median(runs, [&] {
        lines = readAll(QStringLiteral("SELECT * FROM TContractDetail WHERE GGPID IN (%1)").arg(marks), {}, idBinds);
    });
    printLine("plain read of 100 positions' lines (reference)", lines, plain, plain.cpu);

    // A server does not prepare EXPLAIN: the values go into its text there
    // (those of the conflicting case below).
    QString planned = contracts::bookingConflictsSql(int(ids.size()));
    QStringList literals;
    for (int id : ids) literals << QString::number(id);
    literals << QStringLiteral("-1") << sql::sqlDay(today.addYears(-1)) << sql::sqlDay(today.addYears(1).addDays(1));
    for (const QString& literal : literals) planned.replace(planned.indexOf(QLatin1Char('?')), 1, literal);
    QSqlQuery plan(DM().ADOLocal());
    plan.exec((onServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + planned);
    QStringList steps;
    while (plan.next()) steps << plan.value(onServer() ? 0 : 3).toString().trimmed();
    out << "  conflict check plan: " << steps.join(QStringLiteral("; ")) << "\n";

    const QDate start = today.addYears(10), end = start.addDays(29);
    conflictCheck(runs, QStringLiteral("ten years ahead"), ids, start, end, -1);
    const QDate from = today.addYears(-1), to = today.addYears(1);
    const int own = bookingContractOf(ids, from, to);
    conflictCheck(runs, QStringLiteral("conflicting"), ids, from, to, own);
    if (own > 0) ownContractLeftOut(ids, from, to, own);
    else out << "  NO CONTRACT BOOKS THESE POSITIONS: the conflicting case finds nothing\n";
    contracts::Contract draft;
    draft.recDate = QDateTime(today, QTime(10, 0));
    draft.clientId = 1;
    draft.salerId = 1;
    draft.pubStart = start.startOfDay();
    draft.pubEnd = end.startOfDay();
    for (int id : ids) {
        contracts::PositionFacts p;
        contracts::loadPositionFacts(id, p);
        draft.lines << contracts::lineFromPosition(p, 1);
    }
    int serial = 0;
    contracts::Contract c;
    const Timing save = median(
        runs,
        [&] {
            c = draft;
            c.billId = QStringLiteral("BENCH%1").arg(++serial);
            if (contracts::saveContract(c).outcome != contracts::SaveOutcome::Saved) out << "  save failed\n";
        },
        [&] { contracts::deleteContract(c.id); });
    printLine("saving a 100-line contract (check + write)", ids.size(), save, plain.cpu);
}

// The contract list: its query read into the window's grid, as the window
// opens, against a plain read of the contracts joined to their clients.
void contractList(int runs)
{
    qint64 plainRows = 0;
    const Timing plain = median(runs, [&] {
        plainRows = readAll("SELECT TContract.*, TBuy.Name FROM TContract INNER JOIN TBuy ON TBuy.ID=TContract.ClientID");
    });
    printLine("plain read of TContract joined to TBuy", plainRows, plain, plain.cpu);
    TfrmContract window;
    const Timing open = median(runs, [&] { window.ReadyData(); });
    printLine("opening the contract list (query and grid)", window.grid->recordCount(), open, plain.cpu);
}

void dateReading(int runs)
{
    // Every date cell a list shows or exports passes through sql::readDateTime;
    // the reference is the format-string parse it replaced.
    QVariantList dates;
    QSqlQuery stored("SELECT PubStart, PubEnd, RecDate FROM TContract ORDER BY ID LIMIT 50000", DM().ADOLocal());
    while (stored.next()) dates << stored.value(0) << stored.value(1) << stored.value(2);
    qint64 valid = 0;
    const Timing formatParse = median(runs, [&] {
        for (const QVariant& v : dates) valid += QDateTime::fromString(v.toString(), sql::kDateTimeFormat).isValid();
    });
    printLine("date texts read by a format string", dates.size(), formatParse, 0);
    const Timing dateReading = median(runs, [&] {
        for (const QVariant& v : dates) valid += sql::readDateTime(v).isValid();
    });
    printLine("date texts read by sql::readDateTime", dates.size(), dateReading, formatParse.cpu);
}

void numberDraws(int runs, const QDate& today)
{
    // Numbers are drawn one at a time; the figure is one draw on the busiest kind of day.
    const int draws = 50;
    const QDateTime moment(today, QTime(10, 0));
    QString number;
    auto perDraw = [&](const std::function<QString()>& draw) {
        Timing t = median(runs, [&] {
            for (int i = 0; i < draws; ++i) number = draw();
        });
        t.cpu /= draws;
        t.wall /= draws;
        return t;
    };
    printLine("contract number (template), one draw", -1,
              perDraw([&] { return numbering::GetBillID(QStringLiteral("C[YYYY][MM][DD][IIII]"), moment); }), 0);
    out << "  -> " << number << "\n";
    printLine("receipt number, one draw", -1, perDraw([&] { return contracts::nextReceiptNumber(today); }), 0);
    out << "  -> " << number << "\n";
    printLine("lease number, one draw", -1, perDraw([&] { return leases::nextLeaseNumber(today); }), 0);
    printLine("payment number, one draw", -1, perDraw([&] { return leases::nextPaymentNumber(today); }), 0);
}
}  // namespace

int main(int argc, char** argv)
{
    // The import figures' sheets, written in a process of their own.
    if (argc == 4 && qstrcmp(argv[1], "--write-import-sheets") == 0)
        return importbench::writeSheets(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt()) ? 0 : 1;
    PinLocalTimeZone();
    // The position browser is opened for its figures; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDate today = datagen::kDefaultAnchor;
    int runs = 5;
    int cacheKiB = -1, mmapMiB = -1;
    QString path, importPeak;
    QStringList only;
    const auto wanted = [&only](const char* area) { return only.isEmpty() || only.contains(QLatin1String(area)); };
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--today" && i + 1 < args.size()) today = QDate::fromString(args[++i], "yyyy-MM-dd");
        else if (args[i] == "--runs" && i + 1 < args.size()) runs = qMax(1, args[++i].toInt());
        else if (args[i] == "--only" && i + 1 < args.size()) only = args[++i].split(QLatin1Char(','));
        else if (args[i] == "--cache-kib" && i + 1 < args.size()) cacheKiB = args[++i].toInt();
        else if (args[i] == "--mmap-mib" && i + 1 < args.size()) mmapMiB = args[++i].toInt();
        else if (args[i] == "--import-peak" && i + 1 < args.size()) importPeak = args[++i];
        else path = args[i];
    }
    const auto server = QFileInfo(path).isDir() ? database::readServerSettings(path) : std::nullopt;
    if (path.isEmpty() || !QFileInfo::exists(path) || (QFileInfo(path).isDir() && !server) || !today.isValid()) {
        QTextStream(stderr) << "usage: hz-bench [--today yyyy-MM-dd] [--runs N] [--only AREA,…] [--cache-kib N] [--mmap-mib N] "
                               "<database file | folder with DBServer.ini>\n";
        return 2;
    }
    const database::Outcome opened = server ? database::openServer(*server, TDM::kConnectionName)
                                            : database::open(path, TDM::kConnectionName);
    if (opened.status == database::Status::Failed) {
        QTextStream(stderr) << "cannot open " << path << ": " << opened.error << "\n";
        return 1;
    }
    // One import through the window, for its peak memory in a process of its own.
    if (!importPeak.isEmpty()) return importbench::importOnce(importPeak);
    const QString startedOn = path;
    if (server) {
        path = database::serverName(*server);
        countServerProcess();
    }
    if (server && (cacheKiB >= 0 || mmapMiB >= 0)) QTextStream(stderr) << "--cache-kib and --mmap-mib are ignored on a server\n";
    if (!server && cacheKiB >= 0) setPragma(QStringLiteral("cache_size=-%1").arg(cacheKiB));
    if (!server && mmapMiB >= 0) setPragma(QStringLiteral("mmap_size=%1").arg(qint64(mmapMiB) * 1024 * 1024));

    if (wanted("board"))
        occupancybench::run(out,
                            {.median = [runs](const std::function<void()>& fn, const std::function<void()>& untimed) {
                                 const Timing t = median(runs, fn, untimed);
                                 return occupancybench::Figure{t.cpu, t.wall};
                             },
                             .readAll = [](const sql::BoundQuery& q) { return readAll(q.text, {}, q.binds); },
                             .print = [](const QString& name, qint64 rows, const occupancybench::Figure& f, double reference) {
                                 printLine(name, rows, {f.cpu, f.wall}, reference);
                             }},
                            today);

    // First, while the process holds little: its peak memory is a figure.
    if (wanted("import")) importbench::run(out, runs, 100000, server ? QString() : path, startedOn);

    readAll("SELECT * FROM TGGP");  // warm the caches
    readAll("SELECT * FROM TContractDetail");
    readAll("SELECT * FROM TContract");

    out << "data set " << path << ", today " << today.toString("yyyy-MM-dd") << ", median of " << runs << " runs";
    if (!onServer()) out << ", cache_size " << pragmaValue("cache_size") << ", mmap_size " << pragmaValue("mmap_size");
    out << "\n";
    out << QString("%1 %2 %3 %4 %5 %6\n")
               .arg("ratio", 7)
               .arg("figure", -44)
               .arg("rows", 8)
               .arg("cpu ms", 10)
               .arg("us/row", 8)
               .arg("wall ms", 10);

    if (wanted("positions")) positionLists(runs, today);
    if (wanted("browser")) positionBrowser(runs, today);
    if (wanted("booking")) contractBooking(runs, today);
    if (wanted("contracts")) contractList(runs);
    if (wanted("dates")) dateReading(runs);
    if (wanted("numbers")) numberDraws(runs, today);
    if (wanted("leases")) leasesbench::run(out, today, runs);
    if (wanted("collections")) collectionsbench::run(out, runs);
    if (wanted("export")) exportbench::run(out, runs, 100000);
    if (wanted("reminders"))
        remindersbench::run(
            out, today, [&](const std::function<void()>& fn) { return median(runs, fn).cpu; },
            [](const QString& sql, const QVariantList& binds) { return readAll(sql, {}, binds); });
    if (wanted("statistics")) statisticsbench::run(out, runs, today);
    if (wanted("money")) moneybench::run(out, runs, today);
    if (wanted("map")) mapbench::run(out, runs);
    if (wanted("proposal")) proposalbench::run(out, runs, today);
    if (wanted("lists")) listsbench::run(out, runs);
    if (wanted("paint")) paintbench::run(out, runs);

    out << "peak memory of the process: " << peakMemoryKiB() / 1024 << " MiB\n";
    return 0;
}
