#pragma once
// 参数修改密码设置: changes the login/management password.
#include "common/WindowRules.h"

class QLineEdit;

// Shown when the stored password cannot be checked: an unreadable value, or a
// hash whose cost lies beyond what the program computes.
inline const QString kUnusablePasswordMessage =
    QStringLiteral("存储的登陆密码数据已损坏或不受支持，无法核对密码！");
class QPushButton;

class TfrmPassSet : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmPassSet(QWidget* parent = nullptr);
    // Checks the three boxes and saves; true when the dialog may close.
    bool CheckPass();

    QLineEdit *oldPasswordBox, *newPasswordBox, *confirmPasswordBox;
    QPushButton *okButton, *cancelButton;
};
