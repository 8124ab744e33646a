#pragma once
// 业务员信息管理: departments and their employees; in chooser mode
// (选择操作员) it picks an employee on duty.
#include "common/Choosers.h"
#include "storage/MasterData.h"
#include "common/WindowRules.h"

#include <memory>
#include <optional>

class ListGrid;
class MasterList;
class QPushButton;
class QWidget;

class TfrmOperator : public ListDialog {
    Q_OBJECT
public:
    explicit TfrmOperator(bool chooser, QWidget* parent = nullptr);
    ~TfrmOperator() override;
    // Lists the departments and the first one's employees; false when they cannot be read.
    bool ReadyData() override;
    const IdName& chosen() const { return chosen_; }

    void cmdAddClick();
    void cmdEditClick();
    void cmdDeleteClick();
    void cmdChangeDepartClick();
    void cmdSelectClick();
    void cmdAddDepartClick();
    void cmdEditDepartClick();
    void cmdDelDepartClick();

    ListGrid *gridDepart, *DBGridEh1;
    QWidget* panelDepart;
    QPushButton *cmdAddDepart, *cmdEditDepart, *cmdDelDepart;
    QPushButton *cmdAdd, *cmdEdit, *cmdDelete, *cmdSelect, *cmdChangeDepart, *cmdExit;

private:
    bool ReadyDepart(int currentId = -1);
    // The current department's employees; false when they cannot be read.
    bool ReadyEmployees();
    void employeeChanged();
    int departId() const;
    int employeeId() const;

    bool chooser_;
    std::unique_ptr<MasterList> list_;
    IdName chosen_;
};

// The staff window for keeping departments and employees.
bool OpenSalerList();
