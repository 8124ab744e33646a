/*
 * Edits a prospect: its details, its follow-up history and the positions held for it, all kept in
 * memory until SaveData passes them to saveProspect together. load fills prospect_, followUps_ and
 * holds_ and both forms. takeOver reloads the dialog with another existing record, reached by
 * typing a name already on file or by choosing a formal client, and puts that record back into
 * tracking. The tracking-state box cannot be edited and is set from the follow-ups as they are
 * added, edited or deleted. SaveData either accepts, or shows the returned message and moves focus
 * to the field the refusal names.
 */
#include "clients/TfrmClientTrackEdit.h"

#include "clients/TfrmPreClientTrackEdit.h"
#include "common/Choosers.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/ListGrid.h"
#include "core/Globals.h"
#include "core/Pinyin.h"
#include "storage/Transaction.h"
#include "storage/contracts/ContractStore.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using prospects::Prospect;

// The labels double as keys for box() and button() in the constructor and SaveData, padded spaces
// included. The salesman field is filled through the SelectSaler chooser, which sets both salerId
// and salerName.
form::Fields<Prospect> prospectFields()
{
    using namespace form;
    return {
        text("客户名称", &Prospect::name, 50).wide(3).marked().withButton(QStringLiteral("从正式顾客中选择")),
        text("客户简码", &Prospect::code, 30).tip(QStringLiteral("缺省为客户名称的拼音首字母简写")),
        pick("性    别", &Prospect::sex, {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("组织")}),
        text("联系电话", &Prospect::tel, 50),
        text("手    机", &Prospect::mobile, 50).marked(),
        text("传    真", &Prospect::fax, 50),
        text("电子邮件", &Prospect::email, 50),
        text("联系地址", &Prospect::address, 50).wide(3),
        text("邮政编码", &Prospect::postCode, 20),
        text("税    号", &Prospect::taxCode, 50),
        text("开户银行", &Prospect::bank, 50),
        text("银行帐号", &Prospect::bankNo, 50),
        text("身份证号", &Prospect::sfSn, 30),
        text("组织机构代码证号", &Prospect::jgSn, 30),
        text("联 系 人", &Prospect::linkName, 30),
        text("联系人电话", &Prospect::linkTel, 50),
        chooser("业 务 员", &Prospect::salerId, &Prospect::salerName, QStringLiteral("选择业务员"), SelectSaler),
        date("接待日期", &Prospect::recordDate, false),
        pick("意向等级", &Prospect::yxClass, prospects::intentionLevels(GYXClass)),
        pick("跟踪状态", &Prospect::trackStu, prospects::kTrackStates),
        date("计划下次跟踪时间", &Prospect::trackDate, false),
        text("备    注", &Prospect::desp, 100).wide(5),
    };
}

// The hold period sits in its own one-column form under the holds grid. It is filled and read with
// the same Prospect as the main form, and 至 shares a cell with the start date.
form::Fields<Prospect> holdPeriodFields()
{
    using namespace form;
    return {
        date("预留期限", &Prospect::preHoldStart, false),
        date("至", &Prospect::preHoldEnd, false).inCellBefore(),
    };
}

// Creates a button parented to the group box and appends it to the given button column.
QPushButton* groupButton(const QString& text, QWidget* parent, QBoxLayout* column)
{
    auto* button = new QPushButton(text, parent);
    column->addWidget(button);
    return button;
}
}  // namespace

