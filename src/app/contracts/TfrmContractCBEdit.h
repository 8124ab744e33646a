#pragma once
// 合同成本设定: the seven costs of one contract and its cost remark; 成本合计
// follows every change of a box.
#include "common/EditorForm.h"
#include "storage/contracts/Collections.h"

class QLineEdit;
class QPushButton;

class TfrmContractCBEdit : public EditorDialog {
    Q_OBJECT
public:
    explicit TfrmContractCBEdit(int contractId, QWidget* parent = nullptr);
    bool ReadyData() override;
    bool SaveData();
    // 成本合计 from the seven boxes as they stand (a blank box is 0).
    void showTotal();

    form::EditorForm<collections::ContractCost>* inputs;
    QLineEdit* costTotalBox;
    QPushButton *saveButton, *cancelButton;

private:
    int contractId_;
    collections::ContractCost cost_;
};

// The cost dialog of the contract; true when saved.
bool EditContractCost(int contractId);
// The captions of the seven cost boxes, in order.
extern const QStringList kCostCaptions;
