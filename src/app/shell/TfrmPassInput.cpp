#include "shell/TfrmPassInput.h"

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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    EditPass = new QLineEdit(this);
    EditPass->setEchoMode(QLineEdit::Password);
    layout->addWidget(EditPass);
    connect(addButton(QStringLiteral("确认(&E)")), &QPushButton::clicked, this, &QDialog::accept);
    QPushButton* cancel = addButton(QStringLiteral("取消(&X)"));
    cancel->setShortcut(Qt::Key_Escape);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttonRow());
}

QString TfrmPassInput::text() const { return EditPass->text(); }

QString TfrmPassInput::Ask(const QString& caption, const QString& prompt)
{
    TfrmPassInput dialog(caption, prompt, QApplication::activeWindow());
    dialog.exec();
    return dialog.text();
}
