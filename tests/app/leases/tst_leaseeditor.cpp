// The lease editor: quantities of single and batch rows, totals, the save
// checks in order, copies, and the lease list's delete and renewal.
#include "common/AmountEdit.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorForm.h"
#include "common/ListGrid.h"
#include "core/Money.h"
#include "leases/TfrmLoadEditDetail.h"
#include "leases/TfrmLoanEdit.h"
#include "leases/TfrmLoanList.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QLineEdit>
#include <QTest>

using leases::Lease;
using leases::LeaseLine;

namespace {
// Start of every test period.
const QDate kMarch1(2026, 3, 1);

int addPosition(const QString& code, int unit = 1)
{
    // Positions carry a list price of 300 and a cost price of 200, and are unmarked (SelectStu 0).
    // `unit` sets how the rental time is counted.
    return insert("INSERT INTO TGGP (GGPCode, Address, AreaClass, UseStu, Price, CBPrice, Unit, SelectStu) "
                  "VALUES (?, ?, '成都', 1, 300, 200, ?, 0) RETURNING ID",
                  {code, code + "路口", unit});
}
int addProvider() { return insert("INSERT INTO TProvider (ClientName) VALUES ('房东甲') RETURNING ID"); }
int addEmployee() { return insert("INSERT INTO TEmployee (Name, WorkStu) VALUES ('张三', 1) RETURNING ID"); }

// Gives null when ReadyData fails. copyWithPaidInstalment relies on this when its source is gone.
std::unique_ptr<TfrmLoanEdit> editor(const TfrmLoanEdit::Opening& opening = {})
{
    auto e = std::make_unique<TfrmLoanEdit>(opening);
    if (!e->ReadyData()) return nullptr;
    return e;
}

void setPeriod(TfrmLoanEdit& e, const QDate& start, const QDate& end)
{
    e.pubStartBox->setDate(start);
    e.pubEndBox->setDate(end);
}

LeaseLine lineFor(int positionId, double price)
{
    // A single unit, so the total equals the price.
    LeaseLine l;
    l.positionId = positionId;
    l.code = "P" + QString::number(positionId);
    l.price = price;
    l.qty = 1;
    l.total = price;
    return l;
}

// A new lease ready to save: provider, handler and one row of 300.
std::unique_ptr<TfrmLoanEdit> readyEditor()
{
    auto e = editor();
    form::setChosen(e->clientBox, addProvider(), "房东甲");
    form::setChosen(e->salerBox, addEmployee(), "张三");
    // A row index of -1 adds a row rather than changing one. totalsWithBlankBoxes goes from one
    // row to three this way.
    e->changeLine(-1, lineFor(addPosition("A"), 300));
    return e;
}
}  // namespace

class TestLeaseEditor : public QObject {
    Q_OBJECT
private slots:
    void quantities_data();
    void quantities();
    void totalsWithBlankBoxes();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void scheduleRules();
    void copyWithPaidInstalment();
    void listDeleteAndRenew();
};

void TestLeaseEditor::quantities_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("qty");
    QTest::newRow("15 days by day") << 15 << 0 << 15.0;
    QTest::newRow("15 days by month") << 15 << 1 << 0.5;
    // The expected values equal days / 30 for months and days / 365 for years, to two places. For
    // example, 31 / 30 = 1.033 gives 1.03, 400 / 365 = 1.096 gives 1.1, and 15 / 365 = 0.041 gives
    // 0.04.
    QTest::newRow("31 days by month") << 31 << 1 << 1.03;
    QTest::newRow("45 days by month") << 45 << 1 << 1.5;
    QTest::newRow("400 days by year") << 400 << 2 << 1.1;
    QTest::newRow("15 days by year") << 15 << 2 << 0.04;
}

