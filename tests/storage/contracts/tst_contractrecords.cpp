// Columns derived from contract and receipt dates; line amounts as stored.
#include "storage/contracts/ContractRecords.h"
#include "storage/DM.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/Tables.h"
#include "support/storage/TempApp.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

class TestContractRecords : public QObject {
    Q_OBJECT
private slots:
    void quarterOfEachMonth();
    void dateColumns();
    void lineAmounts_data();
    void lineAmounts();
    void productionFeeKeepsFraction();
    void olderFileKeepsLinesAndKeys();
};

// Every month is read on its 28th at 23:59. Months 1 to 3 give "01", 4 to 6 give "02", and so on,
// so the quarter comes out as a two-digit, zero-padded string.
void TestContractRecords::quarterOfEachMonth()
{
    QStringList quarters;
    for (int month = 1; month <= 12; ++month)
        quarters << contracts::contractDateColumns(QDateTime(QDate(2024, month, 28), QTime(23, 59))).OcrQuarter;
    QCOMPARE(quarters, (QStringList{"01", "01", "01", "02", "02", "02", "03", "03", "03", "04", "04", "04"}));
}

void TestContractRecords::dateColumns()
{
    // 9 February 2024 gives year "2024", quarter "01" and month "02", so months are zero-padded
    // too.
    const auto c = contracts::contractDateColumns(QDateTime(QDate(2024, 2, 9), QTime(8, 30)));
    QCOMPARE(QStringList({c.OcrYear, c.OcrQuarter, c.OcrMonth}), (QStringList{"2024", "01", "02"}));
    // Receipt columns carry a day instead of a quarter: 3 December 2023 gives "2023", "12", "03".
    const auto r = contracts::receiptDateColumns(QDateTime(QDate(2023, 12, 3), QTime(0, 0)));
    QCOMPARE(QStringList({r.OcrYear, r.OcrMonth, r.OcrDay}), (QStringList{"2023", "12", "03"}));
    // An invalid date-time yields an empty quarter string rather than a computed one.
    const auto none = contracts::contractDateColumns(QDateTime());
    QCOMPARE(none.OcrQuarter, QString());
}

void TestContractRecords::lineAmounts_data()
{
    // Each row holds one line's inputs (list price, price, quantity, publishing and production
    // fees) and the two expected results.
    QTest::addColumn<double>("souPrice");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("pubCust");
    QTest::addColumn<double>("makeCust");
    QTest::addColumn<double>("priceZK");
    QTest::addColumn<double>("total");
    // Worked numbers: the discount is 800 / 1000 = 0.8, and the total is 800 × 3 + 50 + 100.5 =
    // 2550.5.
    QTest::newRow("discounted") << 1000.0 << 800.0 << 3.0 << 50.0 << 100.5 << 0.8 << 2550.5;
    // With a list price of 0 the expected discount is 1.0, not a division by zero.
    QTest::newRow("no list price") << 0.0 << 800.0 << 1.0 << 0.0 << 0.0 << 1.0 << 800.0;
}

void TestContractRecords::lineAmounts()
{
    QFETCH(double, souPrice);
    QFETCH(double, price);
    QFETCH(double, qty);
    QFETCH(double, pubCust);
    QFETCH(double, makeCust);
    QFETCH(double, priceZK);
    QFETCH(double, total);
    // QCOMPARE on doubles compares fuzzily, so tiny rounding in the derived values does not fail
    // the row.
    QCOMPARE(contracts::linePriceZK(price, souPrice), priceZK);
    QCOMPARE(contracts::lineTotal(price, qty, pubCust, makeCust), total);
}

// The fee column and the line total must tell the same amount once stored.
void TestContractRecords::productionFeeKeepsFraction()
{
    TempApp app;
    // The same inputs as the "discounted" row, so the total is 2550.5.
    const double total = contracts::lineTotal(800, 3, 50, 100.5);
    QVERIFY2(DM().execute("INSERT INTO TContractDetail (MainID, GGPID, Price, Qty, PubCust, MakeCust, Total) "
                          "VALUES (1, 1, 800, 3, 50, ?, ?)",
                          {100.5, total}),
             qPrintable(DM().lastError()));
    // Reading 100.5 back shows the fee column keeps its fraction instead of truncating it to 100.
    QCOMPARE(DM().GetDataBySQL("SELECT MakeCust FROM TContractDetail").toDouble(), 100.5);
    // SQLite recomputes the total from the stored columns; zero means the stored parts and the
    // stored total agree.
    QCOMPARE(DM().GetDataBySQL("SELECT Price*Qty+PubCust+MakeCust-Total FROM TContractDetail").toDouble(), 0.0);
}

