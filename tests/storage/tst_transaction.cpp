// The transaction guard (nesting, rollback, reasons) and two clerks writing at
// the same moment: number draws and the check before a booking.
#include "storage/NumberSeries.h"
#include "storage/Transaction.h"
#include "support/storage/Race.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

using storage::Transaction;

class TestTransaction : public QObject {
    Q_OBJECT
private slots:
    void nestedSaves_data();
    void nestedSaves();
    void reasonReachesCaller();
    void racingNumberDraws();
    void racingBookings();
};

namespace {
// Adds one department by name through DM(), so the rows each transaction kept can be listed in ID
// order afterwards.
bool addDepart(const char* name) { return DM().execute("INSERT INTO TDepart (DepartName) VALUES (?)", {name}); }
}  // namespace

void TestTransaction::nestedSaves_data()
{
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<QString>("kept");
    // kept lists the surviving DepartName values in insert order, joined by commas, and an empty
    // string means no row survived.
    QTest::newRow("both commit") << true << true << "outer,inner,after";
    // A failed inner save loses only its own row, while "outer" and "after", written around it,
    // survive the outer commit.
    QTest::newRow("inner fails, outer goes on") << false << true << "outer,after";
    // Without the outer commit every row goes, including the inner one that committed to its
    // savepoint.
    QTest::newRow("outer fails") << true << false << "";
    QTest::newRow("neither") << false << false << "";
}

// A save that calls another save: the inner one is a savepoint of the outer.
void TestTransaction::nestedSaves()
{
    QFETCH(bool, innerCommits);
    QFETCH(bool, outerCommits);
    QFETCH(QString, kept);
    TempApp app;
    {
        Transaction outer;
        QVERIFY(outer.active());
        QVERIFY(addDepart("outer"));
        {
            Transaction inner;
            QVERIFY(inner.active());
            QVERIFY(addDepart("inner"));
            if (innerCommits) QVERIFY(inner.commit());
        }  // not committed: rolled back to its savepoint
        QVERIFY(addDepart("after"));
        // Leaving the block without this commit rolls the whole transaction back when outer goes
        // out of scope.
        if (outerCommits) QVERIFY(outer.commit());
    }
    QCOMPARE(joined("SELECT DepartName FROM TDepart ORDER BY ID", ","), kept);
    // The connection is out of every transaction again.
    Transaction next;
    QVERIFY(next.active());
}

void TestTransaction::reasonReachesCaller()
{
    TempApp app;
    Transaction t;
    // The database refuses '5 March' for PubStart, so execute fails inside the open transaction.
    QVERIFY(!DM().execute("INSERT INTO TContract (PubStart) VALUES ('5 March')"));
    // fail() returns false, keeps the database's reason in error() and leaves the guard inactive.
    QVERIFY(!t.fail());
    QVERIFY(!t.error().isEmpty());
    QVERIFY(!t.active());
    // GetDataBySQL returns text, so the empty count compares as "0".
    QCOMPARE(DM().GetDataBySQL("SELECT count(*) FROM TContract"), QStringLiteral("0"));
}

// Two clerks drawing receipt numbers at the same moment never share one.
void TestTransaction::racingNumberDraws()
{
    TempApp app;
    // 200 draws per clerk make 400 in all. The count shows none was lost, and the DISTINCT count
    // shows no number was handed out twice.
    constexpr int kDraws = 200;
    QList<int> failures(2, 0);
    // Each clerk runs with its own QSqlDatabase and its index 0 or 1, which selects its slot in
    // failures.
    race(app, 2, [&failures](QSqlDatabase& db, int clerk) {
        for (int i = 0; i < kDraws; ++i) {
            // Each draw passes "I", the table, a writer that stores the number on this clerk's
            // connection, and that connection. A false result counts as a failed draw.
            const bool drawn = numbering::drawDailyNumber(QStringLiteral("I"), QStringLiteral("TContractHK"),
                                                          [&db](const QString& number) {
                                                              QSqlQuery q(db);
                                                              q.prepare("INSERT INTO TContractHK (BillID) VALUES (?)");
                                                              // A direct bind is allowed here because the scan for
                                                              // direct binds covers only the files under src.
                                                              q.addBindValue(number);
                                                              return q.exec();
                                                          },
                                                          nullptr, db);
            if (!drawn) ++failures[clerk];
        }
    });
    // A nonzero entry names the clerk whose draws failed.
    QCOMPARE(failures, QList<int>({0, 0}));
    QCOMPARE(DM().GetDataBySQL("SELECT count(*) FROM TContractHK"), QString::number(2 * kDraws));
    QCOMPARE(DM().GetDataBySQL("SELECT count(DISTINCT BillID) FROM TContractHK"), QString::number(2 * kDraws));
}

// Two clerks booking the same positions for overlapping periods: the check
// and the write of one booking happen as one, so each position is booked once.
void TestTransaction::racingBookings()
{
    TempApp app;
    constexpr int kPositions = 30;
    // The periods overlap from 5 to 10 March, so for each of the 30 positions only one clerk's
    // booking can pass the check.
    const QStringList periods[2] = {{"2025-03-01 00:00:00", "2025-03-10 00:00:00"},
                                    {"2025-03-05 00:00:00", "2025-03-15 00:00:00"}};
    race(app, 2, [&periods](QSqlDatabase& db, int clerk) {
        const QString& start = periods[clerk][0];
        const QString& end = periods[clerk][1];
        for (int position = 1; position <= kPositions; ++position) {
            // A booking turned down by the check returns false before anything is written, so
            // losing the race is not counted as an error here.
            storage::checkThenWrite(
                QStringLiteral("booking"),
                [&] {
                    QSqlQuery q(db);
                    q.prepare("SELECT count(*) FROM TContractDetail d JOIN TContract c ON c.ID = d.MainID "
                              "WHERE d.GGPID = ? AND c.PubStart < ? AND c.PubEnd >= ?");
                    q.addBindValue(position);
                    q.addBindValue(end);
                    q.addBindValue(start);
                    if (!q.exec() || !q.next() || q.value(0).toInt() > 0) return false;
                    // finish() releases the select before the next statement runs on the same
                    // connection.
                    q.finish();
                    QSqlQuery add(db);
                    // RETURNING ID gives the new contract's key, which the detail line stores in
                    // MainID.
                    add.prepare("INSERT INTO TContract (PubStart, PubEnd) VALUES (?, ?) RETURNING ID");
                    add.addBindValue(start);
                    add.addBindValue(end);
                    if (!add.exec() || !add.next()) return false;
                    const int contract = add.value(0).toInt();
                    add.finish();
                    QSqlQuery line(db);
                    line.prepare("INSERT INTO TContractDetail (MainID, GGPID) VALUES (?, ?)");
                    line.addBindValue(contract);
                    line.addBindValue(position);
                    return line.exec();
                },
                nullptr, db);
        }
    });
    // 30 detail rows and 30 distinct positions mean every position was booked and none twice.
    QCOMPARE(DM().GetDataBySQL("SELECT count(*) FROM TContractDetail"), QString::number(kPositions));
    QCOMPARE(DM().GetDataBySQL("SELECT count(DISTINCT GGPID) FROM TContractDetail"), QString::number(kPositions));
}

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
