/*
 * Edits a lease: its header fields, its rented positions and its payment schedule, all held in
 * lease_ until SaveData writes them in one call to leases::saveLease. ReadyData must run before
 * exec: it loads the lease, or starts a new one from leases::newLease, optionally as a renewal or
 * a copy of another lease. Every change to the position rows goes through lease_.lines; showLines
 * then redraws the grid and AutoCalc2 recomputes the payable and paid totals. Schedule rows live
 * in lease_.schedule and are redrawn the same way by showSchedule. runEditor returns the saved
 * lease's ID, or -1.
 */
#include "leases/TfrmLoanEdit.h"

#include "common/AmountEdit.h"
#include "common/Choosers.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/ListGrid.h"
#include "common/TfrmLoanPayEdit.h"
#include "core/Money.h"
#include "leases/TfrmLoadEditDetail.h"
#include "storage/NumberSeries.h"
#include "storage/leases/LeaseRecords.h"
#include "storage/positions/PositionRecords.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using leases::Lease;
using leases::LeaseLine;

namespace {
const QString kReadError = QStringLiteral("读取数据库发生错误！");

// Only the dates are compared, so a lease that ends on the day it starts passes.
bool endsAfterStart(const Lease& l)
{
    // An unticked box has no date to compare: an open end can be saved again.
    return !l.start.isValid() || !l.end.isValid() || l.start.date() <= l.end.date();
}

// Each label is also the key buildHeader uses to fetch its box, so a label changed here must be
// changed there too.
form::Fields<Lease> headerFields()
{
    using namespace form;
    return {
        text("业 务 号", &Lease::billId).noTyping(),
        date("签定日期", &Lease::recDate, false).format("yyyy-MM-dd HH:mm"),
        chooser("供 应 商", &Lease::provId, &Lease::provName, "选择供应商", SelectProvider)
            .required("请选择供应商名称！"),
        chooser("经办人", &Lease::jbrId, &Lease::jbrName, "选择经办人", SelectSaler).required("请选择经办人名称！"),
        date("租赁时间", &Lease::start),
        date("截止时间", &Lease::end).check(endsAfterStart, "结束时间必须在发布时间之后！"),
        amount("应付费用", &Lease::needTotal).noTyping(),
        amount("其他费用", &Lease::otherCust),
        amount("折扣金额", &Lease::zkTotal),
        amount("实付费用", &Lease::total).noTyping(),
        text("备    注", &Lease::desp, 200).wide(5),
    };
}
}  // namespace

