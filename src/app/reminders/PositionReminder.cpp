/*
 * One list window serves four position reminders, chosen by ListKind, which sets the caption, the
 * look-ahead days, the extra grid columns and the query key. The constructor declares filters,
 * columns, query and commands, and then gives the six combo filters their stored values. filter()
 * reads every box at query time. The button runs act on the current row's hidden ID, ClassCode and
 * ContractID columns, and each does nothing when the list has no current row. They reread the list
 * when the editor they open reports a save.
 */
#include "reminders/PositionReminder.h"

#include "common/ChoicesOnUse.h"
#include "common/Choosers.h"
#include "common/Commands.h"
#include "common/Dialogs.h"
#include "core/Globals.h"
#include "storage/positions/PositionRecords.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using reminders::ListKind;

namespace {

// This one command name decides whether the schedule button is shown and is also what that button
// triggers.
const QString kSchedule = QStringLiteral("ShowPositionSchedule");

QString captionOf(ListKind kind)
{
    switch (kind) {
    case ListKind::Idle: return QStringLiteral("广告位空闲报警提示");
    case ListKind::PaintingUp: return QStringLiteral("上画提醒");
    case ListKind::Expiry: return QStringLiteral("广告牌到期提醒");
    case ListKind::Permit: return QStringLiteral("许可到期提醒");
    }
    // This is reached only for a value outside the four cases, and gives an empty title.
    return {};
}

// The look-ahead is read at each query: a change of the parameters counts at once.
int daysOf(ListKind kind)
{
    switch (kind) {
    case ListKind::PaintingUp: return GSHHintDays;
    case ListKind::Expiry: return GDQHintDays;
    case ListKind::Permit: return GPermitHintDays;
    case ListKind::Idle: break;
    }
    return 0;
}

QList<GridColumn> columnsOf(ListKind kind)
{
    // The contract columns, including the hidden ContractID that markPaintedUp reads, exist only
    // for the painting-up and expiry lists. The idle list has just the shared columns.
    const bool contract = kind == ListKind::PaintingUp || kind == ListKind::Expiry;
    QList<GridColumn> columns{
        GridColumn("ID", "ID").hide(),
        GridColumn("ClassCode", "ClassCode").hide(),
        GridColumn("Price", "价格(月)").format("0.00").hide(),
        GridColumn("UseStu", "UseStu").hide(),
        GridColumn("GGPCode", "广告位编码", 90).footerText("合计"),
        GridColumn("AreaClass", "所属区域", 90).footerCount("0条"),
        GridColumn("Address", "广告位地址", 200),
        GridColumn("DPosition", "方位", 60),
        GridColumn("DRoute", "线路", 80),
        GridColumn("MideaType", "分类", 70),
        GridColumn("MideaStyle", "样式", 70),
        GridColumn("Size", "规格尺寸", 80),
    };
    if (kind == ListKind::PaintingUp) columns << GridColumn("PubStart", "上画时间", 80).format("yyyy-MM-dd");
    if (kind == ListKind::Expiry) columns << GridColumn("PubEnd", "到期时间", 80).format("yyyy-MM-dd");
    if (contract)
        columns << GridColumn("LineID", "LineID").hide() << GridColumn("ContractID", "ContractID").hide()
                << GridColumn("BillID", "合同号", 110) << GridColumn("ClientName", "合同顾客", 140)
                << GridColumn("PubContent", "发布内容", 160);
    if (kind == ListKind::Permit)
        columns << GridColumn("PermitEnd", "许可到期", 80).format("yyyy-MM-dd") << GridColumn("PermitNo", "许可证号", 110)
                << GridColumn("PermitOffice", "审批单位", 140);
    return columns;
}

}  // namespace

