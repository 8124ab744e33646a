/*
 * Sums what each client signed between two dates and, for the selected client, lists the matching
 * contracts. count reads the client totals into clientsGrid and then calls showContracts. Each
 * change of the current client row calls showContracts again, which reads that client's contracts
 * for the same dates. Two buttons open the selected contract for viewing, or the selected client
 * in the client editor.
 */
#include "clients/TfrmClientAly.h"

#include "clients/TfrmCLient.h"
#include "common/Choosers.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/ListGrid.h"
#include "storage/clients/DemoClients.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A single message is used for failures of both the client query and the contract query.
const QString kReadError = QStringLiteral("导入结算单据列表数据失败!");
}

TfrmClientAly::TfrmClientAly(QWidget* parent)
    : ChildWindow(parent)
{
    setWindowTitle(QStringLiteral("客户分析"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    startBox = new DateEdit(this, false);
    endBox = new DateEdit(this, false);
    // The period starts as the last 30 days, ending today.
    startBox->setDate(QDate::currentDate().addDays(-30));
    endBox->setDate(QDate::currentDate());
    countButton = new QPushButton(QStringLiteral("统计(&C)"), this);
    clientButton = new QPushButton(QStringLiteral("顾客档案"), this);
    exitButton = new QPushButton(QStringLiteral("退出(&X)"), this);
    bar->addWidget(new QLabel(QStringLiteral("结费期间"), this));
    bar->addWidget(startBox);
    bar->addWidget(new QLabel(QStringLiteral("~"), this));
    bar->addWidget(endBox);
    bar->addWidget(countButton);
    bar->addWidget(clientButton);
    bar->addStretch();
    bar->addWidget(exitButton);
    layout->addLayout(bar);

    clientsGrid = new ListGrid(this);
    clientsGrid->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("Name", "客户名称", 200).footerText("合计"),
        GridColumn("Address", "联系地址", 220),
        GridColumn("Tel", "联系电话", 120),
        GridColumn("Total", "合同总额", 110).format("0.00").right().footerSum("0.00"),
    });
    clientsGrid->setNameOrder(QStringLiteral("Name"));
    clientsGrid->setTitle(windowTitle());
    layout->addWidget(clientsGrid, 1);

    auto* contractsBox = new QGroupBox(QStringLiteral("发生业务单据列表"), this);
    auto* contractsLayout = new QVBoxLayout(contractsBox);
    contractsGrid = new ListGrid(contractsBox);
    contractsGrid->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("BillID", "业务单号", 110),
        GridColumn("ClientName", "客户名称", 160),
        GridColumn("SalerName", "业务员", 70),
        GridColumn("RecDate", "登记日期", 90).format("yyyy-MM-dd"),
        GridColumn("PubStart", "发布日期", 90).format("yyyy-MM-dd"),
        GridColumn("PubEnd", "截止日期", 90).format("yyyy-MM-dd"),
        GridColumn("PubContent", "发布内容", 200),
        GridColumn("Total", "营业额", 100).format("0.00").right().footerSum("0.00"),
    });
    contractsGrid->setTitle(windowTitle());
    contractsLayout->addWidget(contractsGrid);
    viewButton = new QPushButton(QStringLiteral("查看合同"), contractsBox);
    auto* contractButtons = new QHBoxLayout;
    contractButtons->addStretch();
    contractButtons->addWidget(viewButton);
    contractsLayout->addLayout(contractButtons);
    layout->addWidget(contractsBox, 1);

    connect(countButton, &QPushButton::clicked, this, &TfrmClientAly::count);
    connect(clientButton, &QPushButton::clicked, this, &TfrmClientAly::editClient);
    connect(exitButton, &QPushButton::clicked, this, &ChildWindow::closeWindow);
    connect(viewButton, &QPushButton::clicked, this, &TfrmClientAly::viewContract);
    connect(contractsGrid, &ListGrid::recordActivated, this, &TfrmClientAly::viewContract);
    // Every change of client row reloads the lower grid, so the contracts always belong to the
    // highlighted client.
    connect(clientsGrid, &ListGrid::currentRecordChanged, this, &TfrmClientAly::showContracts);
    resize(900, 600);
}

bool TfrmClientAly::count()
{
    // Takes the dates as they stand in the boxes; editing them changes nothing until 统计 runs
    // again.
    const bool read = clientsGrid->open(democlients::clientAnalysisSql(startBox->date(), endBox->date()));
    if (!read) dialogs().warning(kReadError);
    // Runs even when the read fails, so the contract grid follows whatever client row is now
    // current, or closes when there is none.
    showContracts();
    return read;
}

void TfrmClientAly::showContracts()
{
    // A currentId() below 0 means no client row, for example after a period with no contracts.
    const int client = clientsGrid->currentId();
    if (client < 0) {
        contractsGrid->close();
        return;
    }
    // Reads the date boxes again, so dates changed since the last 统计 apply to this grid but not to
    // the client totals above it.
    if (!contractsGrid->open(democlients::clientContractsSql(startBox->date(), endBox->date(), client)))
        dialogs().warning(kReadError);
}

void TfrmClientAly::viewContract()
{
    const int contract = contractsGrid->currentId();
    // With no contract selected, nothing opens.
    if (contract >= 0) ViewContract(contract);
}

void TfrmClientAly::editClient()
{
    const int client = clientsGrid->currentId();
    // The client editor opens on the selected client's id; whatever it saves shows in this list
    // only after 统计 runs again.
    if (client >= 0) EditClient(client);
}

bool ShowClientAnalysis() { return windows::ShowChild<TfrmClientAly>() != nullptr; }
