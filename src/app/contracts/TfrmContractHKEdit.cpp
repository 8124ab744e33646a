/*
 * Edits one contract receipt in a form dialog. ReadyData either loads an existing receipt or
 * builds a new one from its contract, with a provisional number. SaveData hands the form's values
 * to saveReceipt, and onSaveClicked then passes the contract's ID to confirmPlan before closing.
 * r_ is the state every step shares: the form fills from it and reads back into a copy of it.
 * Printing reads the receipt back from storage by r_.id, so a receipt must be saved before it
 * prints.
 */
#include "contracts/TfrmContractHKEdit.h"

#include "common/AmountEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/TfrmPreviewDoc.h"
#include "contracts/CollectionPrint.h"
#include "contracts/TfrmContractSKEnt.h"
#include "core/Pub.h"
#include "storage/NumberSeries.h"
#include "storage/contracts/ContractRecords.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using collections::Receipt;

// The form's fields, laid out in two columns by the constructor. 金额大写 is bound to no receipt
// member and only shows text; 回款单号 and 客户名称 cannot be typed in.
form::Fields<Receipt> receiptFields()
{
    using namespace form;
    return {
        text("回款单号", &Receipt::billId).noTyping(),
        date("回款日期", &Receipt::ocrTime, false).format(QStringLiteral("yyyy-MM-dd HH:mm")),
        text("客户名称", &Receipt::clientName).noTyping().wide(3).newRow(),
        amount("回款金额", &Receipt::amount).after(QStringLiteral("元")).newRow(),
        shown<Receipt>("金额大写"),
        text("工程情况", &Receipt::projectStu, 100).wide(3).newRow(),
        text("备    注", &Receipt::desp, 100).wide(3).newRow(),
    };
}
}  // namespace

// The amount is formatted with two decimals before conversion, so 1005 goes in as "1005.00". A
// NumberConversionError leaves the capitals empty instead of escaping from the slot that calls
// this.
QString receiptCapitals(double amount)
{
    try {
        return MoneyToCapital(QString::number(amount, 'f', 2));
    } catch (const NumberConversionError&) {
        return QString();
    }
}

