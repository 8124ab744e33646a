/*
 * Maintains the clients that have demonstration positions, and the positions given to each. The
 * left grid lists those clients, and its current row drives showPositions, which retitles the
 * right box and reads that client's positions. A client is added through the client chooser, and
 * on success the list is reread with the new client selected. Both deletes ask for confirmation
 * first. The deletes and adding a position reread their grid whatever the write's outcome.
 */
#include "clients/TfrmClientGGP.h"

#include "common/Choosers.h"
#include "common/Dialogs.h"
#include "common/ListGrid.h"
#include "storage/clients/DemoClients.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSaveError = QStringLiteral("存储数据发生错误！");
const QString kDeleteError = QStringLiteral("删除数据失败！");
}  // namespace

TfrmClientGGP::TfrmClientGGP(QWidget* parent)
    : ChildWindow(parent)
{
    // The title states that these settings apply only when the client filter in the parameters is
    // set to choose a target client.
    setWindowTitle(QStringLiteral("为顾客指定演示介绍广告位{这里设置的数据仅当参数设置中，按顾客过滤设置为[启动选择目标顾客]的时候生效}"));
    auto* layout = new QHBoxLayout(this);

    auto* clientsBox = new QGroupBox(QStringLiteral("需要指定演示的顾客"), this);
    auto* clientsLayout = new QVBoxLayout(clientsBox);
    clientsGrid = new ListGrid(clientsBox);
    // Both id columns are hidden; the handlers key on ClientID through currentId("ClientID").
    clientsGrid->setColumns({GridColumn("ID", "ID").hide(), GridColumn("ClientID", "ClientID").hide(),
                             GridColumn("ClientName", "客户名称", 200)});
    // setNameOrder is given ClientName, the name column of this grid.
    clientsGrid->setNameOrder(QStringLiteral("ClientName"));
    clientsLayout->addWidget(clientsGrid);
    auto* clientButtons = new QHBoxLayout;
    addClientButton = new QPushButton(QStringLiteral("新增"), clientsBox);
    deleteClientButton = new QPushButton(QStringLiteral("删除"), clientsBox);
    clientButtons->addWidget(addClientButton);
    clientButtons->addWidget(deleteClientButton);
    clientsLayout->addLayout(clientButtons);
    layout->addWidget(clientsBox, 1);

    positionsBox = new QGroupBox(this);
    auto* positionsLayout = new QVBoxLayout(positionsBox);
    positionsGrid = new ListGrid(positionsBox);
    positionsGrid->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("GGPCode", "广告位编码", 100),
        GridColumn("MideaType", "媒体类别", 80),
        GridColumn("MideaStyle", "样式", 70),
        GridColumn("AreaClass", "区域", 80),
        GridColumn("Address", "详细地址", 220),
        GridColumn("ASize", "规格型号", 90),
    });
    positionsLayout->addWidget(positionsGrid);
    auto* positionButtons = new QHBoxLayout;
    addPositionButton = new QPushButton(QStringLiteral("新增广告位"), positionsBox);
    deletePositionButton = new QPushButton(QStringLiteral("删除广告位"), positionsBox);
    exitButton = new QPushButton(QStringLiteral("退出"), positionsBox);
    positionButtons->addWidget(addPositionButton);
    positionButtons->addWidget(deletePositionButton);
    positionButtons->addStretch();
    positionButtons->addWidget(exitButton);
    positionsLayout->addLayout(positionButtons);
    // The stretch factors 1 and 3 give the position panel three times the width of the client
    // panel.
    layout->addWidget(positionsBox, 3);

    connect(clientsGrid, &ListGrid::currentRecordChanged, this, &TfrmClientGGP::showPositions);
    connect(addClientButton, &QPushButton::clicked, this, &TfrmClientGGP::addClientClick);
    connect(deleteClientButton, &QPushButton::clicked, this, &TfrmClientGGP::deleteClientClick);
    connect(addPositionButton, &QPushButton::clicked, this, &TfrmClientGGP::addPositionClick);
    connect(deletePositionButton, &QPushButton::clicked, this, &TfrmClientGGP::deletePositionClick);
    connect(exitButton, &QPushButton::clicked, this, &ChildWindow::closeWindow);
    resize(960, 520);
}

