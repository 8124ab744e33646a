// Payments to providers: the payment dialog's checks and its question about
// the next instalment, the reminder's payments and its delete, the history.
#include "common/AmountEdit.h"
#include "common/ListGrid.h"
#include "core/Globals.h"
#include "leases/TfrmLoanFKEdit.h"
#include "leases/TfrmLoanFKList.h"
#include "leases/TfrmLoanPayHint.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

using namespace leases;

namespace {
// A lease of 10000.00 on one position with three unpaid instalments entered
// out of date order.
Lease addLease(const QString& billId)
{
    // Builds a lease worth 10000 on one position. It gets a fresh provider, employee and position
    // row each time it is called, so the tests below add two leases side by side.
    Lease l;
    l.billId = billId;
    l.recDate = QDateTime::currentDateTime();
    l.provId = insert("INSERT INTO TProvider (ClientName) VALUES ('房东甲') RETURNING ID");
    l.jbrId = insert("INSERT INTO TEmployee (Name) VALUES ('张三') RETURNING ID");
    l.start = QDateTime(QDate::currentDate(), QTime(0, 0));
    l.end = l.start.addDays(90);
    LeaseLine line;
    line.positionId = insert("INSERT INTO TGGP (GGPCode, UseStu) VALUES (?, 1) RETURNING ID", {billId});
    line.code = billId;
    line.price = 10000;
    line.qty = 1;
    line.total = 10000;
    l.lines << line;
    l.needTotal = l.total = 10000;
    const QDate today = QDate::currentDate();
    // The instalments add up to the lease total of 10000 (3000 + 4000 + 3000). They are listed
    // with the 60-day one first, so a test can show that payment marks the earliest due date
    // rather than the first row stored.
    l.schedule << Instalment{-1, -1, {}, "第三期", QDateTime(today.addDays(60), QTime(0, 0)), 3000, 0}
               << Instalment{-1, -1, {}, "第一期", QDateTime(today.addDays(3), QTime(0, 0)), 4000, 0}
               << Instalment{-1, -1, {}, "第二期", QDateTime(today.addDays(30), QTime(0, 0)), 3000, 0};
    // A failed save stops the whole run, because every test built on this lease would be
    // meaningless.
    if (saveLease(l).outcome != SaveOutcome::Saved) qFatal("lease");
    return l;
}

// Runs the payment dialog as 保存 does, answering the instalment question.
bool pay(int paymentId, const QString& lease, double amount, ScriptedDialogs& dialogs, bool markPaid = false)
{
    // paymentId -1 opens a new payment; an existing ID reopens that one.
    TfrmLoanFKEdit d(paymentId, lease);
    if (!d.ReadyData()) return false;
    d.totalBox->setValue(amount);
    // The answer is queued before 保存 because the instalment question is asked inside
    // onSaveClicked.
    dialogs.confirms.enqueue(markPaid);
    d.onSaveClicked();
    // A refused save never asks the question, so the unused answer is dropped here; otherwise it
    // would answer the next confirm in the test.
    if (d.payment().id < 0) dialogs.confirms.clear();  // refused: nobody was asked
    // A saved payment has been given a database ID, so id >= 0 means the save went through.
    return d.payment().id >= 0;
}

// Lists the descriptions of the instalments marked paid, ordered by due date and joined with
// commas.
QString paidRows() { return joined("SELECT ZFDesp FROM TLoanDetailZF WHERE DealStu=1 ORDER BY ZFDate", ","); }
}  // namespace

class TestLeasePayments : public QObject {
    Q_OBJECT
private slots:
    void paymentDialog();
    void reminderPaysAndDeletes();
    void historyViewsOnly();
};

void TestLeasePayments::paymentDialog()
{
    TempApp app;
    ScriptedDialogsGuard dialogs;
    addLease("L1");
    // An amount of zero is refused with a message, and nothing is written.
    QVERIFY(!pay(-1, "L1", 0, *dialogs));
    QCOMPARE(dialogs->messages(), QStringList{"请输入付款仅额！"});
    QVERIFY(pay(-1, "L1", 4000, *dialogs, true));
    QCOMPARE(paidRows(), "第一期");  // the earliest unpaid by date
    // After 4000 is paid, 6000 is still owed, so 6000.01 is one cent too much; the refusal quotes
    // the 6000.00 limit.
    QVERIFY(!pay(-1, "L1", 6000.01, *dialogs));
    QCOMPARE(dialogs->messages().last(), "您输入的付款金额大于应付挂帐金额:6000.00！");
    // Paying exactly the remaining 6000 brings the total to 10000 and settles the lease (FinStu
    // 1). The answer 否 leaves 第二期 unmarked, so paidRows does not change.
    QVERIFY(pay(-1, "L1", 6000, *dialogs, false));
    QCOMPARE(DM().GetDataBySQL("SELECT FinStu FROM TLoan"), "1");
    QCOMPARE(paidRows(), "第一期");

    // A dialog left open after 否 saves the same payment again, not a second one.
    TfrmLoanFKEdit d(-1, "L1");
    QVERIFY(d.ReadyData());
    // The dialog has already read its data; deleting the 6000 payment afterwards takes the lease
    // back below its total.
    QVERIFY(DM().execute("DELETE FROM TLoanFK WHERE HKTotal=6000"));
    d.totalBox->setValue(1000);
    dialogs->confirms.enqueue(false);
    d.onSaveClicked();
    d.totalBox->setValue(1500);
    dialogs->confirms.enqueue(false);
    d.onSaveClicked();
    // Two rows are the first 4000 payment and this dialog's payment. A second insert on the second
    // save would make three.
    QCOMPARE(count("SELECT COUNT(*) FROM TLoanFK"), 2);
    // The sum 4000 + 1500 = 5500 shows that the second save replaced the 1000 rather than adding
    // to it.
    QCOMPARE(DM().GetDataBySQL("SELECT SUM(HKTotal) FROM TLoanFK").toDouble(), 5500.0);
    QCOMPARE(DM().GetDataBySQL("SELECT FinStu FROM TLoan"), "0");
}