TfrmLoanEdit::TfrmLoanEdit(const Opening& opening, QWidget* parent)
    : EditorDialog(parent)
    , opening_(opening)
{
    setWindowTitle(QStringLiteral("新增/修改租赁合同信息"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    layout->addWidget(buildLines(), 3);
    layout->addWidget(buildSchedule(), 2);
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {saveButton, cancelButton});
    connect(saveButton, &QPushButton::clicked, this, &TfrmLoanEdit::onSaveClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 680);
    EnterToNextControl::install(this);
}

QWidget* TfrmLoanEdit::buildHeader()
{
    inputs = new form::EditorForm<Lease>(this, headerFields(), 3);
    billBox = inputs->box<QLineEdit>("业 务 号");
    recordDateBox = inputs->box<DateEdit>("签定日期");
    clientBox = inputs->box<QLineEdit>("供 应 商");
    sbProvider = inputs->button("供 应 商");
    salerBox = inputs->box<QLineEdit>("经办人");
    sbSelCWJB = inputs->button("经办人");
    pubStartBox = inputs->box<DateEdit>("租赁时间");
    pubEndBox = inputs->box<DateEdit>("截止时间");
    receivableBox = inputs->box<AmountEdit>("应付费用");
    otherCostBox = inputs->box<AmountEdit>("其他费用");
    discountBox = inputs->box<AmountEdit>("折扣金额");
    totalBox = inputs->box<AmountEdit>("实付费用");
    descriptionBox = inputs->box<QLineEdit>("备    注");
    // Typed amounts only: loading shows the stored totals as they are.
    connect(otherCostBox, &QLineEdit::textEdited, this, &TfrmLoanEdit::AutoCalc2);
    connect(discountBox, &QLineEdit::textEdited, this, &TfrmLoanEdit::AutoCalc2);
    return inputs;
}

QWidget* TfrmLoanEdit::buildLines()
{
    const editorparts::DetailGroup g = editorparts::detailGroup(this, QStringLiteral("广告位列举"), {
        GridColumn("AreaClass", "所属区域", 70),
        GridColumn("GGPCode", "广告位编号", 80).footerText("合计"),
        GridColumn("GGPName", "广告位地址", 160),
        GridColumn("GGPType", "类别", 70),
        GridColumn("GGPStyle", "样式", 70),
        GridColumn("Unit", "单位", 40).pick(positions::kPriceUnits),
        GridColumn("Price", "单价", 70).format("0.00").right(),
        GridColumn("Qty", "数量", 50).format("0.00").right(),
        GridColumn("Total", "总租金", 80).format("0.00").right().footerSum("0.00"),
    }, {"删除", "增加", "修改", "批量增加", "批量修改"});
    // The buttons come back in the order of the label list, which is why index 0 is 删除 and index 4
    // is 批量修改.
    linesGrid = g.grid;
    // Multiple selection lets the batch menu act on every selected row at once.
    linesGrid->setMultiSelect(true);
    deleteButton = g.buttons[0];
    addButton = g.buttons[1];
    editButton = g.buttons[2];
    batchAddButton = g.buttons[3];
    batchModifyButton = g.buttons[4];
    // 批量修改 does nothing itself; it opens a menu offering price, quantity and batch delete.
    batchMenu = new QMenu(batchModifyButton);
    actPrice = batchMenu->addAction(QStringLiteral("批量修改单价"), this, [this] { batchModify(BatchField::Price); });
    actQty = batchMenu->addAction(QStringLiteral("批量修改数量"), this, [this] { batchModify(BatchField::Qty); });
    batchMenu->addSeparator();
    actDelete = batchMenu->addAction(QStringLiteral("批量删除"), this, &TfrmLoanEdit::batchDelete);
    batchModifyButton->setMenu(batchMenu);
    connect(linesGrid, &ListGrid::recordActivated, this, &TfrmLoanEdit::onEditClicked);
    connect(deleteButton, &QPushButton::clicked, this, &TfrmLoanEdit::onDeleteClicked);
    connect(addButton, &QPushButton::clicked, this, &TfrmLoanEdit::onAddClicked);
    connect(editButton, &QPushButton::clicked, this, &TfrmLoanEdit::onEditClicked);
    connect(batchAddButton, &QPushButton::clicked, this, &TfrmLoanEdit::onBatchAddClicked);
    return g.box;
}

QWidget* TfrmLoanEdit::buildSchedule()
{
    const editorparts::DetailGroup g = editorparts::detailGroup(this, QStringLiteral("分期支付约定"), {
        GridColumn("ZFDesp", "支付说明", 90).footerCount("合计分0次"),
        GridColumn("ZFDate", "约定支付日期", 90).format("yyyy-MM-dd"),
        GridColumn("ZFTotal", "支付金额", 80).format("0.00").right().footerSum("0.00"),
        GridColumn("DealStu", "状态", 60).pick(leases::kScheduleDealStuTexts),
    }, {"删除", "增加", "修改"});
    scheduleGrid = g.grid;
    scheduleGrid->setMultiSelect(true);
    deletePaymentButton = g.buttons[0];
    addPaymentButton = g.buttons[1];
    editPaymentButton = g.buttons[2];
    connect(scheduleGrid, &ListGrid::recordActivated, this, &TfrmLoanEdit::onEditPaymentClicked);
    connect(deletePaymentButton, &QPushButton::clicked, this, &TfrmLoanEdit::onDeletePaymentClicked);
    connect(addPaymentButton, &QPushButton::clicked, this, &TfrmLoanEdit::onAddPaymentClicked);
    connect(editPaymentButton, &QPushButton::clicked, this, &TfrmLoanEdit::onEditPaymentClicked);
    return g.box;
}

// Loading --------------------------------------------------------------------

bool TfrmLoanEdit::ReadyData()
{
    Lease loaded;
    const auto editing = editorparts::startEditing(this, leases::loadLease(opening_.leaseId, loaded),
                                                   QStringLiteral("读取数据发生错误！"),
                                                   QStringLiteral("新增租赁合同信息"),
                                                   QStringLiteral("修改租赁合同信息"));
    // On failure ReadyData returns false, and runEditor then never shows the dialog.
    if (editing == editorparts::Editing::Failed) return false;
    // When startEditing reports New, the loaded record is ignored and startNew builds the lease
    // instead.
    if (editing == editorparts::Editing::New) {
        if (!startNew()) return false;
    } else {
        lease_ = loaded;
        inputs->fill(lease_);
    }
    // Passing -1 leaves a grid without a current row when it has no rows.
    showLines(lease_.lines.isEmpty() ? -1 : 0);
    showSchedule(lease_.schedule.isEmpty() ? -1 : 0);
    // Marking saved comes last, after the fill and the touch calls made by showLines and
    // showSchedule, so all of them are part of the starting state.
    inputs->markSaved();
    return true;
}

bool TfrmLoanEdit::startNew()
{
    lease_ = leases::newLease();
    // When both a copy number and a renew ID are given, the renew ID decides which lease is read
    // and how it is turned into the new one.
    if (!opening_.copyFrom.isEmpty() || opening_.renewId > 0) {
        // A source that cannot be read opens nothing half-copied.
        Lease source;
        const LoadResult read = opening_.renewId > 0 ? leases::loadLease(opening_.renewId, source)
                                                     : leases::loadLeaseByNumber(opening_.copyFrom, source);
        if (read != LoadResult::Found) {
            dialogs().warning(QStringLiteral("读取被复制的租赁合同发生错误，没有复制！"));
            return false;
        }
        if (opening_.renewId > 0) {
            // A source without a renewal is reported as a lease with no end date, and the editor
            // opens nothing.
            const std::optional<Lease> renewal = leases::renewalOf(source);
            if (!renewal) {
                dialogs().warning(QStringLiteral("该租赁合同没有截止时间，不能续租！"));
                return false;
            }
            lease_ = *renewal;
        } else {
            lease_ = leases::copyOf(source);
        }
    }
    // An empty bill number only triggers a warning; the editor still opens.
    if (lease_.billId.isEmpty()) dialogs().warning(numbering::kNumberReadError);
    inputs->fill(lease_);
    // The totals are recomputed from the copied rows, because the textEdited hooks on the amount
    // boxes do not fire when the boxes are filled.
    AutoCalc2();
    return true;
}

// Rows are shown in lease_.lines order, so a grid index is also an index into lease_.lines; the
// edit, delete and batch handlers rely on this.
void TfrmLoanEdit::showLines(int current)
{
    std::vector<QVariantList> rows;
    for (const LeaseLine& l : lease_.lines)
        rows.push_back({l.areaClass, l.code, l.address, l.type, l.style, l.unit, l.price, l.qty, l.total});
    linesGrid->setRecords({"AreaClass", "GGPCode", "GGPName", "GGPType", "GGPStyle", "Unit", "Price", "Qty", "Total"},
                          std::move(rows));
    linesGrid->setCurrentRecord(current);
    inputs->touch();
}

void TfrmLoanEdit::showSchedule(int current)
{
    std::vector<QVariantList> rows;
    for (const leases::Instalment& i : lease_.schedule) rows.push_back({i.desp, i.date, i.amount, i.dealStu});
    scheduleGrid->setRecords({"ZFDesp", "ZFDate", "ZFTotal", "DealStu"}, std::move(rows));
    scheduleGrid->setCurrentRecord(current);
    inputs->touch();
}

void TfrmLoanEdit::AutoCalc2()
{
    // Other cost and discount come from the boxes rather than lease_, so typed values count before
    // anything is saved.
    const leases::LeaseTotals t = leases::leaseTotals(lease_.lines, otherCostBox->value(), discountBox->value());
    receivableBox->setValue(t.needTotal);
    totalBox->setValue(t.total);
}

int TfrmLoanEdit::leaseDays() const
{
    // An unticked date box counts as no date, and leaseDays receives an invalid QDate for it.
    const QDate start = pubStartBox->isChecked() ? pubStartBox->date() : QDate();
    const QDate end = pubEndBox->isChecked() ? pubEndBox->date() : QDate();
    return leases::leaseDays(start, end);
}

// Positions -------------------------------------------------------------------

bool TfrmLoanEdit::changeLine(int index, LeaseLine line)
{
    // The edited row's index is passed so the duplicate check can tell it apart from the other
    // rows; a new row passes -1.
    if (leases::lineOfPosition(lease_.lines, line.positionId, index) >= 0) {
        dialogs().warning(leases::duplicateLineText(line.code, line.address));
        return false;
    }
    if (index < 0) {
        // New rows get id -1, and an edited row keeps its stored id whatever the row dialog
        // returned.
        line.id = -1;
        lease_.lines << line;
        index = int(lease_.lines.size()) - 1;
    } else {
        line.id = lease_.lines[index].id;
        lease_.lines[index] = line;
    }
    showLines(index);
    AutoCalc2();
    return true;
}

void TfrmLoanEdit::onAddClicked()
{
    LeaseLine line;
    // A new row has quantity 1 and no code, so EditLoanLine treats it as new and opens the
    // position chooser.
    line.qty = 1;
    if (EditLoanLine(leaseDays(), line)) changeLine(-1, line);
}

void TfrmLoanEdit::onEditClicked()
{
    const int index = linesGrid->currentRecord();
    if (index < 0 || index >= lease_.lines.size()) return;
    LeaseLine line = lease_.lines[index];
    // Passing 1 day here is harmless, because the row dialog uses days only for rows without a
    // code, and an existing row keeps its quantity.
    if (EditLoanLine(1, line)) changeLine(index, line);
}

void TfrmLoanEdit::onDeleteClicked()
{
    const int index = linesGrid->currentRecord();
    if (index < 0 || index >= lease_.lines.size()) return;
    if (!dialogs().confirm(QStringLiteral("您确认取消对指定广告牌的租赁登记吗？"))) return;
    lease_.lines.removeAt(index);
    // Example: deleting index 2 of three rows selects index 1, and deleting the only row gives -1,
    // which leaves no current row.
    showLines(qMin(index, int(lease_.lines.size()) - 1));
    AutoCalc2();
}

void TfrmLoanEdit::onBatchAddClicked()
{
    // The position facts are read again from the database in addMarkedPositions, and only when the
    // chooser returned marked positions.
    if (!SelectPositionsMarked().isEmpty()) addMarkedPositions();
}

void TfrmLoanEdit::addMarkedPositions()
{
    QList<contracts::PositionFacts> positions;
    if (!contracts::markedPositionFacts(positions)) {
        dialogs().warning(kReadError);
        return;
    }
    QStringList duplicates;
    const int days = leaseDays();
    for (const contracts::PositionFacts& p : positions) {
        // A position already in the lease is skipped and collected for a single warning at the
        // end, so the batch is not stopped.
        if (leases::lineOfPosition(lease_.lines, p.id) >= 0) {
            duplicates << leases::duplicateLineText(p.code, p.address);
            continue;
        }
        // Quantities as a single row gets them, so a short lease never rents 0 units.
        lease_.lines << leases::lineFromPosition(p, leases::leaseQuantity(days, p.unit), false);
    }
    // The last row becomes current, which is the last one added when any were added.
    showLines(lease_.lines.isEmpty() ? -1 : int(lease_.lines.size()) - 1);
    AutoCalc2();
    if (!duplicates.isEmpty()) dialogs().warning(duplicates.join(QString()));
}

void TfrmLoanEdit::batchModify(BatchField field)
{
    double value = 0;
    const QAction* item = field == BatchField::Price ? actPrice : actQty;
    // The menu item's text is the prompt and the value starts at 0; a cancelled prompt changes
    // nothing.
    if (!InputAFloat(item->text(), QStringLiteral("9999999.99"), value)) return;
    // Selected grid indices are used directly on lease_.lines, and each touched row is
    // recalculated.
    for (int index : linesGrid->selectedRecords()) {
        LeaseLine& l = lease_.lines[index];
        (field == BatchField::Price ? l.price : l.qty) = value;
        leases::recalcLine(l);
    }
    showLines(linesGrid->currentRecord());
    AutoCalc2();
}

void TfrmLoanEdit::batchDelete()
{
    QList<int> selected = linesGrid->selectedRecords();
    if (selected.isEmpty()) return;
    if (!dialogs().confirm(QStringLiteral("您确认批量删除选定的广告位信息吗？"))) return;
    // Rows are removed from the highest index down, so the indices still to be removed stay valid.
    // Example: a selection of {1,3} removes 3, then 1; ascending order would shift row 3 down and
    // remove the wrong row.
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    for (int index : selected) lease_.lines.removeAt(index);
    showLines(lease_.lines.isEmpty() ? -1 : 0);
    AutoCalc2();
}

// Schedule ----------------------------------------------------------------------

void TfrmLoanEdit::onAddPaymentClicked()
{
    // The remaining amount is the paid total minus what the schedule already holds; under one cent
    // left means nothing is left to schedule, and otherwise it is offered to the dialog.
    const double remaining = leases::unscheduled(totalBox->value(), lease_.schedule);
    if (money::cents(remaining) < 1) {
        dialogs().warning(QStringLiteral("各个支付约定的合计已经大于等于实付费用，请仔细检验！"));
        return;
    }
    // A new instalment starts with no description, the current time and amount 0.
    PayAgreement a{QString(), QDateTime::currentDateTime(), 0};
    if (!EditPayAgreement(PayWording::Payment, a, remaining)) return;
    leases::Instalment row;
    row.billId = lease_.billId;
    row.desp = a.desp;
    row.date = a.date;
    row.amount = a.amount;
    lease_.schedule << row;
    showSchedule(int(lease_.schedule.size()) - 1);
}

void TfrmLoanEdit::onEditPaymentClicked()
{
    const int index = scheduleGrid->currentRecord();
    if (index < 0 || index >= lease_.schedule.size()) return;
    // The reference into lease_.schedule is written only after the dialog is confirmed.
    leases::Instalment& row = lease_.schedule[index];
    PayAgreement a{row.desp, row.date, row.amount};
    if (!EditPayAgreement(PayWording::Payment, a, 0)) return;
    row.desp = a.desp;
    row.date = a.date;
    row.amount = a.amount;
    row.dealStu = 0;  // a changed instalment is to be paid again
    showSchedule(index);
}

void TfrmLoanEdit::onDeletePaymentClicked()
{
    const int index = scheduleGrid->currentRecord();
    if (index < 0 || index >= lease_.schedule.size()) return;
    if (!dialogs().confirm(QStringLiteral("您确认取删除选定的支付约定吗？"))) return;
    lease_.schedule.removeAt(index);
    // As with position rows, the row at the same index, or the new last one, becomes current.
    showSchedule(qMin(index, int(lease_.schedule.size()) - 1));
}

// Saving ---------------------------------------------------------------------------

bool TfrmLoanEdit::SaveData()
{
    // The checks and the save work on a copy, so a failed check or a failed save leaves lease_ and
    // the grids as they were.
    Lease l = lease_;
    inputs->read(l);
    // The field checks, including the required choosers and endsAfterStart, run before the check
    // for at least one position.
    if (!inputs->check(l)) return false;
    if (l.lines.isEmpty()) {
        dialogs().warning(QStringLiteral("您需要选择至少一个广告位！"));
        return false;
    }
    const leases::SaveResult result = leases::saveLease(l);
    if (result.outcome != leases::SaveOutcome::Saved) {
        dialogs().warning(result.message);
        return false;
    }
    // lease_ takes the saved copy only after saveLease reports Saved.
    lease_ = l;
    inputs->markSaved();
    if (!result.renumbered.isEmpty())
        dialogs().information(QStringLiteral("原业务号已被其他租赁合同使用，本合同已保存为业务号[%1]。").arg(result.renumbered));
    return true;
}

void TfrmLoanEdit::onSaveClicked()
{
    if (SaveData()) accept();
}

// Entry operations ---------------------------------------------------------------

namespace {
int runEditor(const TfrmLoanEdit::Opening& opening)
{
    TfrmLoanEdit editor(opening);
    if (!editor.ReadyData()) return -1;
    // On acceptance the ID comes from lease_, which SaveData replaced with the saved copy; a
    // cancelled dialog gives -1.
    return editor.exec() == QDialog::Accepted ? editor.lease().id : -1;
}
}  // namespace

// A saved ID of 0 or more counts as saved.
bool EditLoan(int leaseId, const QString& copyFrom) { return EditLoanSaved(leaseId, copyFrom) >= 0; }

int EditLoanSaved(int leaseId, const QString& copyFrom)
{
    return runEditor({.leaseId = leaseId, .copyFrom = copyFrom});
}

// Only renewId is set, and startNew builds the renewal of that lease when the editor starts a new
// lease.
int RenewLoan(int leaseId) { return runEditor({.renewId = leaseId}); }
