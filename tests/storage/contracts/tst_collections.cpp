// The money of contracts: receipts against what a contract still owes and its
// completion state, in cents; two clerks posting at once; the collection and
// receipt lists; costs and margin; a client's statement; picture changes due.
#include "core/Globals.h"
#include "core/Money.h"
#include "storage/contracts/Collections.h"
#include "storage/contracts/ContractStore.h"
#include "storage/contracts/PictureChanges.h"
#include "support/storage/Race.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QSqlQuery>
#include <QTest>

using namespace collections;

class TestCollections : public QObject {
    Q_OBJECT
private slots:
    // Each *_data slot adds named rows. QTest then runs the slot of the same name once per row.
    void receiptsDriveCompletion_data();
    void receiptsDriveCompletion();
    void refusedReceiptWritesNothing();
    void clerksNeverOverPay();
    void trackList();
    void payNowBound_data();
    void payNowBound();
    void receiptList();
    void plan();
    void costs();
    void statementAgreesWithTheList();
    void pictureChangesDue();
};

namespace {
// Contracts are signed, receipts are dated and due dates and horizons are counted from this day.
const QDate kDay(2025, 3, 15);

// Written directly as a client (ClientType 1), optionally with a code that pictureChangesDue
// searches by.
int addClient(const QString& name, const QString& code = {})
{
    return insert("INSERT INTO TBuy (Name, Code, ClientType) VALUES (?, ?, 1) RETURNING ID", {name, code});
}

// Inserted directly as open (FinStu 0), running for 30 days from signing. Without a client, each
// contract gets its own client named 客户 plus the bill number, which receiptList reads back as
// 客户HT-2.
int addContract(const QString& billId, double total, int client = -1, const QDate& signedOn = kDay)
{
    if (client < 0) client = addClient(QStringLiteral("客户") + billId);
    return insert("INSERT INTO TContract (BillID, RecDate, ClientID, SalerID, PubStart, PubEnd, PubContent, Total, FinStu)"
                  " VALUES (?, ?, ?, 0, ?, ?, '灯箱', ?, 0) RETURNING ID",
                  {billId, sql::dbDay(signedOn), client, sql::dbDay(signedOn), sql::dbDay(signedOn.addDays(30)), total});
}

// An id of -1 posts a new receipt; an existing id edits that receipt. The receipt is dated 10:00
// on the given day.
ReceiptResult post(const QString& contract, double amount, int id = -1, const QDate& on = kDay)
{
    Receipt r;
    r.id = id;
    r.contractBillId = contract;
    r.ocrTime = QDateTime(on, QTime(10, 0));
    r.amount = amount;
    return saveReceipt(r);
}

// count() is used here to read one integer value, the contract's state.
int finStu(const QString& contract) { return count("SELECT FinStu FROM TContract WHERE BillID=?", {contract}); }
// Finds a receipt by its amount. The steps in receiptsDriveCompletion_data rely on no two receipts
// of a row sharing an amount.
int receiptId(const QString& contract, double amount)
{
    return count("SELECT ID FROM TContractHK WHERE MainBillID=? AND HKTotal=?", {contract, amount});
}

// The rows of a list query: one column, every row.
QStringList listed(const sql::BoundQuery& q, const QString& name = QStringLiteral("BillID")) { return column(q, name); }
}  // namespace

