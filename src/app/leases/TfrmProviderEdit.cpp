/*
 * A dialog that adds or edits one provider record. providerFields declares the form's rows, and
 * the constructor builds an EditorForm from them and picks out the name and code boxes by their
 * labels. ReadyData loads the record by id, or starts a blank one for a new provider, and fills
 * the form. SaveData reads the checked input into a copy, files it under the class code given at
 * construction, saves it and accepts only when the save succeeds. Leaving the name box with an
 * empty code box fills the code with the name's pinyin initials, and EditProvider runs the dialog.
 */
#include "leases/TfrmProviderEdit.h"

#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/Dialogs.h"
#include "core/Pinyin.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using providers::Provider;

namespace {
// Each row binds a label to a Provider member with a maximum length. The constructor finds the
// name and code boxes by these same label strings, so a label changed here must be changed there
// too.
form::Fields<Provider> providerFields()
{
    using namespace form;
    return {
        text("供应商名称", &Provider::name, 50).marked().required("供应商名称必须输入！"),
        text("供应商简码", &Provider::code, 30).tip("缺省为客户名称的拼音首字母简写"),
        text("联 系 人", &Provider::linkName, 10),
        text("联系地址", &Provider::address, 50),
        text("邮政编码", &Provider::postCode, 10),
        text("联系电话", &Provider::tele, 30),
        text("手机号码", &Provider::mobileCode, 30),
        text("传    真", &Provider::fax, 20),
        text("联系网址", &Provider::homePage, 30),
        text("电子邮件", &Provider::email, 20),
        text("税    号", &Provider::taxCode, 30),
        text("开户银行", &Provider::bank, 40),
        text("银行帐号", &Provider::bankNo, 40),
        memo("其他信息", &Provider::desp, 100).tall(70),
    };
}
}  // namespace

TfrmProviderEdit::TfrmProviderEdit(const QString& typeCode, const QString& typeName, int id, QWidget* parent)
    : EditorDialog(parent)
    , typeCode_(typeCode)
    , id_(id)
{
    // Only the class code is kept; the class name is not used by this dialog.
    Q_UNUSED(typeName);
    setWindowTitle(QStringLiteral("新增／修改供应商信息"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<Provider>(this, providerFields());
    layout->addWidget(inputs);
    nameBox = inputs->box<QLineEdit>("供应商名称");
    codeBox = inputs->box<QLineEdit>("供应商简码");
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {saveButton, cancelButton});

    // The filter lets eventFilter react when focus leaves the name box.
    nameBox->installEventFilter(this);
    connect(saveButton, &QPushButton::clicked, this, &TfrmProviderEdit::SaveData);
    connect(cancelButton, &QPushButton::clicked, this, &TfrmProviderEdit::reject);
    setMinimumWidth(420);
    EnterToNextControl::install(this);
}

bool TfrmProviderEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The code is filled only while its box is empty, so a code the user typed, or one loaded with
    // the record, is never replaced.
    if (watched == nameBox && event->type() == QEvent::FocusOut && codeBox->text().isEmpty())
        codeBox->setText(PinyinInitialsFull(nameBox->text()));
    return EditorDialog::eventFilter(watched, event);
}

bool TfrmProviderEdit::ReadyData()
{
    const auto editing = editorparts::startEditing(this, providers::loadProvider(id_, provider_),
                                                   QStringLiteral("读取本地数据发生错误！"), QStringLiteral("新增客户纪录"),
                                                   QStringLiteral("修改客户记录"));
    if (editing == editorparts::Editing::Failed) return false;
    if (editing == editorparts::Editing::New) {
        // A new record starts from a default Provider, so nothing of an earlier load remains, with
        // the web address preset to the scheme prefix.
        provider_ = Provider();
        provider_.homePage = QStringLiteral("http://");
    }
    inputs->fill(provider_);
    return true;
}

void TfrmProviderEdit::SaveData()
{
    // Working on a copy keeps provider_ unchanged when the check or the save fails; the copy still
    // carries whatever ReadyData loaded into provider_.
    Provider p = provider_;
    if (!inputs->readChecked(p)) return;
    // The class code is set on every save, so an edited provider is also filed under the class
    // this dialog was opened with.
    p.typeCode = typeCode_;
    if (!providers::saveProvider(p)) {
        dialogs().warning(QStringLiteral("存储数据发生错误!"));
        return;
    }
    provider_ = p;
    accept();
}

bool EditProvider(const QString& typeCode, const QString& typeName, int id)
{
    return windows::RunDialog<TfrmProviderEdit>(typeCode, typeName, id);
}
