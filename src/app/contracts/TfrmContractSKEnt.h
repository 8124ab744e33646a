#pragma once
// 合同收款约定变更与确认: a contract's payment plan changed and its instalments
// confirmed as collected (a confirmed one is no longer reminded and is locked
// here). The rows are edited in memory and written on 保存.
#include "common/EditorForm.h"
#include "storage/contracts/ContractStore.h"

class ListGrid;
class QPushButton;

class TfrmContractSKEnt : public EditorDialog {
    Q_OBJECT
public:
    explicit TfrmContractSKEnt(int contractId, QWidget* parent = nullptr);
    bool ReadyData() override;
    bool SaveData();

    void onAddClicked();
    void onEditClicked();
    void onDeleteClicked();
    void onConfirmClicked();
    // 修改, 删除 and 回款确认 only for an unconfirmed row.
    void enableRowCommands();

    const QList<contracts::PlanRow>& plan() const { return c_.plan; }
    // What is left of the total for new instalments, to the cent.
    double remaining() const;

    form::EditorForm<contracts::Contract>* inputs;
    ListGrid* planGrid;
    QPushButton *addButton, *editButton, *deleteButton, *confirmButton, *saveButton, *cancelButton;

private:
    void showPlan(int current);
    // The current row while it is unconfirmed; -1 otherwise.
    int openRow() const;

    int contractId_;
    contracts::Contract c_;
};

// The plan dialog of the contract; true when saved.
bool EditContractPlan(int contractId);