// id_ is the record to load and is negative for a new one. clientType_ is applied only to a new
// record.
TfrmClientTrackEdit::TfrmClientTrackEdit(int id, int clientType, QWidget* parent)
    : EditorDialog(parent)
    , id_(id)
    , clientType_(clientType)
{
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<Prospect>(this, prospectFields(), 3);
    layout->addWidget(inputs);
    nameBox = inputs->box<QLineEdit>(QStringLiteral("客户名称"));
    codeBox = inputs->box<QLineEdit>(QStringLiteral("客户简码"));
    mobileBox = inputs->box<QLineEdit>(QStringLiteral("手    机"));
    // Index positions in this combo equal the tracking-state values, because setState writes a
    // state straight into setCurrentIndex.
    trackStateBox = inputs->box<QComboBox>(QStringLiteral("跟踪状态"));
    // The state follows the follow-ups; the registration day is the first visit's.
    trackStateBox->setEnabled(false);
    inputs->box(QStringLiteral("接待日期"))->setEnabled(false);

    auto* followUpBox = new QGroupBox(QStringLiteral("历次跟踪详情"), this);
    auto* followUpLayout = new QHBoxLayout(followUpBox);
    followUpsGrid = new ListGrid(followUpBox);
    followUpsGrid->setColumns({
        GridColumn("TrackDate", "跟踪日期", 90).format("yyyy-MM-dd"),
        GridColumn("TrackDesp", "跟踪说明", 320),
        GridColumn("TrackResult", "下一步跟踪措施", 100).pick(prospects::kNextSteps),
    });
    followUpsGrid->setTitle(QStringLiteral("历次跟踪详情"));
    followUpLayout->addWidget(followUpsGrid);
    auto* followUpButtons = new QVBoxLayout;
    // Buttons are stacked in the order they are made.
    addFollowUpButton = groupButton(QStringLiteral("新增"), followUpBox, followUpButtons);
    editFollowUpButton = groupButton(QStringLiteral("修改"), followUpBox, followUpButtons);
    deleteFollowUpButton = groupButton(QStringLiteral("删除"), followUpBox, followUpButtons);
    followUpButtons->addStretch();
    followUpLayout->addLayout(followUpButtons);
    layout->addWidget(followUpBox);

    auto* holdBox = new QGroupBox(QStringLiteral("预留广告位列举"), this);
    auto* holdLayout = new QVBoxLayout(holdBox);
    auto* holdRow = new QHBoxLayout;
    holdsGrid = new ListGrid(holdBox);
    holdsGrid->setColumns({
        GridColumn("AreaClass", "所属区域", 80),
        GridColumn("GGPCode", "广告位编号", 90).footerText("合计"),
        GridColumn("GGPName", "广告位地址", 200).footerCount("0条"),
        GridColumn("GGPType", "类别", 70),
        GridColumn("GGPStyle", "样式", 70),
        GridColumn("Unit", "单位", 50).pick({"天", "月", "年"}),
        GridColumn("Price", "单价", 80).format("0.00").right(),
        GridColumn("DealStu", "状态", 60).keyList({"0", "1", "3"}, {"预留", "成交", "取消"}),
    });
    holdsGrid->setTitle(QStringLiteral("预留广告位列举"));
    holdRow->addWidget(holdsGrid);
    auto* holdButtons = new QVBoxLayout;
    deleteHoldButton = groupButton(QStringLiteral("删除"), holdBox, holdButtons);
    addHoldButton = groupButton(QStringLiteral("增加"), holdBox, holdButtons);
    addMarkedHoldsButton = groupButton(QStringLiteral("批量增加"), holdBox, holdButtons);
    holdButtons->addStretch();
    holdRow->addLayout(holdButtons);
    holdLayout->addLayout(holdRow);
    // holdPeriod is a second form over the same Prospect, so both forms must be filled in load and
    // read in SaveData.
    holdPeriod = new form::EditorForm<Prospect>(holdBox, holdPeriodFields(), 1);
    holdLayout->addWidget(holdPeriod);
    layout->addWidget(holdBox);

    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {saveButton, cancelButton});
    resize(860, 720);

    // The short code follows the name as the user types in these boxes.
    for (const QString& source : {QStringLiteral("客户名称"), QStringLiteral("身份证号"), QStringLiteral("组织机构代码证号"),
                                  QStringLiteral("联 系 人")})
        connect(inputs->box<QLineEdit>(source), &QLineEdit::textEdited, this,
                [this] { codeBox->setText(PinyinCode(nameBox->text())); });
    // Each time editing of the name ends, EditNameExit checks whether that name already belongs to
    // an existing record.
    connect(nameBox, &QLineEdit::editingFinished, this, &TfrmClientTrackEdit::EditNameExit);
    // The name field's button picks a formal client instead of typing one in.
    connect(inputs->button(QStringLiteral("客户名称")), &QToolButton::clicked, this,
            &TfrmClientTrackEdit::chooseFormalClient);
    connect(followUpsGrid, &ListGrid::recordActivated, this, &TfrmClientTrackEdit::editFollowUpClick);
    connect(addFollowUpButton, &QPushButton::clicked, this, &TfrmClientTrackEdit::addFollowUpClick);
    connect(editFollowUpButton, &QPushButton::clicked, this, &TfrmClientTrackEdit::editFollowUpClick);
    connect(deleteFollowUpButton, &QPushButton::clicked, this, &TfrmClientTrackEdit::deleteFollowUpClick);
    connect(addHoldButton, &QPushButton::clicked, this, &TfrmClientTrackEdit::addHoldClick);
    connect(addMarkedHoldsButton, &QPushButton::clicked, this, &TfrmClientTrackEdit::addMarkedHoldsClick);
    connect(deleteHoldButton, &QPushButton::clicked, this, &TfrmClientTrackEdit::deleteHoldClick);
    connect(saveButton, &QPushButton::clicked, this, &TfrmClientTrackEdit::SaveData);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    EnterToNextControl::install(this);
}