void TestLeaseEditor::quantities()
{
    QFETCH(int, days);
    QFETCH(int, unit);
    QFETCH(double, qty);
    TempApp app;
    ScriptedDialogsGuard dialogs;
    const int position = addPosition("A", unit);

    // A single row: the cost price.
    TfrmLoadEditDetail row(days, LeaseLine{});
    // A single row is priced at the position's cost price, 200, so its total is 200 × qty.
    row.choosePosition(position);
    QCOMPARE(row.line().qty, qty);
    QCOMPARE(row.line().price, 200.0);
    QCOMPARE(row.line().total, 200.0 * qty);

    // A batch: the same quantity, at the list price.
    auto e = editor();
    // Both ends count, so a 15-day period runs from 1 to 15 March.
    setPeriod(*e, kMarch1, kMarch1.addDays(days - 1));
    // Marks every position, so the batch adds A.
    QVERIFY(DM().execute("UPDATE TGGP SET SelectStu=1"));
    e->addMarkedPositions();
    QCOMPARE(e->lease().lines.size(), 1);
    QCOMPARE(e->lease().lines[0].qty, qty);
    // The batch uses the list price: 31 days by month gives 300 × 1.03 = 309.00.
    QCOMPARE(e->receivableBox->value(), money::roundCents(300.0 * qty));
    e->addMarkedPositions();  // the same position again: refused, rows unchanged
    QCOMPARE(e->lease().lines.size(), 1);
    // The message ends with a carriage return.
    QCOMPARE(dialogs->messages(), QStringList{"您选择的广告位：[A:A路口]已经添加！\r"});
}

void TestLeaseEditor::totalsWithBlankBoxes()
{
    TempApp app;
    ScriptedDialogsGuard dialogs;
    auto e = readyEditor();
    e->changeLine(-1, lineFor(addPosition("B"), 0.1));
    e->changeLine(-1, lineFor(addPosition("C"), 0.2));
    // Receivable stays 300 + 0.1 + 0.2 = 300.30. Blank and space-only boxes count as zero, so
    // 300.30 − 50 = 250.30 and 300.30 + 10.5 = 310.80.
    for (const auto& [other, discount, total] : {std::tuple{"", "", "300.30"}, std::tuple{"  ", "50", "250.30"},
                                                 std::tuple{"10.5", "", "310.80"}}) {
        e->otherCostBox->setText(other);
        e->discountBox->setText(discount);
        e->AutoCalc2();
        QCOMPARE(e->receivableBox->text(), "300.30");
        QCOMPARE(e->totalBox->text(), QString(total));
    }
}

void TestLeaseEditor::saveChecksInOrder_data()
{
    // With 4 every check fails, yet only the provider message appears. This shows the checks stop
    // at the first failure in the order listed.
    QTest::addColumn<int>("broken");  // how many of the checks below fail, from the last
    QTest::addColumn<QString>("message");
    QTest::newRow("no provider") << 4 << "请选择供应商名称！";
    QTest::newRow("no handler") << 3 << "请选择经办人名称！";
    QTest::newRow("end before start") << 2 << "结束时间必须在发布时间之后！";
    QTest::newRow("no position") << 1 << "您需要选择至少一个广告位！";
    QTest::newRow("open end saves") << 0 << "";
}

