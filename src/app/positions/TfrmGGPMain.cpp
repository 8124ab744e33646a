/*
 * Lists advertising positions with a class tree and a row of filters, and serves both as the place
 * where positions and classes are maintained and as the chooser other windows open. filter() turns
 * the widgets into a BrowserFilter, the declared query builds its SQL from it, and read() refills
 * the grid, after which afterRead enables adding only on a leaf class. Mode decides what shows:
 * Maintenance shows the class buttons and the add, edit and delete commands, while the two chooser
 * modes show 选中 and list only enabled positions. ReadyData loads the tree and then goes through
 * classChanged(), and done() saves the grid layout whatever the result. SelectPositionsMarked
 * clears the stored marks, runs a MultiChooser, and returns the positions marked during that run.
 */
#include "positions/TfrmGGPMain.h"
#include "positions/TfrmGGPZS.h"

#include "common/Chooser.h"
#include "common/ChoicesOnUse.h"
#include "common/ClassTree.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/GridUtils.h"
#include "core/Globals.h"
#include "positions/TfrmGGPClassSelect.h"
#include "positions/TfrmGGPEdit.h"
#include "positions/TfrmGGPPQStu.h"
#include "positions/TfrmSelfDefDataSet.h"
#include "positions/TfrmXZList.h"
#include "storage/positions/AttachmentFiles.h"
#include "storage/positions/PositionClasses.h"
#include "storage/positions/PositionCodes.h"
#include "storage/positions/PositionRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

namespace {
// Error text passed to every class-tree operation for when the tree cannot be read back after a
// change.
const QString kClassReadError = positions::kClassReadError;

// An editable drop-down filled from the positions, filtering by its text.
ListFilter valuesFilter(const QString& label, QComboBox** box)
{
    // No fixed items and index 0: offerStoredChoices fills these boxes with stored values after
    // declare() has created them.
    return ListFilter::combo(label, box, {}, 0, true);
}

}  // namespace

