// The status rule of positions on a fixture: set filters, hold filters, the
// latest-booking columns and the single status value.
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/positions/PositionStatus.h"
#include "support/storage/TempApp.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using positions::HoldStatus;
using positions::SetStatus;

// Lets QTest::addColumn and QFETCH carry these enums as test data.
Q_DECLARE_METATYPE(SetStatus)
Q_DECLARE_METATYPE(HoldStatus)

namespace {
// The fixture's day; every date below is relative to it.
const QDate kToday(2024, 3, 5);

// kToday shifted by days, at the given time (midnight by default), in the database's text form;
// at(-1, QTime(18, 0)) is 2024-03-04 18:00.
QString at(int days, const QTime& time = QTime(0, 0))
{
    return sql::dbDateTime(QDateTime(kToday.addDays(days), time));
}

// Adds an enabled position (UseStu=1) and returns its new ID; qFatal stops the run because every
// later step depends on the row.
int addPosition(const QString& code)
{
    QSqlQuery q(DM().ADOLocal());
    q.prepare("INSERT INTO TGGP (GGPCode, Address, UseStu) VALUES (?, ?, 1) RETURNING ID");
    q.addBindValue(code);
    q.addBindValue(code + " 路口");
    if (!q.exec() || !q.next()) qFatal("fixture position");
    return q.value(0).toInt();
}

// A contract of one line for the position, the line with the contract's
// period as the save writes it; returns nothing, lines get rising IDs.
void book(int ggpId, const QString& start, const QString& end, const QString& content, const QString& client = QString())
{
    QSqlQuery q(DM().ADOLocal());
    // With no client name the contract keeps ClientID 0 and has no client to join to.
    int clientId = 0;
    if (!client.isEmpty()) {
        q.prepare("INSERT INTO TBuy (Name, ClientType) VALUES (?, 1) RETURNING ID");
        q.addBindValue(client);
        if (!q.exec() || !q.next()) qFatal("fixture client");
        clientId = q.value(0).toInt();
    }
    // BillID is set to the content string, which lets a test delete a contract by its content.
    q.prepare("INSERT INTO TContract (BillID, ClientID, PubStart, PubEnd, PubContent) VALUES (?, ?, ?, ?, ?) RETURNING ID");
    q.addBindValue(content);
    q.addBindValue(clientId);
    q.addBindValue(start);
    q.addBindValue(end);
    q.addBindValue(content);
    if (!q.exec() || !q.next()) qFatal("fixture contract");
    const int contractId = q.value(0).toInt();
    // The detail line repeats the contract's period; the status queries read these line periods.
    if (!DM().execute("INSERT INTO TContractDetail (MainID, GGPID, PubStart, PubEnd) VALUES (?, ?, ?, ?)",
                      {contractId, ggpId, start, end}))
        qFatal("fixture line");
}

void hold(int ggpId, const QString& start, const QString& end, int dealStu)
{
    // All holds share MainID 1. The expected results treat a hold with DealStu 1 as not reserved,
    // whatever its dates.
    if (!DM().execute("INSERT INTO TPreHoldDetail (MainID, GGPID, PreHoldStart, PreHoldEnd, DealStu) VALUES (1, ?, ?, ?, ?)",
                      {ggpId, start, end, dealStu}))
        qFatal("fixture hold");
}

// Listed in insertion order, which is ID order, because codes() and the queries sort by ID and the
// comparisons are order-sensitive.
const QStringList kAllCodes{"today-to-next-month", "today-at-ten", "ended-yesterday", "old-long-new-ended", "ends-today-midnight",
                            "ends-today-evening", "future", "never-booked", "end-unset", "hold-ends-today",
                            "hold-ended-yesterday", "hold-dealt", "hold-not-begun"};

// The fixture of the status cases, one position per case, named by its case.
void buildFixture()
{
    // Starts today at midnight, so it is both booked and publishing on kToday.
    book(addPosition("today-to-next-month"), at(0), at(31), "starts today");
    // A start date picked with the time of day it was entered.
    book(addPosition("today-at-ten"), at(0, QTime(10, 30)), at(31), "starts today at 10:30");
    book(addPosition("ended-yesterday"), at(-20), at(-1, QTime(18, 0)), "ended");
    // Two contracts on one position: the older one runs to next year, the newer line ended last
    // month. The set filters still see the running booking (Publishing), while the latest-booking
    // columns see only the newer line (Idle).
    const int older = addPosition("old-long-new-ended");
    book(older, at(-200), at(300), "old, runs to next year", "甲公司");
    book(older, at(-60), at(-30), "new, ended last month", "乙公司");
    // An end at midnight today still counts as publishing today, so ends are compared by day.
    book(addPosition("ends-today-midnight"), at(-10), at(0), "last day");
    book(addPosition("ends-today-evening"), at(-10), at(0, QTime(20, 0)), "last day, evening");
    book(addPosition("future"), at(10), at(40), "later");
    addPosition("never-booked");
    // An unset end counts as idle, not as running forever.
    book(addPosition("end-unset"), at(-10), sql::kUnsetDate, "no end");

    // Holds with no bookings. The expected results make only the one ending today and the one not
    // yet begun reserved; the one that ended yesterday and the dealt one are not.
    hold(addPosition("hold-ends-today"), at(-5), at(0), 0);
    hold(addPosition("hold-ended-yesterday"), at(-5), at(-1), 0);
    hold(addPosition("hold-dealt"), at(-5), at(10), 1);
    hold(addPosition("hold-not-begun"), at(5), at(10), 0);
}

// The condition is appended straight after UseStu=1, so it must continue that WHERE clause.
// Results come in ID order and any SQL error stops the run.
QStringList codes(const QString& condition)
{
    QStringList out;
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec("SELECT GGPCode FROM TGGP WHERE UseStu=1" + condition + " ORDER BY ID")) qFatal("status query failed");
    while (q.next()) out << q.value(0).toString();
    return out;
}
}  // namespace

