#pragma once
// 新增/修改合同付款记录: one payment to the provider of a lease. Saving checks
// the amount against what the lease still owes, writes the payment and the
// lease's state in one go, and offers to mark the next instalment paid.
#include "common/EditorForm.h"
#include "storage/leases/LeaseStore.h"

class AmountEdit;
class QLineEdit;
class QPushButton;

class TfrmLoanFKEdit : public EditorDialog {
    Q_OBJECT
public:
    // paymentId -1 for a new payment; leaseBillId the lease paid (empty: the
    // payment is only shown, 保存 hidden).
    TfrmLoanFKEdit(int paymentId, const QString& leaseBillId, QWidget* parent = nullptr);
    bool ReadyData() override;
    // The checks, the save, then the question about the next instalment;
    // true when the payment was written.
    bool SaveData();
    void onSaveClicked();
    const leases::Payment& payment() const { return payment_; }

    form::EditorForm<leases::Payment>* inputs;
    QLineEdit* billBox;
    AmountEdit* totalBox;
    QPushButton *saveButton, *cancelButton;

private:
    int paymentId_;
    QString leaseBillId_;
    leases::Payment payment_;
};

// Opens the payment dialog; false only when the payment could not be read
// (the dialog was not shown). Callers read their lists again afterwards.
bool EditLoanPayment(int paymentId, const QString& leaseBillId);
