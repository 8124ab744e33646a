#pragma once
// 合同登记与管理: the contracts with a few filters; adding, changing, copying
// and deleting them, and the list to a spreadsheet.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/contracts/ContractStore.h"

#include <functional>

class TfrmContract : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmContract(QWidget* parent = nullptr);
    // Lists the contracts; false when they cannot be read.
    bool ReadyData() override { return read(); }
    contracts::ContractListFilter filter() const;

    // The contract editor the list opens (contract, position, number to copy);
    // the ID of the contract it wrote, -1 when nothing was written.
    std::function<int(int, int, const QString&)> editContract;

    DateRange registered;
    QLineEdit *salerBox, *billBox, *clientBox, *approvalBox;
    QToolButton* salerButton;
    QPushButton *addButton, *editButton, *copyButton, *deleteButton, *exportButton, *exitButton;

private:
    // Runs the editor; when it saved, lists again and selects the contract it saved.
    void edit(int contractId, const QString& copyFrom);
    void deleteContract();
};

// The contract list inside the main window; an open one comes to the front.
bool ShowContractList();