// confirmPlan defaults to the plan dialog, and whatever replaces it runs after each successful
// save. viewOnly only hides 保存 here.
TfrmContractHKEdit::TfrmContractHKEdit(int receiptId, const QString& contractBillId, bool viewOnly, QWidget* parent)
    : EditorDialog(parent)
    , confirmPlan([](int contractId) { EditContractPlan(contractId); })
    , receiptId_(receiptId)
    , contractBillId_(contractBillId)
{
    setWindowTitle(QStringLiteral("新增/修改合同回款记录"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<Receipt>(this, receiptFields(), 2);
    layout->addWidget(inputs);
    // The boxes are looked up by their labels, so these strings must match receiptFields exactly.
    billBox = inputs->box<QLineEdit>(QStringLiteral("回款单号"));
    amountInWordsBox = inputs->box<QLineEdit>(QStringLiteral("金额大写"));
    totalBox = inputs->box<AmountEdit>(QStringLiteral("回款金额"));
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    printButton = new QPushButton(QStringLiteral("打印(&P)"), this);
    editorparts::buttonRow(layout, {saveButton, cancelButton, printButton});
    saveButton->setVisible(!viewOnly);
    // Every text change of the amount recomputes 金额大写.
    connect(totalBox, &QLineEdit::textChanged, this, &TfrmContractHKEdit::showCapitals);
    connect(saveButton, &QPushButton::clicked, this, &TfrmContractHKEdit::onSaveClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(printButton, &QPushButton::clicked, this, &TfrmContractHKEdit::onPrintClicked);
    setMinimumWidth(480);
    EnterToNextControl::install(this);
}

bool TfrmContractHKEdit::ReadyData()
{
    // A non-negative ID means an existing receipt, which keeps its stored contract;
    // contractBillId_ is not used on this path.
    if (receiptId_ >= 0) {
        switch (collections::loadReceipt(receiptId_, r_)) {
        // A read error or a deleted receipt returns false before the form is filled.
        case LoadResult::Failed: dialogs().warning(QStringLiteral("读取数据库发生错误")); return false;
        case LoadResult::NotFound: dialogs().warning(QStringLiteral("该回款记录已被删除！")); return false;
        case LoadResult::Found: break;
        }
        inputs->fill(r_);
        showCapitals();
        return true;
    }
    // A new receipt starts from a default Receipt tied to contractBillId_ and timed now.
    r_ = Receipt();
    r_.contractBillId = contractBillId_;
    r_.ocrTime = QDateTime::currentDateTime();
    collections::ContractMoney c;
    // Only Failed stops here. NotFound leaves c default-constructed, so the client ID and name
    // come from a default ContractMoney.
    if (collections::loadContractMoney(contractBillId_, c) == LoadResult::Failed) {
        dialogs().warning(QStringLiteral("读取数据库发生错误"));
        return false;
    }
    r_.clientId = c.clientId;
    r_.clientName = c.clientName;
    // The number shown is the next of the day; saving draws it again under
    // the series' lock, so another clerk's receipt meanwhile cannot share it.
    r_.billId = contracts::nextReceiptNumber();
    // An empty number warns, but the dialog still opens.
    if (r_.billId.isEmpty()) dialogs().warning(numbering::kNumberReadError);
    inputs->fill(r_);
    showCapitals();
    return true;
}

void TfrmContractHKEdit::showCapitals() { amountInWordsBox->setText(receiptCapitals(totalBox->value())); }

bool TfrmContractHKEdit::SaveData()
{
    // The copy keeps r_ as loaded when the save is refused. Only the Saved outcome takes the copy,
    // as saveReceipt left it, into r_ and refills the form.
    Receipt r = r_;
    inputs->read(r);
    const collections::ReceiptResult result = collections::saveReceipt(r);
    switch (result.outcome) {
    case collections::ReceiptOutcome::Saved:
        r_ = r;
        inputs->fill(r_);
        return true;
    // Amount problems move the focus back to the amount box for correcting. Gone and Failed only
    // warn.
    case collections::ReceiptOutcome::NoAmount:
    case collections::ReceiptOutcome::OverLimit:
        dialogs().warning(result.message);
        totalBox->setFocus();
        return false;
    case collections::ReceiptOutcome::Gone:
    case collections::ReceiptOutcome::Failed:
        dialogs().warning(result.message);
        return false;
    }
    // Reached only for an outcome outside the listed cases.
    return false;
}

void TfrmContractHKEdit::onSaveClicked()
{
    if (!SaveData()) return;
    collections::ContractMoney c;
    // confirmPlan runs only when the contract is found and confirmPlan is set. The dialog is
    // accepted in either case, because the receipt is already written.
    if (collections::loadContractMoney(r_.contractBillId, c) == LoadResult::Found && confirmPlan) confirmPlan(c.id);
    accept();
}

std::optional<ReceiptPrintout> TfrmContractHKEdit::printout() const
{
    // The receipt as stored: what the client is handed is what the books hold.
    ReceiptPrintout p;
    collections::ContractMoney c;
    // The printout uses the stored receipt, not the form. A missing receipt or a contract read
    // error gives nullopt. A contract that is merely not found still prints, with default content
    // and salesman.
    if (collections::loadReceipt(r_.id, p.receipt) != LoadResult::Found
        || collections::loadContractMoney(p.receipt.contractBillId, c) == LoadResult::Failed) {
        dialogs().warning(QStringLiteral("读取数据库发生错误"));
        return std::nullopt;
    }
    p.capitals = receiptCapitals(p.receipt.amount);
    p.pubContent = c.pubContent;
    p.salerName = c.salerName;
    // Missing company settings fall back to a default ParaSettings.
    p.company = readParaSettings().value_or(ParaSettings());
    return p;
}

void TfrmContractHKEdit::onPrintClicked()
{
    // A negative ID means the receipt has never been saved, so there is nothing stored to print.
    if (r_.id < 0) {
        dialogs().warning(QStringLiteral("打印之前，请首先保存当前单据！"));
        return;
    }
    const std::optional<ReceiptPrintout> p = printout();
    if (!p) return;
    // The unique_ptr keeps the document alive until PreviewDocument returns.
    const std::unique_ptr<QTextDocument> document = receiptDocument(*p);
    PreviewDocument(document.get());
}

bool EditContractReceipt(int receiptId, const QString& contractBillId)
{
    return windows::RunDialog<TfrmContractHKEdit>(receiptId, contractBillId);
}

// An existing receipt keeps its own contract, so no contract number is needed; the third argument
// opens it view-only.
void ViewContractReceipt(int receiptId) { windows::RunDialog<TfrmContractHKEdit>(receiptId, QString(), true); }
