#include "positions/TfrmGGPMain.h"

#include "common/Chooser.h"
#include "common/ClassTree.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/GridUtils.h"
#include "common/ListGrid.h"
#include "core/Globals.h"
#include "positions/TfrmGGPClassSelect.h"
#include "positions/TfrmGGPEdit.h"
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
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kClassReadError = positions::kClassReadError;

QPushButton* button(QWidget* parent, const QString& text, const QString& hint = {})
{
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    return b;
}

QComboBox* dropDown(QWidget* parent, bool editable = true)
{
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(90);
    return c;
}

void refill(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker quiet(box);
    const QString typed = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(typed);
}
}  // namespace

TfrmGGPMain::TfrmGGPMain(Mode mode, QWidget* parent)
    : ModalDialog(parent)
    , mode_(mode)
{
    setWindowTitle(QStringLiteral("广告位状态查询"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildTree());
    auto* right = new QVBoxLayout;
    right->addWidget(buildFilters());
    DBGridEh2 = new ListGrid(this);
    DBGridEh2->setColumns({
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
        GridColumn("SelfDField1", "自定义1", 66).hide(),
        GridColumn("SelfDField2", "自定义2", 66).hide(),
        GridColumn("SelfDField3", "自定义3", 66).hide(),
        GridColumn("SelfDField4", "自定义4", 66).hide(),
        GridColumn("SelfDField5", "自定义5", 66).hide(),
        GridColumn("HasBZ", "地图标注", 60).keyList({"0", "1"}, {"", "已标注"}),
        GridColumn("PosBandName", "地图位置绑定到", 120),
        GridColumn("WD", "纬度", 80).format("0.000000").right(),
        GridColumn("JD", "经度", 80).format("0.000000").right(),
    });
    DBGridEh2->setTitle(windowTitle());
    DBGridEh2->setMultiSelect(true);
    DBGridEh2->setRowHeight(26);
    DBGridEh2->setToolTip(QStringLiteral("鼠标双击编辑客户资料"));
    ApplyCustomColumns(DBGridEh2);
    LoadGridLayout(DBGridEh2, layoutFile());
    right->addWidget(DBGridEh2, 1);
    buildCommands(right);
    layout->addLayout(right, 1);
    resize(1010, 480);
    // Enter filters the list or opens a row; it never clicks a command.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    const bool chooser = mode_ != Mode::Maintenance;
    Panel8->setVisible(!chooser);
    cmdSelect->setVisible(chooser);
    cmdAddClient->setVisible(!chooser);
    cmdEditClient->setVisible(!chooser);
    cmdDeleteClient->setVisible(!chooser);
    CheckBox1->setVisible(mode_ == Mode::MultiChooser);
    if (mode_ == Mode::SingleChooser) cmbStu->setCurrentIndex(1);

    connect(Tree, &QTreeWidget::currentItemChanged, this, &TfrmGGPMain::TreeChange);
    connect(DBGridEh2, &ListGrid::recordActivated, this, &TfrmGGPMain::cmdEditClientClick);
    auto* ctrlF9 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9), this);
    connect(ctrlF9, &QShortcut::activated, this, &TfrmGGPMain::refreshFirstLettersOfList);
}

QWidget* TfrmGGPMain::buildTree()
{
    auto* box = new QGroupBox(QStringLiteral("广告位分类"), this);
    auto* layout = new QVBoxLayout(box);
    Tree = new QTreeWidget(box);
    Tree->setHeaderHidden(true);
    layout->addWidget(Tree);
    auto* panel = Panel8 = new QWidget(box);
    auto* buttons = new QGridLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    cmdAddRoot = button(panel, QStringLiteral("添加根"), QStringLiteral("添加根分组"));
    cndAddSon = button(panel, QStringLiteral("添加下级"), QStringLiteral("添加下级分组"));
    cmdEdit = button(panel, QStringLiteral("修改"), QStringLiteral("修改分组名称"));
    cmdDelete = button(panel, QStringLiteral("删除"), QStringLiteral("删除选定分组"));
    buttons->addWidget(cmdAddRoot, 0, 0);
    buttons->addWidget(cndAddSon, 0, 1);
    buttons->addWidget(cmdEdit, 1, 0);
    buttons->addWidget(cmdDelete, 1, 1);
    layout->addWidget(panel);
    box->setFixedWidth(180);
    connect(cmdAddRoot, &QPushButton::clicked, this, &TfrmGGPMain::cmdAddRootClick);
    connect(cndAddSon, &QPushButton::clicked, this, &TfrmGGPMain::cndAddSonClick);
    connect(cmdEdit, &QPushButton::clicked, this, &TfrmGGPMain::cmdEditClick);
    connect(cmdDelete, &QPushButton::clicked, this, &TfrmGGPMain::cmdDeleteClick);
    return box;
}

