/*
 * Holds the layout that every turnover window declares: the signing-day period first, the window's
 * own filters, a totals grid read by the window's query, and, when a contracts query is given, a
 * contract list below the totals that follows the current row. ListWindow does the reading.
 * declareTurnover() hands it the query and an afterRead step, and that step switches on following
 * and lists the contracts of the row that ends up current.
 */
#include "statistics/TurnoverWindow.h"

#include "common/Choosers.h"
#include "common/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TurnoverWindow::TurnoverWindow(QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
{
}

void TurnoverWindow::declareTurnover(Layout layout)
{
    // A contracts query that is left empty means no contract list is built below.
    contracts_ = std::move(layout.contracts);
    setWindowTitle(layout.caption);
    auto* box = new QVBoxLayout(this);
    // The signing period always comes first and defaults to 365 days. The window's own filters
    // follow it.
    QList<ListFilter> filters{ListFilter::period(QStringLiteral("登记时间"), &signing, 365)};
    filters += layout.moreFilters;
    // Copied out because the lambdas below outlive the layout argument.
    const auto totals = layout.totals;
    const auto afterTotals = layout.afterRead;
    declare({
        .filters = filters,
        .columns = layout.columns,
        .query = [this, totals] {
            following_ = false;  // the rows change while they are read
            return totals(days());
        },
        .commands = {ListCommand::exportSheet(), ListCommand::exit()},
        .afterRead = [this, afterTotals] {
            if (afterTotals) afterTotals();
            // Following starts only once the read is done, and the list is read once for the row
            // that is current then, rather than at every row change during the read.
            following_ = true;
            // contractsGrid is null when no contract list was built.
            if (contractsGrid) listContracts();
        },
        .queryButton = QStringLiteral("统计(&C)"),
        .keyField = layout.keyField.isEmpty() ? QStringLiteral("ID") : layout.keyField,
        .into = box,
    });
    if (contracts_) addContractList(box);
    resize(860, 560);
}

void TurnoverWindow::addContractList(QBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("发生业务单据列表"), this);
    auto* inside = new QVBoxLayout(group);
    contractsGrid = new ListGrid(group);
    contractsGrid->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("BillID", "业务单号", 110).footerText("合计"),
        GridColumn("ClientName", "客户名称", 160),
        GridColumn("SalerName", "业务员", 70),
        GridColumn("RecDate", "登记日期", 80).format("yyyy-MM-dd"),
        GridColumn("PubStart", "发布日期", 80).format("yyyy-MM-dd"),
        GridColumn("PubEnd", "截止日期", 80).format("yyyy-MM-dd"),
        GridColumn("PubContent", "发布内容", 200),
        GridColumn("Total", "营业额", 90).format("0.00").right().footerSum("0.00"),
    });
    contractsGrid->setTitle(windowTitle());
    inside->addWidget(contractsGrid, 1);
    viewButton = new QPushButton(QStringLiteral("查看合同"), group);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(viewButton);
    inside->addLayout(row);
    // Between the totals and the window's buttons.
    layout->insertWidget(layout->indexOf(grid) + 1, group, 1);
    connect(viewButton, &QPushButton::clicked, this, &TurnoverWindow::viewContract);
    connect(contractsGrid, &ListGrid::recordActivated, this, &TurnoverWindow::viewContract);
    // A change of row lists its contracts, except while the totals are being read.
    connect(grid, &ListGrid::currentRecordChanged, this, [this] {
        if (following_) listContracts();
    });
}

void TurnoverWindow::listContracts()
{
    // With no current row (-1), or when the window's query gives nullopt, the list is closed
    // instead of opened.
    const std::optional<sql::BoundQuery> query = grid->currentRecord() >= 0 ? contracts_(days()) : std::nullopt;
    if (!query) {
        contractsGrid->close();
        return;
    }
    if (!contractsGrid->open(*query)) dialogs().warning(QStringLiteral("导入结算单据列表数据失败!"));
}

void TurnoverWindow::viewContract()
{
    const int id = contractsGrid->currentId();
    // A negative id means no contract row is current, and nothing opens.
    if (id >= 0) ViewContract(id);
}
