#pragma once
// 参数修改密码设置: changes the login/management password.
#include "shell/WindowRules.h"

class QLineEdit;
class QPushButton;

class TfrmPassSet : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmPassSet(QWidget* parent = nullptr);
    // Checks the three boxes and saves; true when the dialog may close.
    bool CheckPass();

    QLineEdit *EditOld, *EditNew, *EditNewEnsure;
    QPushButton *cmdOK, *cmdCancel;
};