class TestPositionStatus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void setFilters_data();
    void setFilters();
    void holdFilters_data();
    void holdFilters();
    void reservedRule();
    void latestBookingOfEachPosition();
    void bookingColumnsOnUnusualLines();
    void statusFromDates_data();
    void statusFromDates();

private:
    // A fresh TempApp per test; init rebuilds the fixture each time, so no test sees another's
    // rows.
    std::unique_ptr<TempApp> app_;
};

void TestPositionStatus::init()
{
    app_ = std::make_unique<TempApp>();
    buildFixture();
}

void TestPositionStatus::cleanup()
{
    // Drops the temporary app before the next init makes a new one.
    app_.reset();
}

void TestPositionStatus::setFilters_data()
{
    QTest::addColumn<SetStatus>("status");
    QTest::addColumn<QStringList>("expected");
    const QStringList holds{"hold-ends-today", "hold-ended-yesterday", "hold-dealt", "hold-not-begun"};
    // Positions with only holds have no booking, so the set filters count them idle.
    QTest::newRow("idle") << SetStatus::Idle
                          << QStringList{"ended-yesterday", "never-booked", "end-unset"} + holds;
    // Booked covers starting today or later; starts today are also in Publishing, so the two sets
    // overlap.
    QTest::newRow("booked") << SetStatus::Booked << QStringList{"today-to-next-month", "today-at-ten", "future"};
    QTest::newRow("publishing") << SetStatus::Publishing
                                << QStringList{"today-to-next-month", "today-at-ten", "old-long-new-ended",
                                               "ends-today-midnight",
                                               "ends-today-evening"};
    // All applies no status restriction, so every code comes back.
    QTest::newRow("all") << SetStatus::All << kAllCodes;
}

void TestPositionStatus::setFilters()
{
    QFETCH(SetStatus, status);
    QFETCH(QStringList, expected);
    QCOMPARE(codes(positions::setStatusCondition(status, kToday)), expected);
    // The occupancy view names the view itself; the result is the same.
    QCOMPARE(codes(positions::setStatusCondition(status, kToday, "V_GGPDate")), expected);
}

void TestPositionStatus::holdFilters_data()
{
    QTest::addColumn<HoldStatus>("hold");
    QTest::addColumn<QStringList>("expected");
    // Reserved: a live hold ending today (day-level) or one not yet begun; the dealt hold and the
    // one ended yesterday are left out.
    QTest::newRow("only reserved") << HoldStatus::OnlyReserved << QStringList{"hold-ends-today", "hold-not-begun"};
    QStringList notReserved = kAllCodes;
    notReserved.removeAll("hold-ends-today");
    notReserved.removeAll("hold-not-begun");
    // ExcludeReserved is the exact complement of OnlyReserved over all positions.
    QTest::newRow("exclude reserved") << HoldStatus::ExcludeReserved << notReserved;
    QTest::newRow("include reserved") << HoldStatus::IncludeReserved << kAllCodes;
}