// Each step is a new, changed ("edit old to new") or deleted receipt of a
// contract; after it the contract owes `owed` and is complete or not.
void TestCollections::receiptsDriveCompletion_data()
{
    // A step is an amount for a new receipt, "edit old new", or "delete amount". The refusal
    // message carries what the contract still owes before that step.
    QTest::addColumn<double>("total");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("outcomes");  // "ok" or the message
    QTest::addColumn<QString>("owed");
    QTest::addColumn<int>("complete");
    const QString over = QStringLiteral("您输入的回款金额大于应收挂帐金额:%1！");
    QTest::newRow("paid in full") << 10000.0 << QStringList{"4000", "6000"} << QStringList{"ok", "ok"} << "0.00" << 1;
    // With 4000 paid, 6000.00 is owed, so 6000.01 is refused and the contract stays open.
    QTest::newRow("a cent over") << 10000.0 << QStringList{"4000", "6000.01"} << QStringList{"ok", over.arg("6000.00")}
                                 << "6000.00" << 0;
    // Editing counts every other receipt, not the receipt's own old amount.
    QTest::newRow("edit within the total") << 10000.0 << QStringList{"4000", "edit 4000 6000"} << QStringList{"ok", "ok"}
                                           << "4000.00" << 0;
    QTest::newRow("edit to the whole total") << 10000.0 << QStringList{"4000", "edit 4000 10000"}
                                             << QStringList{"ok", "ok"} << "0.00" << 1;
    // The limit when editing the 4000 receipt is 10000 minus the other 3000, which is 7000.00. The
    // refused 7000.01 leaves 10000 − 4000 − 3000 = 3000.00 owed.
    QTest::newRow("edit over the total") << 10000.0 << QStringList{"4000", "3000", "edit 4000 7000.01"}
                                         << QStringList{"ok", "ok", over.arg("7000.00")} << "3000.00" << 0;
    // 600.10 + 600.20 completes 1200.30. Lowering the second receipt to 600.19 leaves 0.01 owed
    // and sets the contract back to open.
    QTest::newRow("lowered reopens") << 1200.30 << QStringList{"600.10", "600.20", "edit 600.20 600.19"}
                                     << QStringList{"ok", "ok", "ok"} << "0.01" << 0;
    QTest::newRow("deleted reopens") << 1200.30 << QStringList{"600.10", "600.20", "delete 600.10"}
                                     << QStringList{"ok", "ok", "ok"} << "600.10" << 0;
    // 0.1 + 0.2 is not 0.3 in binary: the sum completes only in cents.
    QTest::newRow("not exact in binary") << 0.3 << QStringList{"0.1", "0.2"} << QStringList{"ok", "ok"} << "0.00" << 1;
    // The refused 600.21 is one cent over the 600.20 remaining, and the exact 600.20 then
    // completes the contract.
    QTest::newRow("remaining in cents") << 1200.30 << QStringList{"600.10", "600.21", "600.20"}
                                        << QStringList{"ok", over.arg("600.20"), "ok"} << "0.00" << 1;
    QTest::newRow("nothing") << 100.0 << QStringList{"0"} << QStringList{"请输入回款仅额！"} << "100.00" << 0;
}

void TestCollections::receiptsDriveCompletion()
{
    QFETCH(double, total);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, outcomes);
    QFETCH(QString, owed);
    QFETCH(int, complete);
    TempApp app;
    addContract("HT-1", total);
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList words = steps[i].split(' ');
        QString outcome = QStringLiteral("ok");
        if (words[0] == "delete") {
            QVERIFY(deleteReceipt(receiptId("HT-1", words[1].toDouble())));
        } else {
            const bool edit = words[0] == "edit";
            // The last word is the new amount both for a plain step and for an edit.
            const ReceiptResult r = post("HT-1", words.last().toDouble(), edit ? receiptId("HT-1", words[1].toDouble()) : -1);
            if (r.outcome != ReceiptOutcome::Saved) outcome = r.message;
        }
        QCOMPARE(outcome, outcomes[i]);
    }
    ContractMoney c;
    QCOMPARE(loadContractMoney("HT-1", c), LoadResult::Found);
    QCOMPARE(QString::number(c.owed(), 'f', 2), owed);
    QCOMPARE(finStu("HT-1"), complete);
    // The collection list's NeedRcv must match the owed amount from loadContractMoney. finStu 2
    // lists contracts in either state.
    QCOMPARE(column(trackListSql({.finStu = 2}), "NeedRcv").value(0).toDouble(), owed.toDouble());
}

