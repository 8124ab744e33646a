/*
 * Lets the user pick the demonstration client from a list filled by the demo-clients query, and
 * makes that client the global target. The constructor builds a grid with one visible column;
 * ReadyData must fill it before exec. chooseClick is reached from the button or from an activated
 * row; it copies the current row into chosen_ and accepts. SelectDemoClient runs these steps in
 * order, and ChooseDemoTarget changes GDemoClientID only when a client was chosen.
 */
#include "clients/TfrmSelectYSClient.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/ListGrid.h"
#include "core/Globals.h"
#include "storage/clients/DemoClients.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelectYSClient::TfrmSelectYSClient(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(QStringLiteral("选择演示目标客户"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("客户名称"), this);
    auto* groupLayout = new QVBoxLayout(group);
    grid = new ListGrid(group);
    // ClientID is hidden but stays a grid column, so chooseClick can still read the key through
    // value().
    grid->setColumns({GridColumn("ClientID", "ClientID").hide(), GridColumn("ClientName", "客户名称", 240)});
    grid->setNameOrder(QStringLiteral("ClientName"));
    groupLayout->addWidget(grid);
    layout->addWidget(group);
    chooseButton = new QPushButton(QStringLiteral("选中(&S)"), this);
    exitButton = new QPushButton(QStringLiteral("退出(&X)"), this);
    editorparts::buttonRow(layout, {chooseButton, exitButton});
    connect(chooseButton, &QPushButton::clicked, this, &TfrmSelectYSClient::chooseClick);
    connect(grid, &ListGrid::recordActivated, this, &TfrmSelectYSClient::chooseClick);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 400);
}

bool TfrmSelectYSClient::ReadyData()
{
    if (grid->open(democlients::demoClientsSql())) return true;
    dialogs().warning(QStringLiteral("读取数据发生错误！"));
    return false;
}

void TfrmSelectYSClient::chooseClick()
{
    // With no current row (an empty list, or nothing selected) the dialog stays open and chosen_
    // keeps its previous value.
    if (grid->currentRecord() < 0) return;
    chosen_ = {grid->value(QStringLiteral("ClientID")).toInt(), grid->value(QStringLiteral("ClientName")).toString()};
    accept();
}

std::optional<IdName> SelectDemoClient()
{
    TfrmSelectYSClient dialog;
    // When loading fails, ReadyData has already shown its warning and the dialog never appears; a
    // cancel also gives nullopt.
    if (!dialog.ReadyData() || dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}

void ChooseDemoTarget()
{
    // Cancelling or failing leaves the previous GDemoClientID as it was.
    if (const std::optional<IdName> client = SelectDemoClient()) GDemoClientID = client->id;
}
