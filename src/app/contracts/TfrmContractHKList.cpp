/*
 * Lists receipts across contracts. declare hands ListWindow three filters, the columns, a query
 * built from filter() on each read, and the commands. 查看合同 finds the contract by the current row's
 * 合同号 and rereads the list when the editor reports a write. 查看回款, also on double-click, opens the
 * view-only receipt dialog. Both windows are reached through std::function members so that tests
 * can replace them.
 */
#include "contracts/TfrmContractHKList.h"

#include "common/Choosers.h"
#include "common/Dialogs.h"
#include "contracts/TfrmContractHKEdit.h"
#include "storage/contracts/ContractRecords.h"

// The defaults are the real contract editor and the view-only receipt dialog.
TfrmContractHKList::TfrmContractHKList(QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
    , contractEditor(EditContractWritten)
    , receiptView(ViewContractReceipt)
{
    setWindowTitle(QStringLiteral("合同回款历程"));
    declare({
        .filters = {
            ListFilter::dates(QStringLiteral("回款时间"), &received, 30),
            ListFilter::text(QStringLiteral("合同号"), &contractBox),
            ListFilter::text(QStringLiteral("客户名称"), &clientBox),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("BillID", "回款单号", 120).footerText("合计"),
            GridColumn("MainBillID", "合同号", 110).footerCount("0条"),
            GridColumn("ClientName", "客户名称", 160),
            GridColumn("BillType", "业务类型", 70).pick(contracts::kReceiptTypeTexts),
            GridColumn("OcrTime", "回款日期", 80).format("yyyy-MM-dd"),
            GridColumn("HKTotal", "回款金额", 90).format("0.00").right().footerSum("0.00"),
            GridColumn("Desp", "备注", 160),
        },
        .query = [this] { return collections::receiptListSql(filter()); },
        .commands = {
            ListCommand::exportSheet(QStringLiteral("发送E&xcel")),
            ListCommand::print(QStringLiteral("打印(&P)")),
            ListCommand::other(QStringLiteral("查看合同"), [this] { viewContract(); }),
            ListCommand::other(QStringLiteral("查看回款"), [this] { viewReceipt(); }).doubleClick(),
            ListCommand::exit(),
        },
    });
    resize(900, 520);
}

// Called on each read. The dates apply only while the range is switched on, and the text boxes
// pass exactly as typed, empty included.
collections::ReceiptFilter TfrmContractHKList::filter() const
{
    collections::ReceiptFilter f;
    f.byDate = received.on();
    f.start = received.from();
    f.end = received.to();
    f.contract = contractBox->text();
    f.client = clientBox->text();
    return f;
}

void TfrmContractHKList::viewContract()
{
    // A negative key means no current row.
    if (currentKey() < 0) return;
    collections::ContractMoney c;
    // The contract is found by its number in the MainBillID column rather than by an ID. Anything
    // but Found warns with kContractGone.
    if (collections::loadContractMoney(grid->value(QStringLiteral("MainBillID")).toString(), c) != LoadResult::Found) {
        dialogs().warning(collections::kContractGone);
        return;
    }
    // The editor returns the ID of the contract written, or -1, and the list is reread only after
    // a write.
    if (contractEditor(c.id, -1, QString()) >= 0) reread();
}

void TfrmContractHKList::viewReceipt()
{
    // Nothing opens without a current row.
    if (currentKey() >= 0) receiptView(currentKey());
}

// False when ShowChild yields no window.
bool ShowContractReceiptList() { return windows::ShowChild<TfrmContractHKList>() != nullptr; }
