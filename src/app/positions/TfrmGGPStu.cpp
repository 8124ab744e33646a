/*
 * Shows a board of positions with their booking state, current contract and client, as a child
 * window. filter() gathers the tree node, the 含下级 box and the filter widgets into a BoardFilter,
 * boardSql turns it into the query, and after each read markBookingStatus updates the grid, which
 * colorByBookingStatus colors. Every command starts from currentPosition(), which gives -1 when
 * nothing is listed. Editors that report a change lead to reread(). The grid layout is loaded in
 * the constructor and saved in closeEvent to the same file.
 */
#include "positions/TfrmGGPStu.h"

#include "common/ChoicesOnUse.h"
#include "common/Choosers.h"
#include "common/Commands.h"
#include "common/Dialogs.h"
#include "common/GridUtils.h"
#include "core/Globals.h"
#include "positions/PositionColors.h"
#include "positions/TfrmGGPEdit.h"
#include "positions/TfrmGGPPQStu.h"
#include "positions/TfrmGGPZS.h"
#include "positions/TfrmSelfDefDataSet.h"
#include "positions/TfrmXZList.h"
#include "common/ClassTree.h"
#include "storage/positions/PositionRecords.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {
// An editable drop-down of the positions' stored values, filtering by its text.
ListFilter valuesFilter(const QString& label, QComboBox** box) { return ListFilter::combo(label, box, {}, 0, true); }

// One name serves both to decide whether the map button shows and to trigger the command, so the
// two always agree.
QString mapCommand() { return QStringLiteral("MapLocate"); }
}  // namespace

