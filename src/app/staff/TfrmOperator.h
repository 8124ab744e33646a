#pragma once
// 业务员信息管理: departments and their employees; in chooser mode
// (选择操作员) it picks an employee on duty.
#include "common/Choosers.h"
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/MasterData.h"

#include <optional>

class TfrmOperator : public ListDialog, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmOperator(bool chooser, QWidget* parent = nullptr);
    // Lists the departments and the first one's employees; false when they cannot be read.
    bool ReadyData() override;

    void addDepart();
    void renameDepart();
    void deleteDepart();

    ListGrid* departGrid;
    QWidget* departPanel;
    QPushButton *addDepartButton, *renameDepartButton, *deleteDepartButton;
    QPushButton *addButton, *editButton, *deleteButton, *chooseButton, *moveButton, *exitButton;

private:
    QWidget* buildDepartments();
    bool readDepartments(int currentId = -1);
    // An administrator's row can be neither changed nor deleted here.
    void employeeChanged();
    bool haveDepart() const;
    int departId() const;
    void editEmployee();
    void deleteEmployee();
    void moveEmployee();

    bool chooser_;
};

// The staff window for keeping departments and employees.
bool OpenSalerList();
