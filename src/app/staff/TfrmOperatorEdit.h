#pragma once
// 业务员信息: the employee editor.
#include "storage/staff/EmployeeRecords.h"
#include "common/WindowRules.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmOperatorEdit : public ModalDialog {
    Q_OBJECT
public:
    // id -1 for a new employee, who joins departId.
    TfrmOperatorEdit(int id, int departId, QWidget* parent = nullptr);
    bool ReadyData() override;
    // Checks and saves; closes as saved on success.
    void SaveData();

    QLineEdit *EditName, *EditCode, *EditTel, *EditEMail, *EditAddress, *EditPostCode;
    QComboBox *cmbSex, *cmbStu;
    QPlainTextEdit* EditDesp;
    QPushButton *cmdOK, *cmdCancel;

private:
    int id_;
    int departId_;
    staff::Employee employee_;
};

// The employee editor; true when saved.
bool EditSaler(int id, int departId);