TfrmGGPStu::TfrmGGPStu(QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
{
    setWindowTitle(QStringLiteral("广告牌状态"));
    // statusBox and holdBox are cast by index in filter(), so their item order must follow
    // SetStatus and HoldStatus. The map button is shown only if the command is bound when the
    // window is built.
    declare({
        .classTree = {.title = QStringLiteral("广告位分类"),
                      .load = classtree::loadPositionClasses,
                      .listTitle = QStringLiteral("广告位状态列表")},
        .filters = {
            ListFilter::text(QStringLiteral("编码"), &codeBox, positions::columnLength(QStringLiteral("GGPCode"))),
            valuesFilter(QStringLiteral("位置"), &placeBox),
            valuesFilter(QStringLiteral("类型"), &typeBox),
            valuesFilter(QStringLiteral("样式"), &styleBox),
            valuesFilter(QStringLiteral("尺寸"), &sizeBox),
            valuesFilter(QStringLiteral("方位"), &facingBox),
            valuesFilter(QStringLiteral("线路"), &routeBox),
            ListFilter::chooser(QStringLiteral("业务员"), &salerBox, SelectSalerName),
            ListFilter::combo(QStringLiteral("状态"), &statusBox,
                              {QStringLiteral("全部"), QStringLiteral("空闲"), QStringLiteral("预定"), QStringLiteral("发布中")}),
            ListFilter::combo(QStringLiteral("预留"), &holdBox,
                              {QStringLiteral("包含预留"), QStringLiteral("不含预留"), QStringLiteral("仅预留")}),
            ListFilter::check(QStringLiteral("含下级"), &withSubClasses, true),
        },
        .columns = {
            GridColumn("ID", "ID号").hide(),
            GridColumn("SalerName", "业务员", 60).hide(),
            GridColumn("AreaClass", "区域", 70).noRepeats(),
            GridColumn("DRoute", "线路", 70).noRepeats(),
            GridColumn("DPosition", "方位", 50).noRepeats(),
            GridColumn("ClassCode", "ClassCode").hide(),
            GridColumn("GGPCode", "广告位编码", 90).footerText("合计"),
            GridColumn("MideaType", "类别", 70).footerCount("0条"),
            GridColumn("MideaStyle", "样式", 70),
            GridColumn("Address", "详细地址", 160),
            GridColumn("Size", "规格尺寸", 70),
            GridColumn("ActStu", "状态", 50).pick({"空闲", "预定", "发布中"}),
            GridColumn("ClientName", "合同顾客", 120),
            GridColumn("PubContent", "发布内容", 140),
            GridColumn("PubStart", "合同开始", 60).format("yy-MM-dd"),
            GridColumn("PubEnd", "合同截止", 60).format("yy-MM-dd"),
            GridColumn("XZDesp", "最近休整", 80),
            GridColumn("SelfDField1", "自定义1", 66).hide(),
            GridColumn("SelfDField2", "自定义2", 66).hide(),
            GridColumn("SelfDField3", "自定义3", 66).hide(),
            GridColumn("SelfDField4", "自定义4", 66).hide(),
            GridColumn("SelfDField5", "自定义5", 66).hide(),
            GridColumn("IsZS", "赠送", 40).keyList({"0", "1"}, {"", "赠送"}),
        },
        .query = [this] { return positions::boardSql(filter()); },
        .commands = {
            ListCommand::other(QStringLiteral("广告位详情"), [this] { showPosition(); }).into(&detailButton),
            ListCommand::other(QStringLiteral("发布新合同"), [this] { newContract(); })
                .into(&newContractButton).tip(QStringLiteral("选定广告位发布为新合同")),
            ListCommand::other(QStringLiteral("广告位最新合同"), [this] { showLatestContract(); })
                .into(&latestContractButton),
            ListCommand::other(QStringLiteral("广告位发布排期状态"), [this] { showSchedule(); })
                .into(&scheduleButton).doubleClick(),
            ListCommand::other(QStringLiteral("展示"), [this] { showSlides(); })
                .into(&slidesButton).tip(QStringLiteral("启用类PPT图文展示")),
            ListCommand::other(QStringLiteral("顾客资料"), [this] { showClient(); }).into(&clientButton),
            ListCommand::other(QStringLiteral("休整情况"), [this] { showRenovations(); }).into(&renovationButton),
            // The map offers locating once it serves the command.
            ListCommand::other(QStringLiteral("地图定位"), [this] { locateOnMap(); })
                .into(&mapButton).showIf(commands::isBound(mapCommand())),
            ListCommand::exportSheet().into(&exportButton),
            ListCommand::print().into(&printButton),
            ListCommand::exit().into(&exitButton),
        },
        .afterRead = [this] { markBookingStatus(grid); },
        .filtersPerRow = 6,
    });
    // Called after declare(), which created the boxes it fills with stored values.
    offerStoredValues({placeBox, typeBox, styleBox, sizeBox, facingBox, routeBox}, kFilterValueColumns);
    grid->setMultiSelect(true);
    grid->setRowHeight(24);
    grid->setFitColumns(true);
    // Row coloring is tied to the status that markBookingStatus sets after each read.
    colorByBookingStatus(grid);
    ApplyCustomColumns(grid);
    // Restores the layout that closeEvent saved.
    LoadGridLayout(grid, layoutFile());
    resize(1010, 520);
}

QString TfrmGGPStu::layoutFile() { return GAppPath + QStringLiteral("DB/GGPStu.Txt"); }

// Saves the layout on every close, then lets the window close.
void TfrmGGPStu::closeEvent(QCloseEvent* event)
{
    // With a database server there may be no data folder yet.
    QDir().mkpath(QFileInfo(layoutFile()).path());
    SaveGridLayout(grid, layoutFile());
    ChildWindow::closeEvent(event);
}

bool TfrmGGPStu::ReadyData()
{
    // Without a class tree the window does not open.
    if (!loadClassTree()) return false;
    read();
    return true;
}

positions::BoardFilter TfrmGGPStu::filter() const
{
    positions::BoardFilter f;
    f.classCode = chosenClassCode();
    // Whether the chosen class's sub-classes are searched as well.
    f.withSubClasses = withSubClasses->isChecked();
    f.code = codeBox->text();
    f.place = placeBox->currentText();
    f.mideaType = typeBox->currentText();
    f.mideaStyle = styleBox->currentText();
    f.size = sizeBox->currentText();
    f.dPosition = facingBox->currentText();
    f.dRoute = routeBox->currentText();
    // Text of the saler chooser box, taken as it stands.
    f.saler = salerBox->text();
    // The combo index is cast straight to the enum.
    f.status = static_cast<positions::SetStatus>(statusBox->currentIndex());
    f.hold = static_cast<positions::HoldStatus>(holdBox->currentIndex());
    return f;
}

// -1 on an empty or closed grid keeps the commands from calling currentKey().
int TfrmGGPStu::currentPosition() const { return grid->isOpen() && grid->recordCount() > 0 ? currentKey() : -1; }

void TfrmGGPStu::showPosition()
{
    const int id = currentPosition();
    // Opens the existing position with no class code and no copy source; a reported change rereads
    // the board.
    if (id > 0 && EditPosition(QString(), id, 0)) reread();
}

void TfrmGGPStu::newContract()
{
    const int id = currentPosition();
    // -1 asks for a new contract, seeded with this position.
    if (id > 0 && EditContract(-1, id, QString())) reread();
}

void TfrmGGPStu::showLatestContract()
{
    const int id = currentPosition();
    if (id <= 0) return;
    // A read failure is told apart from a position that has no contract yet.
    const positions::LatestContract latest = positions::latestContractOf(id);
    if (latest.failed) {
        dialogs().warning(kListReadError);
        return;
    }
    if (!latest.id) {
        dialogs().warning(QStringLiteral("该广告牌还没有合同信息！"));
        return;
    }
    // Opens that contract; a change rereads the board.
    if (EditContract(*latest.id, -1, QString())) reread();
}

void TfrmGGPStu::showSchedule()
{
    const int id = currentPosition();
    if (id > 0) ShowPositionSchedule(id);
}

void TfrmGGPStu::showSlides()
{
    const int id = currentPosition();
    if (id > 0) ShowPositionSlides(id);
}

void TfrmGGPStu::showClient()
{
    if (currentPosition() <= 0) return;
    // A client ID of 0 or less means the row has no client, and nothing opens.
    const int clientId = grid->value(QStringLiteral("ClientID")).toInt();
    if (clientId > 0 && EditClient(clientId)) reread();
}

void TfrmGGPStu::showRenovations() { ShowRenovationList(currentPosition()); }

void TfrmGGPStu::locateOnMap()
{
    const int id = currentPosition();
    // Passes the position ID to whatever serves the map command.
    if (id > 0) commands::triggerForKey(mapCommand(), id);
}

// True when the child window exists after the call.
bool ShowOccupancyView() { return windows::ShowChild<TfrmGGPStu>() != nullptr; }
