/*
 * A modal password prompt: a label, one masked line edit and two buttons. Ask builds it over the
 * active window, runs it and returns whatever was typed.
 */
#include "shell/TfrmPassInput.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPassInput::TfrmPassInput(const QString& caption, const QString& prompt, QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(caption);
    setMinimumWidth(captionWidth(this, caption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    passwordBox = new QLineEdit(this);
    passwordBox->setEchoMode(QLineEdit::Password);
    layout->addWidget(passwordBox);
    auto* ok = new QPushButton(QStringLiteral("确认(&E)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    // With ok as the default button, Enter in the password box confirms; Escape triggers cancel.
    ok->setDefault(true);  // Enter confirms
    cancel->setShortcut(Qt::Key_Escape);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    editorparts::buttonRow(layout, {ok, cancel});
}

QString TfrmPassInput::text() const { return passwordBox->text(); }

QString TfrmPassInput::Ask(const QString& caption, const QString& prompt)
{
    // The parent is the active window, or none when no window of the program is active.
    TfrmPassInput dialog(caption, prompt, QApplication::activeWindow());
    dialog.exec();
    return dialog.text();
}
