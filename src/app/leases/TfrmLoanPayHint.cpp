/*
 * Shows each lease with its rent, amount paid, amount still to pay and next instalment, and below
 * it the payments of the current lease. showPayments runs after every read and whenever the
 * current row changes, so the lower grid always belongs to the selected lease. Adding or changing
 * a payment goes through editPaymentDialog, which starts as EditLoanPayment. Afterwards readBackTo
 * reads the leases again and returns to the same lease, so 已付 and 待付 are up to date and, through
 * the after-read step, so are its payments. Deleting a payment calls the store directly. Deleting
 * a lease uses the shared deleteLeaseAsked and then reads the list again.
 */
#include "leases/TfrmLoanPayHint.h"

#include "common/Dialogs.h"
#include "core/Globals.h"
#include "leases/TfrmLoanEdit.h"
#include "leases/TfrmLoanFKEdit.h"
#include "leases/TfrmLoanList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The order matters: index 0 and 1 are the FinStu values used by both the pick list and the 执行状态
// combo, which gets 全部 as index 2.
const QStringList kFinStuTexts{QStringLiteral("执行中"), QStringLiteral("已完成")};
const QStringList kPaymentTypes{QStringLiteral("首次收款"), QStringLiteral("应收回款")};
}  // namespace

TfrmLoanPayHint::TfrmLoanPayHint(bool payNow, QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
    , editPaymentDialog(EditLoanPayment)
{
    setWindowTitle(QStringLiteral("付款提醒与登记"));
    auto* layout = new QVBoxLayout(this);
    declare({
        .filters = {
            ListFilter::dates(QStringLiteral("登记时间"), &registered, 90),
            ListFilter::text(QStringLiteral("业务号"), &billBox),
            ListFilter::text(QStringLiteral("供应商"), &clientBox),
            ListFilter::combo(QStringLiteral("执行状态"), &financeStateBox, kFinStuTexts + QStringList{QStringLiteral("全部")}),
            ListFilter::check(QStringLiteral("需要马上付款"), &payNowOnly, payNow),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("BillID", "业务号", 110).footerText("合计"),
            GridColumn("RecDate", "登记日期", 80).format("yyyy-MM-dd"),
            GridColumn("ProvName", "供应商", 150).footerCount("0条"),
            GridColumn("LoanStart", "租赁日期|开始", 80).format("yyyy-MM-dd"),
            GridColumn("LoanEnd", "租赁日期|截止", 80).format("yyyy-MM-dd"),
            GridColumn("Total", "租金", 80).format("0.00").right().footerSum("0.00"),
            GridColumn("HasRcv", "已付", 80).format("0.00").right().footerSum("0.00"),
            GridColumn("NeedPay", "待付", 80).format("0.00").right().footerSum("0.00"),
            GridColumn("ZFDate", "即将支付|支付日期", 80).format("yyyy-MM-dd"),
            GridColumn("ZFTotal", "即将支付|支付金额", 80).format("0.00").right(),
            GridColumn("ZFDesp", "即将支付|支付说明", 80),
            GridColumn("FinStu", "完成状态", 70).pick(kFinStuTexts),
            GridColumn("JBRName", "经办人", 70),
            GridColumn("Desp", "备注", 120),
        },
        .query = [this] { return leases::payHintSql(filter()); },
        .commands = {
            ListCommand::other(QStringLiteral("查看/修改(&E)"), [this] {
                // EditLoan is true only when the user saved, so a lease that was only looked at
                // causes no new read.
                if (currentKey() >= 0 && EditLoan(currentKey())) reread();
            }).into(&editButton).doubleClick(),
            ListCommand::other(QStringLiteral("删除(&D)"), [this] { deleteLease(); }).into(&deleteButton),
            ListCommand::other(QStringLiteral("新增付款"), [this] { addPayment(); }).into(&addPaymentButton),
            ListCommand::other(QStringLiteral("修改付款"), [this] { editPayment(); }).into(&editPaymentButton),
            ListCommand::other(QStringLiteral("删除付款"), [this] { deletePayment(); }).into(&deletePaymentButton),
            ListCommand::exportSheet(),
            ListCommand::exit(),
        },
        .afterRead = [this] { showPayments(); },
        .into = layout,
    });
    grid->setSortable(false);
    grid->view()->setToolTip(QStringLiteral("鼠标双击编辑客户资料"));

    paymentsBox = new QGroupBox(this);
    auto* inner = new QVBoxLayout(paymentsBox);
    paymentsGrid = new ListGrid(paymentsBox);
    paymentsGrid->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("BillID", "付款单号", 110).footerText("合计"),
        GridColumn("BillType", "业务类型", 80).pick(kPaymentTypes),
        GridColumn("OcrTime", "付款日期", 80).format("yyyy-MM-dd"),
        GridColumn("HKTotal", "付款金额", 90).format("0.00").right().footerSum("0.00"),
        GridColumn("Desp", "备注", 200),
    });
    inner->addWidget(paymentsGrid);
    // Places the payments group just before the last item that the declare step put into this
    // layout.
    layout->insertWidget(layout->count() - 1, paymentsBox);
    connect(grid, &ListGrid::currentRecordChanged, this, &TfrmLoanPayHint::showPayments);
    // Activating a payment row opens it in the payment dialog, in the same way as 修改付款.
    connect(paymentsGrid, &ListGrid::recordActivated, this, &TfrmLoanPayHint::editPayment);
    resize(1000, 620);
}

