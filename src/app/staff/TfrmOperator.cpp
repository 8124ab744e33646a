/*
 * Staff list with a department grid beside it; the employee grid lists the employees of the
 * current department. In chooser mode it hides the department buttons and the edit commands and
 * offers a choose command instead. Every change of the current department rereads the employees.
 * readDepartments reopens the departments with signals blocked and then reads once. Rows marked as
 * system administrators cannot be edited or deleted here. OpenSalerList opens the list to manage
 * staff; SelectSaler and SelectSalerName run it as a chooser.
 */
#include "staff/TfrmOperator.h"

#include "common/Chooser.h"
#include "common/Dialogs.h"
#include "staff/TfrmOperatorEdit.h"
#include "staff/TfrmSelecctDepart.h"
#include "storage/staff/EmployeeRecords.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TfrmOperator::TfrmOperator(bool chooser, QWidget* parent)
    : ListDialog(parent)
    , ListWindow(this)
    , chooser_(chooser)
{
    // chooser decides the title, which commands are shown and which command a double-click runs.
    setWindowTitle(chooser ? QStringLiteral("选择操作员") : QStringLiteral("业务员信息管理"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildDepartments());
    auto* employees = new QVBoxLayout;
    layout->addLayout(employees, 1);
    declare({
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("Name", "姓名", 80),
            GridColumn("Code", "简码", 70),
            GridColumn("Sex", "性别", 40).pick({"男", "女"}),
            GridColumn("Tel", "联系电话", 100),
            GridColumn("Address", "联系地址", 150),
            GridColumn("PostCode", "邮政编码", 70),
            GridColumn("EMail", "电子邮件", 120),
            GridColumn("IsSystemUser", "是否系统管理员", 100).pick({"否", "是"}),
            GridColumn("WorkStu", "在职状态", 60).pick({"离职", "在职"}),
            GridColumn("Desp", "备注", 150),
            GridColumn("Pass", "Pass").hide(),
        },
        // No department lists nobody.
        .query = [this] { return staff::employeeListSql(departId(), chooser_); },
        .commands = {
            ListCommand::add(QStringLiteral("新增员工"), [this] { return haveDepart() && EditSaler(-1, departId()); })
                .into(&addButton).showIf(!chooser),
            ListCommand::other(QStringLiteral("修改员工"), [this] { editEmployee(); })
                .into(&editButton).showIf(!chooser).doubleClick(!chooser),
            ListCommand::other(QStringLiteral("删除员工"), [this] { deleteEmployee(); }).into(&deleteButton).showIf(!chooser),
            ListCommand::choose().into(&chooseButton).showIf(chooser).doubleClick(chooser),
            ListCommand::other(QStringLiteral("变更部门"), [this] { moveEmployee(); }).into(&moveButton).showIf(!chooser),
            ListCommand::exit().into(&exitButton),
        },
        .afterRead = [this] { employeeChanged(); },
        .queryButton = {},
        .into = employees,
    });
    resize(1000, 520);
    // The department buttons show only when managing staff; a chooser still uses the department
    // grid to narrow the list.
    departPanel->setVisible(!chooser);
    // Changing the current row of the employee grid refreshes the edit and delete buttons, just as
    // afterRead does after each read.
    QObject::connect(grid, &ListGrid::currentRecordChanged, this, &TfrmOperator::employeeChanged);
}

