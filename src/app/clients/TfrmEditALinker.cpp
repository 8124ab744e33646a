#include "clients/TfrmEditALinker.h"

#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/Dialogs.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEditALinker::TfrmEditALinker(const clients::Contact& contact, QWidget* parent)
    : ModalDialog(parent)
    , contact_(contact)
{
    setWindowTitle(QStringLiteral("新增/修改联系人信息"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditLinkName = new QLineEdit(contact.name, this);
    EditDuty = new QLineEdit(contact.duty, this);
    EditSFCode = new QLineEdit(contact.sfCode, this);
    EditEmail = new QLineEdit(contact.email, this);
    EditTel = new QLineEdit(contact.workTel, this);
    EditMobile = new QLineEdit(contact.mobile, this);
    EditFax = new QLineEdit(contact.fax, this);
    form->addRow(QStringLiteral("姓    名"), editorparts::requiredRow(EditLinkName));
    form->addRow(QStringLiteral("职    务"), EditDuty);
    form->addRow(QStringLiteral("身 份 证"), EditSFCode);
    form->addRow(QStringLiteral("电子邮件"), EditEmail);
    form->addRow(QStringLiteral("办公电话"), EditTel);
    form->addRow(QStringLiteral("移动电话"), EditMobile);
    form->addRow(QStringLiteral("传    真"), EditFax);
    layout->addLayout(form);
    cmdOK = new QPushButton(QStringLiteral("确认"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    editorparts::buttonRow(layout, {cmdOK, cmdCancel});
    connect(cmdOK, &QPushButton::clicked, this, &TfrmEditALinker::SaveData);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
    EnterToNextControl::install(this);
}

void TfrmEditALinker::SaveData()
{
    if (EditLinkName->text().isEmpty()) {
        dialogs().warning(QStringLiteral("请输入联系人姓名！"));
        EditLinkName->setFocus();
        return;
    }
    if (EditSFCode->text().isEmpty()) EditSFCode->setText(QStringLiteral(" "));
    accept();
}

clients::Contact TfrmEditALinker::contact() const
{
    clients::Contact k = contact_;
    k.name = EditLinkName->text();
    k.duty = EditDuty->text();
    k.sfCode = EditSFCode->text();
    k.email = EditEmail->text();
    k.workTel = EditTel->text();
    k.mobile = EditMobile->text();
    k.fax = EditFax->text();
    return k;
}

bool EditContact(clients::Contact& contact, int mode)
{
    TfrmEditALinker dialog(mode == 0 ? clients::Contact{} : contact);
    if (dialog.exec() != QDialog::Accepted) return false;
    contact = dialog.contact();
    return true;
}