void TestPositionStatus::holdFilters()
{
    QFETCH(HoldStatus, hold);
    QFETCH(QStringList, expected);
    QCOMPARE(codes(positions::holdCondition(hold, kToday)), expected);
}

void TestPositionStatus::reservedRule()
{
    QSqlQuery q(DM().ADOLocal());
    QVERIFY(q.exec("SELECT ID, GGPCode FROM TGGP ORDER BY ID"));
    QStringList reserved;
    // isReserved is asked for every position, including those without holds, and must agree with
    // the OnlyReserved filter.
    while (q.next())
        if (positions::isReserved(q.value(0).toInt(), kToday)) reserved << q.value(1).toString();
    QCOMPARE(reserved, (QStringList{"hold-ends-today", "hold-not-begun"}));
}

void TestPositionStatus::latestBookingOfEachPosition()
{
    // Hold-only positions are absent and skipped by the loop below.
    const QMap<QString, int> expected{{"today-to-next-month", positions::Publishing},
                                      {"today-at-ten", positions::Publishing},
                                      {"ended-yesterday", positions::Idle},
                                      {"old-long-new-ended", positions::Idle},
                                      {"ends-today-midnight", positions::Publishing},
                                      {"ends-today-evening", positions::Publishing},
                                      {"future", positions::Booked},
                                      {"never-booked", positions::Idle},
                                      {"end-unset", positions::Idle}};
    QSqlQuery q(DM().ADOLocal());
    // The booking columns sit next to TGGP.*, so they must be expressions that need no extra FROM
    // or JOIN.
    QVERIFY2(q.exec("SELECT TGGP.*, " + positions::latestBookingColumns() + ", "
                    + positions::lastEndingBookingColumn() + " FROM TGGP ORDER BY ID"),
             qPrintable(q.lastError().text()));
    while (q.next()) {
        const QString code = q.value("GGPCode").toString();
        if (!expected.contains(code)) continue;
        // The status comes from the latest line's PubStart and PubEnd alone.
        const int status = positions::latestBookingStatus(q.value("PubStart"), q.value("PubEnd"), kToday);
        QVERIFY2(status == expected[code], qPrintable(code));
        if (code == "old-long-new-ended") {
            QCOMPARE(q.value("PubContent").toString(), QStringLiteral("new, ended last month"));
            QCOMPARE(q.value("ClientName").toString(), QStringLiteral("乙公司"));
            // LastPeriod is the booking that ends last: here the older contract ending at
            // today+300, while PubContent and ClientName come from the newer line.
            QCOMPARE(sql::readDateTime(positions::readLastPeriod(q.value("LastPeriod")).end).date(),
                     kToday.addDays(300));
        }
        if (code == "never-booked") {
            // With no lines at all, every booking column is NULL.
            QVERIFY(q.isNull("PubStart"));
            QVERIFY(q.isNull("ClientName"));
            QVERIFY(positions::readLastPeriod(q.value("LastPeriod")).start.isNull());
        }
    }
}

