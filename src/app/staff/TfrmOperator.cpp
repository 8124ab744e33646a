#include "staff/TfrmOperator.h"

#include "storage/staff/EmployeeRecords.h"
#include "staff/TfrmOperatorEdit.h"
#include "staff/TfrmSelecctDepart.h"
#include "common/Chooser.h"
#include "common/EditorParts.h"
#include "common/ListGrid.h"
#include "common/MasterList.h"
#include "storage/DM.h"
#include "common/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const QString kReadError = QStringLiteral("读取数据发生错误！");
}

TfrmOperator::TfrmOperator(bool chooser, QWidget* parent)
    : ListDialog(parent)
    , chooser_(chooser)
{
    setWindowTitle(chooser ? QStringLiteral("选择操作员") : QStringLiteral("业务员信息管理"));
    auto* layout = new QHBoxLayout(this);

    auto* departBox = new QGroupBox(QStringLiteral("部门档案"), this);
    auto* departLayout = new QVBoxLayout(departBox);
    gridDepart = new ListGrid(departBox);
    gridDepart->setColumns({GridColumn("ID", "ID").hide(), GridColumn("DepartName", "部门名称", 150)});
    gridDepart->setTitle(QStringLiteral("部门档案"));
    gridDepart->setNameOrder(QStringLiteral("DepartName"));
    gridDepart->setFitColumns(true);
    departLayout->addWidget(gridDepart);
    panelDepart = new QWidget(departBox);
    auto* departButtons = new QHBoxLayout(panelDepart);
    departButtons->setContentsMargins(0, 0, 0, 0);
    cmdAddDepart = new QPushButton(QStringLiteral("新增部门"), panelDepart);
    cmdEditDepart = new QPushButton(QStringLiteral("修改部门"), panelDepart);
    cmdDelDepart = new QPushButton(QStringLiteral("删除部门"), panelDepart);
    departButtons->addWidget(cmdAddDepart);
    departButtons->addWidget(cmdEditDepart);
    departButtons->addWidget(cmdDelDepart);
    departLayout->addWidget(panelDepart);
    departBox->setFixedWidth(260);
    layout->addWidget(departBox);

    auto* right = new QVBoxLayout;
    DBGridEh1 = new ListGrid(this);
    DBGridEh1->setColumns({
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
    });
    right->addWidget(DBGridEh1);
    cmdAdd = new QPushButton(QStringLiteral("新增员工"), this);
    cmdEdit = new QPushButton(QStringLiteral("修改员工"), this);
    cmdDelete = new QPushButton(QStringLiteral("删除员工"), this);
    cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), this);
    cmdChangeDepart = new QPushButton(QStringLiteral("变更部门"), this);
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    editorparts::buttonRow(right, {cmdAdd, cmdEdit, cmdDelete, cmdSelect, cmdChangeDepart, cmdExit});
    layout->addLayout(right, 1);
    resize(1000, 520);

    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdChangeDepart}) b->setVisible(!chooser);
    panelDepart->setVisible(!chooser);
    cmdSelect->setVisible(chooser);

    connect(gridDepart, &ListGrid::currentRecordChanged, this, [this] { ReadyEmployees(); });
    connect(gridDepart, &ListGrid::recordActivated, this, [this] {
        if (panelDepart->isVisibleTo(this)) cmdEditDepartClick();
    });
    list_ = std::make_unique<MasterList>(DBGridEh1, MasterList::Rules{
        .inUse = QStringLiteral("选定业务员资料已经在操作日志中使用，不能删除！"),
        .deleteFailed = QStringLiteral("删除业务员资料发生错误!"),
        .remove = [](int id) { return staff::deleteEmployee(id); },
        .reload = [this](int) { ReadyEmployees(); },
    });
    connect(DBGridEh1, &ListGrid::currentRecordChanged, this, &TfrmOperator::employeeChanged);
    connect(DBGridEh1, &ListGrid::recordActivated, this, [this] { chooser_ ? cmdSelectClick() : cmdEditClick(); });
    connect(cmdAdd, &QPushButton::clicked, this, &TfrmOperator::cmdAddClick);
    connect(cmdEdit, &QPushButton::clicked, this, &TfrmOperator::cmdEditClick);
    connect(cmdDelete, &QPushButton::clicked, this, &TfrmOperator::cmdDeleteClick);
    connect(cmdChangeDepart, &QPushButton::clicked, this, &TfrmOperator::cmdChangeDepartClick);
    connect(cmdSelect, &QPushButton::clicked, this, &TfrmOperator::cmdSelectClick);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAddDepart, &QPushButton::clicked, this, &TfrmOperator::cmdAddDepartClick);
    connect(cmdEditDepart, &QPushButton::clicked, this, &TfrmOperator::cmdEditDepartClick);
    connect(cmdDelDepart, &QPushButton::clicked, this, &TfrmOperator::cmdDelDepartClick);
}

