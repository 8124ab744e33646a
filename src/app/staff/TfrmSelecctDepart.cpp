#include "staff/TfrmSelecctDepart.h"

#include "storage/staff/EmployeeRecords.h"
#include "common/Chooser.h"
#include "common/EditorParts.h"
#include "common/ListGrid.h"
#include "common/Dialogs.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelecctDepart::TfrmSelecctDepart(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(QStringLiteral("选择部门"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("部门档案"), this);
    DBGridEh1 = new ListGrid(box);
    DBGridEh1->setColumns({GridColumn("ID", "ID").hide(), GridColumn("DepartName", "部门名称", 200)});
    DBGridEh1->setNameOrder(QStringLiteral("DepartName"));
    (new QVBoxLayout(box))->addWidget(DBGridEh1);
    layout->addWidget(box);
    cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), this);
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    editorparts::buttonRow(layout, {cmdSelect, cmdExit});
    resize(300, 400);
    connect(DBGridEh1, &ListGrid::recordActivated, this, &TfrmSelecctDepart::cmdSelectClick);
    connect(cmdSelect, &QPushButton::clicked, this, &TfrmSelecctDepart::cmdSelectClick);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmSelecctDepart::ReadyData()
{
    if (DBGridEh1->open(staff::departListSql())) return true;
    dialogs().warning(QStringLiteral("读取数据发生错误！"));
    return false;
}

void TfrmSelecctDepart::cmdSelectClick()
{
    if (DBGridEh1->currentRecord() < 0) return;
    chosen_ = {DBGridEh1->value(QStringLiteral("ID")).toInt(), DBGridEh1->value(QStringLiteral("DepartName")).toString()};
    accept();
}

std::optional<IdName> SelectDepart() { return windows::RunChooser<TfrmSelecctDepart>(); }