bool TfrmClientTrackEdit::ReadyData() { return load(id_); }

// Shared with takeOver, so prospect_, followUps_ and holds_ are replaced wholesale by the record
// loaded here.
bool TfrmClientTrackEdit::load(int id)
{
    const auto editing = editorparts::startEditing(this, prospects::loadProspect(id, prospect_, followUps_, holds_),
                                                   QStringLiteral("读取本地数据发生错误！"),
                                                   QStringLiteral("新增潜在顾客档案"), QStringLiteral("修改潜在顾客档案"));
    if (editing == editorparts::Editing::Failed) return false;
    if (editing == editorparts::Editing::New) {
        // newProspect supplies the defaults for a new record; the type passed to the constructor
        // is then written over it.
        prospect_ = prospects::newProspect();
        prospect_.clientType = clientType_;
    }
    inputs->fill(prospect_);
    holdPeriod->fill(prospect_);
    // A prospect that signed is a client now: the editor only shows it.
    saveButton->setVisible(prospect_.trackStu != prospects::Closed);
    // Selects the latest follow-up, or -1 when there are none, and the first hold, or -1 when
    // there are none.
    showFollowUps(int(followUps_.size()) - 1);
    showHolds(holds_.isEmpty() ? -1 : 0);
    return true;
}

// Loads another record into this dialog and makes it a tracked prospect again: the state becomes
// Tracking, clientType becomes 0, and saving is allowed even for a record that had signed. If the
// load fails, nothing more is done.
void TfrmClientTrackEdit::takeOver(int id)
{
    if (!load(id)) return;
    // prospect_ and the state box are both set, because SaveData starts from prospect_ but then
    // reads the form over it.
    prospect_.trackStu = prospects::Tracking;
    prospect_.clientType = 0;
    setState(prospects::Tracking);
    saveButton->setVisible(true);
}

void TfrmClientTrackEdit::EditNameExit()
{
    const QString name = nameBox->text();
    // Checks only for a new prospect, a non-blank name, and a name other than the one the user
    // last declined. For example, after declining for ABC, leaving the box again with ABC asks
    // nothing, while ABCD asks again.
    if (prospect_.id >= 0 || name.trimmed().isEmpty() || name == declinedName_) return;
    // partyNamed returns a negative id when no record has this name, and then nothing happens.
    const int existing = prospects::partyNamed(name);
    if (existing < 0) return;
    if (!dialogs().confirm(QStringLiteral("名称为：") + name + QStringLiteral("的顾客已经存在，是否立即调入修改？"))) {
        // Remembering the declined name stops the same question from coming back every time focus
        // leaves the box.
        declinedName_ = name;
        return;
    }
    takeOver(existing);
}