void TestCollections::refusedReceiptWritesNothing()
{
    TempApp app;
    addContract("HT-1", 100);
    // An unknown bill number is Gone, not Failed.
    QCOMPARE(post("HT-9", 10).outcome, ReceiptOutcome::Gone);  // no such contract
    QVERIFY(refuseWhen("TContractHK", "INSERT"));
    const ReceiptResult r = post("HT-1", 100);
    QCOMPARE(r.outcome, ReceiptOutcome::Failed);
    // A failing insert reports a storage error, writes no receipt and leaves the contract open.
    QVERIFY(r.message.startsWith("存储数据发生错误！"));
    QCOMPARE(count("SELECT COUNT(*) FROM TContractHK"), 0);
    QCOMPARE(finStu("HT-1"), 0);
    QString error;
    QVERIFY(!deleteReceipt(12345, &error));
    QCOMPARE(error, QStringLiteral("该回款记录已被删除！"));
}

// Two clerks post receipts to one contract at the same moment: the sum never
// passes the total, every receipt has its own number, the contract ends complete.
void TestCollections::clerksNeverOverPay()
{
    // Two clerks each try five receipts of 100 against a total of 700. Only seven of the ten
    // attempts fit.
    TempApp app;
    addContract("HT-1", 700);
    QList<ReceiptOutcome> outcomes[2];
    race(app, 2, [&](QSqlDatabase& db, int clerk) {
        for (int i = 0; i < 5; ++i) {
            Receipt r;
            r.contractBillId = "HT-1";
            // The clerks' receipt times differ by a minute.
            r.ocrTime = QDateTime(kDay, QTime(9, clerk));
            r.amount = 100;
            outcomes[clerk] << saveReceipt(r, db).outcome;
        }
    });
    QCOMPARE(int(outcomes[0].count(ReceiptOutcome::Saved) + outcomes[1].count(ReceiptOutcome::Saved)), 7);
    QCOMPARE(int(outcomes[0].count(ReceiptOutcome::OverLimit) + outcomes[1].count(ReceiptOutcome::OverLimit)), 3);
    // Seven distinct receipt numbers show that the clerks never drew the same number.
    QCOMPARE(count("SELECT COUNT(DISTINCT BillID) FROM TContractHK"), 7);
    QCOMPARE(DM().GetDataBySQL("SELECT SUM(HKTotal) FROM TContractHK").toDouble(), 700.0);
    QCOMPARE(finStu("HT-1"), 1);
}

void TestCollections::trackList()
{
    TempApp app;
    // A global that the list reads. It is set here so the result does not depend on another test's
    // value.
    GSKHintDays = 10;
    addContract("HT-1", 1200.30);
    addContract("HT-2", 500);
    QCOMPARE(post("HT-1", 600.10).outcome, ReceiptOutcome::Saved);
    QCOMPARE(post("HT-2", 500).outcome, ReceiptOutcome::Saved);
    // HT-1's instalments: 600.10, already confirmed, and 600.20, due in 40 days and unconfirmed.
    insert("INSERT INTO TContractDetailSK (MainID, BillID, SKDate, SKTotal, SKDesp, DealStu) VALUES"
           " (1, 'HT-1', ?, 600.10, '首期款', 1), (1, 'HT-1', ?, 600.20, '尾款', 0) RETURNING ID",
           {sql::dbDay(kDay), sql::dbDay(kDay.addDays(40))});
    TrackFilter all{.finStu = 2};
    // finStu 2 lists both contracts, 0 only the open HT-1, and 1 only the completed HT-2.
    QCOMPARE(listed(trackListSql(all)), (QStringList{"HT-2", "HT-1"}));
    QCOMPARE(listed(trackListSql({.finStu = 0})), QStringList{"HT-1"});
    QCOMPARE(listed(trackListSql({.finStu = 1})), QStringList{"HT-2"});
    // 1200.30 − 600.10 = 600.20, shown as 600.2.
    QCOMPARE(column(trackListSql({.finStu = 0}), "NeedRcv"), QStringList{"600.2"});
    QCOMPARE(column(trackListSql({.finStu = 0}), "SKDesp"), QStringList{"尾款"});  // the earliest unconfirmed
    QCOMPARE(column(trackListSql({.finStu = 0}), "SKTotal"), QStringList{"600.2"});
    // A contract without instalments is listed once, with none.
    QCOMPARE(column(trackListSql(all), "SKDesp"), (QStringList{"", "尾款"}));
    // Without receipts: 已收金额 empty, the whole total owed.
    addContract("HT-3", 99.99);
    // A contract with no receipts has a null HasRcv rather than zero. It is the first open row
    // here and owes its whole 99.99.
    const sql::BoundQuery open = trackListSql({.finStu = 0});
    QSqlQuery q(DM().ADOLocal());
    QVERIFY(TDM::run(q, open.text, open.binds) && q.next());
    QVERIFY(q.isNull("HasRcv"));
    QCOMPARE(column(trackListSql({.finStu = 0}), "NeedRcv").first(), QStringLiteral("99.99"));
}