// ReadyData reports success whatever the client read gives.
bool TfrmClientGGP::ReadyData()
{
    readClients(-1);
    return true;
}

// Rereads the client list and, when selectClient is 0 or more, moves to the row with that
// ClientID. Positions are then refreshed for whichever row is current.
void TfrmClientGGP::readClients(int selectClient)
{
    clientsGrid->open(democlients::demoClientsSql());
    if (selectClient >= 0) clientsGrid->locate(QStringLiteral("ClientID"), selectClient);
    showPositions();
}

void TfrmClientGGP::showPositions()
{
    // With no client row, the name is empty, so the title reads 顾客[]的演示广告位 and the positions grid
    // is closed.
    const int client = clientsGrid->currentId(QStringLiteral("ClientID"));
    const QString name = client < 0 ? QString() : clientsGrid->value(QStringLiteral("ClientName")).toString();
    positionsBox->setTitle(QStringLiteral("顾客[") + name + QStringLiteral("]的演示广告位"));
    positionsGrid->setTitle(positionsBox->title());
    if (client < 0) positionsGrid->close();
    else positionsGrid->open(democlients::demoPositionsSql(client));
}

void TfrmClientGGP::addClientClick()
{
    const std::optional<IdName> client = SelectClient();
    if (!client) return;
    // Added reloads the list and selects the new client; Exists and Failed only warn and leave
    // both grids as they are.
    switch (democlients::addDemoClient(client->id, client->name)) {
    case democlients::AddResult::Added: readClients(client->id); break;
    case democlients::AddResult::Exists: dialogs().warning(QStringLiteral("选定客户记录已经存在！")); break;
    case democlients::AddResult::Failed: dialogs().warning(kSaveError); break;
    }
}

void TfrmClientGGP::deleteClientClick()
{
    const int client = clientsGrid->currentId(QStringLiteral("ClientID"));
    // Nothing happens when no client row is selected.
    if (client < 0) return;
    const QString name = clientsGrid->value(QStringLiteral("ClientName")).toString();
    if (!dialogs().confirm(QStringLiteral("您确认删除选定客户[") + name + QStringLiteral("]的演示广告位定义吗？"))) return;
    if (!democlients::deleteDemoClient(client)) dialogs().warning(kDeleteError);
    // The list is reread even after a failed delete, with -1 so no particular client is sought.
    readClients(-1);
}

void TfrmClientGGP::addPositionClick()
{
    const int client = clientsGrid->currentId(QStringLiteral("ClientID"));
    // A position needs a client to belong to, so the user is sent to add or select one first.
    if (client < 0) {
        dialogs().warning(QStringLiteral("请首先增加或选定演示的顾客对象！"));
        return;
    }
    const std::optional<ChosenPosition> position = SelectPosition();
    if (!position) return;
    // showPositions runs even after a failed save, so the grid shows what is actually stored.
    if (!democlients::addDemoPosition(client, position->id)) dialogs().warning(kSaveError);
    showPositions();
}

void TfrmClientGGP::deletePositionClick()
{
    // The value passed on is the id of the position grid's current record, not its row index;
    // below 0 means no row is selected.
    const int row = positionsGrid->currentId();
    if (row < 0) return;
    const QString address = positionsGrid->value(QStringLiteral("Address")).toString();
    if (!dialogs().confirm(QStringLiteral("您确认删除选定广告位[") + address + QStringLiteral("]吗？"))) return;
    // As with the add, the grid is reread whether or not the delete worked.
    if (!democlients::deleteDemoPosition(row)) dialogs().warning(kDeleteError);
    showPositions();
}

bool ShowDemoPositions() { return windows::ShowChild<TfrmClientGGP>() != nullptr; }
