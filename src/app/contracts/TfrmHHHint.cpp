/*
 * Lists contracts with picture changes in an upper list and shows every change of the current
 * contract in a lower grid. The upper list is read from picturechanges::changeListSql, built from
 * filter() and a horizon taken from today's date. After each read, and whenever the current
 * contract changes, showChanges reopens the lower grid for that contract's BillID. Adding, editing
 * and deleting a change go through changeEditor or picturechanges::deleteChange, and each is
 * followed by a full reread. contractEditor and changeEditor start as the real dialogs and can be
 * reassigned.
 */
#include "contracts/TfrmHHHint.h"

#include "common/Choosers.h"
#include "common/Dialogs.h"
#include "contracts/TfrmHHHIntEdit.h"
#include "storage/contracts/ContractRecords.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

TfrmHHHint::TfrmHHHint(bool dueOnly, QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
    , contractEditor(EditContractWritten)
    , changeEditor(EditPictureChange)
{
    setWindowTitle(QStringLiteral("换画登记提醒(更功能应用于合同期内多次换画的情况)"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QVBoxLayout;
    layout->addLayout(top, 3);
    declare({
        .filters = {
            ListFilter::dates(QStringLiteral("登记时间"), &registered, 90),
            ListFilter::text(QStringLiteral("业务号"), &billBox),
            ListFilter::text(QStringLiteral("客户名称"), &clientBox),
            ListFilter::text(QStringLiteral("合同号"), &approvalBox),
            ListFilter::check(QStringLiteral("即将换画"), &dueBox),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("BillID", "业务号", 110).footerText("合计"),
            GridColumn("TrueContractNo", "工商批号", 90),
            GridColumn("RecDate", "登记日期", 80).format("yyyy-MM-dd").footerCount("0条"),
            GridColumn("ClientName", "客户名称", 150),
            GridColumn("SalerName", "业务员", 60),
            GridColumn("PubContent", "发布内容简述", 160),
            GridColumn("ChgContent", "换画内容", 160),
            GridColumn("ChgDate", "换画日期", 80).format("yyyy-MM-dd"),
        },
        .query = [this] { return picturechanges::changeListSql(filter(), picturechanges::changeHorizon(QDate::currentDate())); },
        .commands = {
            ListCommand::other(QStringLiteral("查看合同"), [this] {
                if (currentKey() < 0) return;
                // contractEditor returns the ID it wrote, or -1; only a saved contract (ID 0 or
                // more) leads to read(saved), so cancelling leaves the list as it is.
                const int saved = contractEditor(currentKey(), -1, QString());
                if (saved >= 0) read(saved);
            }).doubleClick(),
            ListCommand::exit(),
        },
        .afterRead = [this] { showChanges(); },
        .into = top,
    });
    grid->view()->setToolTip(QStringLiteral("鼠标双击编辑/查看合同资料"));
    {
        // The blocker stops the box's signals for this initial tick, so no handler connected to
        // the checkbox runs just because dueOnly was applied.
        const QSignalBlocker quiet(dueBox);
        dueBox->setChecked(dueOnly);
    }

    changesBox = new QGroupBox(QStringLiteral("换画登记详情"), this);
    auto* lower = new QVBoxLayout(changesBox);
    changesGrid = new ListGrid(changesBox);
    changesGrid->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("OcrTime", "登记时间", 120).format("yyyy-MM-dd hh:mm"),
        GridColumn("ChgContent", "换画内容", 260),
        GridColumn("ChgDate", "约定换画日期", 90).format("yyyy-MM-dd"),
        GridColumn("DealStu", "执行状态", 70).pick({QStringLiteral("未执行"), QStringLiteral("已执行")}),
    });
    lower->addWidget(changesGrid, 1);
    auto* buttons = new QHBoxLayout;
    addButton = new QPushButton(QStringLiteral("新增"), changesBox);
    editButton = new QPushButton(QStringLiteral("修改"), changesBox);
    deleteButton = new QPushButton(QStringLiteral("删除"), changesBox);
    buttons->addStretch(1);
    for (QPushButton* b : {addButton, editButton, deleteButton}) buttons->addWidget(b);
    lower->addLayout(buttons);
    layout->addWidget(changesBox, 2);
    connect(addButton, &QPushButton::clicked, this, &TfrmHHHint::addChange);
    connect(editButton, &QPushButton::clicked, this, &TfrmHHHint::editChange);
    connect(changesGrid, &ListGrid::recordActivated, this, &TfrmHHHint::editChange);
    connect(deleteButton, &QPushButton::clicked, this, &TfrmHHHint::deleteChange);
    // Both afterRead and a change of the upper grid's current record call showChanges, so the
    // lower grid follows the selection as well as every reread.
    connect(grid, &ListGrid::currentRecordChanged, this, &TfrmHHHint::showChanges);
    resize(1000, 600);
}

// The query lambda calls this at each read, so every read uses what the filter boxes hold at that
// moment.
picturechanges::ChangeFilter TfrmHHHint::filter() const
{
    picturechanges::ChangeFilter f;
    f.byDate = registered.on();
    f.start = registered.from();
    f.end = registered.to();
    f.billId = billBox->text();
    f.client = clientBox->text();
    f.trueContractNo = approvalBox->text();
    f.dueOnly = dueBox->isChecked();
    return f;
}

void TfrmHHHint::showChanges()
{
    // With no current record the bill number stays empty, and the lower grid is closed rather than
    // left showing the previous contract's changes; a record whose BillID is empty closes it too.
    const QString billId = grid->currentRecord() >= 0 ? grid->value(QStringLiteral("BillID")).toString() : QString();
    if (billId.isEmpty()) changesGrid->close();
    else changesGrid->open(picturechanges::changesOfContractSql(billId));
}

void TfrmHHHint::addChange()
{
    // A new change needs a contract to attach to, and without a current record there is no BillID.
    if (grid->currentRecord() < 0) return;
    // Passing -1 asks the dialog for a new change; the list is reread only when the dialog reports
    // a save.
    if (changeEditor(-1, grid->value(QStringLiteral("BillID")).toString())) reread();
}

void TfrmHHHint::editChange()
{
    // The change's key comes from the lower grid and is -1 when nothing is selected there, while
    // the contract number still comes from the upper grid's current record.
    const int id = changesGrid->currentId();
    if (id < 0) return;
    if (!changeEditor(id, grid->value(QStringLiteral("BillID")).toString())) return;
    // The reread reopens the lower grid through afterRead, so locate puts the cursor back on the
    // edited change by its ID.
    reread();
    changesGrid->locate(QStringLiteral("ID"), id);
}

void TfrmHHHint::deleteChange()
{
    const int id = changesGrid->currentId();
    if (id < 0) return;
    if (!dialogs().confirm(QStringLiteral("您确认删除选定的换画提醒记录吗？"))) return;
    // The row is removed only after confirmation, and reread then refreshes both grids from the
    // stored data.
    picturechanges::deleteChange(id);
    reread();
}

// Both entry points report success by checking that the returned window pointer is not nullptr.
bool ShowPictureChangeList() { return windows::ShowChild<TfrmHHHint>() != nullptr; }

bool ShowPictureChangesDue() { return windows::ShowNewChild<TfrmHHHint>(true) != nullptr; }