// 需要马上收款 lists contracts with an unconfirmed instalment due by the last
// day of the notice period, that whole day included.
void TestCollections::payNowBound_data()
{
    QTest::addColumn<QDateTime>("due");
    QTest::addColumn<int>("dealStu");
    QTest::addColumn<bool>("listed");
    const QDate horizon = kDay.addDays(10);
    // Any unconfirmed instalment due from the past up to the end of the horizon day, 25 March, is
    // listed.
    QTest::newRow("last month") << QDateTime(kDay.addMonths(-1), QTime(0, 0)) << 0 << true;
    QTest::newRow("horizon midnight") << QDateTime(horizon, QTime(0, 0)) << 0 << true;
    QTest::newRow("horizon evening") << QDateTime(horizon, QTime(23, 59, 59)) << 0 << true;
    QTest::newRow("day after, midnight") << QDateTime(horizon.addDays(1), QTime(0, 0)) << 0 << false;
    QTest::newRow("in 20 days") << QDateTime(kDay.addDays(20), QTime(0, 0)) << 0 << false;
    QTest::newRow("overdue but confirmed") << QDateTime(kDay.addDays(-3), QTime(0, 0)) << 1 << false;
}

void TestCollections::payNowBound()
{
    QFETCH(QDateTime, due);
    QFETCH(int, dealStu);
    QFETCH(bool, listed);
    TempApp app;
    GSKHintDays = 10;
    const int id = addContract("HT-1", 100);
    insert("INSERT INTO TContractDetailSK (MainID, BillID, SKDate, SKTotal, SKDesp, DealStu) VALUES (?, 'HT-1', ?, 100, '尾款', ?)"
           " RETURNING ID",
           {id, sql::dbDateTime(due), dealStu});
    // The horizon is the day plus GSKHintDays: 15 March + 10 = 25 March.
    QCOMPARE(payNowHorizon(kDay), kDay.addDays(10));
    TrackFilter f{.finStu = 0, .payNow = true, .horizon = payNowHorizon(kDay)};
    QCOMPARE(column(trackListSql(f), "BillID"), listed ? QStringList{"HT-1"} : QStringList{});
}

void TestCollections::receiptList()
{
    TempApp app;
    const int client = addClient("远航广告");
    addContract("HT-1", 1000, client);
    addContract("HT-2", 1000);
    post("HT-1", 10, -1, kDay);
    post("HT-2", 20, -1, kDay.addDays(-40));
    post("HT-1", 30, -1, kDay.addDays(1));
    // By receipt date: the 20 from 40 days earlier, then the 10 on kDay, then the 30 the day
    // after.
    QCOMPARE(column(receiptListSql({}), "HKTotal"), (QStringList{"20", "10", "30"}));
    // Part of the client's name and part of the bill number each match.
    QCOMPARE(column(receiptListSql({.client = "远航"}), "HKTotal"), (QStringList{"10", "30"}));
    QCOMPARE(column(receiptListSql({.contract = "T-2"}), "ClientName"), QStringList{"客户HT-2"});
    // A one-day range of kDay finds only that day's receipt.
    QCOMPARE(column(receiptListSql({.byDate = true, .start = kDay, .end = kDay}), "HKTotal"), QStringList{"10"});
    // Numbers run by the database's day and never repeat.
    QCOMPARE(count("SELECT COUNT(DISTINCT BillID) FROM TContractHK WHERE BillID LIKE 'I%'"), 3);
}

