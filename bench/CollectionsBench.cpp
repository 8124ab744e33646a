#include "CollectionsBench.h"

#include "storage/DM.h"
#include "storage/contracts/Collections.h"

namespace collectionsbench {

namespace {
const QString kContractsWithNames = QStringLiteral(
    "SELECT TContract.*, TEmployee.Name AS SalerName, TBuy.Name AS ClientName FROM TContract"
    " LEFT JOIN TEmployee ON TEmployee.ID = TContract.SalerID LEFT JOIN TBuy ON TBuy.ID = TContract.ClientID");

// A list's query against its reference, both read whole.
void compare(const Tools& t, const QString& name, const QString& reference, const sql::BoundQuery& list)
{
    qint64 plainRows = 0, rows = 0;
    const double plain = t.time([&] { plainRows = t.read(reference, {}); });
    t.print(name + QStringLiteral(": plain read (reference)"), plainRows, plain, plain);
    const double listed = t.time([&] { rows = t.read(list.text, list.binds); });
    t.print(name, rows, listed, plain);
}
}  // namespace

void run(const Tools& t)
{
    compare(t, QStringLiteral("collection list, all contracts"), kContractsWithNames,
            collections::trackListSql({.finStu = 2}));
    compare(t, QStringLiteral("receipt list, all receipts"), QStringLiteral("SELECT * FROM TContractHK"),
            collections::receiptListSql({}));
    compare(t, QStringLiteral("cost list, all contracts"), kContractsWithNames, collections::costListSql({}));

    const int client = DM().GetDataBySQL(
        QStringLiteral("SELECT ClientID FROM TContract GROUP BY ClientID ORDER BY COUNT(*) DESC, ClientID LIMIT 1")).toInt();
    const QString plainSql = QStringLiteral(
        "SELECT RecDate, BillID, PubContent, Total FROM TContract WHERE ClientID=%1");
    const QString plainReceipts = QStringLiteral(
        "SELECT h.OcrTime, h.MainBillID, h.BillID, h.Desp, h.HKTotal FROM TContractHK h"
        " WHERE h.MainBillID IN (SELECT BillID FROM TContract WHERE ClientID=%1)");
    qint64 plainRows = 0, rows = 0;
    const double plain = t.time([&] {
        plainRows = t.read(plainSql.arg(client), {}) + t.read(plainReceipts.arg(client), {});
    });
    t.print(QStringLiteral("client statement: plain reads (reference)"), plainRows, plain, plain);
    const double statement = t.time([&] {
        rows = collections::clientStatement(client, QDate(1900, 1, 1), QDate(2100, 1, 1))->rows.size();
    });
    t.print(QStringLiteral("client statement, all dates"), rows, statement, plain);
}

}  // namespace collectionsbench
