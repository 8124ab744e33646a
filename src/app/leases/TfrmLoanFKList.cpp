/*
 * Lists the payments recorded under the leases, filtered by payment date, lease number and
 * provider; the grid's query is built from filter() each time the list is read. Its two view
 * commands open the lease editor and the payment dialog for the current row. The payment dialog is
 * given an empty lease number, so it opens without 保存. Neither command reads the list again
 * afterwards.
 */
#include "leases/TfrmLoanFKList.h"

#include "leases/TfrmLoanEdit.h"
#include "leases/TfrmLoanFKEdit.h"

#include <QLineEdit>

TfrmLoanFKList::TfrmLoanFKList(QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
{
    setWindowTitle(QStringLiteral("租赁付款历程"));
    declare({
        .filters = {
            ListFilter::dates(QStringLiteral("付款时间"), &paid, 90),
            ListFilter::text(QStringLiteral("合同号"), &billBox),
            ListFilter::text(QStringLiteral("供应商名称"), &clientBox),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("BillID", "付款单号", 110).footerText("合计"),
            GridColumn("MainBillID", "合同号", 110).footerCount("0条"),
            GridColumn("ClientName", "供应商名称", 160),
            GridColumn("BillType", "业务类型", 80).pick({QStringLiteral("首次收款"), QStringLiteral("应收回款")}),
            GridColumn("OcrTime", "付款日期", 80).format("yyyy-MM-dd"),
            GridColumn("HKTotal", "付款金额", 90).format("0.00").right().footerSum("0.00"),
            GridColumn("Desp", "备注", 200),
        },
        .query = [this] { return leases::paymentListSql(filter()); },
        .commands = {
            ListCommand::exportSheet(QStringLiteral("发送E&xcel")),
            ListCommand::print(QStringLiteral("打印(&P)")),
            ListCommand::other(QStringLiteral("查看合同"), [this] { viewLease(); }),
            ListCommand::other(QStringLiteral("查看付款"), [this] { viewPayment(); }).doubleClick(),
            ListCommand::exit(),
        },
    });
    resize(900, 520);
}

// Builds the query filter from the date range and both text boxes; empty text boxes are passed on
// as empty strings.
leases::PaymentListFilter TfrmLoanFKList::filter() const
{
    leases::PaymentListFilter f;
    f.byDate = paid.on();
    f.start = paid.from();
    f.end = paid.to();
    f.leaseBillId = billBox->text();
    f.provider = clientBox->text();
    return f;
}

void TfrmLoanFKList::viewLease()
{
    if (currentKey() < 0) return;
    // The row stores the lease's number, not its ID, so the ID is looked up first; when the lookup
    // gives none, nothing opens.
    if (const std::optional<int> lease = leases::leaseIdOf(grid->value(QStringLiteral("MainBillID")).toString()))
        EditLoan(*lease);
}

void TfrmLoanFKList::viewPayment()
{
    // The empty lease number hides 保存, so the payment can only be looked at here.
    if (currentKey() >= 0) EditLoanPayment(currentKey(), QString());
}

bool ShowLoanPayList() { return windows::ShowChild<TfrmLoanFKList>() != nullptr; }