void TestCollections::plan()
{
    TempApp app;
    const int id = addContract("HT-1", 1200.30);
    // Two new instalments, the first confirmed (last field 1) and the second not.
    QList<contracts::PlanRow> rows{{-1, -1, QString(), "首期款", QDateTime(kDay, QTime(0, 0)), 600.10, 1},
                                   {-1, -1, QString(), "尾款", QDateTime(kDay.addDays(30), QTime(0, 0)), 600.20, 0}};
    QVERIFY(contracts::savePlan(id, rows));
    // Saving gives the rows their keys and the contract's bill number.
    QVERIFY(rows[0].id > 0);
    QCOMPARE(rows[1].billId, QStringLiteral("HT-1"));
    rows.removeFirst();
    rows[0].dealStu = 1;
    const int kept = rows[0].id;
    // A row left out of the list is deleted, and the kept row is updated in place with its new
    // state.
    QVERIFY(contracts::savePlan(id, rows));
    QCOMPARE(joined("SELECT ID || ':' || DealStu FROM TContractDetailSK", ","), QStringLiteral("%1:1").arg(kept));
    QString error;
    // An unknown contract saves nothing and reports 该合同已不存在！.
    QVERIFY(!contracts::savePlan(999, rows, &error));
    QCOMPARE(error, QStringLiteral("该合同已不存在！"));
}

void TestCollections::costs()
{
    TempApp app;
    const int costed = addContract("HT-1", 5000);
    addContract("HT-2", 800.10);  // never costed
    ContractCost c;
    QCOMPARE(loadContractCost(costed, c), LoadResult::Found);
    // A freshly loaded cost of a contract with nothing entered totals 0.
    QCOMPARE(c.total(), 0.0);
    c.rent = 1.5;
    c.tax = 2.25;  // the other boxes blank
    // Blank boxes count as zero: 1.5 + 2.25 = 3.75. Adding making 996.25 later brings the total to
    // 1000.
    QCOMPARE(c.total(), 3.75);
    c.making = 996.25;
    c.desp = "画面两次";
    QVERIFY(saveContractCost(c));
    // The margin is the total less the cost: 800.1 − 0 for the uncosted HT-2, and 5000 − 1000 =
    // 4000 for HT-1.
    QCOMPARE(column(costListSql({}), "ML1"), (QStringList{"800.1", "4000"}));
    QCOMPARE(column(costListSql({}), "CBTotal"), (QStringList{"0", "1000"}));
    QCOMPARE(column(costListSql({.billId = "T-1"}), "CBDesp"), QStringList{"画面两次"});
}

