/*
 * Lists prospects filtered by saler, name, tracking state, intention level, a due-now flag and the
 * registration period, with the follow-ups of the current prospect in a grid below. declare wires
 * the filters, columns, query and commands; every read and every change of current row reload the
 * follow-ups from the current key. The editing and contract commands list again only when their
 * dialog reports a save. Ticking the due-now box forces the tracking state and drops the period,
 * both in the boxes and in filter().
 */
#include "clients/TfrmPreClientList.h"

#include "clients/TfrmCLientList.h"
#include "clients/TfrmClientTrackEdit.h"
#include "common/Choosers.h"
#include "core/Globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// No saler chosen gives nullopt instead of a name.
std::optional<QString> salerName()
{
    const std::optional<IdName> saler = SelectSaler();
    return saler ? std::optional(saler->name) : std::nullopt;
}

// The last entry "全部" stands for no condition.
int kindOf(const QComboBox* box) { return box->currentIndex() == box->count() - 1 ? -1 : box->currentIndex(); }
}  // namespace

TfrmPreClientList::TfrmPreClientList(QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
{
    setWindowTitle(QStringLiteral("潜在顾客跟踪"));
    // The same level list feeds the level filter and the level column, so their indexes agree.
    const QStringList levels = prospects::intentionLevels(GYXClass);
    // The state filter starts on the first state, the level filter on its added "全部" entry at
    // index levels.size(), and the due-now box ticked; afterRead keeps the follow-ups in step
    // after each read.
    declare({
        .filters = {
            ListFilter::chooser(QStringLiteral("业务员"), &salerBox, salerName),
            ListFilter::text(QStringLiteral("客户名称"), &clientBox),
            ListFilter::combo(QStringLiteral("跟踪状态"), &stateBox, prospects::kTrackStates + QStringList{"全部"}, 0),
            ListFilter::combo(QStringLiteral("意向等级"), &levelBox, levels + QStringList{"全部"}, int(levels.size())),
            ListFilter::check(QStringLiteral("需立即跟踪"), &needTrackBox, true),
            ListFilter::dates(QStringLiteral("登记期间"), &registered, 60),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("TrackStu", "跟踪状态", 70).pick(prospects::kTrackStates).footerText("合计"),
            GridColumn("YXClass", "意向等级", 60).pick(levels),
            GridColumn("SalerName", "业务员", 70),
            GridColumn("ClientType", "客户类型", 70).pick({"意向客户", "正式客户"}),
            GridColumn("Name", "客户名称", 160).footerCount("0条"),
            GridColumn("LastTrackDesp", "最近跟踪说明", 200),
            GridColumn("TrackDate", "下次跟踪时间", 90).format("yyyy-MM-dd"),
            GridColumn("Sex", "性别", 50).pick({"男", "女", "组织"}),
            GridColumn("Tel", "电话", 100),
            GridColumn("Mobile", "手机", 100),
            GridColumn("Fax", "传真", 90),
            GridColumn("Address", "联系地址", 160),
            GridColumn("SFSn", "身份证", 130),
            GridColumn("JGSn", "组织机构代码", 110),
            GridColumn("PostCode", "邮政编码", 70),
            GridColumn("EMail", "电子邮件", 120),
            GridColumn("TaxCode", "税号", 110),
            GridColumn("Bank", "开户行", 110),
            GridColumn("BankNo", "银行帐号", 130),
            GridColumn("Desp", "备注", 150),
            GridColumn("RecordDate", "登记日期", 90).format("yyyy-MM-dd"),
        },
        .query = [this] { return prospects::prospectListSql(filter()); },
        .commands = {
            ListCommand::add(QStringLiteral("新增"), [] { return EditProspect(-1, 0); }).into(&addButton),
            ListCommand::other(QStringLiteral("查看/跟踪"), [this] { trackCurrent(); }).into(&trackButton).doubleClick(),
            ListCommand::remove(QStringLiteral("删除"),
                                {.nothingToDelete = {},
                                 .question = QStringLiteral("您确认删除选定顾客资料吗？"),
                                 .inUse = QStringLiteral("选定顾客资料已经在交易信息中使用，不能删除！"),
                                 .deleteFailed = QStringLiteral("删除顾客资料发生错误!"),
                                 .remove = [](int id) { return clients::deleteClient(id); }})
                .into(&deleteButton),
            ListCommand::other(QStringLiteral("开销售合同"), [this] { openContract(); }).into(&contractButton),
            ListCommand::exportSheet().into(&exportButton),
            ListCommand::exit().into(&exitButton),
        },
        .afterRead = [this] { showFollowUps(); },
        .filtersPerRow = 4,
    });
    grid->setNameOrder(QStringLiteral("Name"));

    auto* followUpBox = new QGroupBox(QStringLiteral("历次跟踪详情"), this);
    auto* followUpLayout = new QHBoxLayout(followUpBox);
    followUpsGrid = new ListGrid(followUpBox);
    followUpsGrid->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("TrackDate", "跟踪日期", 90).format("yyyy-MM-dd"),
        GridColumn("TrackDesp", "跟踪说明", 360),
        GridColumn("TrackResult", "下一步跟踪措施", 100).pick(prospects::kNextSteps),
    });
    followUpsGrid->setTitle(QStringLiteral("历次跟踪详情"));
    followUpLayout->addWidget(followUpsGrid);
    followUpTrackButton = new QPushButton(QStringLiteral("查看/跟踪"), followUpBox);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(followUpTrackButton);
    buttons->addStretch();
    followUpLayout->addLayout(buttons);
    followUpBox->setMaximumHeight(200);
    // Between the prospects and the command row.
    auto* column = qobject_cast<QBoxLayout*>(layout());
    column->insertWidget(column->count() - 1, followUpBox);

    // Those due now are those still followed up: the period gives way to it.
    connect(needTrackBox, &QCheckBox::toggled, this, [this](bool on) {
        // Unticking restores nothing: the state and period boxes keep what was set.
        if (!on) return;
        stateBox->setCurrentIndex(prospects::Tracking);
        registered.tick->setChecked(false);
    });
    connect(grid, &ListGrid::currentRecordChanged, this, &TfrmPreClientList::showFollowUps);
    connect(followUpTrackButton, &QPushButton::clicked, this, &TfrmPreClientList::trackCurrent);
    resize(1000, 620);
}

