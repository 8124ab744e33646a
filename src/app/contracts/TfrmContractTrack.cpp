/*
 * Tracks collection on contracts. An upper list comes from trackListSql, and a lower grid holds
 * the current contract's receipts, refilled by showReceipts after every read and every change of
 * current row. The upper commands open the contract editor, plan and statement, or delete a
 * contract. The lower buttons add, change or delete receipts and then reread the list at the same
 * contract, so the received and owed columns follow. Every window opened goes through a
 * std::function member that tests can replace, and filter() takes today's date for the pay-now
 * horizon on each query.
 */
#include "contracts/TfrmContractTrack.h"

#include "common/Choosers.h"
#include "common/Dialogs.h"
#include "contracts/TfrmClientStatement.h"
#include "contracts/TfrmContractHKEdit.h"
#include "contracts/TfrmContractSKEnt.h"
#include "storage/contracts/ContractRecords.h"
#include "storage/contracts/ContractStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Used both by the pre-check on the grid and by the Complete outcome from storage.
const QString kCompleted = QStringLiteral("已经完成的合同不能删除！");

// The chooser for 业务员 gives the picked salesman's name, or nullopt when none is picked.
std::optional<QString> salerName()
{
    const std::optional<IdName> saler = SelectSaler();
    return saler ? std::optional(saler->name) : std::nullopt;
}
}  // namespace