QWidget* TfrmGGPMain::buildFilters()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    EditGGPCode = editorparts::textBox(panel, positions::columnLength(QStringLiteral("GGPCode")));
    cmbMideaType = dropDown(panel);
    cmbMideaStyle = dropDown(panel);
    cmbAddress = dropDown(panel);
    cmbSize = dropDown(panel);
    cmbDPosition = dropDown(panel);
    cmbDRoute = dropDown(panel);
    cmbArea = dropDown(panel);
    cmbStu = dropDown(panel, false);
    cmbStu->addItems({QStringLiteral("全部"), QStringLiteral("空闲"), QStringLiteral("预订"), QStringLiteral("发布中")});
    cmbYL = dropDown(panel, false);
    cmbYL->addItems({QStringLiteral("包含预留"), QStringLiteral("不含预留"), QStringLiteral("仅预留")});
    Button2 = new QPushButton(QStringLiteral("过滤(&F)"), panel);
    const QList<std::pair<QString, QWidget*>> inputs = {
        {QStringLiteral("广告位编码"), EditGGPCode}, {QStringLiteral("类别"), cmbMideaType},
        {QStringLiteral("样式"), cmbMideaStyle},     {QStringLiteral("地址"), cmbAddress},
        {QStringLiteral("尺寸"), cmbSize},           {QStringLiteral("方位"), cmbDPosition},
        {QStringLiteral("线路"), cmbDRoute},         {QStringLiteral("区域"), cmbArea},
        {QStringLiteral("状态"), cmbStu},            {QStringLiteral("预留"), cmbYL},
    };
    for (int i = 0; i < inputs.size(); ++i) {
        grid->addWidget(new QLabel(inputs[i].first, panel), i / 5, (i % 5) * 2);
        grid->addWidget(inputs[i].second, i / 5, (i % 5) * 2 + 1);
    }
    grid->addWidget(Button2, 1, 10);
    connect(Button2, &QPushButton::clicked, this, &TfrmGGPMain::ReadyList);
    editorparts::onEnter(EditGGPCode, [this] { ReadyList(); });
    for (QComboBox* c : {cmbMideaType, cmbMideaStyle, cmbAddress, cmbSize, cmbDPosition, cmbDRoute, cmbArea, cmbStu, cmbYL}) {
        connect(c, &QComboBox::activated, this, &TfrmGGPMain::ReadyList);
        editorparts::onEnter(c->isEditable() ? static_cast<QWidget*>(c->lineEdit()) : c, [this] { ReadyList(); });
    }
    return panel;
}

