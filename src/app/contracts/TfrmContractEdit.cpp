/*
 * Edits one advertising contract: a header form, lines (one per advertising position), an
 * instalment plan and attached files, saved as a whole or printed. Everything lives in c_; the
 * header boxes are read into a copy only when saving, while the three grids are redrawn from c_
 * after each change. Each change of the lines is followed by AutoCalc2. AutoCalc2 derives 应收费用,
 * 实收费用 and the discount total from the lines and the typed other cost and discount. Attachment
 * files are copied at once and removed again unless the dialog is accepted; files of deleted
 * attachments are removed only after a successful save.
 */
#include "contracts/TfrmContractEdit.h"

#include "common/AmountEdit.h"
#include "common/Choosers.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/ListGrid.h"
#include "common/TfrmLoanPayEdit.h"
#include "common/TfrmPreviewDoc.h"
#include "common/UiRoutines.h"
#include "contracts/ContractLines.h"
#include "contracts/ContractPrint.h"
#include "contracts/TfrmContractEditDetail.h"
#include "contracts/TfrmInputAFloat.h"
#include "core/Money.h"
#include "core/Pub.h"
#include "storage/ParaSettings.h"
#include "storage/clients/ClientRecords.h"
#include "storage/contracts/ContractRecords.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

using contracts::ContractLine;

namespace {
// Shown whenever a read needed by a line check or an import fails.
const QString kReadError = QStringLiteral("读取数据库发生错误！");

// Two decimals for display: 12.5 gives 12.50.
QString money2(double v) { return QString::number(v, 'f', 2); }

// A line's list price and area from its position, as every add takes them: the
// agreed price stands in for a missing list price. False when the position
// cannot be read.
bool takePositionPrice(ContractLine& line)
{
    contracts::PositionFacts facts;
    if (contracts::loadPositionFacts(line.positionId, facts) != LoadResult::Found) return false;
    // The agreed price is read here, so it must already be set on the line that comes in.
    line.souPrice = facts.price.value_or(line.price);
    line.priceZK = contracts::linePriceZK(line.price, line.souPrice);
    line.areaClass = facts.areaClass;
    return true;
}
}  // namespace