prospects::ProspectFilter TfrmPreClientList::filter() const
{
    prospects::ProspectFilter f;
    f.saler = salerBox->text();
    f.client = clientBox->text();
    f.needTrack = needTrackBox->isChecked();
    // While due-now is ticked the state box is overridden: even with "全部" shown, trackStu is
    // Tracking rather than -1.
    f.trackStu = f.needTrack ? int(prospects::Tracking) : kindOf(stateBox);
    f.yxClass = kindOf(levelBox);
    // from and to are filled in even when byDate is false.
    f.byDate = !f.needTrack && registered.on();
    f.start = registered.from();
    f.end = registered.to();
    return f;
}

void TfrmPreClientList::showFollowUps()
{
    const int id = currentKey();
    // No current row empties the follow-up grid instead of leaving the previous prospect's rows.
    if (id < 0) followUpsGrid->close();
    else followUpsGrid->open(prospects::followUpListSql(id));
}

void TfrmPreClientList::trackCurrent()
{
    const int id = currentKey();
    // Only a saved edit lists again, through readAfterChange with the same id.
    if (id >= 0 && EditProspect(id, 0)) readAfterChange(id);
}

void TfrmPreClientList::openContract()
{
    const int id = currentKey();
    // A contract that is not created leaves the list as it is.
    if (id >= 0 && NewContractForClient(-1, id)) reread();
}

// true when ShowChild gives back a window.
bool ShowProspectList() { return windows::ShowChild<TfrmPreClientList>() != nullptr; }

bool ShowNewProspectList() { return windows::ShowNewChild<TfrmPreClientList>() != nullptr; }