void TestLeaseEditor::saveChecksInOrder()
{
    QFETCH(int, broken);
    QFETCH(QString, message);
    TempApp app;
    ScriptedDialogsGuard dialogs;
    auto e = readyEditor();
    setPeriod(*e, kMarch1, kMarch1.addDays(-1));  // ends before it starts
    if (broken >= 4) form::setChosen(e->clientBox, 0, "");
    if (broken >= 3) form::setChosen(e->salerBox, 0, "");
    // An unticked end is not compared with the start, so the backwards period passes.
    if (broken < 2) e->pubEndBox->setChecked(false);  // an open end is not compared
    if (broken >= 1) {
        dialogs->confirms.enqueue(true);
        // After the confirmation, the only row is deleted.
        e->onDeleteClicked();
    }
    // Drops the delete confirmation, so only the messages from SaveData are compared.
    dialogs->log.clear();
    // A failed check saves nothing: no lease and no rows are stored.
    QCOMPARE(e->SaveData(), broken == 0);
    QCOMPARE(dialogs->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(count("SELECT COUNT(*) FROM TLoan"), broken == 0 ? 1 : 0);
    QCOMPARE(count("SELECT COUNT(*) FROM TLoanDetailGGP"), broken == 0 ? 1 : 0);
    if (broken == 0) {
        // Opened again with its open end, it saves again.
        auto again = editor({.leaseId = e->lease().id});
        QVERIFY(!again->pubEndBox->isChecked());
        QVERIFY(again->SaveData());
    }
}

void TestLeaseEditor::scheduleRules()
{
    TempApp app;
    ScriptedDialogsGuard dialogs;
    auto e = readyEditor();
    QVERIFY(e->SaveData());
    Lease stored;
    QCOMPARE(leases::loadLease(e->lease().id, stored), LoadResult::Found);
    // One instalment of 300 already matches the lease's total of 300.
    stored.schedule << leases::Instalment{-1, -1, {}, "首期款", QDateTime(kMarch1, QTime(0, 0)), 300, 1};
    QCOMPARE(leases::saveLease(stored).outcome, leases::SaveOutcome::Saved);

    auto again = editor({.leaseId = stored.id});
    again->onAddPaymentClicked();  // nothing left to agree on
    QCOMPARE(dialogs->messages().last(), "各个支付约定的合计已经大于等于实付费用，请仔细检验！");
    // The refused add leaves the schedule at its one instalment.
    QCOMPARE(again->lease().schedule.size(), 1);
}

void TestLeaseEditor::copyWithPaidInstalment()
{
    TempApp app;
    ScriptedDialogsGuard dialogs;
    auto e = readyEditor();
    setPeriod(*e, kMarch1, kMarch1.addDays(59));
    QVERIFY(e->SaveData());
    Lease source = e->lease();
    source.schedule << leases::Instalment{-1, -1, {}, "首期款", QDateTime(kMarch1, QTime(0, 0)), 100, 1};
    QCOMPARE(leases::saveLease(source).outcome, leases::SaveOutcome::Saved);

    // A copy gets a new bill number but keeps the provider and period. Its instalment is copied
    // with dealStu reset to 0, and is saved that way.
    auto copy = editor({.copyFrom = source.billId});
    QVERIFY(copy);
    QVERIFY(copy->billBox->text() != source.billId);
    QCOMPARE(copy->clientBox->text(), "房东甲");
    QCOMPARE(copy->pubEndBox->date(), kMarch1.addDays(59));
    QCOMPARE(copy->lease().schedule.size(), 1);
    QCOMPARE(copy->lease().schedule[0].dealStu, 0);
    QVERIFY(copy->SaveData());
    QCOMPARE(count("SELECT COUNT(*) FROM TLoanDetailZF WHERE DealStu=0 AND BillID=?", {copy->lease().billId}), 1);

    // A source that is gone opens nothing.
    QVERIFY(!editor({.copyFrom = "L-gone"}));
    QCOMPARE(dialogs->messages().last(), "读取被复制的租赁合同发生错误，没有复制！");
}

void TestLeaseEditor::listDeleteAndRenew()
{
    TempApp app;
    ScriptedDialogsGuard dialogs;
    auto e = readyEditor();
    setPeriod(*e, kMarch1, kMarch1.addDays(30));
    QVERIFY(e->SaveData());
    TfrmLoanList list;
    int renewed = -1;
    // Opens the renewal editor on the lease, saves it, and returns the new key, or -1 if it could
    // not open or save.
    list.renewLoan = [&](int id) {
        auto r = editor({.renewId = id});
        if (!r || !r->SaveData()) return -1;
        return renewed = r->lease().id;
    };
    QVERIFY(list.ReadyData());
    list.renewLease();
    Lease next;
    QCOMPARE(leases::loadLease(renewed, next), LoadResult::Found);
    // The old lease ends on 31 March (1 March + 30), so the renewal starts the next day, 1 April.
    QCOMPARE(next.start.date(), kMarch1.addDays(31));
    QCOMPARE(next.lines.size(), 1);
    QCOMPARE(list.grid->recordCount(), 2);
    // The list reads again and moves to the renewed lease.
    QCOMPARE(list.grid->value("ID").toInt(), renewed);

    // Finished: refused; otherwise asked and deleted with its rows.
    QVERIFY(DM().execute("UPDATE TLoan SET FinStu=1 WHERE ID=?", {renewed}));
    // Re-read so the list sees FinStu 1 before deleting.
    QVERIFY(list.reread());
    list.deleteLease();
    QCOMPARE(dialogs->messages().last(), "已经完成的合同不能删除！");
    QVERIFY(DM().execute("UPDATE TLoan SET FinStu=0"));
    QVERIFY(list.reread());
    dialogs->confirms.enqueue(true);
    list.deleteLease();
    QCOMPARE(list.grid->recordCount(), 1);
    // Of the two leases' rows, only the remaining lease's one row is left.
    QCOMPARE(count("SELECT COUNT(*) FROM TLoanDetailGGP"), 1);
}

QTEST_MAIN(TestLeaseEditor)
#include "tst_leaseeditor.moc"
