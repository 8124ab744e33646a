#pragma once
// 新增/修改合同回款记录: one payment received on a contract. Saving checks the
// amount against what the contract's other receipts leave of its total and
// sets the contract's completion state, then offers the plan for confirming
// the instalments the payment covers. A saved receipt prints as a document.
#include "common/EditorForm.h"
#include "contracts/CollectionPrint.h"
#include "storage/contracts/Collections.h"

#include <functional>
#include <optional>

class AmountEdit;
class QLineEdit;
class QPushButton;

class TfrmContractHKEdit : public EditorDialog {
    Q_OBJECT
public:
    // receiptId -1: a new receipt of the contract numbered contractBillId. An
    // existing receipt keeps its own contract. viewOnly: shown and printable.
    TfrmContractHKEdit(int receiptId, const QString& contractBillId, bool viewOnly = false, QWidget* parent = nullptr);
    bool ReadyData() override;
    // True when the receipt was written.
    bool SaveData();
    void onSaveClicked();
    void onPrintClicked();
    // What 打印 prints: the receipt as stored with its contract's content and
    // salesman; nullopt (message shown) when it cannot be read.
    std::optional<ReceiptPrintout> printout() const;
    // 金额大写 from 回款金额 as it stands.
    void showCapitals();

    const collections::Receipt& receipt() const { return r_; }
    // Opens the plan of the contract (its ID) after a save; the plan dialog by default.
    std::function<void(int contractId)> confirmPlan;

    form::EditorForm<collections::Receipt>* inputs;
    QLineEdit *billBox, *amountInWordsBox;
    AmountEdit* totalBox;
    QPushButton *saveButton, *cancelButton, *printButton;

private:
    int receiptId_;
    QString contractBillId_;
    collections::Receipt r_;
};

// The dialog for a new (receiptId -1) or an existing receipt; true when saved.
bool EditContractReceipt(int receiptId, const QString& contractBillId);
// A receipt shown and printable, without 保存 (from the receipt list).
void ViewContractReceipt(int receiptId);
// The amount in capitals as receipts show it ("壹仟零伍元"); empty for no number.
QString receiptCapitals(double amount);