// The statement's balance at the end of a period spanning everything is what
// the collection list shows owed for the client, to the cent.
void TestCollections::statementAgreesWithTheList()
{
    TempApp app;
    const int client = addClient("远航广告");
    // Before the period: HT-1 charges 1200.30 and a receipt of 600.10 pays part of it, so 600.20
    // (60020 cents) is carried in.
    addContract("HT-1", 1200.30, client, kDay.addDays(-60));
    addContract("HT-2", 0.1, client, kDay);
    addContract("HT-3", 0.2, client, kDay.addDays(5));
    // HT-4 belongs to another client and appears nowhere in this statement.
    addContract("HT-4", 999, -1, kDay);  // another client's
    post("HT-1", 600.10, -1, kDay.addDays(-30));
    post("HT-1", 0.1, -1, kDay.addDays(2));
    post("HT-3", 0.2, -1, kDay.addDays(6));
    post("HT-4", 999, -1, kDay);

    const std::optional<Statement> s = clientStatement(client, kDay, kDay.addDays(10));
    QVERIFY(s);
    QCOMPARE(s->clientName, QStringLiteral("远航广告"));
    QCOMPARE(money::cents(s->carried), 60020);
    QStringList rows;
    for (const StatementRow& r : s->rows)
        rows << QStringLiteral("%1 %2 %3").arg(r.billId, r.receiptId.isEmpty() ? "C" : "R", QString::number(r.balance, 'f', 2));
    // Running balance: +0.10 for HT-2 gives 600.30, the 0.10 receipt on HT-1 gives 600.20, +0.20
    // for HT-3 gives 600.40, and the 0.20 receipt gives 600.20. A row with no receipt number is a
    // charge.
    QCOMPARE(rows, (QStringList{"HT-2 C 600.30", "HT-1 R 600.20", "HT-3 C 600.40", "HT-3 R 600.20"}));
    QCOMPARE(money::cents(s->charged), 30);
    QCOMPARE(money::cents(s->received), 30);
    QCOMPARE(money::cents(s->owed), 60020);

    // Over a period spanning every date nothing is carried in, and the closing balance must equal
    // the sum of the list's NeedRcv for the client, in cents.
    const std::optional<Statement> whole = clientStatement(client, QDate(2000, 1, 1), QDate(2100, 1, 1));
    qint64 listOwed = 0;
    for (const QString& v : column(trackListSql({.client = "远航", .finStu = 2}), "NeedRcv"))
        listOwed += money::cents(v.toDouble());
    QCOMPARE(money::cents(whole->owed), listOwed);
    QCOMPARE(money::cents(whole->carried), 0);
}

void TestCollections::pictureChangesDue()
{
    using namespace picturechanges;
    TempApp app;
    // The horizon is the day plus these days, here 22 March.
    GChgHintDays = 7;
    const QDate today = kDay;
    addContract("HT-1", 1, addClient("远航广告", "YH01"));
    addContract("HT-2", 1);
    addContract("HT-3", 1);
    auto change = [](const QString& contract, const QDate& on, int done, const QString& content) {
        PictureChange c{-1, contract, QDateTime(kDay, QTime(9, 0)), content, QDateTime(on, QTime(10, 0)), done};
        QVERIFY(saveChange(c));
    };
    change("HT-1", today.addDays(-1), 0, "昨天");
    change("HT-1", today.addDays(5), 0, "五天后");
    change("HT-1", today.addDays(1), 1, "已换");
    change("HT-2", today.addDays(10), 0, "十天后");
    // HT-3's only change is done. HT-2's is due after the horizon.
    change("HT-3", today.addDays(-2), 1, "全部已换");
    const QDate h = changeHorizon(today);
    QCOMPARE(h, today.addDays(7));
    // One row per contract. Only HT-1's row shows a content, its change five days ahead.
    QCOMPARE(column(changeListSql({}, h), "ChgContent"), (QStringList{"", "", "五天后"}));
    QCOMPARE(column(changeListSql({.dueOnly = true}, h), "BillID"), QStringList{"HT-1"});
    // The client filter also matches the client's code, regardless of case: "yh0" finds YH01.
    QCOMPARE(column(changeListSql({.client = "yh0"}, h), "BillID"), QStringList{"HT-1"});  // the client's code
    QCOMPARE(column(changeListSql({.client = "远航"}, h), "BillID"), QStringList{"HT-1"});
    // A contract's changes are listed newest first.
    QCOMPARE(column(changesOfContractSql("HT-1"), "ChgContent"), (QStringList{"五天后", "已换", "昨天"}));
    // A change on the horizon's day is not yet due; the day before it is.
    QCOMPARE(column(changeListSql({.dueOnly = true}, today.addDays(10)), "BillID"), (QStringList{"HT-1"}));
    QCOMPARE(column(changeListSql({.dueOnly = true}, today.addDays(11)), "BillID"), (QStringList{"HT-2", "HT-1"}));
}

QTEST_GUILESS_MAIN(TestCollections)
#include "tst_collections.moc"
