#include "staff/TfrmOperatorEdit.h"

#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/Dialogs.h"
#include "core/Pinyin.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The first letters of the name; a name that gives none (written in a script
// without GBK codes) is its own code, so that no two such salesmen share an
// empty code.
QString codeFor(const QString& name)
{
    const QString initials = PinyinCode(name);
    return initials.trimmed().isEmpty() ? name.trimmed() : initials;
}
}  // namespace

TfrmOperatorEdit::TfrmOperatorEdit(int id, int departId, QWidget* parent)
    : ModalDialog(parent)
    , id_(id)
    , departId_(departId)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditName = new QLineEdit(this);
    EditCode = new QLineEdit(this);
    cmbSex = new QComboBox(this);
    cmbSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    EditTel = new QLineEdit(this);
    EditEMail = new QLineEdit(this);
    EditAddress = new QLineEdit(this);
    EditPostCode = new QLineEdit(this);
    cmbStu = new QComboBox(this);
    cmbStu->addItems({QStringLiteral("离职"), QStringLiteral("在职")});
    cmbStu->setCurrentIndex(1);
    EditDesp = new QPlainTextEdit(this);
    EditDesp->setMaximumHeight(80);
    form->addRow(QStringLiteral("姓名"), editorparts::requiredRow(EditName));
    form->addRow(QStringLiteral("简码"), EditCode);
    form->addRow(QStringLiteral("性别"), cmbSex);
    form->addRow(QStringLiteral("联系电话"), EditTel);
    form->addRow(QStringLiteral("E_Mail"), EditEMail);
    form->addRow(QStringLiteral("地址"), EditAddress);
    form->addRow(QStringLiteral("邮编"), EditPostCode);
    form->addRow(QStringLiteral("在职状态"), cmbStu);
    form->addRow(QStringLiteral("备注"), EditDesp);
    layout->addLayout(form);
    cmdOK = new QPushButton(QStringLiteral("确认(&E)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {cmdOK, cmdCancel});

    connect(EditName, &QLineEdit::textChanged, this, [this](const QString& text) { EditCode->setText(codeFor(text)); });
    connect(cmdOK, &QPushButton::clicked, this, &TfrmOperatorEdit::SaveData);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
    EnterToNextControl::install(this);
}

bool TfrmOperatorEdit::ReadyData()
{
    const auto editing = editorparts::startEditing(this, staff::loadEmployee(id_, employee_),
                                                   QStringLiteral("读取数据发生错误！"), QStringLiteral("新增业务员信息"),
                                                   QStringLiteral("修改业务员信息"));
    if (editing == editorparts::Editing::Failed) return false;
    if (editing == editorparts::Editing::New) {
        employee_ = staff::Employee();
        return true;
    }
    // The name first: its change rewrites the code box, which then shows the stored code.
    EditName->setText(employee_.name);
    EditCode->setText(employee_.code);
    cmbSex->setCurrentIndex(qBound(0, employee_.sex, 1));
    EditTel->setText(employee_.tel);
    EditAddress->setText(employee_.address);
    EditPostCode->setText(employee_.postCode);
    EditEMail->setText(employee_.email);
    EditDesp->setPlainText(employee_.desp);
    cmbStu->setCurrentIndex(qBound(0, employee_.workStu, 1));
    return true;
}

void TfrmOperatorEdit::SaveData()
{
    if (EditName->text().isEmpty()) {
        dialogs().warning(QStringLiteral("业务员姓名不能为空！"));
        EditName->setFocus();
        return;
    }
    if (EditCode->text().trimmed().isEmpty()) EditCode->setText(codeFor(EditName->text()));
    staff::Employee e = employee_;
    e.name = EditName->text();
    e.code = EditCode->text();
    e.sex = cmbSex->currentIndex();
    e.tel = EditTel->text();
    e.address = EditAddress->text();
    e.postCode = EditPostCode->text();
    e.email = EditEMail->text();
    e.workStu = cmbStu->currentIndex();
    e.desp = EditDesp->toPlainText();
    e.departId = departId_;
    if (!staff::saveEmployee(e)) {
        const bool duplicate = staff::codeInUse(e.code, e.id) == InUse::Used;
        dialogs().warning(duplicate ? QStringLiteral("编码必须是唯一的！") : QStringLiteral("存储数据发生错误！"));
        return;
    }
    employee_ = e;
    accept();
}

bool EditSaler(int id, int departId) { return windows::RunDialog<TfrmOperatorEdit>(id, departId); }