leases::LeaseListFilter TfrmLoanPayHint::filter() const
{
    leases::LeaseListFilter f;
    f.byDate = registered.on();
    f.start = registered.from();
    f.end = registered.to();
    f.billId = billBox->text();
    f.provider = clientBox->text();
    // Combo index 0 or 1 filters on that FinStu; index 2 (全部) gives -1.
    f.finStu = financeStateBox->currentIndex() < 2 ? financeStateBox->currentIndex() : -1;
    f.payNow = payNowOnly->isChecked();
    f.payDays = GFKHintDays;
    f.endDays = GDQHintDays;
    return f;
}

void TfrmLoanPayHint::showPayments()
{
    // With no current row the number is empty, the caption shows empty brackets and the payments
    // grid is closed.
    const QString billId = currentKey() >= 0 ? grid->value(QStringLiteral("BillID")).toString() : QString();
    paymentsBox->setTitle(QStringLiteral("合同 [%1 ]的付款记录！").arg(billId));
    if (billId.isEmpty()) paymentsGrid->close();
    else paymentsGrid->open(leases::leasePaymentsSql(billId));
}

void TfrmLoanPayHint::readBackTo(int leaseId) { read(leaseId); }

void TfrmLoanPayHint::addPayment()
{
    if (currentKey() < 0) {
        dialogs().warning(QStringLiteral("请首先选择付款的合同"));
        return;
    }
    // The lease ID is kept before the dialog runs; the list is read back whether the dialog saved
    // or was cancelled, because its result is ignored.
    const int lease = currentKey();
    editPaymentDialog(-1, grid->value(QStringLiteral("BillID")).toString());
    readBackTo(lease);
}

void TfrmLoanPayHint::editPayment()
{
    // Both a current lease and a current payment are needed; either one missing makes the command
    // do nothing.
    const int payment = paymentsGrid->currentId(QStringLiteral("ID"));
    if (currentKey() < 0 || payment < 0) return;
    const int lease = currentKey();
    editPaymentDialog(payment, grid->value(QStringLiteral("BillID")).toString());
    readBackTo(lease);
}

void TfrmLoanPayHint::deletePayment()
{
    const int payment = paymentsGrid->currentId(QStringLiteral("ID"));
    if (currentKey() < 0 || payment < 0) return;
    if (!dialogs().confirm(QStringLiteral("您确认删除选定合同付款记录吗？"))) return;
    QString error;
    if (!leases::deletePayment(payment, &error)) {
        // The store's error text is added on a new line only when it isn't empty.
        dialogs().warning(QStringLiteral("删除付款记录失败！") + (error.isEmpty() ? QString() : QLatin1Char('\n') + error));
        return;
    }
    // Reads again so the lease's 已付 and 待付 reflect the deleted payment, staying on the same lease.
    readBackTo(currentKey());
}

void TfrmLoanPayHint::deleteLease()
{
    const int record = grid->currentRecord();
    if (record < 0) return;
    // Unlike the lease list, this window reads everything again after a deletion, which also
    // clears the payments grid through the after-read step.
    if (deleteLeaseAsked(currentKey(), grid->value(QStringLiteral("FinStu")).toInt())) reread();
}

bool ShowLoanPayHint(bool payNow)
{
    // payNow always makes a new window with 需要马上付款 ticked; otherwise an open reminder is reused.
    if (payNow) return windows::ShowNewChild<TfrmLoanPayHint>(true) != nullptr;
    return windows::ShowChild<TfrmLoanPayHint>(false) != nullptr;
}