bool TfrmOperator::ReadyData()
{
    if (!ReadyDepart()) {
        dialogs().warning(kReadError);
        return false;
    }
    return true;
}

bool TfrmOperator::ReadyDepart(int currentId)
{
    {
        // The employees are read once below, not for every move of the current row.
        const QSignalBlocker quiet(gridDepart);
        if (!gridDepart->open(staff::departListSql())) return false;
        if (currentId >= 0) gridDepart->locate(QStringLiteral("ID"), currentId);
    }
    ReadyEmployees();
    return true;
}

int TfrmOperator::departId() const
{
    return gridDepart->currentId();
}

TfrmOperator::~TfrmOperator() = default;

int TfrmOperator::employeeId() const { return list_->currentId(); }

bool TfrmOperator::ReadyEmployees()
{
    if (departId() < 0) {
        DBGridEh1->close();
        employeeChanged();
        return true;
    }
    const sql::BoundQuery list = staff::employeeListSql(departId(), chooser_);
    const bool ok = DBGridEh1->open(list.text, list.binds);
    if (!ok) dialogs().warning(kReadError);
    employeeChanged();
    return ok;
}

void TfrmOperator::employeeChanged()
{
    const bool admin = DBGridEh1->currentRecord() >= 0 && DBGridEh1->value(QStringLiteral("IsSystemUser")).toInt() == 1;
    cmdEdit->setEnabled(!admin);
    cmdDelete->setEnabled(!admin);
}

void TfrmOperator::cmdAddClick()
{
    if (departId() < 0) {
        dialogs().warning(QStringLiteral("请首先增加部门！"));
        return;
    }
    if (EditSaler(-1, departId())) ReadyEmployees();
}

void TfrmOperator::cmdEditClick()
{
    if (departId() < 0) {
        dialogs().warning(QStringLiteral("请首先增加部门！"));
        return;
    }
    if (!cmdEdit->isEnabled()) return;
    list_->editCurrent([this](int id) { return EditSaler(id, departId()); });
}

void TfrmOperator::cmdDeleteClick()
{
    // An administrator's row keeps its delete button disabled.
    if (employeeId() >= 0 && !cmdDelete->isEnabled()) return;
    list_->deleteCurrent();
}

void TfrmOperator::cmdChangeDepartClick()
{
    if (employeeId() < 0) return;
    const std::optional<IdName> depart = SelectDepart();
    if (!depart) return;
    if (!staff::moveEmployee(employeeId(), depart->id)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    ReadyEmployees();
}

void TfrmOperator::cmdSelectClick()
{
    if (const auto choice = list_->choice()) {
        chosen_ = *choice;
        accept();
    }
}

void TfrmOperator::cmdAddDepartClick()
{
    const std::optional<QString> name =
        dialogs().inputText(QStringLiteral("请输入部门名称"), QStringLiteral("请输入部门名称："), QString());
    if (!name || name->isEmpty()) return;
    // A name the database refused is not listed.
    if (const std::optional<int> id = staff::addDepart(*name)) ReadyDepart(*id);
}

void TfrmOperator::cmdEditDepartClick()
{
    const int id = departId();
    if (id < 0) return;
    const std::optional<QString> name = dialogs().inputText(
        QStringLiteral("请输入部门名称"), QStringLiteral("请输入部门名称："),
        gridDepart->value(QStringLiteral("DepartName")).toString());
    if (!name || name->isEmpty()) return;
    if (staff::renameDepart(id, *name)) ReadyDepart(id);
}

void TfrmOperator::cmdDelDepartClick()
{
    const int id = departId();
    if (id < 0) return;
    // Counted in the database, whatever the employee list shows.
    switch (staff::deleteDepart(id)) {
    case DeleteResult::Deleted: ReadyDepart(); break;
    case DeleteResult::InUse: dialogs().warning(QStringLiteral("部门下有人员！")); break;
    case DeleteResult::Failed: break;
    }
}

bool OpenSalerList() { return windows::ShowDialog<TfrmOperator>(false); }

std::optional<IdName> SelectSaler() { return windows::RunChooser<TfrmOperator>(true); }
