// Emptying the trial data: which tables go with each choice, all or nothing.
#include "storage/maintenance/Rebuild.h"
#include "storage/Tables.h"
#include "support/storage/AllTables.h"
#include "support/storage/TempApp.h"

#include <QSqlQuery>
#include <QTest>

// Checks rebuild::clear against every table that schema::tables() lists, for both choices, and
// checks that a failure part-way leaves every row in place.
class TestRebuild : public QObject {
    Q_OBJECT
private slots:
    void clearsTheChosenGroups_data();
    void clearsTheChosenGroups();
    void failureChangesNothing();
};

void TestRebuild::clearsTheChosenGroups_data()
{
    QTest::addColumn<bool>("basicInformation");
    QTest::addColumn<QStringList>("emptied");
    // These business tables are emptied under both choices.
    const QStringList business = {"TContract",        "TContractDetail", "TContractDetailSK", "TContractFJ",
                                  "TContractHK",      "TChgRec",         "TPreClientDetail",  "TPreHoldDetail",
                                  "NeedGLClient",     "NeedGLClientGGP", "TXZDetail"};
    // These basic-information tables are added only when basicInformation is true.
    const QStringList basic = {"TBuy", "TBuyLinker", "TDepart", "TEmployee", "TGGP", "TGGPClass", "TGGPFJ"};
    QTest::newRow("business data only") << false << business;
    QTest::newRow("business data and basic information") << true << business + basic;
}

// Every other table (leases, providers, custom columns, the parameters) keeps its row.
void TestRebuild::clearsTheChosenGroups()
{
    QFETCH(bool, basicInformation);
    QFETCH(QStringList, emptied);
    TempApp app;
    // Every table gets exactly one row, so a count of 0 or 1 afterwards tells an emptied table
    // from a kept one.
    fillEveryTable();
    QString error;
    QVERIFY2(rebuild::clear(basicInformation, &error), qPrintable(error));
    for (const schema::Table& table : schema::tables())
        QVERIFY2(rowCount(table.name) == (emptied.contains(table.name) ? 0 : 1), qPrintable(table.name));
}

void TestRebuild::failureChangesNothing()
{
    TempApp app;
    fillEveryTable();
    const QStringList before = allRows();
    // A table the statements need is gone half-way down the list.
    QVERIFY(DM().execute(QStringLiteral("DROP TABLE TXZDetail")));
    QString error;
    // clear must report the failure and fill in error text.
    QVERIFY(!rebuild::clear(true, &error));
    QVERIFY(!error.isEmpty());
    QStringList after = allRows();
    // The dropped table can no longer list rows, so its lines from before are removed from what is
    // expected.
    QStringList expected = before.filter(QRegularExpression(QStringLiteral("^(?!TXZDetail\\|)")));
    // allRows marks the missing table as "TXZDetail|<failed>"; once that line is removed, every
    // other table must be exactly as before, so the deletions made before the failure were undone.
    after.removeAll(QStringLiteral("TXZDetail|<failed>"));
    QCOMPARE(after, expected);
}

QTEST_GUILESS_MAIN(TestRebuild)
#include "tst_rebuild.moc"