void TfrmGGPMain::buildCommands(QBoxLayout* layout)
{
    cmdAddClient = new QPushButton(QStringLiteral("增加(&A)"), this);
    cmdEditClient = new QPushButton(QStringLiteral("修改(&E)"), this);
    cmdDeleteClient = new QPushButton(QStringLiteral("删除(&D)"), this);
    Button1 = new QPushButton(QStringLiteral("退出(&X)"), this);
    cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), this);
    Button3 = new QPushButton(QStringLiteral("变更分类"), this);
    Button6 = button(this, QStringLiteral("复制新增"), QStringLiteral("对于增加和修改功能，请首先选择一个具体的分类"));
    cmdXZ = button(this, QStringLiteral("休整情况"), QStringLiteral("查看和登记选定广告位的休整情况"));
    cmdPosBand = new QPushButton(QStringLiteral("位置绑定"), this);
    bandMenu = new QMenu(this);
    QAction* N1 = bandMenu->addAction(QStringLiteral("指定位置绑定"));
    QAction* N2 = bandMenu->addAction(QStringLiteral("取消绑定"));
    CheckBox1 = new QCheckBox(QStringLiteral("支持打勾多选"), this);
    QHBoxLayout* row = editorparts::buttonRow(
        layout, {cmdAddClient, cmdEditClient, cmdDeleteClient, Button3, Button6, cmdXZ, cmdPosBand, cmdSelect, Button1});
    row->insertWidget(0, CheckBox1);

    connect(cmdAddClient, &QPushButton::clicked, this, &TfrmGGPMain::cmdAddClientClick);
    connect(cmdEditClient, &QPushButton::clicked, this, &TfrmGGPMain::cmdEditClientClick);
    connect(cmdDeleteClient, &QPushButton::clicked, this, &TfrmGGPMain::cmdDeleteClientClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSelect, &QPushButton::clicked, this, &TfrmGGPMain::cmdSelectClick);
    connect(Button3, &QPushButton::clicked, this, &TfrmGGPMain::Button3Click);
    connect(Button6, &QPushButton::clicked, this, &TfrmGGPMain::Button6Click);
    connect(cmdXZ, &QPushButton::clicked, this, &TfrmGGPMain::cmdXZClick);
    connect(cmdPosBand, &QPushButton::clicked, this,
            [this] { bandMenu->popup(cmdPosBand->mapToGlobal(QPoint(0, cmdPosBand->height()))); });
    connect(N1, &QAction::triggered, this, &TfrmGGPMain::N1Click);
    connect(N2, &QAction::triggered, this, &TfrmGGPMain::N2Click);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { DBGridEh2->setColumnVisible(1, on); });
}

QString TfrmGGPMain::layoutFile() { return GAppPath + QStringLiteral("DB/GGPMain.Txt"); }

void TfrmGGPMain::done(int result)
{
    // With a database server there may be no data folder yet.
    QDir().mkpath(QFileInfo(layoutFile()).path());
    SaveGridLayout(DBGridEh2, layoutFile());
    ModalDialog::done(result);
}

bool TfrmGGPMain::ReadyData()
{
    QList<positions::PositionClass> classes;
    if (!positions::loadClasses(classes)) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return false;
    }
    {
        const QSignalBlocker quiet(Tree);
        Tree->clear();
        auto* all = new QTreeWidgetItem(QStringList{QStringLiteral("全部")});
        all->setData(0, classtree::LevelRole, -1);
        Tree->addTopLevelItem(all);
        classtree::fill(Tree, classes);
        Tree->expandAll();
        Tree->setCurrentItem(all);
    }
    fillDropDowns();
    TreeChange();
    return true;
}

void TfrmGGPMain::fillDropDowns()
{
    // One read of the positions for every drop-down; the districts of "全部" are the same list.
    const QList<QStringList> values = positions::distinctValues(
        {QStringLiteral("MideaType"), QStringLiteral("MideaStyle"), QStringLiteral("AreaClass"), QStringLiteral("Size"),
         QStringLiteral("DPosition"), QStringLiteral("DRoute")});
    const QList<QComboBox*> boxes{cmbMideaType, cmbMideaStyle, cmbAddress, cmbSize, cmbDPosition, cmbDRoute};
    for (int i = 0; i < boxes.size(); ++i) refill(boxes[i], values.value(i));
    allDistricts_ = values.value(2);
}

QTreeWidgetItem* TfrmGGPMain::allNode() const { return Tree->topLevelItem(0); }

QTreeWidgetItem* TfrmGGPMain::currentClass() const
{
    QTreeWidgetItem* item = Tree->currentItem();
    return item && item != allNode() ? item : nullptr;
}