PositionReminder::PositionReminder(ListKind kind, QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
    , kind_(kind)
{
    setWindowTitle(captionOf(kind));
    QList<ListFilter> filters{
        ListFilter::text(QStringLiteral("编码"), &codeBox),
        ListFilter::combo(QStringLiteral("位置"), &addressBox, {}, 0, true),
        ListFilter::combo(QStringLiteral("类型"), &typeBox, {}, 0, true),
        ListFilter::combo(QStringLiteral("样式"), &styleBox, {}, 0, true),
        ListFilter::combo(QStringLiteral("尺寸"), &sizeBox, {}, 0, true),
        ListFilter::chooser(QStringLiteral("业务员"), &salerBox, SelectSalerName),
        ListFilter::combo(QStringLiteral("方位"), &facingBox, {}, 0, true),
        ListFilter::combo(QStringLiteral("线路"), &routeBox, {}, 0, true),
    };
    // Only the idle list gets the hold filter, so holdBox stays null for the other kinds. The
    // three entries are cast by index to positions::HoldStatus, so their order must follow that
    // enum.
    if (kind == ListKind::Idle)
        filters << ListFilter::combo(QStringLiteral("预留"), &holdBox,
                                     {QStringLiteral("包含预留"), QStringLiteral("不含预留"), QStringLiteral("仅预留")});
    // isBound is checked once here, so a binding made later does not bring the button back in an
    // open window.
    const bool schedule = commands::isBound(kSchedule);
    declare({
        .filters = filters,
        .columns = columnsOf(kind),
        .query = [this] { return reminders::listSql(kind_, filter()); },
        .commands = {
            ListCommand::other(QStringLiteral("广告位详情"), [this] { showPosition(); }),
            ListCommand::other(QStringLiteral("广告位最新合同"), [this] { showLatestContract(); }),
            ListCommand::other(QStringLiteral("广告位发布排期状态"), [this] { showSchedule(); })
                .into(&scheduleButton).showIf(schedule).doubleClick(schedule),
            ListCommand::other(QStringLiteral("发布合同"), [this] { newContract(); }),
            ListCommand::other(QStringLiteral("上画执行"), [this] { markPaintedUp(); })
                .into(&paintedUpButton).showIf(kind == ListKind::PaintingUp),
            ListCommand::exportSheet(),
            ListCommand::print(),
            ListCommand::exit(),
        },
        .filtersPerRow = 5,
        .keyField = reminders::keyField(kind),
    });
    // Each led by a blank: nothing chosen.
    const QStringList blank{QString()};
    // The boxes must follow the order of kFilterValueColumns: place, type, style, size, facing,
    // route.
    offerStoredValues({addressBox, typeBox, styleBox, sizeBox, facingBox, routeBox}, kFilterValueColumns,
                      {blank, blank, blank, blank, blank, blank});
}

reminders::ListFilter PositionReminder::filter() const
{
    reminders::ListFilter f;
    f.code = codeBox->text();
    // The combos are editable, so the typed text is used even when it is not one of the offered
    // values.
    f.address = addressBox->currentText();
    f.mideaType = typeBox->currentText();
    f.mideaStyle = styleBox->currentText();
    f.size = sizeBox->currentText();
    f.salerName = salerBox->text();
    f.dPosition = facingBox->currentText();
    f.dRoute = routeBox->currentText();
    if (holdBox) f.hold = static_cast<positions::HoldStatus>(holdBox->currentIndex());
    f.days = daysOf(kind_);
    return f;
}

// The hidden ID column of the current row.
int PositionReminder::positionId() const { return grid->value(QStringLiteral("ID")).toInt(); }

bool PositionReminder::listEmpty() const { return grid->currentRecord() < 0; }

void PositionReminder::showPosition()
{
    if (listEmpty()) return;
    // ClassCode and ID come from hidden columns of the same row.
    if (EditPosition(grid->value(QStringLiteral("ClassCode")).toString(), positionId(), 0)) reread();
}

void PositionReminder::showLatestContract()
{
    if (listEmpty()) return;
    const std::optional<int> contract = reminders::latestContractOf(positionId());
    if (!contract) {
        dialogs().information(QStringLiteral("该广告牌还没有合同信息！"));
        return;
    }
    // The latest contract is opened as an existing contract with no position given.
    if (EditContract(*contract, -1, QString())) reread();
}

void PositionReminder::showSchedule()
{
    if (listEmpty()) return;
    commands::triggerForKey(kSchedule, positionId());
}

void PositionReminder::newContract()
{
    if (listEmpty()) return;
    // A new contract is started for the row's position.
    if (EditContract(-1, positionId(), QString())) reread();
}

void PositionReminder::markPaintedUp()
{
    if (listEmpty()) return;
    if (!dialogs().confirm(QStringLiteral("您确认选定广告位，以及所属合同的其他广告位都已经上画完成吗？\n"
                                          "确认上画执行完成后，该合同的广告位将不再进入上画提醒！")))
        return;
    // The contract on the row: the one that made the position due.
    if (!reminders::markPaintedUp(grid->value(QStringLiteral("ContractID")).toInt())) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    // The marked contract no longer counts for painting up, so the list is read again.
    read();
}