TfrmGGPMain::TfrmGGPMain(Mode mode, QWidget* parent)
    : ListDialog(parent)
    , ListWindow(this)
    , mode_(mode)
{
    setWindowTitle(QStringLiteral("广告位状态查询"));
    // Decides whether the add, edit and delete commands and the class panel are shown, and the
    // opposite for 选中.
    const bool maintenance = mode_ == Mode::Maintenance;
    QWidget* classBox = nullptr;
    // Status starts on 空闲 (index 1) only in SingleChooser mode, so a single pick lists free
    // positions first. filter() casts the status and hold indexes straight to SetStatus and
    // HoldStatus, so the item order here must follow those enums.
    declare({
        // classChanged() reads: the districts follow the class first.
        .classTree = {.title = QStringLiteral("广告位分类"),
                      .load = classtree::loadPositionClasses,
                      .panel = &classBox,
                      .readOnChange = false},
        .filters = {
            ListFilter::text(QStringLiteral("广告位编码"), &codeBox, positions::columnLength(QStringLiteral("GGPCode"))),
            valuesFilter(QStringLiteral("类别"), &typeBox),
            valuesFilter(QStringLiteral("样式"), &styleBox),
            valuesFilter(QStringLiteral("地址"), &addressBox),
            valuesFilter(QStringLiteral("尺寸"), &sizeBox),
            valuesFilter(QStringLiteral("方位"), &facingBox),
            valuesFilter(QStringLiteral("线路"), &routeBox),
            valuesFilter(QStringLiteral("区域"), &districtBox),
            ListFilter::combo(QStringLiteral("状态"), &statusBox,
                              {QStringLiteral("全部"), QStringLiteral("空闲"), QStringLiteral("预订"), QStringLiteral("发布中")},
                              mode_ == Mode::SingleChooser ? 1 : 0),
            ListFilter::combo(QStringLiteral("预留"), &holdBox,
                              {QStringLiteral("包含预留"), QStringLiteral("不含预留"), QStringLiteral("仅预留")}),
            ListFilter::check(QStringLiteral("无租赁"), &noLeaseBox),
        },
        .columns = {
            GridColumn("ID", "ID号").hide(),
            GridColumn("SelectStu", "选中", 40).check().hide(),
            GridColumn("ClassCode", "ClassCode").hide(),
            GridColumn("AreaClass", "区域", 70),
            GridColumn("DRoute", "线路", 70).noRepeats(),
            GridColumn("DPosition", "方位", 50).noRepeats(),
            GridColumn("GGPCode", "广告位编码", 90).noRepeats(),
            GridColumn("MideaType", "类别", 80),
            GridColumn("MideaStyle", "样式", 80),
            GridColumn("Address", "详细地址", 160),
            GridColumn("Size", "规格尺寸", 70),
            GridColumn("GWidth", "宽度", 50).format("0.00").right(),
            GridColumn("GHeight", "高度", 50).format("0.00").right(),
            GridColumn("AreaCount", "面积(㎡)", 60).format("0.00").right(),
            GridColumn("Unit", "单位", 40).pick(positions::kPriceUnits),
            GridColumn("Price", "预售价", 70).format("0.00").right(),
            GridColumn("SalerName", "业务员", 60).hide(),
            GridColumn("UseStu", "启用状态", 60).pick({"禁用", "启用"}),
            GridColumn("LeaseBillID", "租赁合同", 100),
            GridColumn("SelfDField1", "自定义1", 66).hide(),
            GridColumn("SelfDField2", "自定义2", 66).hide(),
            GridColumn("SelfDField3", "自定义3", 66).hide(),
            GridColumn("SelfDField4", "自定义4", 66).hide(),
            GridColumn("SelfDField5", "自定义5", 66).hide(),
            GridColumn("HasBZ", "地图标注", 60).keyList({"0", "1"}, {"", "已标注"}),
            GridColumn("PosBandName", "地图位置绑定到", 120),
            GridColumn("WD", "纬度", 80).format("0.000000").right(),
            GridColumn("JD", "经度", 80).format("0.000000").right(),
            GridColumn("PermitNo", "许可证号", 100),
            GridColumn("PermitOffice", "审批单位", 120),
            GridColumn("PermitEnd", "许可到期", 80).format("yyyy-MM-dd"),
        },
        .query = [this] { return positions::browserListSql(filter()); },
        .commands = {
            ListCommand::add(QStringLiteral("增加(&A)"), [this] { return addPosition(); })
                .into(&addButton).showIf(maintenance),
            ListCommand::other(QStringLiteral("修改(&E)"), [this] { editPosition(); })
                .into(&editButton).showIf(maintenance).doubleClick(),
            ListCommand::other(QStringLiteral("删除(&D)"), [this] { deletePosition(); })
                .into(&deleteButton).showIf(maintenance),
            ListCommand::other(QStringLiteral("变更分类"), [this] { moveToClass(); }).into(&moveButton),
            ListCommand::other(QStringLiteral("排期状态"), [this] {
                // Guarded so that currentKey() is never asked of an empty or closed grid.
                if (!listEmpty()) ShowPositionSchedule(currentKey());
            }),
            ListCommand::other(QStringLiteral("展示"), [this] {
                if (!listEmpty()) ShowPositionSlides(currentKey());
            }).into(&slidesButton).tip(QStringLiteral("启用类PPT图文展示")),
            ListCommand::copy(QStringLiteral("复制新增"), [this](int id) {
                // A new record (-1) in the copied row's own ClassCode, seeded from the copied
                // row's ID; addPosition passes 0 instead when there is nothing to copy.
                return EditPosition(grid->value(QStringLiteral("ClassCode")).toString(), -1, id);
            }).into(&copyButton).tip(QStringLiteral("对于增加和修改功能，请首先选择一个具体的分类")),
            ListCommand::other(QStringLiteral("休整情况"), [this] { showRenovations(); })
                .into(&renovationButton).tip(QStringLiteral("查看和登记选定广告位的休整情况")),
            ListCommand::other(QStringLiteral("位置绑定"), [this] {
                // Opens the menu just below the button's bottom-left corner.
                bindMenu->popup(bindButton->mapToGlobal(QPoint(0, bindButton->height())));
            }).into(&bindButton),
            ListCommand::other(QStringLiteral("选中(&S)"), [this] { choosePositions(); })
                .into(&chooseButton).showIf(!maintenance),
            ListCommand::exit().into(&exitButton),
        },
        // Positions are added to classes without sub-classes.
        .afterRead = [this] {
            QTreeWidgetItem* node = chosenClass();
            addButton->setEnabled(node && node->childCount() == 0);
        },
        .queryButton = QStringLiteral("过滤(&F)"),
        .filtersPerRow = 5,
    });
    // Must follow declare(), which fills the box pointers it uses.
    offerStoredChoices();
    grid->setMultiSelect(true);
    grid->setRowHeight(26);
    grid->setToolTip(QStringLiteral("鼠标双击编辑客户资料"));
    ApplyCustomColumns(grid);
    // Restores the layout that done() saved to the same file.
    LoadGridLayout(grid, layoutFile());
    buildBindMenu();
    tickToChoose = new QCheckBox(QStringLiteral("支持打勾多选"), this);
    // The checkbox goes first in the command row and is visible only in MultiChooser mode.
    commandRow->insertWidget(0, tickToChoose);
    tickToChoose->setVisible(mode_ == Mode::MultiChooser);
    // Column 1 is the hidden SelectStu check column, so ticking shows the boxes that
    // choosePositions() then reads.
    connect(tickToChoose, &QCheckBox::toggled, this, [this](bool on) { grid->setColumnVisible(1, on); });
    addClassButtons(classBox);
    resize(1010, 480);
    // Class buttons are for maintenance only; choosers still see and use the tree.
    classPanel->setVisible(maintenance);

    // readOnChange is false, so this connection is what rereads the list when the class changes.
    connect(classTree, &QTreeWidget::currentItemChanged, this, &TfrmGGPMain::classChanged);
    auto* ctrlF9 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9), this);
    connect(ctrlF9, &QShortcut::activated, this, &TfrmGGPMain::refreshFirstLettersOfList);
}

