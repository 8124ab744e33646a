#include "leases/TfrmProvider.h"

#include "common/Chooser.h"
#include "common/ClassTree.h"
#include "common/EditorParts.h"
#include "common/ListGrid.h"
#include "common/MasterList.h"
#include "common/Dialogs.h"
#include "storage/leases/ProviderRecords.h"
#include "leases/TfrmProviderEdit.h"
#include "leases/TfrmSelectClass.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kReadError = QStringLiteral("读取数据出现错误。");
const QString kDeleteError = QStringLiteral("删除供应商资料发生错误，可能该供应商资料已经被使用！不能删除");

QPushButton* button(QWidget* parent, const QString& text, const QString& hint = {})
{
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    return b;
}
}  // namespace

TfrmProvider::TfrmProvider(bool chooser, QWidget* parent)
    : ListDialog(parent)
    , chooser_(chooser)
{
    setWindowTitle(QStringLiteral("供应商档案维护"));
    auto* layout = new QHBoxLayout(this);

    auto* classBox = new QGroupBox(QStringLiteral("供应商资料分类"), this);
    auto* classLayout = new QVBoxLayout(classBox);
    TreeView1 = new QTreeWidget(classBox);
    TreeView1->setHeaderHidden(true);
    classLayout->addWidget(TreeView1);
    auto* classButtons = new QGridLayout;
    cmdAddRoot = button(classBox, QStringLiteral("添加根"), QStringLiteral("添加根分组"));
    cmdAddSub = button(classBox, QStringLiteral("添加下级"), QStringLiteral("添加下级分组"));
    cmdEditClass = button(classBox, QStringLiteral("修改"), QStringLiteral("修改分组名称"));
    cmdDelClass = button(classBox, QStringLiteral("删除"), QStringLiteral("删除选定分组"));
    classButtons->addWidget(cmdAddRoot, 0, 0);
    classButtons->addWidget(cmdAddSub, 0, 1);
    classButtons->addWidget(cmdEditClass, 1, 0);
    classButtons->addWidget(cmdDelClass, 1, 1);
    classLayout->addLayout(classButtons);
    classBox->setFixedWidth(230);
    layout->addWidget(classBox);

    auto* listBox = new QGroupBox(QStringLiteral("供应商资料列表"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    auto* filterRow = new QHBoxLayout;
    EditName = new QLineEdit(listBox);
    cmdFilter = new QPushButton(QStringLiteral("过滤"), listBox);
    filterRow->addWidget(new QLabel(QStringLiteral("供应商名称/简码"), listBox));
    filterRow->addWidget(EditName);
    filterRow->addWidget(cmdFilter);
    filterRow->addStretch();
    listLayout->addLayout(filterRow);
    DBGridEh1 = new ListGrid(listBox);
    DBGridEh1->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("TypeCode", "TypeCode").hide(),
        GridColumn("ClientName", "供应商名称", 160),
        GridColumn("ClientCode", "供应商简码", 80),
        GridColumn("Tele", "电话", 100),
        GridColumn("MobileCode", "手机号", 100),
        GridColumn("Fax", "传真", 90),
        GridColumn("EMail", "电子邮件", 120),
        GridColumn("Address", "联系地址", 160),
        GridColumn("PostCode", "邮政编码", 70),
        GridColumn("HomePage", "主页", 120),
        GridColumn("TaxCode", "税号", 110),
        GridColumn("Bank", "开户银行", 120),
        GridColumn("BankNo", "银行帐号", 130),
        GridColumn("RecTime", "记录时间", 120).format("yyyy-mm-dd hh:nn"),
        GridColumn("Desp", "备注", 150),
    });
    DBGridEh1->setTitle(QStringLiteral("供应商资料列表"));
    listLayout->addWidget(DBGridEh1);
    cmdAdd = new QPushButton(QStringLiteral("增加(&A)"), listBox);
    cmdEdit = new QPushButton(QStringLiteral("修改(&E)"), listBox);
    cmdDelete = new QPushButton(QStringLiteral("删除(&D)"), listBox);
    cmdChangeClass = new QPushButton(QStringLiteral("变更分类"), listBox);
    cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), listBox);
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), listBox);
    editorparts::buttonRow(listLayout, {cmdAdd, cmdEdit, cmdDelete, cmdChangeClass, cmdSelect, cmdClose});
    cmdSelect->setVisible(chooser);
    layout->addWidget(listBox, 1);
    resize(1100, 580);

    list_ = std::make_unique<MasterList>(DBGridEh1, MasterList::Rules{
        .nameField = QStringLiteral("ClientName"),
        .nothingToEdit = QStringLiteral("没有可修改的记录！"),
        .nothingToDelete = QString(),
        .inUse = QStringLiteral("该供应商已经有帐务数据产生，不能直接删除，您只能修改该供应商的名称"),
        .deleteFailed = kDeleteError,
        .question = QStringLiteral("您确认删除选定供应商资料吗？"),
        .remove = [](int id) { return providers::deleteProvider(id); },
        .reload = [this](int id) {
            ReadyList();
            if (id >= 0) DBGridEh1->locate(QStringLiteral("ID"), id);
        },
    });

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { ReadyList(); });
    connect(cmdFilter, &QPushButton::clicked, this, &TfrmProvider::ReadyList);
    connect(EditName, &QLineEdit::returnPressed, this, &TfrmProvider::ReadyList);
    connect(DBGridEh1, &ListGrid::recordActivated, this, [this] { chooser_ ? cmdSelectClick() : cmdEditClick(); });
    connect(cmdAddRoot, &QPushButton::clicked, this, &TfrmProvider::cmdAddRootClick);
    connect(cmdAddSub, &QPushButton::clicked, this, &TfrmProvider::cmdAddSubClick);
    connect(cmdEditClass, &QPushButton::clicked, this, &TfrmProvider::cmdEditClassClick);
    connect(cmdDelClass, &QPushButton::clicked, this, &TfrmProvider::cmdDelClassClick);
    connect(cmdAdd, &QPushButton::clicked, this, &TfrmProvider::cmdAddClick);
    connect(cmdEdit, &QPushButton::clicked, this, &TfrmProvider::cmdEditClick);
    connect(cmdDelete, &QPushButton::clicked, this, &TfrmProvider::cmdDeleteClick);
    connect(cmdChangeClass, &QPushButton::clicked, this, &TfrmProvider::cmdChangeClassClick);
    connect(cmdSelect, &QPushButton::clicked, this, &TfrmProvider::cmdSelectClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmProvider::ReadyData()
{
    QList<providers::ProviderClass> classes;
    if (!providers::loadClasses(classes)) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return false;
    }
    const QSignalBlocker quiet(TreeView1);
    TreeView1->clear();
    auto* all = new QTreeWidgetItem(QStringList{QStringLiteral("全部")});
    all->setData(0, classtree::LevelRole, -1);
    TreeView1->addTopLevelItem(all);
    classtree::fill(TreeView1, classes);
    TreeView1->setCurrentItem(all);
    ReadyList();
    return true;
}

