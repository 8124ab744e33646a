/*
 * Edits one employee record in a dialog. The constructor builds the form from employeeFields() and
 * ties the name box to the code box. ReadyData loads the record, or starts a blank one for a new
 * employee, and fills the form. SaveData reads the boxes back, supplies a missing code, sets the
 * department and stores the record; when the store fails, it checks whether the code is taken to
 * choose its warning. EditSaler runs the dialog and reports whether it was saved.
 */
#include "staff/TfrmOperatorEdit.h"

#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/Dialogs.h"
#include "core/Pinyin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using staff::Employee;

namespace {
// The first letters of the name; a name that gives none (written in a script
// without GBK codes) is its own code, so that no two such salesmen share an
// empty code.
QString codeFor(const QString& name)
{
    const QString initials = PinyinCode(name);
    return initials.trimmed().isEmpty() ? name.trimmed() : initials;
}

form::Fields<Employee> employeeFields()
{
    using namespace form;
    return {
        // The name first: filling it rewrites the code box, which then shows the stored code.
        text("姓名", &Employee::name).marked().required("业务员姓名不能为空！"),
        text("简码", &Employee::code),
        pick("性别", &Employee::sex, {"男", "女"}),
        text("联系电话", &Employee::tel),
        text("E_Mail", &Employee::email),
        text("地址", &Employee::address),
        text("邮编", &Employee::postCode),
        pick("在职状态", &Employee::workStu, {"离职", "在职"}),
        memo("备注", &Employee::desp).tall(80),
    };
}
}  // namespace

TfrmOperatorEdit::TfrmOperatorEdit(int id, int departId, QWidget* parent)
    : EditorDialog(parent)
    , id_(id)
    , departId_(departId)
{
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<Employee>(this, employeeFields());
    layout->addWidget(inputs);
    nameBox = inputs->box<QLineEdit>("姓名");
    codeBox = inputs->box<QLineEdit>("简码");
    okButton = new QPushButton(QStringLiteral("确认(&E)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});

    // Every edit of the name replaces whatever is in the code box, so a code typed by hand is lost
    // if the name is changed after it.
    connect(nameBox, &QLineEdit::textChanged, this, [this](const QString& text) { codeBox->setText(codeFor(text)); });
    connect(okButton, &QPushButton::clicked, this, &TfrmOperatorEdit::SaveData);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
    EnterToNextControl::install(this);
}

bool TfrmOperatorEdit::ReadyData()
{
    // The load result and the two titles decide between Failed, New and editing an existing
    // record.
    const auto editing = editorparts::startEditing(this, staff::loadEmployee(id_, employee_),
                                                   QStringLiteral("读取数据发生错误！"), QStringLiteral("新增业务员信息"),
                                                   QStringLiteral("修改业务员信息"));
    if (editing == editorparts::Editing::Failed) return false;
    // For a new employee the form starts from a default Employee, whatever the load left in
    // employee_.
    if (editing == editorparts::Editing::New) employee_ = Employee();
    inputs->fill(employee_);
    return true;
}

void TfrmOperatorEdit::SaveData()
{
    // Works on a copy, so employee_ changes only after a successful save; a check that fails or a
    // failed store leaves it as loaded.
    Employee e = employee_;
    if (!inputs->readChecked(e)) return;
    // A code cleared by hand is rebuilt from the name, and the box is updated so the user sees the
    // code that is stored.
    if (e.code.trimmed().isEmpty()) {
        e.code = codeFor(e.name);
        codeBox->setText(e.code);
    }
    // The department always comes from the constructor, never from the form.
    e.departId = departId_;
    if (!staff::saveEmployee(e)) {
        // The cause of a failed store is found afterwards: a code already used by another record
        // gets the uniqueness warning, anything else the general storage error.
        const bool duplicate = staff::codeInUse(e.code, e.id) == InUse::Used;
        dialogs().warning(duplicate ? QStringLiteral("编码必须是唯一的！") : QStringLiteral("存储数据发生错误！"));
        return;
    }
    employee_ = e;
    accept();
}

bool EditSaler(int id, int departId) { return windows::RunDialog<TfrmOperatorEdit>(id, departId); }