positions::BrowserFilter TfrmGGPMain::filter() const
{
    positions::BrowserFilter f;
    if (QTreeWidgetItem* node = currentClass()) f.classCode = classtree::code(node);
    f.code = EditGGPCode->text();
    f.mideaType = cmbMideaType->currentText();
    f.mideaStyle = cmbMideaStyle->currentText();
    f.dPosition = cmbDPosition->currentText();
    f.areaClass = cmbArea->currentText();
    f.dRoute = cmbDRoute->currentText();
    f.address = cmbAddress->currentText();
    f.size = cmbSize->currentText();
    f.enabledOnly = mode_ != Mode::Maintenance;
    f.status = static_cast<positions::SetStatus>(cmbStu->currentIndex());
    f.hold = static_cast<positions::HoldStatus>(cmbYL->currentIndex());
    return f;
}

void TfrmGGPMain::TreeChange()
{
    // The districts of the positions filed directly in the class.
    QTreeWidgetItem* node = currentClass();
    refill(cmbArea, node ? positions::distinctValues(QStringLiteral("AreaClass"), classtree::code(node)) : allDistricts_);
    ReadyList();
}

void TfrmGGPMain::ReadyList()
{
    QTreeWidgetItem* node = currentClass();
    cmdAddClient->setEnabled(node && node->childCount() == 0);
    // A failing query leaves the list closed; typed texts cannot make it fail.
    DBGridEh2->open(positions::browserListSql(filter()));
}

int TfrmGGPMain::currentId() const
{
    return DBGridEh2->currentId();
}

bool TfrmGGPMain::listEmpty() const { return !DBGridEh2->isOpen() || DBGridEh2->recordCount() == 0; }

void TfrmGGPMain::rebuildAndReturnTo(int id)
{
    ReadyList();
    DBGridEh2->locate(QStringLiteral("ID"), id);
}

// ---- classes ----

void TfrmGGPMain::cmdAddRootClick()
{
    classtree::addNode(
        Tree, nullptr, QStringLiteral("输入客户主分类名称"),
        [](const QString& name, QString* error) { return positions::addClass(QString(), 0, name, error); },
        kClassReadError);
}

void TfrmGGPMain::cndAddSonClick()
{
    QTreeWidgetItem* node = currentClass();
    if (!node) return;
    if (classtree::level(node) >= positions::kDeepestClassLevel) {
        dialogs().warning(QStringLiteral("选择一级或二级分类再添加下级"));
        return;
    }
    const auto addChild = [node](const QString& name, QString* error) {
        return positions::addClass(classtree::code(node), classtree::level(node) + 1, name, error);
    };
    // The class has a child now: positions are added to its children.
    if (classtree::addNode(Tree, node, QStringLiteral("输入广告位子分类名称"), addChild, kClassReadError))
        cmdAddClient->setEnabled(false);
}

void TfrmGGPMain::cmdEditClick()
{
    QTreeWidgetItem* node = currentClass();
    if (!node) return;
    classtree::renameNode(node, QStringLiteral("输入新的客户分类名称"), positions::kClassNameLength,
                          positions::renameClass, kClassReadError);
}

void TfrmGGPMain::cmdDeleteClick()
{
    QTreeWidgetItem* node = currentClass();
    if (!node) return;
    classtree::deleteNode(node, QStringLiteral("指定分类下有广告位资料，不能删除！请先将这些广告位变更到其他分类。"),
                          kClassReadError, [](const QString& code) { return positions::deleteClass(code); });
}

// ---- positions ----

void TfrmGGPMain::cmdAddClientClick()
{
    QTreeWidgetItem* node = currentClass();
    if (!node || node->childCount() > 0) return;
    if (EditPosition(classtree::code(node), -1, 0)) {
        fillDropDowns();
        ReadyList();
    }
}

void TfrmGGPMain::cmdEditClientClick()
{
    if (listEmpty()) {
        dialogs().warning(QStringLiteral("没有资料可查看/修改！"));
        return;
    }
    if (mode_ != Mode::Maintenance) {
        cmdSelectClick();
        return;
    }
    const int id = currentId();
    if (EditPosition(DBGridEh2->value(QStringLiteral("ClassCode")).toString(), id, 0)) {
        fillDropDowns();
        rebuildAndReturnTo(id);
    }
}