void TfrmGGPMain::addClassButtons(QWidget* box)
{
    // Placed inside the class panel that declare() returned through .panel; kept in classPanel so
    // the constructor can hide it.
    auto* panel = classPanel = new QWidget(box);
    auto* buttons = new QGridLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    const classtree::ClassButtons classButtons = classtree::addClassButtons(panel, buttons);
    addRootButton = classButtons.addRoot;
    addSubButton = classButtons.addSub;
    renameClassButton = classButtons.rename;
    deleteClassButton = classButtons.remove;
    box->layout()->addWidget(panel);
    connect(addRootButton, &QPushButton::clicked, this, &TfrmGGPMain::addRootClass);
    connect(addSubButton, &QPushButton::clicked, this, &TfrmGGPMain::addSubClass);
    connect(renameClassButton, &QPushButton::clicked, this, &TfrmGGPMain::renameClass);
    connect(deleteClassButton, &QPushButton::clicked, this, &TfrmGGPMain::deleteClass);
}

void TfrmGGPMain::buildBindMenu()
{
    bindMenu = new QMenu(this);
    connect(bindMenu->addAction(QStringLiteral("指定位置绑定")), &QAction::triggered, this, &TfrmGGPMain::bindToPosition);
    connect(bindMenu->addAction(QStringLiteral("取消绑定")), &QAction::triggered, this, &TfrmGGPMain::unbind);
}

// The same file is read in the constructor and written in done().
QString TfrmGGPMain::layoutFile() { return GAppPath + QStringLiteral("DB/GGPMain.Txt"); }

// Runs on accept and on reject alike, so the layout is saved either way.
void TfrmGGPMain::done(int result)
{
    // With a database server there may be no data folder yet.
    QDir().mkpath(QFileInfo(layoutFile()).path());
    SaveGridLayout(grid, layoutFile());
    ListDialog::done(result);
}

bool TfrmGGPMain::ReadyData()
{
    // Without a tree the window cannot open; the caller gets false.
    if (!loadClassTree()) return false;
    // Fills the district choices for the starting node and reads the first list.
    classChanged();
    return true;
}

void TfrmGGPMain::offerStoredChoices()
{
    // Kept so storedValuesChanged() can mark these choices stale after an edit.
    valueChoices_ = offerStoredValues({addressBox, typeBox, styleBox, sizeBox, facingBox, routeBox}, kFilterValueColumns);
    // The districts of the positions filed directly in the chosen class, of all under "全部".
    districtChoices_ = new ChoicesOnUse({districtBox}, [this] {
        // With no class chosen, the districts of all positions are offered.
        QTreeWidgetItem* node = chosenClass();
        const QString district = QStringLiteral("AreaClass");
        return QList<QStringList>{node ? positions::distinctValues(district, classtree::code(node))
                                       : positions::distinctValues(district)};
    });
}

void TfrmGGPMain::storedValuesChanged()
{
    // An added or edited position may carry values the boxes do not yet offer.
    valueChoices_->stale();
    districtChoices_->stale();
}


