#pragma once
// 合同登记与管理: the contracts with a few filters; adding, changing, copying
// and deleting them, and the list to a spreadsheet or the print preview.
#include "storage/contracts/ContractStore.h"
#include "common/WindowRules.h"

#include <functional>

class DateEdit;
class ListGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmContract : public ChildWindow {
    Q_OBJECT
public:
    explicit TfrmContract(QWidget* parent = nullptr);
    // Lists every contract; false when they cannot be read.
    bool ReadyData() override;
    contracts::ContractListFilter filter() const;
    // Runs the list with the filters as the controls show them.
    bool cmdQueryClick();
    void cmdAddClick();
    void cmdEditClick();
    void cmdCopyClick();
    void cmdDeleteClick();
    // Picks a salesman into 业务员 and lists again.
    void chooseSaler();

    // The contract editor the list opens (contract, position, number to copy);
    // the ID of the contract it wrote, -1 when nothing was written.
    std::function<int(int, int, const QString&)> editContract;

    QCheckBox* chkDate;
    DateEdit *dtStart, *dtEnd;
    QLineEdit *EditYWYName, *EditBillID, *EditClientName, *EditTrueContractNo;
    QToolButton* cmdSaler;
    QPushButton* cmdQuery;
    ListGrid* DBGridEh1;
    QPushButton *cmdAdd, *cmdEdit, *cmdCopy, *cmdDelete, *cmdExcel, *cmdExit;

private:
    // Runs the editor; when it saved, lists again and selects the contract it
    // saved (contractId, or the newest contract for a new one).
    void edit(int contractId, const QString& copyFrom);
    bool openList(const QString& sql);
};

// The contract list inside the main window; an open one comes to the front.
bool ShowContractList();
