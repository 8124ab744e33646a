#include "leases/TfrmProviderEdit.h"

#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/Dialogs.h"
#include "core/Pinyin.h"
#include "core/Pub.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kDespLength = 100;
}  // namespace

TfrmProviderEdit::TfrmProviderEdit(const QString& typeCode, const QString& typeName, int id, QWidget* parent)
    : ModalDialog(parent)
    , typeCode_(typeCode)
    , id_(id)
{
    Q_UNUSED(typeName);
    setWindowTitle(QStringLiteral("新增／修改供应商信息"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditName = editorparts::textBox(this, 50);
    EditCode = editorparts::textBox(this, 30);
    EditCode->setToolTip(QStringLiteral("缺省为客户名称的拼音首字母简写"));
    EditLinkerName = editorparts::textBox(this, 10);
    EditAddress = editorparts::textBox(this, 50);
    EditPostCode = editorparts::textBox(this, 10);
    EditTele = editorparts::textBox(this, 30);
    EditMobileCode = editorparts::textBox(this, 30);
    EditFax = editorparts::textBox(this, 20);
    EditHomtPage = editorparts::textBox(this, 30);
    EditHomtPage->setText(QStringLiteral("http://"));
    EditEMail = editorparts::textBox(this, 20);
    EditTaxno = editorparts::textBox(this, 30);
    EditBank = editorparts::textBox(this, 40);
    EditBankno = editorparts::textBox(this, 40);
    EditDesp = new QPlainTextEdit(this);
    EditDesp->setMaximumHeight(70);
    editorparts::limitLength(EditDesp, kDespLength);
    form->addRow(QStringLiteral("供应商名称"), editorparts::requiredRow(EditName));
    form->addRow(QStringLiteral("供应商简码"), EditCode);
    form->addRow(QStringLiteral("联 系 人"), EditLinkerName);
    form->addRow(QStringLiteral("联系地址"), EditAddress);
    form->addRow(QStringLiteral("邮政编码"), EditPostCode);
    form->addRow(QStringLiteral("联系电话"), EditTele);
    form->addRow(QStringLiteral("手机号码"), EditMobileCode);
    form->addRow(QStringLiteral("传    真"), EditFax);
    form->addRow(QStringLiteral("联系网址"), EditHomtPage);
    form->addRow(QStringLiteral("电子邮件"), EditEMail);
    form->addRow(QStringLiteral("税    号"), EditTaxno);
    form->addRow(QStringLiteral("开户银行"), EditBank);
    form->addRow(QStringLiteral("银行帐号"), EditBankno);
    form->addRow(QStringLiteral("其他信息"), EditDesp);
    layout->addLayout(form);
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {cmdSave, cmdCancel});

    EditName->installEventFilter(this);
    connect(cmdSave, &QPushButton::clicked, this, &TfrmProviderEdit::SaveData);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmProviderEdit::reject);
    setMinimumWidth(420);
    EnterToNextControl::install(this);
}

bool TfrmProviderEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditName && event->type() == QEvent::FocusOut && EditCode->text().isEmpty())
        EditCode->setText(PinyinInitialsFull(EditName->text()));
    return ModalDialog::eventFilter(watched, event);
}

bool TfrmProviderEdit::ReadyData()
{
    const auto editing = editorparts::startEditing(this, providers::loadProvider(id_, provider_),
                                                   QStringLiteral("读取本地数据发生错误！"), QStringLiteral("新增客户纪录"),
                                                   QStringLiteral("修改客户记录"));
    if (editing == editorparts::Editing::Failed) return false;
    if (editing == editorparts::Editing::New) {
        provider_ = providers::Provider();
        return true;
    }
    EditCode->setText(provider_.code);
    EditName->setText(provider_.name);
    EditAddress->setText(provider_.address);
    EditLinkerName->setText(provider_.linkName);
    EditPostCode->setText(provider_.postCode);
    EditTele->setText(provider_.tele);
    EditFax->setText(provider_.fax);
    EditHomtPage->setText(provider_.homePage);
    EditEMail->setText(provider_.email);
    EditTaxno->setText(provider_.taxCode);
    EditBank->setText(provider_.bank);
    EditBankno->setText(provider_.bankNo);
    EditDesp->setPlainText(provider_.desp);
    EditMobileCode->setText(provider_.mobileCode);
    return true;
}

void TfrmProviderEdit::SaveData()
{
    if (EditName->text().isEmpty()) {
        dialogs().warning(QStringLiteral("供应商名称必须输入！"));
        EditName->setFocus();
        return;
    }
    providers::Provider p = provider_;
    p.code = EditCode->text();
    p.name = EditName->text();
    p.address = EditAddress->text();
    p.linkName = EditLinkerName->text();
    p.postCode = EditPostCode->text();
    p.tele = EditTele->text();
    p.fax = EditFax->text();
    p.homePage = EditHomtPage->text();
    p.email = EditEMail->text();
    p.taxCode = EditTaxno->text();
    p.bank = EditBank->text();
    p.bankNo = EditBankno->text();
    p.desp = EditDesp->toPlainText();
    p.mobileCode = EditMobileCode->text();
    p.typeCode = typeCode_;
    if (!providers::saveProvider(p)) {
        dialogs().warning(QStringLiteral("存储数据发生错误!"));
        return;
    }
    provider_ = p;
    saved_ = true;
    accept();
}

void TfrmProviderEdit::reject()
{
    if (!saved_ && !dialogs().confirm(QStringLiteral("可能有数据没有保存，您确认不保存退出吗？"))) return;
    ModalDialog::reject();
}

bool EditProvider(const QString& typeCode, const QString& typeName, int id)
{
    return windows::RunDialog<TfrmProviderEdit>(typeCode, typeName, id);
}