// Reads the widgets at query time; the query lambda calls this on each read().
positions::BrowserFilter TfrmGGPMain::filter() const
{
    positions::BrowserFilter f;
    f.classCode = chosenClassCode();
    f.code = codeBox->text();
    f.mideaType = typeBox->currentText();
    f.mideaStyle = styleBox->currentText();
    f.dPosition = facingBox->currentText();
    f.areaClass = districtBox->currentText();
    f.dRoute = routeBox->currentText();
    f.address = addressBox->currentText();
    f.size = sizeBox->currentText();
    // Choosers see only enabled positions, which is why a disabled position can no longer be
    // chosen.
    f.enabledOnly = mode_ != Mode::Maintenance;
    f.status = static_cast<positions::SetStatus>(statusBox->currentIndex());
    f.hold = static_cast<positions::HoldStatus>(holdBox->currentIndex());
    f.noLease = noLeaseBox->isChecked();
    return f;
}

void TfrmGGPMain::classChanged()
{
    // Staled before read(), so the district box matches the class now chosen.
    districtChoices_->stale();
    read();
}

// Each command that uses currentKey() or the current row checks this first.
bool TfrmGGPMain::listEmpty() const { return !grid->isOpen() || grid->recordCount() == 0; }

// ---- classes ----

void TfrmGGPMain::addRootClass()
{
    // A root class has no parent code and level 0.
    classtree::addNode(
        classTree, nullptr, QStringLiteral("输入客户主分类名称"),
        [](const QString& name, QString* error) { return positions::addClass(QString(), 0, name, error); },
        kClassReadError);
}

void TfrmGGPMain::addSubClass()
{
    QTreeWidgetItem* node = chosenClass();
    if (!node) return;
    // A class already at the deepest level cannot take children.
    if (classtree::level(node) >= positions::kDeepestClassLevel) {
        dialogs().warning(QStringLiteral("选择一级或二级分类再添加下级"));
        return;
    }
    const auto addChild = [node](const QString& name, QString* error) {
        // The child takes its parent's code and the next level.
        return positions::addClass(classtree::code(node), classtree::level(node) + 1, name, error);
    };
    // The class has a child now: positions are added to its children.
    if (classtree::addNode(classTree, node, QStringLiteral("输入广告位子分类名称"), addChild, kClassReadError))
        addButton->setEnabled(false);
}

void TfrmGGPMain::renameClass()
{
    QTreeWidgetItem* node = chosenClass();
    if (!node) return;
    // The new name is limited to kClassNameLength.
    classtree::renameNode(node, QStringLiteral("输入新的客户分类名称"), positions::kClassNameLength,
                          positions::renameClass, kClassReadError);
}

void TfrmGGPMain::deleteClass()
{
    QTreeWidgetItem* node = chosenClass();
    if (!node) return;
    // The message is shown when the class still holds positions; nothing is deleted then.
    classtree::deleteNode(node, QStringLiteral("指定分类下有广告位资料，不能删除！请先将这些广告位变更到其他分类。"),
                          kClassReadError, [](const QString& code) { return positions::deleteClass(code); });
}

// ---- positions ----

bool TfrmGGPMain::addPosition()
{
    QTreeWidgetItem* node = chosenClass();
    // Positions go only into a class without sub-classes, the same rule afterRead applies to the
    // button.
    if (!node || node->childCount() > 0) return false;
    // -1 asks for a new record, and 0 means nothing is copied.
    if (!EditPosition(classtree::code(node), -1, 0)) return false;
    storedValuesChanged();
    return true;
}

void TfrmGGPMain::editPosition()
{
    if (listEmpty()) {
        dialogs().warning(QStringLiteral("没有资料可查看/修改！"));
        return;
    }
    // In chooser modes editing, which is also the double-click, chooses instead.
    if (mode_ != Mode::Maintenance) {
        choosePositions();
        return;
    }
    // The lambda gets the current row's id and edits it in the row's own class.
    editCurrent([this](int id) {
        if (!EditPosition(grid->value(QStringLiteral("ClassCode")).toString(), id, 0)) return false;
        storedValuesChanged();
        return true;
    }, {});
}

void TfrmGGPMain::deletePosition()
{
    if (listEmpty()) {
        dialogs().warning(QStringLiteral("没有可删除的信息！"));
        return;
    }
    const int id = currentKey();
    // Read before the confirmation, for its message.
    const QString code = grid->value(QStringLiteral("GGPCode")).toString();
    if (!dialogs().confirm(QStringLiteral("您确认删除选定广告牌信息[%1]吗？").arg(code))) return;
    // deletePosition lists the position's attachment files here, so they are removed only once the
    // record is gone.
    QStringList files;
    if (!editorparts::deleted(positions::deletePosition(id, &files),
                              QStringLiteral("选定广告牌资料已经在合同中使用，不能删除，但可以修改启用状态！\n"
                                             "修改为禁用状态后，将不能再选择使用！"),
                              QStringLiteral("删除广告牌资料发生错误!")))
        return;
    // Removed only after editorparts::deleted reported success.
    positions::removeAttachmentFiles(files);
    read();
}

