/*
 * Lets the user pick one department from a grid of the department list, sorted by name, with the
 * ID column hidden. A double-click or the choose button picks the row, and SelectDepart runs the
 * dialog through windows::RunChooser.
 */
#include "staff/TfrmSelecctDepart.h"

#include "common/Chooser.h"
#include "storage/staff/EmployeeRecords.h"

#include <QGroupBox>
#include <QVBoxLayout>

TfrmSelecctDepart::TfrmSelecctDepart(QWidget* parent)
    : ListDialog(parent)
    , ListWindow(this)
{
    setWindowTitle(QStringLiteral("选择部门"));
    auto* box = new QGroupBox(QStringLiteral("部门档案"), this);
    (new QVBoxLayout(this))->addWidget(box);
    declare({
        .columns = {GridColumn("ID", "ID").hide(), GridColumn("DepartName", "部门名称", 200)},
        .query = staff::departListSql,
        .commands = {ListCommand::choose().into(&chooseButton).doubleClick(), ListCommand::exit().into(&exitButton)},
        .queryButton = {},
        .nameField = QStringLiteral("DepartName"),
        .into = new QVBoxLayout(box),
    });
    grid->setNameOrder(QStringLiteral("DepartName"));
    resize(300, 400);
}

std::optional<IdName> SelectDepart() { return windows::RunChooser<TfrmSelecctDepart>(); }
