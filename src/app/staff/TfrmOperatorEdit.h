#pragma once
// 业务员信息: the employee editor.
#include "storage/staff/EmployeeRecords.h"
#include "common/EditorForm.h"

class QLineEdit;
class QPushButton;

class TfrmOperatorEdit : public EditorDialog {
    Q_OBJECT
public:
    // id -1 for a new employee, who joins departId.
    TfrmOperatorEdit(int id, int departId, QWidget* parent = nullptr);
    bool ReadyData() override;
    // Checks and saves; closes as saved on success.
    void SaveData();

    form::EditorForm<staff::Employee>* inputs;  // the boxes of employeeFields()
    QLineEdit *nameBox, *codeBox;
    QPushButton *okButton, *cancelButton;

private:
    int id_;
    int departId_;
    staff::Employee employee_;
};

// The employee editor; true when saved.
bool EditSaler(int id, int departId);
