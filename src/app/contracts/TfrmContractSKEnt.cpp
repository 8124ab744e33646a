/*
 * Edits a contract's payment plan in memory. ReadyData loads the contract into c_, and each button
 * changes c_.plan and calls showPlan, which rebuilds the grid from c_.plan and re-enables the row
 * buttons. Nothing is written until SaveData passes the whole plan to savePlan. Only the current
 * row, while its dealStu is 0, can be edited, deleted or confirmed; confirming sets it to 1. Sums
 * are taken in whole cents so that float rounding does not drift.
 */
#include "contracts/TfrmContractSKEnt.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/ListGrid.h"
#include "common/TfrmLoanPayEdit.h"
#include "core/Money.h"
#include "storage/contracts/ContractRecords.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
using contracts::Contract;

// Header fields, all of them not typable: the plan is what this dialog changes.
form::Fields<Contract> headerFields()
{
    using namespace form;
    return {
        text("业 务 号", &Contract::billId).noTyping(),
        text("客户名称", &Contract::clientName).noTyping(),
        text("内容简述", &Contract::pubContent).noTyping().wide(3).newRow(),
        amount("总 金 额", &Contract::total).noTyping().newRow(),
    };
}
}  // namespace

TfrmContractSKEnt::TfrmContractSKEnt(int contractId, QWidget* parent) : EditorDialog(parent), contractId_(contractId)
{
    setWindowTitle(QStringLiteral("合同收款约定变更与确认"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<Contract>(this, headerFields(), 2);
    layout->addWidget(inputs);
    planGrid = new ListGrid(this);
    planGrid->setColumns({
        GridColumn("SKDesp", "收款说明", 100).footerCount("合计分0次"),
        GridColumn("SKDate", "约定收款日期", 100).format("yyyy-MM-dd"),
        GridColumn("SKTotal", "收款金额", 90).format("0.00").right().footerSum("0.00"),
        GridColumn("DealStu", "状态", 60).pick(contracts::kPlanDealStuTexts),
    });
    // Sorting stays off so that a grid record index is the same index in c_.plan, which openRow
    // and every row command rely on.
    planGrid->setSortable(false);
    layout->addWidget(planGrid, 1);
    addButton = new QPushButton(QStringLiteral("增加"), this);
    editButton = new QPushButton(QStringLiteral("修改"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    confirmButton = new QPushButton(QStringLiteral("回款确认"), this);
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {addButton, editButton, deleteButton, confirmButton, saveButton, cancelButton});
    connect(addButton, &QPushButton::clicked, this, &TfrmContractSKEnt::onAddClicked);
    connect(editButton, &QPushButton::clicked, this, &TfrmContractSKEnt::onEditClicked);
    connect(planGrid, &ListGrid::recordActivated, this, &TfrmContractSKEnt::onEditClicked);
    connect(deleteButton, &QPushButton::clicked, this, &TfrmContractSKEnt::onDeleteClicked);
    connect(confirmButton, &QPushButton::clicked, this, &TfrmContractSKEnt::onConfirmClicked);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (SaveData()) accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Moving the current row re-evaluates whether it is open.
    connect(planGrid, &ListGrid::currentRecordChanged, this, &TfrmContractSKEnt::enableRowCommands);
    resize(560, 400);
}

bool TfrmContractSKEnt::ReadyData()
{
    // Any result but Found, not-found included, stops the dialog from opening.
    if (contracts::loadContract(contractId_, c_) != LoadResult::Found) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return false;
    }
    inputs->fill(c_);
    // An empty plan gets no current row (-1).
    showPlan(c_.plan.isEmpty() ? -1 : 0);
    // Called after fill and showPlan, which touches the form, so the state just loaded counts as
    // unchanged.
    inputs->markSaved();
    return true;
}

double TfrmContractSKEnt::remaining() const
{
    // Example: a total of 1000.00 with rows of 333.33 and 333.33 gives 100000 − 66666 = 33334
    // cents, so 333.34 remains.
    qint64 planned = 0;
    for (const contracts::PlanRow& p : c_.plan) planned += money::cents(p.amount);
    return double(money::cents(c_.total) - planned) / 100.0;
}

void TfrmContractSKEnt::showPlan(int current)
{
    std::vector<QVariantList> rows;
    for (const contracts::PlanRow& p : c_.plan) rows.push_back({p.desp, p.date, p.amount, p.dealStu});
    planGrid->setRecords({"SKDesp", "SKDate", "SKTotal", "DealStu"}, std::move(rows));
    planGrid->setCurrentRecord(current);
    enableRowCommands();
    // Marks the form changed, so in-memory plan edits count as unsaved.
    inputs->touch();
}

int TfrmContractSKEnt::openRow() const
{
    const int index = planGrid->currentRecord();
    // Bounds are checked because the grid can have no current row. A confirmed row (dealStu not 0)
    // gives -1.
    return index >= 0 && index < c_.plan.size() && c_.plan[index].dealStu == 0 ? index : -1;
}

void TfrmContractSKEnt::enableRowCommands()
{
    const bool open = openRow() >= 0;
    for (QPushButton* b : {editButton, deleteButton, confirmButton}) b->setEnabled(open);
}

void TfrmContractSKEnt::onAddClicked()
{
    const double left = remaining();
    // Less than one cent left, zero or negative included, blocks a new row.
    if (money::cents(left) < 1) {
        dialogs().warning(QStringLiteral("各个收款约定的合计已经大于等于实收费用，请仔细检验！"));
        return;
    }
    // A new agreement is dated today at midnight with amount 0. left is passed to EditPayAgreement
    // alongside it.
    PayAgreement a{QString(), QDateTime(QDate::currentDate(), QTime(0, 0)), 0};
    if (!EditPayAgreement(PayWording::Collection, a, left)) return;
    contracts::PlanRow row;
    row.desp = a.desp;
    row.date = a.date;
    // Stored rounded to the cent, so later cent sums are exact.
    row.amount = money::roundCents(a.amount);
    c_.plan << row;
    // The added row becomes current.
    showPlan(int(c_.plan.size()) - 1);
}

void TfrmContractSKEnt::onEditClicked()
{
    const int index = openRow();
    if (index < 0) return;
    contracts::PlanRow& row = c_.plan[index];
    PayAgreement a{row.desp, row.date, row.amount};
    // The row's own amount is added back, because remaining() already counts it. For example, with
    // a total of 1000 and rows of 600 and 300, remaining is 100, and editing the 300 row passes
    // 400.
    if (!EditPayAgreement(PayWording::Collection, a, money::roundCents(remaining() + row.amount))) return;
    row.desp = a.desp;
    row.date = a.date;
    row.amount = money::roundCents(a.amount);
    row.dealStu = 0;
    showPlan(index);
}

void TfrmContractSKEnt::onDeleteClicked()
{
    const int index = openRow();
    if (index < 0) return;
    if (!dialogs().confirm(QStringLiteral("您确认取删除选定的收款约定吗？"))) return;
    c_.plan.removeAt(index);
    // Deleting the last row selects the new last row; deleting the only row leaves -1, no current
    // row.
    showPlan(qMin(index, int(c_.plan.size()) - 1));
}

void TfrmContractSKEnt::onConfirmClicked()
{
    const int index = openRow();
    if (index < 0) return;
    if (!dialogs().confirm(QStringLiteral("你确认选定的收款约定的款项已经收完吗？\n回款确认后，当前约定项将不再纳入提醒，也不可再修改！")))
        return;
    // Only in memory until 保存. From here on, openRow treats the row as locked.
    c_.plan[index].dealStu = 1;
    showPlan(index);
}

bool TfrmContractSKEnt::SaveData()
{
    QString error;
    // savePlan's message, when it gives one, follows on a new line.
    if (!contracts::savePlan(contractId_, c_.plan, &error)) {
        dialogs().warning(QStringLiteral("存储数据库发生错误！") + (error.isEmpty() ? QString() : QLatin1Char('\n') + error));
        return false;
    }
    inputs->markSaved();
    return true;
}

// True when the dialog reports a save.
bool EditContractPlan(int contractId) { return windows::RunDialog<TfrmContractSKEnt>(contractId); }