// A file made before the fee column changed: its lines, their keys and the
// booked-periods view survive the upgrade, the lines receive their contract's
// period, and a deleted line's ID stays used.
void TestContractRecords::olderFileKeepsLinesAndKeys()
{
    SKIP_ON_SERVER();
    TempApp app(false);
    QDir().mkpath(app.file("DB"));
    {
        // A separate named connection writes the old file by hand. The enclosing block destroys db
        // and q before removeDatabase, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
        db.setDatabaseName(app.databasePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QFile v1(QStringLiteral(HZ_SOURCE_DIR "/tests/storage/data/schema-v1.sql"));
        QVERIFY(v1.open(QIODevice::ReadOnly));
        // schema::statements splits the version-1 script into single statements. A failing
        // statement is printed as the failure message.
        for (const QString& statement : schema::statements(QString::fromUtf8(v1.readAll())))
            QVERIFY2(q.exec(statement), qPrintable(statement));
        // Marking the file as version 1 makes the later reconnect run every upgrade step from
        // there.
        QVERIFY(q.exec("PRAGMA user_version=1"));
        QVERIFY(database::insertInitialParameters(db));
        QVERIFY(q.exec("INSERT INTO TContract (ID, PubStart, PubEnd) VALUES (7, '2024-01-01 00:00:00', '2024-12-31 00:00:00')"));
        // The three lines get IDs 1 to 3, with positions 10, 20 and 30, all on contract 7.
        for (int id = 1; id <= 3; ++id)
            QVERIFY(q.exec(QString("INSERT INTO TContractDetail (MainID, GGPID, MakeCust, Total) VALUES (7, %1, 100, 900)").arg(id * 10)));
        QVERIFY(q.exec("DELETE FROM TContractDetail WHERE ID=3"));
        // After ID 3 is deleted, this line receives ID 4, as the expected list below shows. Its
        // MainID 8 names no contract.
        QVERIFY(q.exec("INSERT INTO TContractDetail (MainID, GGPID, MakeCust, Total) VALUES (8, 30, 100, 900)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("old");

    // Reopening through the app upgrades the file, which the version check on the next line
    // confirms.
    QVERIFY(app.reconnect());
    QCOMPARE(DM().GetDataBySQL("PRAGMA user_version").toInt(), schema::latestVersion());
    // The first releases' files carry no mark; the upgrade adds it.
    QCOMPARE(DM().GetDataBySQL("PRAGMA application_id").toInt(), storage::kSqliteApplicationId);
    // MakeCust now reads as "100.0", so the upgraded column holds reals. IDs 1, 2 and 4 are
    // unchanged.
    QCOMPARE(DM().GetDataBySQL("SELECT group_concat(ID || ':' || GGPID || ':' || MakeCust, ' ') FROM "
                               "(SELECT * FROM TContractDetail ORDER BY ID)"),
             QStringLiteral("1:10:100.0 2:20:100.0 4:30:100.0"));
    // Lines carry their contract's period; one whose contract is gone has none.
    QCOMPARE(DM().GetDataBySQL("SELECT group_concat(ID || ' ' || coalesce(PubStart, '-') || '~' || coalesce(PubEnd, '-'), ', ') "
                               "FROM (SELECT * FROM TContractDetail ORDER BY ID)"),
             QStringLiteral("1 2024-01-01 00:00:00~2024-12-31 00:00:00, 2 2024-01-01 00:00:00~2024-12-31 00:00:00, 4 -~-"));
    // Both lines of contract 7 appear in the view with the contract's end date.
    QCOMPARE(DM().GetDataBySQL("SELECT count(*) FROM V_GGPDate WHERE PubEnd='2024-12-31 00:00:00'"), QStringLiteral("2"));
    QVERIFY(DM().execute("INSERT INTO TContractDetail (MainID, GGPID, MakeCust) VALUES (7, 40, 0.5)"));
    // The new line gets 5, not 3, so the deleted key stays used after the upgrade.
    QCOMPARE(DM().GetDataBySQL("SELECT max(ID) FROM TContractDetail"), QStringLiteral("5"));
    // The steps leave the indexes a new file has: none that a wider one replaced.
    QStringList described;
    // The expected indexes come from the schema, as lowercase "name: columns", sorted to match the
    // query's order.
    for (const schema::Index& index : schema::indexes()) described << index.name.toLower() + ": " + index.columns;
    described.sort();
    QSqlQuery indexes(DM().ADOLocal());
    // Each index's columns are listed in key order. Rows with a NULL sql (SQLite's automatic
    // indexes) are excluded.
    QVERIFY(indexes.exec("SELECT lower(m.name) || ': ' || (SELECT group_concat(i.name, ', ') FROM "
                         "(SELECT name FROM pragma_index_info(m.name) ORDER BY seqno) i) "
                         "FROM sqlite_master m WHERE m.type='index' AND m.sql IS NOT NULL ORDER BY 1"));
    QStringList found;
    while (indexes.next()) found << indexes.value(0).toString();
    // Equal lists mean no index exists beyond those a new file creates.
    QCOMPARE(found, described);
}

QTEST_GUILESS_MAIN(TestContractRecords)
#include "tst_contractrecords.moc"