void TfrmClientTrackEdit::chooseFormalClient()
{
    const std::optional<IdName> client = SelectClientOnly();
    if (client) takeOver(client->id);
}

// The state value is used directly as the combo index, in the order of kTrackStates.
void TfrmClientTrackEdit::setState(int state) { trackStateBox->setCurrentIndex(state); }

// Rebuilds the grid so that record i is followUps_[i], which editFollowUpClick relies on.
void TfrmClientTrackEdit::showFollowUps(int current)
{
    std::vector<QVariantList> rows;
    for (const prospects::FollowUp& f : followUps_) rows.push_back({f.date, f.desp, f.step});
    followUpsGrid->setRecords({QStringLiteral("TrackDate"), QStringLiteral("TrackDesp"), QStringLiteral("TrackResult")},
                              std::move(rows));
    followUpsGrid->setCurrentRecord(current);
}

// Rebuilds the grid so that record i is holds_[i], which deleteHoldClick relies on.
void TfrmClientTrackEdit::showHolds(int current)
{
    std::vector<QVariantList> rows;
    for (const prospects::Hold& h : holds_)
        rows.push_back({h.areaClass, h.code, h.address, h.type, h.style, h.unit, h.price, h.dealStu});
    holdsGrid->setRecords({QStringLiteral("AreaClass"), QStringLiteral("GGPCode"), QStringLiteral("GGPName"),
                           QStringLiteral("GGPType"), QStringLiteral("GGPStyle"), QStringLiteral("Unit"),
                           QStringLiteral("Price"), QStringLiteral("DealStu")},
                          std::move(rows));
    holdsGrid->setCurrentRecord(current);
}

void TfrmClientTrackEdit::addFollowUpClick()
{
    // A new follow-up is dated now; once accepted, it is tied to this prospect and its next step
    // becomes the prospect's state at once.
    prospects::FollowUp f;
    f.date = QDateTime::currentDateTime();
    if (!EditFollowUp(f)) return;
    f.mainId = prospect_.id;
    followUps_ << f;
    inputs->touch();
    setState(f.step);
    showFollowUps(int(followUps_.size()) - 1);
}

void TfrmClientTrackEdit::editFollowUpClick()
{
    const int row = followUpsGrid->currentRecord();
    if (row < 0 || row >= followUps_.size()) return;
    if (!EditFollowUp(followUps_[row])) return;
    inputs->touch();
    // After an edit, stateFrom recomputes the state from the whole list and is given the current
    // box index as its second argument.
    setState(prospects::stateFrom(followUps_, trackStateBox->currentIndex()));
    showFollowUps(row);
}

void TfrmClientTrackEdit::deleteFollowUpClick()
{
    // Only the latest follow-up can be deleted, whatever row is selected; a negative result means
    // there is none.
    const int latest = prospects::latestFollowUp(followUps_);
    if (latest < 0) return;
    // The latest follow-up is selected before the confirmation, so the user sees which record is
    // meant.
    followUpsGrid->setCurrentRecord(latest);
    if (!dialogs().confirm(QStringLiteral("您确认删除最新的跟踪记录吗？"))) return;
    followUps_.removeAt(latest);
    inputs->touch();
    // The state is that of the follow-up now latest; with none left, followed up again.
    setState(prospects::stateFrom(followUps_, prospects::Tracking));
    showFollowUps(prospects::latestFollowUp(followUps_));
}

