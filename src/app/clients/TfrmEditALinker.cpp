/*
 * Edits one contact in a form where only the name is required; EditContact runs the dialog and
 * copies the checked values back to the caller's contact only on confirmation.
 */
#include "clients/TfrmEditALinker.h"

#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using clients::Contact;

namespace {
form::Fields<Contact> contactFields()
{
    using namespace form;
    return {
        text("姓    名", &Contact::name).marked().required("请输入联系人姓名！"),
        text("职    务", &Contact::duty),
        text("身 份 证", &Contact::sfCode),
        text("电子邮件", &Contact::email),
        text("办公电话", &Contact::workTel),
        text("移动电话", &Contact::mobile),
        text("传    真", &Contact::fax),
    };
}
}  // namespace

TfrmEditALinker::TfrmEditALinker(const Contact& contact, QWidget* parent)
    : EditorDialog(parent)
    , contact_(contact)
{
    setWindowTitle(QStringLiteral("新增/修改联系人信息"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<Contact>(this, contactFields());
    layout->addWidget(inputs);
    inputs->fill(contact);
    // Boxes are found by caption, so these strings must match the field labels above, spaces
    // included.
    contactBox = inputs->box<QLineEdit>("姓    名");
    dutyBox = inputs->box<QLineEdit>("职    务");
    okButton = new QPushButton(QStringLiteral("确认"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});
    connect(okButton, &QPushButton::clicked, this, &TfrmEditALinker::SaveData);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
    EnterToNextControl::install(this);
}

void TfrmEditALinker::SaveData()
{
    // The check runs on the values read from the boxes, not on contact_, so a name typed just now
    // passes.
    if (inputs->check(contact())) accept();
}

Contact TfrmEditALinker::contact() const
{
    // Starting from contact_ keeps any field the form does not show.
    Contact k = contact_;
    inputs->read(k);
    if (k.sfCode.isEmpty()) k.sfCode = QStringLiteral(" ");
    return k;
}

bool EditContact(Contact& contact, int mode)
{
    // Any mode other than 0 edits the given contact; a cancelled dialog leaves it untouched.
    TfrmEditALinker dialog(mode == 0 ? Contact{} : contact);
    if (dialog.exec() != QDialog::Accepted) return false;
    contact = dialog.contact();
    return true;
}