// Lines the editors never leave behind but an old database can hold: the
// latest line of a position whose contract is gone, and two bookings of a
// position ending at the same moment.
void TestPositionStatus::bookingColumnsOnUnusualLines()
{
    const int orphaned = addPosition("latest-contract-gone");
    book(orphaned, at(-40), at(-20), "older, still there", "丙公司");
    book(orphaned, at(-10), at(10), "newest, deleted");
    // Works because book() stores the content as BillID.
    QVERIFY(DM().execute("DELETE FROM TContract WHERE BillID=?", {QStringLiteral("newest, deleted")}));
    // As the step that gave lines their periods leaves a line without contract.
    QVERIFY(DM().execute("UPDATE TContractDetail SET PubStart=NULL, PubEnd=NULL WHERE MainID NOT IN (SELECT ID FROM TContract)"));
    const int tied = addPosition("same-end-twice");
    book(tied, at(-30), at(5), "first of the tie");
    // Both end at at(5); the second one has the higher line ID.
    book(tied, at(-3), at(5), "second of the tie");

    QSqlQuery q(DM().ADOLocal());
    QVERIFY2(q.exec("SELECT GGPCode, " + positions::latestBookingColumns("p") + ", "
                    + positions::lastEndingBookingColumn("p") + " FROM TGGP p WHERE p.ID IN ("
                    + QString::number(orphaned) + "," + QString::number(tied) + ") ORDER BY p.ID"),
             qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    // The latest line counts even without its contract: no booking, not the older one.
    QVERIFY(q.isNull("PubStart"));
    QVERIFY(q.isNull("PubContent"));
    QVERIFY(q.isNull("ClientName"));
    // Only lines with a contract have a period.
    positions::BookedPeriod period = positions::readLastPeriod(q.value("LastPeriod"));
    // The remaining contracted line, from at(-40) to at(-20), gives the period.
    QCOMPARE(period.start.toString(), at(-40));
    QCOMPARE(period.end.toString(), at(-20));

    QVERIFY(q.next());
    QCOMPARE(q.value("PubContent").toString(), QStringLiteral("second of the tie"));
    // Of two bookings ending together, the newer line gives the period.
    period = positions::readLastPeriod(q.value("LastPeriod"));
    QCOMPARE(period.start.toString(), at(-3));
    QCOMPARE(period.end.toString(), at(5));

    // The joined form reads the same booking for every position, these included.
    const auto bookings = [](const QString& sql) {
        QStringList out;
        QSqlQuery all(DM().ADOLocal());
        if (!all.exec(sql)) return QStringList{all.lastError().text()};
        while (all.next()) {
            QStringList row;
            for (const char* field : {"ID", "PubStart", "PubEnd", "PubContent", "ClientID", "ClientName"})
                row << sql::readText(all.value(field));
            out << row.join('|');
        }
        return out;
    };
    const QStringList bySubSelects =
        bookings("SELECT p.ID, " + positions::latestBookingColumns("p") + " FROM TGGP p ORDER BY p.ID");
    // The two positions added in this test come on top of the fixture's.
    QCOMPARE(bySubSelects.size(), kAllCodes.size() + 2);
    // The join form has to match the sub-select form row for row, including the orphaned and tied
    // positions.
    QCOMPARE(bookings("SELECT p.ID, " + positions::latestBookingJoinColumns() + " FROM TGGP p"
                      + positions::latestBookingJoins("p") + " ORDER BY p.ID"),
             bySubSelects);
}

void TestPositionStatus::statusFromDates_data()
{
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("end");
    QTest::addColumn<int>("status");
    // Status values 0, 1 and 2 are Idle, Booked and Publishing, matching the enum cases checked
    // above.
    QTest::newRow("no booking") << QVariant() << QVariant() << 0;
    // Only the start day counts: 23:00 today has already begun.
    QTest::newRow("starts later today is publishing") << QVariant(at(0, QTime(23, 0))) << QVariant(at(3)) << 2;
    QTest::newRow("starts tomorrow") << QVariant(at(1)) << QVariant(at(3)) << 1;
    QTest::newRow("ends today at midnight") << QVariant(at(-3)) << QVariant(at(0)) << 2;
    // An end at 23:59:59 yesterday is idle, since the day has passed.
    QTest::newRow("ended yesterday late") << QVariant(at(-3)) << QVariant(at(-1, QTime(23, 59, 59))) << 0;
    // An unset start with a future end counts as running.
    QTest::newRow("start unset, end ahead") << QVariant(sql::kUnsetDate) << QVariant(at(3)) << 2;
    QTest::newRow("end unset") << QVariant(at(-3)) << QVariant(sql::kUnsetDate) << 0;
    // An end in 1900 is long past, so idle.
    QTest::newRow("end day 99") << QVariant(at(-3)) << QVariant("1900-04-08 00:00:00") << 0;
    // QDateTime values are read the same as text.
    QTest::newRow("read as date-time") << QVariant(QDateTime(kToday.addDays(-1), QTime(9, 0)))
                                       << QVariant(QDateTime(kToday, QTime(9, 0))) << 2;
}

void TestPositionStatus::statusFromDates()
{
    QFETCH(QVariant, start);
    QFETCH(QVariant, end);
    QFETCH(int, status);
    QCOMPARE(positions::latestBookingStatus(start, end, kToday), status);
}

QTEST_GUILESS_MAIN(TestPositionStatus)
#include "tst_positionstatus.moc"