void TfrmGGPMain::Button6Click()
{
    if (!Tree->currentItem()) return;
    if (listEmpty()) {
        dialogs().warning(QStringLiteral("没有资料可复制！"));
        return;
    }
    if (EditPosition(DBGridEh2->value(QStringLiteral("ClassCode")).toString(), -1, currentId())) ReadyList();
}

void TfrmGGPMain::cmdDeleteClientClick()
{
    if (listEmpty()) {
        dialogs().warning(QStringLiteral("没有可删除的信息！"));
        return;
    }
    const int id = currentId();
    const QString code = DBGridEh2->value(QStringLiteral("GGPCode")).toString();
    if (!dialogs().confirm(QStringLiteral("您确认删除选定广告牌信息[%1]吗？").arg(code))) return;
    QStringList files;
    if (!editorparts::deleted(positions::deletePosition(id, &files),
                              QStringLiteral("选定广告牌资料已经在合同中使用，不能删除，但可以修改启用状态！\n"
                                             "修改为禁用状态后，将不能再选择使用！"),
                              QStringLiteral("删除广告牌资料发生错误!")))
        return;
    positions::removeAttachmentFiles(files);
    ReadyList();
}

void TfrmGGPMain::Button3Click()
{
    if (listEmpty()) return;
    const int id = currentId();
    QString classCode;
    if (!SelectPositionClass(classCode)) return;
    if (!positions::changeClass(id, classCode)) dialogs().warning(QStringLiteral("存储数据发生错误！"));
    ReadyList();
}

void TfrmGGPMain::cmdXZClick()
{
    if (listEmpty()) {
        dialogs().warning(QStringLiteral("请先选择一个广告位！"));
        return;
    }
    ShowRenovationList(currentId());
}

void TfrmGGPMain::N1Click()
{
    if (listEmpty()) return;
    const int id = currentId();
    const std::optional<ChosenPosition> target = SelectPosition();
    if (!target) return;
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
    rebuildAndReturnTo(id);
}

void TfrmGGPMain::N2Click()
{
    if (listEmpty()) return;
    const int id = currentId();
    if (!positions::unbindPosition(id)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    rebuildAndReturnTo(id);
}

void TfrmGGPMain::cmdSelectClick()
{
    if (listEmpty() || DBGridEh2->currentRecord() < 0) {
        dialogs().warning(QStringLiteral("请选择至少一面广告牌！"));
        return;
    }
    if (mode_ == Mode::MultiChooser) {
        QList<int> ids;
        QList<int> records = DBGridEh2->selectedRecords();
        if (records.isEmpty()) records << DBGridEh2->currentRecord();
        for (int r = 0; r < DBGridEh2->recordCount(); ++r)
            if (DBGridEh2->value(r, QStringLiteral("SelectStu")).toInt() == 1 && !records.contains(r)) records << r;
        for (int r : records) ids << DBGridEh2->value(r, QStringLiteral("ID")).toInt();
        if (!positions::markSelected(ids)) {
            dialogs().warning(QStringLiteral("存储数据发生错误！"));
            return;
        }
    }
    chosen_ = {currentId(), DBGridEh2->value(QStringLiteral("GGPCode")).toString(),
               DBGridEh2->value(QStringLiteral("Address")).toString()};
    accept();
}

void TfrmGGPMain::refreshFirstLettersOfList()
{
    QList<int> ids;
    for (int r = 0; r < DBGridEh2->recordCount(); ++r) ids << DBGridEh2->value(r, QStringLiteral("ID")).toInt();
    positions::refreshFirstLetters(ids);
}

bool ShowPositionBrowser() { return windows::ShowDialog<TfrmGGPMain>(TfrmGGPMain::Mode::Maintenance); }

std::optional<ChosenPosition> SelectPosition()
{
    return windows::RunChooser<TfrmGGPMain>(TfrmGGPMain::Mode::SingleChooser);
}

QList<int> SelectPositionsMarked()
{
    if (!positions::clearSelectedMarks()) return {};
    if (!windows::RunChooser<TfrmGGPMain>(TfrmGGPMain::Mode::MultiChooser)) return {};
    return positions::markedPositions();
}