// planEditor wraps EditContractPlan and drops its result; the list is not reread after the plan
// dialog.
TfrmContractTrack::TfrmContractTrack(bool payNow, QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
    , contractEditor(EditContractWritten)
    , receiptEditor(EditContractReceipt)
    , planEditor([](int id) { EditContractPlan(id); })
    , statement(ShowClientStatement)
{
    setWindowTitle(QStringLiteral("合同回款跟踪"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QVBoxLayout;
    layout->addLayout(top, 3);
    // into puts the filters and the contract list in the upper layout, weighted 3 against the
    // receipts' 2. afterRead refills the receipts after each read.
    declare({
        .filters = {
            ListFilter::dates(QStringLiteral("登记时间"), &registered, 90),
            ListFilter::chooser(QStringLiteral("业务员"), &salerBox, salerName),
            ListFilter::text(QStringLiteral("业务号"), &billBox),
            ListFilter::text(QStringLiteral("客户名称"), &clientBox),
            ListFilter::combo(QStringLiteral("执行状态"), &stateBox, {"执行中", "已完成", "全部"}),
            ListFilter::check(QStringLiteral("需要马上收款"), &payNowBox),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("BillID", "业务号", 110).footerText("合计"),
            GridColumn("RecDate", "登记日期", 80).format("yyyy-MM-dd"),
            GridColumn("ClientName", "客户名称", 150).footerCount("0条"),
            GridColumn("SalerName", "业务员", 60),
            GridColumn("PubStart", "发布日期|开始", 80).format("yyyy-MM-dd"),
            GridColumn("PubEnd", "发布日期|截止", 80).format("yyyy-MM-dd"),
            GridColumn("PubContent", "发布内容简述", 160),
            GridColumn("Total", "营业额", 90).format("0.00").right().footerSum("0.00"),
            GridColumn("HasRcv", "已收金额", 90).format("0.00").right().footerSum("0.00"),
            GridColumn("NeedRcv", "应收帐款", 90).format("0.00").right().footerSum("0.00"),
            GridColumn("SKDesp", "即将收款|收款说明", 70),
            GridColumn("SKDate", "即将收款|收款日期", 80).format("yyyy-MM-dd"),
            GridColumn("SKTotal", "即将收款|收款金额", 80).format("0.00").right().footerSum("0.00"),
            GridColumn("FinStu", "执行状态", 60).pick(contracts::kFinStuTexts),
            GridColumn("ProjectStu", "工程状况", 100),
            GridColumn("Desp", "备注", 100),
        },
        .query = [this] { return collections::trackListSql(filter()); },
        .commands = {
            ListCommand::other(QStringLiteral("修改合同"), [this] { editContract(); }).doubleClick(),
            ListCommand::other(QStringLiteral("删除合同"), [this] { deleteContract(); }),
            ListCommand::other(QStringLiteral("变更收款约定与确认"), [this] { editPlan(); }),
            ListCommand::other(QStringLiteral("客户对账单"), [this] { showStatement(); }),
            ListCommand::exportSheet(QStringLiteral("发送E&xcel")),
            ListCommand::print(QStringLiteral("打印(&P)")),
            ListCommand::exit(),
        },
        .afterRead = [this] { showReceipts(); },
        .into = top,
    });
    {
        // The blocker keeps the initial tick from emitting the check box's signals, so nothing
        // connected to them runs while the window is still being built.
        const QSignalBlocker quiet(payNowBox);
        payNowBox->setChecked(payNow);
    }

    receiptsBox = new QGroupBox(this);
    auto* lower = new QVBoxLayout(receiptsBox);
    receiptsGrid = new ListGrid(receiptsBox);
    receiptsGrid->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("BillID", "回款单号", 120).footerText("合计"),
        GridColumn("BillType", "业务类型", 70).pick(contracts::kReceiptTypeTexts),
        GridColumn("OcrTime", "回款日期", 80).format("yyyy-MM-dd"),
        GridColumn("HKTotal", "回款金额", 90).format("0.00").right().footerSum("0.00"),
        GridColumn("ProjectStu", "工程情况", 140),
        GridColumn("Desp", "备注", 140),
    });
    lower->addWidget(receiptsGrid, 1);
    auto* buttons = new QHBoxLayout;
    addReceiptButton = new QPushButton(QStringLiteral("新增回款"), receiptsBox);
    editReceiptButton = new QPushButton(QStringLiteral("修改回款"), receiptsBox);
    deleteReceiptButton = new QPushButton(QStringLiteral("删除回款"), receiptsBox);
    buttons->addStretch(1);
    for (QPushButton* b : {addReceiptButton, editReceiptButton, deleteReceiptButton}) buttons->addWidget(b);
    lower->addLayout(buttons);
    layout->addWidget(receiptsBox, 2);
    connect(addReceiptButton, &QPushButton::clicked, this, &TfrmContractTrack::addReceipt);
    connect(editReceiptButton, &QPushButton::clicked, this, &TfrmContractTrack::editReceipt);
    connect(receiptsGrid, &ListGrid::recordActivated, this, &TfrmContractTrack::editReceipt);
    connect(deleteReceiptButton, &QPushButton::clicked, this, &TfrmContractTrack::deleteReceipt);
    // Changing the current contract refills the lower grid straight away.
    connect(grid, &ListGrid::currentRecordChanged, this, &TfrmContractTrack::showReceipts);
    resize(1000, 600);
}

collections::TrackFilter TfrmContractTrack::filter() const
{
    collections::TrackFilter f;
    f.byDate = registered.on();
    f.start = registered.from();
    f.end = registered.to();
    f.saler = salerBox->text();
    f.billId = billBox->text();
    f.client = clientBox->text();
    // The combo index goes in as is: 0 执行中, 1 已完成, 2 全部, so the item order is part of the query.
    f.finStu = stateBox->currentIndex();
    f.payNow = payNowBox->isChecked();
    // Recomputed from today on every query, so a window left open does not keep an old horizon.
    f.horizon = collections::payNowHorizon(QDate::currentDate());
    return f;
}

void TfrmContractTrack::showReceipts()
{
    // With no current contract the title shows an empty number and the grid is closed instead of
    // queried.
    const QString billId = grid->currentRecord() >= 0 ? grid->value(QStringLiteral("BillID")).toString() : QString();
    receiptsBox->setTitle(QStringLiteral("合同 [%1 ]的回款记录！").arg(billId));
    if (billId.isEmpty()) receiptsGrid->close();
    else receiptsGrid->open(collections::receiptsOfContractSql(billId));
}

void TfrmContractTrack::rereadAt(int contractId) { read(contractId); }

void TfrmContractTrack::editContract()
{
    if (currentKey() < 0) return;
    // read(saved) reopens the list at the contract written.
    const int saved = contractEditor(currentKey(), -1, QString());
    if (saved >= 0) read(saved);
}

void TfrmContractTrack::deleteContract()
{
    if (grid->currentRecord() < 0) return;
    // FinStu 1 is a completed contract. Storage checks again, through DeleteOutcome::Complete,
    // because the grid row can be older than the database.
    if (grid->value(QStringLiteral("FinStu")).toInt() == 1) {
        dialogs().warning(kCompleted);
        return;
    }
    if (!dialogs().confirm(QStringLiteral("您确认删除选定合同资料吗？\n该合同对应的回款记录也将一并删除！"))) return;
    QString error;
    switch (contracts::deleteContract(currentKey(), &error)) {
    case contracts::DeleteOutcome::Deleted: reread(); break;
    case contracts::DeleteOutcome::Complete: dialogs().warning(kCompleted); break;
    case contracts::DeleteOutcome::Failed:
        dialogs().warning(QStringLiteral("删除合同资料发生错误，合同没有删除！\n") + error);
        break;
    }
}

void TfrmContractTrack::editPlan()
{
    if (currentKey() >= 0) planEditor(currentKey());
}

void TfrmContractTrack::addReceipt()
{
    if (currentKey() < 0) {
        dialogs().warning(QStringLiteral("请首先选择回款的合同"));
        return;
    }
    // The contract key is taken before the dialog runs, so the list reopens at this contract after
    // the save.
    const int contractId = currentKey();
    if (receiptEditor(-1, grid->value(QStringLiteral("BillID")).toString())) rereadAt(contractId);
}

void TfrmContractTrack::editReceipt()
{
    const int receiptId = receiptsGrid->currentId();
    // Both a receipt row and a contract row are needed, because the dialog is given the contract
    // number.
    if (receiptId < 0 || currentKey() < 0) return;
    const int contractId = currentKey();
    if (receiptEditor(receiptId, grid->value(QStringLiteral("BillID")).toString())) rereadAt(contractId);
}

void TfrmContractTrack::deleteReceipt()
{
    const int receiptId = receiptsGrid->currentId();
    if (receiptId < 0) return;
    if (!dialogs().confirm(QStringLiteral("您确认删除选定合同回款记录吗？"))) return;
    // The contract key is taken before the delete so the reread returns to it.
    const int contractId = currentKey();
    QString error;
    if (!collections::deleteReceipt(receiptId, &error)) {
        dialogs().warning(QStringLiteral("删除回款记录失败！") + (error.isEmpty() ? QString() : QLatin1Char('\n') + error));
        return;
    }
    rereadAt(contractId);
}

void TfrmContractTrack::showStatement()
{
    if (grid->currentRecord() < 0) {
        dialogs().warning(QStringLiteral("请首先选择对账的客户的合同"));
        return;
    }
    // The statement is opened for the ClientID value of the current row.
    statement(grid->value(QStringLiteral("ClientID")).toInt());
}

// An open list comes to the front instead of a second one.
bool ShowContractTrack() { return windows::ShowChild<TfrmContractTrack>() != nullptr; }

// Always a new window, with 需要马上收款 ticked.
bool ShowContractTrackPayNow() { return windows::ShowNewChild<TfrmContractTrack>(true) != nullptr; }