QTreeWidgetItem* TfrmProvider::allNode() const { return TreeView1->topLevelItem(0); }

QTreeWidgetItem* TfrmProvider::currentClass() const
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    return item && item != allNode() ? item : nullptr;
}

TfrmProvider::~TfrmProvider() = default;

int TfrmProvider::providerId() const { return list_->currentId(); }

bool TfrmProvider::ReadyList()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) return false;
    const QString code = node == allNode() ? QString() : classtree::code(node);
    cmdAdd->setEnabled(node != allNode());
    if (DBGridEh1->open(providers::providerListSql(code, EditName->text()))) return true;
    dialogs().warning(kReadError);
    return false;
}

void TfrmProvider::cmdAddRootClick()
{
    const auto addMain = [](const QString& name, QString* error) { return providers::addClass(QString(), name, error); };
    if (classtree::addNode(TreeView1, nullptr, QStringLiteral("输入供应商主分类名称"), addMain, kReadError)
        && !TreeView1->currentItem())
        TreeView1->setCurrentItem(allNode());
}

void TfrmProvider::cmdAddSubClick()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) return;
    if (classtree::level(node) != 0) {
        dialogs().warning(QStringLiteral("选择根分类再添加下级"));
        return;
    }
    const auto addSub = [node](const QString& name, QString* error) {
        return providers::addClass(classtree::code(node), name, error);
    };
    classtree::addNode(TreeView1, node, QStringLiteral("输入供应商二级分类名称"), addSub, kReadError);
}

void TfrmProvider::cmdEditClassClick()
{
    QTreeWidgetItem* node = currentClass();
    if (!node) return;
    classtree::renameNode(node, QStringLiteral("输入新的供应商分类名称"), providers::kClassNameLength,
                          providers::renameClass, kReadError);
}

void TfrmProvider::cmdDelClassClick()
{
    QTreeWidgetItem* node = currentClass();
    if (!node) return;
    // Every provider of the class counts, also those a name filter hides.
    classtree::deleteNode(node, QStringLiteral("选定分类下有供应商资料，不能删除！"),
                          QStringLiteral("删除数据发生错误，可能该分类已经被使用。"),
                          [](const QString& code) { return providers::deleteClass(code); });
}

void TfrmProvider::cmdAddClick()
{
    if (!DBGridEh1->isOpen()) {
        dialogs().warning(QStringLiteral("请先选择一个分类！"));
        return;
    }
    QTreeWidgetItem* node = currentClass();
    if (!node) {
        dialogs().warning(QStringLiteral("请首先建立或者选择一个供应商分类！"));
        return;
    }
    if (EditProvider(node->data(0, classtree::CodeRole).toString(), node->text(0), -1)) ReadyList();
}

void TfrmProvider::cmdEditClick()
{
    if (!TreeView1->currentItem()) {
        dialogs().warning(QStringLiteral("请首先建立或者选择一个供应商分类！"));
        return;
    }
    list_->editCurrent([this](int id) {
        return EditProvider(DBGridEh1->value(QStringLiteral("TypeCode")).toString(), TreeView1->currentItem()->text(0), id);
    });
}

void TfrmProvider::cmdDeleteClick()
{
    if (TreeView1->currentItem()) list_->deleteCurrent();
}

void TfrmProvider::cmdChangeClassClick()
{
    const int id = providerId();
    if (id < 0) return;
    const std::optional<CodeName> target = SelectProviderClass();
    if (!target) return;
    if (!providers::moveProvider(id, target->code)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    ReadyList();
}

void TfrmProvider::cmdSelectClick()
{
    if (const auto choice = list_->choice()) {
        chosen_ = *choice;
        accept();
    }
}

bool ShowProviders() { return windows::ShowDialog<TfrmProvider>(false); }

std::optional<IdName> SelectProvider() { return windows::RunChooser<TfrmProvider>(true); }