void TfrmGGPMain::moveToClass()
{
    if (listEmpty()) return;
    QString classCode;
    // Cancelling the class chooser leaves everything as it was.
    if (!SelectPositionClass(classCode)) return;
    if (!positions::changeClass(currentKey(), classCode)) dialogs().warning(QStringLiteral("存储数据发生错误！"));
    // The list is reread even after a failed change.
    read();
}

void TfrmGGPMain::showRenovations()
{
    if (listEmpty()) {
        dialogs().warning(QStringLiteral("请先选择一个广告位！"));
        return;
    }
    ShowRenovationList(currentKey());
}

void TfrmGGPMain::bindToPosition()
{
    if (listEmpty()) return;
    const int id = currentKey();
    // Opens a nested SingleChooser browser; cancelling leaves the binding alone.
    const std::optional<ChosenPosition> target = SelectPosition();
    if (!target) return;
    // ToItself, TargetBound and Failed each warn and skip the reread; only Bound goes on.
    switch (positions::bindPosition(id, target->id)) {
    case positions::BindResult::ToItself:
        dialogs().warning(QStringLiteral("不能将广告位绑定到它自己！"));
        return;
    case positions::BindResult::TargetBound:
        dialogs().warning(QStringLiteral("选定的广告位已经绑定到其他广告位，请选择它所绑定的广告位！"));
        return;
    case positions::BindResult::Failed:
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    case positions::BindResult::Bound:
        break;
    }
    // Rereads with the bound position's id so the list shows its new binding.
    read(id);
}

void TfrmGGPMain::unbind()
{
    if (listEmpty()) return;
    const int id = currentKey();
    if (!positions::unbindPosition(id)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    read(id);
}

void TfrmGGPMain::choosePositions()
{
    // currentRecord() below 0 means no row is current.
    if (listEmpty() || grid->currentRecord() < 0) {
        dialogs().warning(QStringLiteral("请选择至少一面广告牌！"));
        return;
    }
    if (mode_ == Mode::MultiChooser) {
        // Ticking chooses the ticked rows alone; otherwise the highlighted rows, or the current one.
        QList<int> records = tickToChoose->isChecked() ? grid->checkedRecords(QStringLiteral("SelectStu"))
                                                        : grid->selectedRecords();
        // Without ticking, an empty selection falls back to the current row; with ticking and
        // nothing ticked, the warning below follows.
        if (records.isEmpty() && !tickToChoose->isChecked()) records << grid->currentRecord();
        if (records.isEmpty()) {
            dialogs().warning(QStringLiteral("请选择至少一面广告牌！"));
            return;
        }
        QList<int> ids;
        // The stored ID of each chosen record, in record order.
        for (int r : records) ids << grid->value(r, QStringLiteral("ID")).toInt();
        // The marks are what SelectPositionsMarked reads back; if they cannot be stored the dialog
        // stays open.
        if (!positions::markSelected(ids)) {
            dialogs().warning(QStringLiteral("存储数据发生错误！"));
            return;
        }
    }
    // Always the current row, also in MultiChooser mode, where the marks carry the full choice.
    chosen_ = {currentKey(), grid->value(QStringLiteral("GGPCode")).toString(),
               grid->value(QStringLiteral("Address")).toString()};
    accept();
}

void TfrmGGPMain::refreshFirstLettersOfList()
{
    QList<int> ids;
    // Every listed record, not only the selected ones.
    for (int r = 0; r < grid->recordCount(); ++r) ids << grid->value(r, QStringLiteral("ID")).toInt();
    positions::refreshFirstLetters(ids);
}

// Modeless browser for maintenance.
bool ShowPositionBrowser() { return windows::ShowDialog<TfrmGGPMain>(TfrmGGPMain::Mode::Maintenance); }

std::optional<ChosenPosition> SelectPosition()
{
    // Returns the position chosen, or nothing when the dialog is cancelled.
    return windows::RunChooser<TfrmGGPMain>(TfrmGGPMain::Mode::SingleChooser);
}

QList<int> SelectPositionsMarked()
{
    // Old marks are cleared first so they cannot mix into this choice; if they cannot be cleared,
    // nothing is returned.
    if (!positions::clearSelectedMarks()) return {};
    // A cancelled chooser returns an empty list even if rows were marked.
    if (!windows::RunChooser<TfrmGGPMain>(TfrmGGPMain::Mode::MultiChooser)) return {};
    return positions::markedPositions();
}