TfrmContractEdit::TfrmContractEdit(const Opening& opening, QWidget* parent)
    : EditorDialog(parent)
    , opening_(opening)
{
    setWindowTitle(QStringLiteral("新增/修改广告发布合同"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    layout->addWidget(buildLines(), 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildPlan(), 3);
    bottom->addWidget(buildAttachments(), 2);
    layout->addLayout(bottom, 2);
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    printButton = new QPushButton(QStringLiteral("打印(&P)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {saveButton, printButton, cancelButton});
    // Opened only to view, the dialog hides 保存; printing and cancelling stay.
    saveButton->setVisible(!opening_.viewOnly);
    connect(saveButton, &QPushButton::clicked, this, &TfrmContractEdit::onSaveClicked);
    connect(printButton, &QPushButton::clicked, this, &TfrmContractEdit::onPrintClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(980, 720);
    EnterToNextControl::install(this);
}

namespace {
// Passes when a date is unticked or when the end falls on the start's day or later; only the days
// are compared, so a same-day end at an earlier hour passes.
bool endsAfterStart(const contracts::Contract& c)
{
    // An unticked box has no date to compare.
    return !c.pubStart.isValid() || !c.pubEnd.isValid() || c.pubStart.date() <= c.pubEnd.date();
}

form::Fields<contracts::Contract> headerFields()
{
    using contracts::Contract;
    using namespace form;
    // The captions are the keys buildHeader uses to find the boxes, so a caption changed here must
    // be changed there too.
    return {
        text("业 务 号", &Contract::billId).noTyping(),
        date("签定日期", &Contract::recDate, false).format("yyyy-MM-dd HH:mm"),
        text("工商批号", &Contract::trueContractNo, 50),
        chooser("客户名称", &Contract::clientId, &Contract::clientName, "选择客户", SelectClient)
            .required("请选择客户名称！"),
        text("联系人", &Contract::linkName).noTyping(),
        text("联系电话", &Contract::tele).noTyping(),
        chooser("业 务 员", &Contract::salerId, &Contract::salerName, "选择业务员", SelectSaler)
            .required("请选择业务员名称！"),
        date("发布时间", &Contract::pubStart),
        date("结束时间", &Contract::pubEnd).check(endsAfterStart, "结束时间必须在发布时间之后！"),
        text("发布内容简述", &Contract::pubContent, 250).wide(3),
        suggest("合同存放点", &Contract::storeAdd, {}, 50),
        amount("应收费用", &Contract::preTotal).noTyping(),
        amount("其他费用", &Contract::otherCust),
        amount("优惠金额", &Contract::zk),
        amount("实收费用", &Contract::total).noTyping(),
        shown<Contract>("折扣合计=单价折扣合计+优惠"),
        pick("需要开票", &Contract::needFP, contracts::kNeedFPTexts),
        text("备    注", &Contract::desp, 100).wide(5),
    };
}
}  // namespace

QWidget* TfrmContractEdit::buildHeader()
{
    inputs = new form::EditorForm<contracts::Contract>(this, headerFields(), 3);
    billBox = inputs->box<QLineEdit>("业 务 号");
    recordDateBox = inputs->box<DateEdit>("签定日期");
    EditTrueContractNo = inputs->box<QLineEdit>("工商批号");
    clientBox = inputs->box<QLineEdit>("客户名称");
    sbClient = inputs->button("客户名称");
    contactBox = inputs->box<QLineEdit>("联系人");
    EditTele = inputs->box<QLineEdit>("联系电话");
    salerBox = inputs->box<QLineEdit>("业 务 员");
    sbSaler = inputs->button("业 务 员");
    pubStartBox = inputs->box<DateEdit>("发布时间");
    pubEndBox = inputs->box<DateEdit>("结束时间");
    EditPubContent = inputs->box<QLineEdit>("发布内容简述");
    storedAtBox = inputs->box<QComboBox>("合同存放点");
    receivableBox = inputs->box<AmountEdit>("应收费用");
    otherCostBox = inputs->box<AmountEdit>("其他费用");
    discountBox = inputs->box<AmountEdit>("优惠金额");
    totalBox = inputs->box<AmountEdit>("实收费用");
    EditZKTotalDesp = inputs->box<QLineEdit>("折扣合计=单价折扣合计+优惠");
    invoiceBox = inputs->box<QComboBox>("需要开票");
    descriptionBox = inputs->box<QLineEdit>("备    注");
    // Only choosing a client fills the contact and phone; choosing a salesman needs no follow-up.
    connect(inputs, &form::FormPanel::chosen, this, [this](const QString& caption, int id) {
        if (caption == QStringLiteral("客户名称")) showClientContact(id);
    });
    // Typed amounts only: loading shows the stored totals as they are.
    connect(otherCostBox, &QLineEdit::textEdited, this, &TfrmContractEdit::AutoCalc2);
    connect(discountBox, &QLineEdit::textEdited, this, &TfrmContractEdit::AutoCalc2);
    return inputs;
}

QWidget* TfrmContractEdit::buildLines()
{
    // The buttons are taken back by index below, so this caption order fixes which member gets
    // which button.
    const editorparts::DetailGroup g = editorparts::detailGroup(this, QStringLiteral("广告位列举"), {
        GridColumn("AreaClass", "所属区域", 70),
        GridColumn("GGPCode", "广告位编号", 80).footerText("合计"),
        GridColumn("GGPName", "广告位地址", 150),
        GridColumn("GGPType", "类别", 70),
        GridColumn("GGPStyle", "样式", 70),
        GridColumn("Unit", "单位", 40).pick(contracts::kUnitTexts),
        GridColumn("SouPrice", "原价", 70).format("0.00").right(),
        GridColumn("PriceZK", "折扣", 50).format("0.00").right(),
        GridColumn("Price", "单价", 70).format("0.00").right(),
        GridColumn("Qty", "数量", 50).format("0.0").right(),
        GridColumn("PubCust", "发布费", 70).format("0.00").right().footerSum("0.00"),
        GridColumn("MakeCust", "制作费", 70).format("0.00").right().footerSum("0.00"),
        GridColumn("Total", "总金额", 80).format("0.00").right().footerSum("0.00"),
        GridColumn("IsZS", "赠送", 40).pick({QString(), QStringLiteral("赠送")}),
    }, {"删除", "增加", "修改", "分类导入", "批量增加", "批量修改", "单价折扣"});
    linesGrid = g.grid;
    // Several lines can be selected at once for the batch changes and the discount.
    linesGrid->setMultiSelect(true);
    linesGrid->setRowColors([](const ListGridModel& m, int record, QColor&, QColor& text) {
        // Free (赠送) lines are drawn in red.
        if (m.value(record, "IsZS").toInt() != 0) text = Qt::red;
    });
    deleteButton = g.buttons[0];
    addButton = g.buttons[1];
    editButton = g.buttons[2];
    classImportButton = g.buttons[3];
    batchAddButton = g.buttons[4];
    batchModifyButton = g.buttons[5];
    discountButton = g.buttons[6];

    PopupMenu1 = new QMenu(batchModifyButton);
    // batchModify picks its prompt from N1–N4 by the field's position, so these four must stay in
    // the order of BatchField's first four values.
    N1 = PopupMenu1->addAction(QStringLiteral("批量修改单价"), this, [this] { batchModify(BatchField::Price); });
    N2 = PopupMenu1->addAction(QStringLiteral("批量修改数量"), this, [this] { batchModify(BatchField::Qty); });
    N3 = PopupMenu1->addAction(QStringLiteral("批量修改发布费"), this, [this] { batchModify(BatchField::PubCust); });
    N4 = PopupMenu1->addAction(QStringLiteral("批量修改制作费"), this, [this] { batchModify(BatchField::MakeCust); });
    N5 = PopupMenu1->addAction(QStringLiteral("批量赠送"), this, [this] { batchModify(BatchField::Free); });
    N6 = PopupMenu1->addAction(QStringLiteral("批量取消赠送"), this, [this] { batchModify(BatchField::NotFree); });
    batchModifyButton->setMenu(PopupMenu1);

    // A double-click on a line opens it as 修改 does.
    connect(linesGrid, &ListGrid::recordActivated, this, &TfrmContractEdit::onEditClicked);
    connect(deleteButton, &QPushButton::clicked, this, &TfrmContractEdit::onDeleteClicked);
    connect(addButton, &QPushButton::clicked, this, &TfrmContractEdit::onAddClicked);
    connect(editButton, &QPushButton::clicked, this, &TfrmContractEdit::onEditClicked);
    connect(classImportButton, &QPushButton::clicked, this, &TfrmContractEdit::onClassImportClicked);
    connect(batchAddButton, &QPushButton::clicked, this, &TfrmContractEdit::onBatchAddClicked);
    connect(discountButton, &QPushButton::clicked, this, &TfrmContractEdit::onDiscountClicked);
    return g.box;
}

QWidget* TfrmContractEdit::buildPlan()
{
    const editorparts::DetailGroup g = editorparts::detailGroup(this, QStringLiteral("分期收款约定"), {
        GridColumn("SKDesp", "收款说明", 90).footerCount("合计分0次"),
        GridColumn("SKDate", "约定收款日期", 90).format("yyyy-MM-dd"),
        GridColumn("SKTotal", "收款金额", 80).format("0.00").right().footerSum("0.00"),
        GridColumn("DealStu", "状态", 60).pick(contracts::kPlanDealStuTexts),
    }, {"删除", "增加", "修改"});
    planGrid = g.grid;
    deletePlanButton = g.buttons[0];
    addPlanButton = g.buttons[1];
    editPlanButton = g.buttons[2];
    // A double-click on an instalment opens it as 修改 does.
    connect(planGrid, &ListGrid::recordActivated, this, &TfrmContractEdit::onEditPlanClicked);
    connect(deletePlanButton, &QPushButton::clicked, this, &TfrmContractEdit::onDeletePlanClicked);
    connect(addPlanButton, &QPushButton::clicked, this, &TfrmContractEdit::onAddPlanClicked);
    connect(editPlanButton, &QPushButton::clicked, this, &TfrmContractEdit::onEditPlanClicked);
    return g.box;
}

QWidget* TfrmContractEdit::buildAttachments()
{
    const editorparts::DetailGroup g = editorparts::detailGroup(this, QStringLiteral("合同相关附件文件"),
                                      {GridColumn("FJName", "附件名称", 160), GridColumn("ExdNAME", "附件类型", 60)},
                                      {"新增文档", "查看/修改(&E)", "删除(&D)"});
    attachmentsGrid = g.grid;
    addAttachmentButton = g.buttons[0];
    viewAttachmentButton = g.buttons[1];
    deleteAttachmentButton = g.buttons[2];
    connect(attachmentsGrid, &ListGrid::recordActivated, this, &TfrmContractEdit::onViewAttachmentClicked);
    connect(addAttachmentButton, &QPushButton::clicked, this, &TfrmContractEdit::onAddAttachmentClicked);
    connect(viewAttachmentButton, &QPushButton::clicked, this, &TfrmContractEdit::onViewAttachmentClicked);
    connect(deleteAttachmentButton, &QPushButton::clicked, this, &TfrmContractEdit::onDeleteAttachmentClicked);
    return g.box;
}

// Loading --------------------------------------------------------------------

bool TfrmContractEdit::ReadyData()
{
    contracts::Contract loaded;
    // The load result decides between a new contract, an existing one and a failure; on failure
    // the caller does not show the dialog.
    const auto editing = editorparts::startEditing(this, contracts::loadContract(opening_.contractId, loaded),
                                                   QStringLiteral("读取数据发生错误！"),
                                                   QStringLiteral("新增广告发布合同信息"),
                                                   QStringLiteral("修改广告发布合同信息"));
    if (editing == editorparts::Editing::Failed) return false;
    storedAtBox->addItems(contracts::storeAddresses());
    if (editing == editorparts::Editing::New) {
        startNew();
    } else {
        c_ = loaded;
        showHeader();
    }
    // Each grid selects its first row, or none when it is empty.
    showLines(c_.lines.isEmpty() ? -1 : 0);
    showPlan(c_.plan.isEmpty() ? -1 : 0);
    showAttachments(c_.attachments.isEmpty() ? -1 : 0);
    inputs->markSaved();  // what the editor opened with, a preset line included
    return true;
}

void TfrmContractEdit::startNew()
{
    c_ = contracts::Contract();
    // A new contract takes a fresh business number at once; SaveData may replace it when the store
    // reports the number taken.
    c_.billId = contracts::GetBillIDNew();
    c_.recDate = QDateTime::currentDateTime();
    c_.pubStart = QDateTime(QDate::currentDate(), QTime(0, 0));
    // The period starts as today at midnight and runs to 30 days later.
    c_.pubEnd = c_.pubStart.addDays(30);
    // A preset client is used only when it can be read; otherwise the client stays empty and must
    // be chosen before saving.
    if (opening_.clientId > 0) {
        clients::Client client;
        QList<clients::Contact> contacts;
        if (clients::loadClient(opening_.clientId, client, contacts) == LoadResult::Found) {
            c_.clientId = opening_.clientId;
            c_.clientName = client.name;
        }
    }
    // Copying runs after the client preset, so the copied contract's client replaces the preset
    // one.
    if (!opening_.copyFrom.isEmpty()) copyContract();
    // The header is shown before the preset line is made, because contractDays() reads the period
    // from the date boxes.
    showHeader();
    if (opening_.positionId > 0) {
        // Filled as the line dialog fills a new line: quantity from the days.
        contracts::PositionFacts facts;
        if (contracts::loadPositionFacts(opening_.positionId, facts) == LoadResult::Found)
            c_.lines << contracts::lineFromPosition(facts, contracts::lineQuantity(contractDays(), facts.unit));
    }
    // The totals follow the copied or preset lines before the user changes anything.
    AutoCalc2();
}

void TfrmContractEdit::copyContract()
{
    contracts::Contract source;
    if (contracts::loadContractByNumber(opening_.copyFrom, source) != LoadResult::Found) return;
    c_.clientId = source.clientId;
    c_.clientName = source.clientName;
    c_.linkName = source.linkName;
    c_.tele = source.tele;
    c_.salerId = source.salerId;
    c_.salerName = source.salerName;
    c_.trueContractNo = source.trueContractNo;
    c_.pubStart = source.pubStart;
    c_.pubEnd = source.pubEnd;
    c_.needFP = source.needFP;
    c_.storeAdd = source.storeAdd;
    c_.pubContent = source.pubContent;
    c_.preTotal = source.preTotal;
    c_.total = source.total;
    c_.otherCust = source.otherCust;
    c_.zk = source.zk;
    c_.desp = source.desp;
    // Prices and totals come along; list price, discount and the free mark do not.
    for (ContractLine line : source.lines) {
        // Cleared IDs make the copied lines new rows of the new contract.
        line.id = -1;
        line.mainId = -1;
        line.souPrice = 0;
        line.priceZK = 1;
        line.isZS = 0;
        c_.lines << line;
    }
}

void TfrmContractEdit::showHeader()
{
    contracts::Contract shown = c_;
    // Only the shown copy gets the current time; c_ keeps its invalid date.
    if (!shown.recDate.isValid()) shown.recDate = QDateTime::currentDateTime();
    inputs->fill(shown);
}

void TfrmContractEdit::showLines(int current)
{
    std::vector<QVariantList> rows;
    for (const ContractLine& l : c_.lines)
        rows.push_back({l.areaClass, l.code, l.address, l.type, l.style, l.unit, l.souPrice, l.priceZK, l.price, l.qty,
                        l.pubCust, l.makeCust, l.total, l.isZS});
    linesGrid->setRecords({"AreaClass", "GGPCode", "GGPName", "GGPType", "GGPStyle", "Unit", "SouPrice", "PriceZK",
                           "Price", "Qty", "PubCust", "MakeCust", "Total", "IsZS"},
                          std::move(rows));
    linesGrid->setCurrentRecord(current);
    inputs->touch();  // every change of the rows shows them again
}

void TfrmContractEdit::showPlan(int current)
{
    std::vector<QVariantList> rows;
    for (const contracts::PlanRow& p : c_.plan) rows.push_back({p.desp, p.date, p.amount, p.dealStu});
    planGrid->setRecords({"SKDesp", "SKDate", "SKTotal", "DealStu"}, std::move(rows));
    planGrid->setCurrentRecord(current);
    inputs->touch();  // every change of the rows shows them again
}

void TfrmContractEdit::showAttachments(int current)
{
    std::vector<QVariantList> rows;
    for (const contracts::AttachmentRow& a : c_.attachments) rows.push_back({a.name, a.type});
    attachmentsGrid->setRecords({"FJName", "ExdNAME"}, std::move(rows));
    attachmentsGrid->setCurrentRecord(current);
    inputs->touch();  // every change of the rows shows them again
}

// Header ----------------------------------------------------------------------

void TfrmContractEdit::sbClientClick() { inputs->choose(QStringLiteral("客户名称")); }

void TfrmContractEdit::showClientContact(int clientId)
{
    const std::optional<contracts::ClientContact> contact = contracts::clientContact(clientId);
    // Without a readable contact both boxes are emptied, so a previous client's contact does not
    // stay.
    contactBox->setText(contact ? contact->linkName : QString());
    EditTele->setText(contact ? contact->tele : QString());
}

void TfrmContractEdit::sbSalerClick() { inputs->choose(QStringLiteral("业 务 员")); }

void TfrmContractEdit::AutoCalc2()
{
    // The lines come from c_, while the other cost and discount are taken from the boxes as typed.
    const contracts::ContractTotals t = contracts::contractTotals(c_.lines, otherCostBox->value(), discountBox->value());
    receivableBox->setValue(t.preTotal);
    totalBox->setValue(t.total);
    EditZKTotalDesp->setText(money2(t.zkTotal));
}

int TfrmContractEdit::contractDays() const { return contracts::contractDays(pubStartBox->date(), pubEndBox->date()); }

// Lines -----------------------------------------------------------------------

std::optional<QList<contracts::Conflict>> TfrmContractEdit::conflictsOf(const QList<int>& positionIds) const
{
    // With either date unticked there is no period to check, so an empty list is returned: no
    // conflicts, rather than a failed check.
    if (!pubStartBox->isChecked() || !pubEndBox->isChecked()) return QList<contracts::Conflict>();
    return contracts::bookingConflicts(positionIds, pubStartBox->date(), pubEndBox->date(), c_.id);
}

bool TfrmContractEdit::changeLine(int index, ContractLine line)
{
    // A position may appear only once; index is passed so the line being changed is not counted as
    // its own duplicate.
    if (contracts::lineOfPosition(c_.lines, line.positionId, index) >= 0) {
        dialogs().warning(contracts::duplicateLineText(line));
        return false;
    }
    const auto conflicts = conflictsOf({line.positionId});
    if (!conflicts || !takePositionPrice(line)) {
        // A check that could not run must not pass a booking.
        dialogs().warning(kReadError);
        return false;
    }
    if (!conflicts->isEmpty()) {
        dialogs().warning(contracts::conflictMessage(line.code, *conflicts));
        return false;
    }
    // A new line gets id -1 and becomes the current row; a changed line keeps the stored ID of the
    // line it replaces.
    if (index < 0) {
        line.id = -1;
        c_.lines << line;
        index = int(c_.lines.size()) - 1;
    } else {
        line.id = c_.lines[index].id;
        c_.lines[index] = line;
    }
    showLines(index);
    AutoCalc2();
    return true;
}

bool TfrmContractEdit::addLine(ContractLine line) { return changeLine(-1, std::move(line)); }

void TfrmContractEdit::onAddClicked()
{
    ContractLine line;
    line.qty = 1;
    // A new line starts at quantity 1, and the dialog gets the contract's days.
    if (EditContractLine(contractDays(), line)) addLine(line);
}

void TfrmContractEdit::onEditClicked()
{
    const int index = linesGrid->currentRecord();
    if (index < 0 || index >= c_.lines.size()) return;
    ContractLine line = c_.lines[index];
    if (EditContractLine(1, line)) changeLine(index, line);
}

void TfrmContractEdit::onDeleteClicked()
{
    const int index = linesGrid->currentRecord();
    if (index < 0 || index >= c_.lines.size()) return;
    if (!dialogs().confirm(QStringLiteral("您确认取消对指定广告牌的发布吗？"))) return;
    c_.lines.removeAt(index);
    // Selects the row that moved into the deleted place, or the new last row. Deleting index 2 of
    // 3 lines selects index 1, and the last remaining line leaves -1.
    showLines(qMin(index, int(c_.lines.size()) - 1));
    AutoCalc2();
}

bool TfrmContractEdit::addPositions(const QList<contracts::PositionFacts>& positions, bool qtyFromDays)
{
    QStringList duplicates, conflicts;
    QList<int> candidates;
    for (const contracts::PositionFacts& p : positions) candidates << p.id;
    // One conflict query covers every position. When it fails, nothing is added, yet the grid and
    // totals are still refreshed and the read error shown.
    const auto found = conflictsOf(candidates);
    const bool checked = found.has_value();
    for (const contracts::PositionFacts& p : positions) {
        if (!checked) break;
        ContractLine line = contracts::lineFromPosition(p, qtyFromDays ? contracts::lineQuantity(contractDays(), p.unit) : 1);
        // Checked against c_.lines as it grows, so a position listed twice is added once and then
        // reported as a duplicate.
        if (contracts::lineOfPosition(c_.lines, p.id) >= 0) {
            duplicates << contracts::duplicateLineText(line);
            continue;
        }
        const QList<contracts::Conflict> own = contracts::conflictsOfPosition(*found, p.id);
        if (!own.isEmpty()) {
            conflicts << contracts::conflictMessage(p.code, own);
            continue;
        }
        c_.lines << line;
    }
    // Selects the last line, which is the last one added when any was.
    showLines(c_.lines.isEmpty() ? -1 : int(c_.lines.size()) - 1);
    AutoCalc2();
    // Duplicates and conflicts are reported together in one warning, duplicates first.
    const QStringList refused = duplicates + conflicts;
    if (!refused.isEmpty()) dialogs().warning(refused.join(QLatin1Char('\n')));
    if (!checked) dialogs().warning(kReadError);
    // True even when some positions were refused; false only when the conflict check could not
    // run.
    return checked;
}

void TfrmContractEdit::onClassImportClicked()
{
    QString code;
    if (SelectPositionClass(code)) importClass(code);
}

void TfrmContractEdit::importClass(const QString& classCode)
{
    QList<contracts::PositionFacts> positions;
    if (!contracts::positionsOfClass(classCode, positions)) {
        dialogs().warning(kReadError);
        return;
    }
    // A class import gives each line quantity 1, while a batch add takes the quantity from the
    // period.
    addPositions(positions, false);
}

void TfrmContractEdit::onBatchAddClicked()
{
    // The chooser's result is only tested for emptiness; the marked positions are then read again
    // from the store.
    if (!SelectPositionsMarked().isEmpty()) addMarkedPositions();
}

void TfrmContractEdit::addMarkedPositions()
{
    QList<contracts::PositionFacts> positions;
    if (!contracts::markedPositionFacts(positions)) {
        dialogs().warning(kReadError);
        return;
    }
    addPositions(positions, true);
}

QList<int> TfrmContractEdit::selectedLines() const { return linesGrid->selectedRecords(); }

void TfrmContractEdit::batchModify(BatchField field)
{
    double value = 0;
    // Free and not-free need no value and leave the line's amounts untouched.
    const bool asks = field != BatchField::Free && field != BatchField::NotFree;
    if (asks) {
        // The prompt is the menu item's own text, picked by the field's position among the first
        // four.
        const QAction* item = QList<QAction*>{N1, N2, N3, N4}[int(field)];
        // A cancelled input changes nothing.
        if (!InputAFloat(item->text(), QStringLiteral("9999999.99"), value)) return;
    }
    const QList<int> lines = selectedLines();
    for (int index : lines) {
        ContractLine& l = c_.lines[index];
        switch (field) {
        case BatchField::Price: {
            l.price = value;
            contracts::PositionFacts facts;
            const bool read = contracts::loadPositionFacts(l.positionId, facts) == LoadResult::Found;
            // The list price comes from the position when it has one; otherwise the new price
            // serves as list price too.
            l.souPrice = read && facts.price ? *facts.price : value;
            l.priceZK = contracts::linePriceZK(l.price, l.souPrice);
            break;
        }
        case BatchField::Qty: l.qty = value; break;
        case BatchField::PubCust: l.pubCust = value; break;
        case BatchField::MakeCust: l.makeCust = value; break;
        case BatchField::Free: l.isZS = 1; break;
        case BatchField::NotFree: l.isZS = 0; break;
        }
        // Only an amount change recomputes the line; the free mark alone leaves its figures.
        if (asks) contracts::recalcLine(l);
    }
    showLines(linesGrid->currentRecord());
    AutoCalc2();
}

void TfrmContractEdit::onDiscountClicked()
{
    double rate = 1;
    // A rate of 0.85 on a list price of 200.00 gives a price of 170.00, rounded to cents.
    if (!InputAFloat(QStringLiteral("请输入单价折扣率：(新单价=原单价*单价折扣率)"), QStringLiteral("9.99"), rate)) return;
    QList<int> lines = selectedLines();
    // With nothing selected, the current line alone is discounted.
    if (lines.isEmpty() && linesGrid->currentRecord() >= 0) lines << linesGrid->currentRecord();
    for (int index : lines) {
        ContractLine& l = c_.lines[index];
        contracts::PositionFacts facts;
        // A position without a list price has nothing to discount: its agreed price stays.
        if (contracts::loadPositionFacts(l.positionId, facts) != LoadResult::Found || !facts.price || *facts.price == 0)
            continue;
        l.souPrice = *facts.price;
        l.price = money::roundCents(l.souPrice * rate);
        l.priceZK = contracts::linePriceZK(l.price, l.souPrice);
        contracts::recalcLine(l);
    }
    showLines(linesGrid->currentRecord());
    AutoCalc2();
}

// Payment plan ------------------------------------------------------------------

void TfrmContractEdit::onAddPlanClicked()
{
    QList<double> planned;
    for (const contracts::PlanRow& p : c_.plan) planned << p.amount;
    // What is left to plan is 实收费用 less the planned instalments, rounded to cents. For example,
    // 1000.00 with 600.00 planned leaves 400.00.
    const double remaining = money::roundCents(totalBox->text().toDouble() - money::sum(planned));
    // Less than one cent left means the plan already covers the total, so no instalment is added.
    if (money::cents(remaining) < 1) {
        dialogs().warning(QStringLiteral("各个收款约定的合计已经大于等于实收费用，请仔细检验！"));
        return;
    }
    PayAgreement a{QString(), QDateTime(QDate::currentDate(), QTime(0, 0)), 0};
    if (!EditPayAgreement(PayWording::Payment, a, remaining)) return;
    contracts::PlanRow row;
    row.desp = a.desp;
    row.date = a.date;
    row.amount = a.amount;
    c_.plan << row;
    showPlan(int(c_.plan.size()) - 1);
}

void TfrmContractEdit::onEditPlanClicked()
{
    const int index = planGrid->currentRecord();
    if (index < 0 || index >= c_.plan.size()) return;
    contracts::PlanRow& row = c_.plan[index];
    PayAgreement a{row.desp, row.date, row.amount};
    if (!EditPayAgreement(PayWording::Payment, a, 0)) return;
    row.desp = a.desp;
    row.date = a.date;
    row.amount = a.amount;
    row.dealStu = 0;  // a changed instalment is to be confirmed again
    showPlan(index);
}

void TfrmContractEdit::onDeletePlanClicked()
{
    const int index = planGrid->currentRecord();
    if (index < 0 || index >= c_.plan.size()) return;
    if (!dialogs().confirm(QStringLiteral("您确认取删除选定的收款约定吗？"))) return;
    c_.plan.removeAt(index);
    showPlan(qMin(index, int(c_.plan.size()) - 1));
}

// Attachments -------------------------------------------------------------------

void TfrmContractEdit::onAddAttachmentClicked()
{
    const QString source = dialogs().openFileName(QStringLiteral("选择附件文件"), QString(), QStringLiteral("*.*"));
    if (source.isEmpty()) return;
    const QString type = FileExtOf(source);
    QStringList taken;
    // The generated name must differ from every current attachment's file and from deleted ones
    // whose files stay on disk until saving.
    for (const contracts::AttachmentRow& a : c_.attachments) taken << a.fileName;
    for (const QString& path : removedFiles_) taken << QFileInfo(path).fileName();
    const QString stored = contracts::newContractAttachmentName(type, taken);
    try {
        // The copy is made at once, before saving; its path is kept so done() can remove it when
        // the dialog is not accepted.
        CopyFileStream(source, contracts::contractAttachmentPath(stored));
    } catch (const FileCopyError&) {
        dialogs().warning(QStringLiteral("复制选定的文件失败！"));
        return;
    }
    addedFiles_ << contracts::contractAttachmentPath(stored);
    contracts::AttachmentRow row;
    // The grid shows the source's file name, while the copy is stored under the generated name.
    row.name = QFileInfo(source).fileName();
    row.type = type;
    row.fileName = stored;
    c_.attachments << row;
    showAttachments(int(c_.attachments.size()) - 1);
}

void TfrmContractEdit::onViewAttachmentClicked()
{
    const int index = attachmentsGrid->currentRecord();
    if (index < 0 || index >= c_.attachments.size()) return;
    RunFile(contracts::contractAttachmentPath(c_.attachments[index].fileName));
}

void TfrmContractEdit::onDeleteAttachmentClicked()
{
    const int index = attachmentsGrid->currentRecord();
    if (index < 0 || index >= c_.attachments.size()) return;
    if (!dialogs().confirm(QStringLiteral("您确认删除选定的附件吗？"))) return;
    // The file is only marked here and removed in afterSave, so cancelling keeps it.
    removedFiles_ << contracts::contractAttachmentPath(c_.attachments[index].fileName);
    c_.attachments.removeAt(index);
    showAttachments(qMin(index, int(c_.attachments.size()) - 1));
}

// Saving and printing -------------------------------------------------------------

contracts::Contract TfrmContractEdit::fromBoxes() const
{
    // Starting from c_ brings the lines, plan and attachments along; the boxes overwrite the
    // header members.
    contracts::Contract c = c_;
    inputs->read(c);
    return c;
}

bool TfrmContractEdit::SaveData()
{
    contracts::Contract c = fromBoxes();
    // The form's checks come first (client, salesman, end date), then at least one line is
    // required.
    if (!inputs->check(c)) return false;
    if (c_.lines.isEmpty()) {
        dialogs().warning(QStringLiteral("您需要选择至少一个广告位！"));
        return false;
    }
    const contracts::SaveResult result = contracts::saveContract(c);
    switch (result.outcome) {
    case contracts::SaveOutcome::Saved:
        c_ = c;
        inputs->markSaved();
        afterSave();
        return true;
    case contracts::SaveOutcome::NumberTaken:
        // Keeps the number c holds after the store refused the old one, and shows it; the contract
        // itself is saved only on the next 保存.
        c_.billId = c.billId;
        billBox->setText(c_.billId);
        dialogs().warning(result.message);
        return false;
    case contracts::SaveOutcome::Conflicts:
    case contracts::SaveOutcome::Refused:
    case contracts::SaveOutcome::Failed:  // the message says "存储数据库发生错误！" and why
        break;
    }
    // An empty message falls back to the generic save error.
    dialogs().warning(result.message.isEmpty() ? QStringLiteral("存储数据库发生错误！") : result.message);
    return false;
}

void TfrmContractEdit::afterSave()
{
    // The rows are gone from the database now; their files may go too.
    for (const QString& path : std::as_const(removedFiles_)) QFile::remove(path);
    removedFiles_.clear();
    addedFiles_.clear();
    // written_ lets the caller learn the contract's ID even when the dialog then closes by 取消, for
    // example after printing saved it.
    written_ = true;
}

void TfrmContractEdit::onSaveClicked()
{
    if (SaveData()) accept();
}

void TfrmContractEdit::done(int result)
{
    // Copies made for attachments that were never saved belong to no row.
    if (result != QDialog::Accepted)
        for (const QString& path : std::as_const(addedFiles_)) QFile::remove(path);
    addedFiles_.clear();
    EditorDialog::done(result);
}

void TfrmContractEdit::onPrintClicked()
{
    // A contract never stored cannot be printed; a stored one is saved again first, so the
    // printout includes the current edits.
    if (c_.id < 0) {
        dialogs().warning(QStringLiteral("打印之前，请首先保存当前单据！"));
        return;
    }
    if (!SaveData()) return;
    // Read back as stored: the printout shows the client's contact as the
    // database has it, also for a contract opened with its client preset.
    contracts::Contract printed;
    if (contracts::loadContract(c_.id, printed) != LoadResult::Found) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return;
    }
    const std::optional<ParaSettings> para = readParaSettings();
    // When the settings cannot be read, the empty title makes contractDocument use its default
    // title.
    const std::unique_ptr<QTextDocument> document = contractDocument(printed, para ? para->contractTitle : QString());
    PreviewDocument(document.get());
}

// Entry operations ---------------------------------------------------------------

namespace {
// Runs the editor: whether it closed by 保存, and the contract's ID when it
// was written at all (-1 otherwise).
std::pair<bool, int> runEditor(const TfrmContractEdit::Opening& opening)
{
    TfrmContractEdit editor(opening);
    // A failed load returns before the dialog is shown.
    if (!editor.ReadyData()) return {false, -1};
    const bool accepted = editor.exec() == QDialog::Accepted;
    // A contract written by printing and then cancelled still reports its ID.
    return {accepted, editor.written() ? editor.contract().id : -1};
}
}  // namespace

bool EditContract(int contractId, int positionId, const QString& copyFrom)
{
    // True only when the editor closed by 保存.
    return runEditor({.contractId = contractId, .positionId = positionId, .copyFrom = copyFrom}).first;
}

int EditContractWritten(int contractId, int positionId, const QString& copyFrom)
{
    // The written contract's ID whichever way the editor closed, or -1.
    return runEditor({.contractId = contractId, .positionId = positionId, .copyFrom = copyFrom}).second;
}

bool NewContractForClient(int contractId, int clientId)
{
    return windows::RunDialog<TfrmContractEdit>(TfrmContractEdit::Opening{.contractId = contractId, .clientId = clientId});
}

bool ViewContract(int contractId)
{
    return windows::RunDialog<TfrmContractEdit>(TfrmContractEdit::Opening{.contractId = contractId, .viewOnly = true});
}