// Refuses a position already held, matching by positionId, and names its code and address;
// otherwise it appends a copy tied to this prospect. The grid is not redrawn here, so callers call
// showHolds afterwards.
void TfrmClientTrackEdit::addHold(const prospects::Hold& hold)
{
    const bool held = std::any_of(holds_.cbegin(), holds_.cend(),
                                  [&](const prospects::Hold& h) { return h.positionId == hold.positionId; });
    if (held) {
        dialogs().information(QStringLiteral("您选择的广告位：[") + hold.code + QLatin1Char(':') + hold.address
                              + QStringLiteral("]已经添加！\r"));
        return;
    }
    prospects::Hold h = hold;
    h.mainId = prospect_.id;
    holds_ << h;
    inputs->touch();
}

void TfrmClientTrackEdit::addHoldClick()
{
    const std::optional<ChosenPosition> chosen = SelectPosition();
    if (!chosen) return;
    contracts::PositionFacts facts;
    // Any result other than Found, whether not found or an error, shows the read error and adds
    // nothing.
    if (contracts::loadPositionFacts(chosen->id, facts) != LoadResult::Found) {
        dialogs().warning(QStringLiteral("读取数据库发生错误！"));
        return;
    }
    addHold(prospects::holdOf(facts));
    showHolds(int(holds_.size()) - 1);
}

void TfrmClientTrackEdit::addMarkedHoldsClick()
{
    // The chooser's return value only tells whether anything was marked; the marked positions
    // themselves are read back through markedPositionFacts.
    if (SelectPositionsMarked().isEmpty()) return;
    QList<contracts::PositionFacts> marked;
    if (!contracts::markedPositionFacts(marked)) {
        dialogs().warning(QStringLiteral("读取数据库发生错误！"));
        return;
    }
    // Each duplicate is skipped with its own message, while the remaining positions are still
    // added.
    for (const contracts::PositionFacts& facts : marked) addHold(prospects::holdOf(facts));
    // Selects the last hold; when nothing new was added, that is simply the hold already at the
    // end.
    showHolds(int(holds_.size()) - 1);
}

void TfrmClientTrackEdit::deleteHoldClick()
{
    const int row = holdsGrid->currentRecord();
    if (row < 0 || row >= holds_.size()) return;
    if (!dialogs().confirm(QStringLiteral("您确认删除对指定广告位的预留信息吗？"))) return;
    holds_.removeAt(row);
    inputs->touch();
    // Keeps the same row index, or falls back to the new last one; deleting the only hold passes
    // -1.
    showHolds(qMin(row, int(holds_.size()) - 1));
}

void TfrmClientTrackEdit::SaveData()
{
    // Works on a copy with both forms read into it, so prospect_ changes only after a successful
    // save.
    Prospect p = prospect_;
    inputs->read(p);
    holdPeriod->read(p);
    const prospects::SaveResult result = prospects::saveProspect(p, followUps_, holds_);
    // Saved and Failed both return here. Refused and Conflicts show the message from saveProspect
    // and then fall through to the focus switch below.
    switch (result.outcome) {
    case prospects::SaveOutcome::Saved:
        prospect_ = p;
        accept();
        return;
    case prospects::SaveOutcome::Failed:
        dialogs().warning(storage::withReason(QStringLiteral("存储数据发生错误!")));
        return;
    case prospects::SaveOutcome::Refused:
    case prospects::SaveOutcome::Conflicts:
        dialogs().warning(result.message);
        break;
    }
    // Moves focus to the field named by the refusal; a HoldPeriod refusal, for example, lands on
    // the 至 date of the hold-period form.
    switch (result.refusal) {
    case prospects::Refusal::Name: nameBox->setFocus(); break;
    case prospects::Refusal::Mobile: mobileBox->setFocus(); break;
    case prospects::Refusal::NextDate: inputs->box(QStringLiteral("计划下次跟踪时间"))->setFocus(); break;
    case prospects::Refusal::HoldPeriod: holdPeriod->box(QStringLiteral("至"))->setFocus(); break;
    case prospects::Refusal::DuplicateHold: holdsGrid->setFocus(); break;
    case prospects::Refusal::None: break;
    }
}

// Runs the prospect editor for id with the given client type.
bool EditProspect(int id, int clientType) { return windows::RunDialog<TfrmClientTrackEdit>(id, clientType); }
