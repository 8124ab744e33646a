// What the contract list reads besides its query: the newest contract, which
// it selects after a new one was saved.
#include "storage/contracts/ContractListStore.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QTest>

class TestContractListStore : public QObject {
    Q_OBJECT
private slots:
    void newestContract();
};

// The highest key, whatever the number or the signing date; none without contracts.
void TestContractListStore::newestContract()
{
    TempApp app;
    QCOMPARE(contracts::newestContractId(), std::nullopt);
    auto add = [](const QString& billId, const QDate& signedOn) {
        return insert("Insert into TContract (BillID,RecDate) Values (?,?)", {billId, sql::dbDay(signedOn)});
    };
    const int first = add("C900", QDate(2024, 3, 15));
    const int newest = add("C100", QDate(2023, 1, 1));
    QVERIFY(first > 0 && newest > 0);
    QCOMPARE(contracts::newestContractId(), std::optional<int>(newest));
    // A deleted key is never handed out again: the next contract is still the newest.
    QVERIFY(DM().execute("Delete from TContract where ID=?", {newest}));
    const int next = add("C050", QDate(2022, 1, 1));
    QCOMPARE(contracts::newestContractId(), std::optional<int>(next));
}

QTEST_GUILESS_MAIN(TestContractListStore)
#include "tst_contractliststore.moc"
