/*
 * Dialog that changes the stored password. It has three masked boxes for the old, new and
 * confirmed password, and a read-only hint on when a login needs a password. Confirming calls
 * CheckPass, which passes all three texts to password::change and turns its result into one
 * message. The dialog closes only when CheckPass returns true.
 */
#include "shell/TfrmPassSet.h"

#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/Dialogs.h"
#include "storage/PasswordStore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Every password box is created masked, so typed characters are not shown.
QLineEdit* masked(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    return e;
}
}  // namespace

TfrmPassSet::TfrmPassSet(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(QStringLiteral("参数修改密码设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    oldPasswordBox = masked(this);
    newPasswordBox = masked(this);
    confirmPasswordBox = masked(this);
    auto* oldRow = new QHBoxLayout;
    oldRow->addWidget(oldPasswordBox);
    oldRow->addWidget(new QLabel(QStringLiteral("初始密码为908"), this));
    form->addRow(QStringLiteral("原密码"), oldRow);
    form->addRow(QStringLiteral("新密码"), newPasswordBox);
    form->addRow(QStringLiteral("确认新密码"), confirmPasswordBox);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("提示"), this));
    auto* hint = new QPlainTextEdit(this);
    hint->setReadOnly(true);
    hint->setPlainText(QStringLiteral("如果密码修改为初始密码为空（或908），则表示\n"
                                      "登陆不需要输入密码！否则，表示登陆（清除数据\n"
                                      "以及还原数据）需要输入密码。"));
    hint->setLineWrapMode(QPlainTextEdit::NoWrap);
    hint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hint->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The hint box is sized from its font: wide enough for its longest line plus a margin, and
    // tall enough for three lines. Wrapping and scroll bars are off, so the text sits as written.
    const QFontMetrics metrics(hint->font());
    hint->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("登陆不需要输入密码！否则，表示登陆（清除数据")) + 24);
    hint->setFixedHeight(metrics.lineSpacing() * 3 + 16);
    layout->addWidget(hint);
    okButton = new QPushButton(QStringLiteral("确认(&E)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});
    EnterToNextControl::install(this);
    // The check runs before accept, so a refused change keeps the dialog open for another try.
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (CheckPass()) accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmPassSet::CheckPass()
{
    switch (password::change(oldPasswordBox->text(), newPasswordBox->text(), confirmPasswordBox->text())) {
    // A mismatch clears both new-password boxes so the pair is typed again; the old password
    // stays.
    case password::ChangeResult::ConfirmMismatch:
        dialogs().warning(QStringLiteral("新密码与确认输入的新密码不一致！"));
        newPasswordBox->clear();
        confirmPasswordBox->clear();
        return false;
    case password::ChangeResult::ReadError:
        dialogs().warning(QStringLiteral("读取数据文件发生错误！"));
        return false;
    // A wrong old password clears only that box and puts the cursor back in it.
    case password::ChangeResult::WrongOld:
        dialogs().warning(QStringLiteral("要修改密码，必须输入正确的原密码！"));
        oldPasswordBox->clear();
        oldPasswordBox->setFocus();
        return false;
    case password::ChangeResult::UnusableStored:
        dialogs().warning(kUnusablePasswordMessage);
        return false;
    case password::ChangeResult::Saved:
        dialogs().information(QStringLiteral("修改密码成功！"));
        return true;
    case password::ChangeResult::SaveError:
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return true;
    }
    // Reached only if password::change returns a value that no case names; the dialog then stays
    // open.
    return false;
}
