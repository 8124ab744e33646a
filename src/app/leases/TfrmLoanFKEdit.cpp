/*
 * Edits one payment to a lease's provider. ReadyData must run first: for a new payment it asks the
 * store for a numbered payment under the lease, otherwise it loads the stored one, and in both
 * cases it fills the form from that record. SaveData reads the form into a copy of the record,
 * runs the field checks, ties the copy to the lease number and writes it, keeping the copy only
 * when the write succeeds. onSaveClicked follows a successful save with the question about the
 * lease's next instalment and closes the dialog. EditLoanPayment builds, readies and runs the
 * dialog.
 */
#include "leases/TfrmLoanFKEdit.h"

#include "common/AmountEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "core/Money.h"
#include "storage/NumberSeries.h"
#include "storage/leases/LeaseRecords.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using leases::Payment;

namespace {
// Compared in cents, so an amount whose cents value is 0 fails this check.
bool notZero(const Payment& p) { return money::cents(p.amount) != 0; }

form::Fields<Payment> paymentFields()
{
    using namespace form;
    // Listed in form order; 付款单号 and 供应商 come from the record and can't be typed into.
    return {
        text("付款单号", &Payment::billId).noTyping(),
        date("付款日期", &Payment::ocrTime, false).format("yyyy-MM-dd HH:mm"),
        text("供 应 商", &Payment::clientName).noTyping(),
        amount("付款金额", &Payment::amount).check(notZero, "请输入付款仅额！"),
        text("备    注", &Payment::desp, 100),
    };
}
}  // namespace

TfrmLoanFKEdit::TfrmLoanFKEdit(int paymentId, const QString& leaseBillId, QWidget* parent)
    : EditorDialog(parent)
    , paymentId_(paymentId)
    , leaseBillId_(leaseBillId)
{
    setWindowTitle(QStringLiteral("新增/修改合同付款记录"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<Payment>(this, paymentFields(), 1);
    layout->addWidget(inputs);
    billBox = inputs->box<QLineEdit>("付款单号");
    totalBox = inputs->box<AmountEdit>("付款金额");
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {saveButton, cancelButton});
    // Without a lease the payment is only looked at.
    saveButton->setVisible(!leaseBillId.isEmpty());
    connect(saveButton, &QPushButton::clicked, this, &TfrmLoanFKEdit::onSaveClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
    EnterToNextControl::install(this);
}

bool TfrmLoanFKEdit::ReadyData()
{
    // A negative paymentId_ means a new payment for leaseBillId_.
    if (paymentId_ < 0) {
        payment_ = leases::newPayment(leaseBillId_);
        // A missing number only warns; the dialog still opens with an empty 付款单号.
        if (payment_.billId.isEmpty()) dialogs().warning(numbering::kNumberReadError);
    } else if (leases::loadPayment(paymentId_, payment_) != LoadResult::Found) {
        dialogs().warning(QStringLiteral("读取数据库发生错误"));
        return false;
    }
    inputs->fill(payment_);
    return true;
}

bool TfrmLoanFKEdit::SaveData()
{
    // Works on a copy so that a refused or failed save leaves payment_ as it was; fields the form
    // doesn't show carry over from payment_.
    Payment p = payment_;
    inputs->read(p);
    if (!inputs->check(p)) return false;
    p.mainBillId = leaseBillId_;
    const leases::SaveResult result = leases::savePayment(p);
    if (result.outcome != leases::SaveOutcome::Saved) {
        // Everything after the first line of the message, e.g. "a\nb\nc" gives "b\nc"; a refusal
        // shows the whole message, other failures show the general text and this remainder on a
        // new line, or nothing after it when the remainder is empty.
        const QString reason = result.message.section(QLatin1Char('\n'), 1);
        dialogs().warning(result.outcome == leases::SaveOutcome::Refused
                              ? result.message
                              : QStringLiteral("存储数据发生错误！") + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
        return false;
    }
    payment_ = p;
    inputs->fill(payment_);  // the number it got, if another clerk took the shown one
    return true;
}

void TfrmLoanFKEdit::onSaveClicked()
{
    // The question comes only after the payment is written; saying no leaves the dialog open with
    // the payment already saved.
    if (!SaveData()) return;
    if (!dialogs().confirm(QStringLiteral("付款单已经登记，是否将该合同的最近付款约定的提醒更新为已处理？"))) return;
    leases::markNextInstalmentPaid(leaseBillId_);
    accept();
}

bool EditLoanPayment(int paymentId, const QString& leaseBillId)
{
    // Returns true whether the user saved or cancelled; only a failed read gives false.
    TfrmLoanFKEdit dialog(paymentId, leaseBillId);
    if (!dialog.ReadyData()) return false;
    dialog.exec();
    return true;
}