QWidget* TfrmOperator::buildDepartments()
{
    auto* box = new QGroupBox(QStringLiteral("部门档案"), this);
    auto* layout = new QVBoxLayout(box);
    departGrid = new ListGrid(box);
    departGrid->setColumns({GridColumn("ID", "ID").hide(), GridColumn("DepartName", "部门名称", 150)});
    departGrid->setTitle(QStringLiteral("部门档案"));
    departGrid->setNameOrder(QStringLiteral("DepartName"));
    departGrid->setFitColumns(true);
    layout->addWidget(departGrid);
    departPanel = new QWidget(box);
    auto* buttons = new QHBoxLayout(departPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    addDepartButton = new QPushButton(QStringLiteral("新增部门"), departPanel);
    renameDepartButton = new QPushButton(QStringLiteral("修改部门"), departPanel);
    deleteDepartButton = new QPushButton(QStringLiteral("删除部门"), departPanel);
    for (QPushButton* b : {addDepartButton, renameDepartButton, deleteDepartButton}) buttons->addWidget(b);
    layout->addWidget(departPanel);
    box->setFixedWidth(260);
    // Moving to another department rereads the employee list for it.
    connect(departGrid, &ListGrid::currentRecordChanged, this, [this] { read(); });
    // Activating a department renames it only in manage mode, where its buttons are visible.
    // isVisibleTo tests the panel against this dialog, so the test holds even before the dialog is
    // shown.
    connect(departGrid, &ListGrid::recordActivated, this, [this] {
        if (departPanel->isVisibleTo(this)) renameDepart();
    });
    connect(addDepartButton, &QPushButton::clicked, this, &TfrmOperator::addDepart);
    connect(renameDepartButton, &QPushButton::clicked, this, &TfrmOperator::renameDepart);
    connect(deleteDepartButton, &QPushButton::clicked, this, &TfrmOperator::deleteDepart);
    return box;
}

bool TfrmOperator::ReadyData()
{
    if (readDepartments()) return true;
    dialogs().warning(kListReadError);
    return false;
}

bool TfrmOperator::readDepartments(int currentId)
{
    {
        // The employees are read once below, not for every move of the current row.
        const QSignalBlocker quiet(departGrid);
        // A failed open returns false before any employees are read. When currentId is 0 or more,
        // the grid moves to that department, as after adding or renaming one.
        if (!departGrid->open(staff::departListSql())) return false;
        if (currentId >= 0) departGrid->locate(QStringLiteral("ID"), currentId);
    }
    read();
    return true;
}

// The code treats a negative id as no current department, both in haveDepart and in the department
// commands.
int TfrmOperator::departId() const { return departGrid->currentId(); }

bool TfrmOperator::haveDepart() const
{
    if (departId() >= 0) return true;
    dialogs().warning(QStringLiteral("请首先增加部门！"));
    return false;
}

void TfrmOperator::employeeChanged()
{
    // A row counts as an administrator when IsSystemUser is 1. With no current row, both buttons
    // are enabled.
    const bool admin = grid->currentRecord() >= 0 && grid->value(QStringLiteral("IsSystemUser")).toInt() == 1;
    editButton->setEnabled(!admin);
    deleteButton->setEnabled(!admin);
}

void TfrmOperator::editEmployee()
{
    // The button state is checked here as well, which also guards the double-click route to this
    // command.
    if (!haveDepart() || !editButton->isEnabled()) return;
    editCurrent([this](int id) { return EditSaler(id, departId()); }, QStringLiteral("没有资料可查看/修改！"));
}

void TfrmOperator::deleteEmployee()
{
    // An administrator's row keeps its delete button disabled.
    if (currentKey() >= 0 && !deleteButton->isEnabled()) return;
    deleteCurrent({.inUse = QStringLiteral("选定业务员资料已经在操作日志中使用，不能删除！"),
                   .deleteFailed = QStringLiteral("删除业务员资料发生错误!"),
                   .remove = [](int id) { return staff::deleteEmployee(id); }});
}

void TfrmOperator::moveEmployee()
{
    // A current employee is needed. A cancelled department choice or a failed save leaves the list
    // as it was.
    if (currentKey() < 0) return;
    const std::optional<IdName> depart = SelectDepart();
    if (!depart) return;
    if (!staff::moveEmployee(currentKey(), depart->id)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    // After the reread, the moved employee drops out of the list, because the list shows only the
    // current department.
    read();
}

void TfrmOperator::addDepart()
{
    const std::optional<QString> name =
        dialogs().inputText(QStringLiteral("请输入部门名称"), QStringLiteral("请输入部门名称："), QString());
    // A cancelled or empty name adds nothing.
    if (!name || name->isEmpty()) return;
    // A name the database refused is not listed.
    if (const std::optional<int> id = staff::addDepart(*name)) readDepartments(*id);
}

void TfrmOperator::renameDepart()
{
    const int id = departId();
    if (id < 0) return;
    const std::optional<QString> name = dialogs().inputText(
        QStringLiteral("请输入部门名称"), QStringLiteral("请输入部门名称："),
        departGrid->value(QStringLiteral("DepartName")).toString());
    if (!name || name->isEmpty()) return;
    // The renamed department stays current through the reload.
    if (staff::renameDepart(id, *name)) readDepartments(id);
}

void TfrmOperator::deleteDepart()
{
    const int id = departId();
    if (id < 0) return;
    // Counted in the database, whatever the employee list shows.
    switch (staff::deleteDepart(id)) {
    // After a delete the departments reload with no id to keep, and the employees are read for
    // whichever row becomes current.
    case DeleteResult::Deleted: readDepartments(); break;
    case DeleteResult::InUse: dialogs().warning(QStringLiteral("部门下有人员！")); break;
    case DeleteResult::Failed: break;
    }
}

// Opens the list to manage staff; the result is whatever ShowDialog reports.
bool OpenSalerList() { return windows::ShowDialog<TfrmOperator>(false); }

std::optional<IdName> SelectSaler() { return windows::RunChooser<TfrmOperator>(true); }

// Reduces the chooser result to the name; nullopt when nothing was chosen.
std::optional<QString> SelectSalerName()
{
    const std::optional<IdName> saler = SelectSaler();
    return saler ? std::optional(saler->name) : std::nullopt;
}