void TestLeasePayments::reminderPaysAndDeletes()
{
    TempApp app;
    ScriptedDialogsGuard dialogs;
    addLease("L1");
    const Lease other = addLease("L2");
    // GFKHintDays is set before the reminder is built, so the reminder reads the 40-day value.
    GFKHintDays = 40;
    TfrmLoanPayHint hint(true);
    // The reminder's edit hook is replaced so that addPayment runs the scripted dialog. It pays
    // 4000 and marks the instalment instead of showing a modal window.
    hint.editPaymentDialog = [&](int id, const QString& lease) { return pay(id, lease, 4000, *dialogs, true); };
    QVERIFY(hint.ReadyData());
    QCOMPARE(hint.grid->recordCount(), 2);  // both owe an instalment in three days
    QVERIFY(hint.grid->locate("BillID", "L1"));
    hint.addPayment();
    // After the payment the grid stays on L1. It shows 4000 received, 10000 - 4000 = 6000 still
    // due, and 第二期 as the next instalment because 第一期 was marked.
    QCOMPARE(hint.grid->value("BillID").toString(), "L1");
    QCOMPARE(hint.grid->value("HasRcv").toDouble(), 4000.0);
    QCOMPARE(hint.grid->value("NeedPay").toDouble(), 6000.0);
    QCOMPARE(hint.grid->value("ZFDesp").toString(), "第二期");
    // The lower grid lists only the current lease's payments, and the group box title names that
    // lease.
    QCOMPARE(hint.paymentsGrid->recordCount(), 1);
    QCOMPARE(hint.paymentsBox->title(), "合同 [L1 ]的付款记录！");
    // The lease count stays at 2 with the due-now filter turned off.
    hint.payNowOnly->setChecked(false);
    QVERIFY(hint.read());
    QCOMPARE(hint.grid->recordCount(), 2);

    // Settled, then reopened when a payment goes.
    QVERIFY(DM().execute("UPDATE TLoanFK SET HKTotal=10000"));
    QVERIFY(DM().execute("UPDATE TLoan SET FinStu=1 WHERE BillID='L1'"));
    hint.financeStateBox->setCurrentIndex(2);
    QVERIFY(hint.read());
    QVERIFY(hint.grid->locate("BillID", "L1"));
    // A settled lease cannot be deleted. No confirm is queued, so the refusal comes without any
    // question.
    hint.deleteLease();
    QCOMPARE(dialogs->messages().last(), "已经完成的合同不能删除！");
    dialogs->confirms.enqueue(true);
    // Once confirmed, deleting the payment takes L1 below its total, and the lease is marked
    // unsettled again.
    hint.deletePayment();
    QCOMPARE(DM().GetDataBySQL("SELECT FinStu FROM TLoan WHERE BillID='L1'"), "0");

    // The one delete rule: the lease with everything hanging on it.
    QVERIFY(hint.grid->locate("BillID", "L2"));
    dialogs->confirms.enqueue(true);
    // Deleting L2 also removes its position lines and instalment rows, and leaves only L1 in the
    // grid.
    hint.deleteLease();
    QCOMPARE(hint.grid->recordCount(), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM TLoanDetailGGP WHERE MainID=?", {other.id}), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM TLoanDetailZF WHERE MainID=?", {other.id}), 0);
}

void TestLeasePayments::historyViewsOnly()
{
    TempApp app;
    ScriptedDialogsGuard dialogs;
    addLease("L1");
    // Pays 100 without marking an instalment, which gives the history list exactly one row.
    QVERIFY(pay(-1, "L1", 100, *dialogs));
    TfrmLoanFKList list;
    QVERIFY(list.ReadyData());
    QCOMPARE(list.grid->recordCount(), 1);
    QCOMPARE(list.grid->value("ClientName").toString(), "房东甲");
    // A bill filter containing a quote must still read successfully and simply match nothing.
    list.billBox->setText("L'1");
    QVERIFY(list.read());
    QCOMPARE(list.grid->recordCount(), 0);
    // With one payment on file, the query returns that payment's ID. An empty lease string opens
    // it for viewing only, so 保存 is hidden.
    TfrmLoanFKEdit view(count("SELECT ID FROM TLoanFK"), QString());
    QVERIFY(view.ReadyData());
    QVERIFY(view.saveButton->isHidden());
}

QTEST_MAIN(TestLeasePayments)
#include "tst_leasepayments.moc"
