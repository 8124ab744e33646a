/*
 * Maintains providers filed under a two-level class tree, and also serves as the provider chooser.
 * The class tree, the name filter and the provider grid are declared together; the grid's query
 * takes the chosen class's code and the name text. Class buttons are added under the tree after
 * declare has built its panel. With chooser true the 选择 command is shown and a double click
 * chooses the row; otherwise a double click edits it. ReadyData must load the tree before the
 * first read, because the query depends on the chosen class.
 */
#include "leases/TfrmProvider.h"

#include "common/Chooser.h"
#include "common/ClassTree.h"
#include "common/Dialogs.h"
#include "leases/TfrmProviderEdit.h"
#include "leases/TfrmSelectClass.h"
#include "storage/leases/ProviderRecords.h"

#include <QGridLayout>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
const QString kClassError = QStringLiteral("读取数据出现错误。");
const QString kDeleteError = QStringLiteral("删除供应商资料发生错误，可能该供应商资料已经被使用！不能删除");
const QString kNoClass = QStringLiteral("请首先建立或者选择一个供应商分类！");

}  // namespace

TfrmProvider::TfrmProvider(bool chooser, QWidget* parent)
    : ListDialog(parent)
    , ListWindow(this)
{
    setWindowTitle(QStringLiteral("供应商档案维护"));
    // Set by declare through the .panel pointer, so it can only be used after declare returns, as
    // addClassButtons does.
    QWidget* classBox = nullptr;
    declare({
        .classTree = {.title = QStringLiteral("供应商资料分类"),
                      .load = classtree::loadProviderClasses,
                      .width = 230,
                      .listTitle = QStringLiteral("供应商资料列表"),
                      .panel = &classBox},
        .filters = {ListFilter::text(QStringLiteral("供应商名称/简码"), &nameBox)},
        .columns = {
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
        },
        .query = [this] {
            return providers::providerListSql(chosenClassCode(), nameBox->text());
        },
        .commands = {
            ListCommand::add(QStringLiteral("增加(&A)"), [this] { return addProvider(); }).into(&addButton),
            ListCommand::other(QStringLiteral("修改(&E)"), [this] { editProvider(); }).into(&editButton).doubleClick(!chooser),
            ListCommand::remove(QStringLiteral("删除(&D)"),
                                {.nameField = QStringLiteral("ClientName"),
                                 .nothingToDelete = {},
                                 .question = QStringLiteral("您确认删除选定供应商资料吗？"),
                                 .inUse = QStringLiteral("该供应商已经有帐务数据产生，不能直接删除，您只能修改该供应商的名称"),
                                 .deleteFailed = kDeleteError,
                                 .remove = [](int id) { return providers::deleteProvider(id); }})
                .into(&deleteButton),
            ListCommand::other(QStringLiteral("变更分类"), [this] { moveProvider(); }).into(&moveButton),
            ListCommand::choose().into(&chooseButton).showIf(chooser).doubleClick(chooser),
            ListCommand::exit(QStringLiteral("关闭(&X)")).into(&closeButton),
        },
        // Providers are added to a class, not to "全部".
        .afterRead = [this] { addButton->setEnabled(chosenClass() != nullptr); },
        .queryButton = QStringLiteral("过滤"),
        .nameField = QStringLiteral("ClientName"),
    });
    grid->setTitle(QStringLiteral("供应商资料列表"));
    // Needs the class panel that declare filled in; the buttons go into a grid layout added to
    // that panel's box layout.
    addClassButtons(classBox);
    resize(1100, 580);
}

void TfrmProvider::addClassButtons(QWidget* box)
{
    auto* buttons = new QGridLayout;
    const classtree::ClassButtons classButtons = classtree::addClassButtons(box, buttons);
    addRootButton = classButtons.addRoot;
    addSubButton = classButtons.addSub;
    renameClassButton = classButtons.rename;
    deleteClassButton = classButtons.remove;
    static_cast<QBoxLayout*>(box->layout())->addLayout(buttons);
    connect(addRootButton, &QPushButton::clicked, this, &TfrmProvider::addRootClass);
    connect(addSubButton, &QPushButton::clicked, this, &TfrmProvider::addSubClass);
    connect(renameClassButton, &QPushButton::clicked, this, &TfrmProvider::renameClass);
    connect(deleteClassButton, &QPushButton::clicked, this, &TfrmProvider::deleteClass);
}

bool TfrmProvider::ReadyData()
{
    // The tree must exist before the first read, because the query uses the chosen class; when the
    // classes cannot be read, the window is not shown.
    if (!loadClassTree()) return false;
    read();
    return true;
}


void TfrmProvider::addRootClass()
{
    const auto addMain = [](const QString& name, QString* error) { return providers::addClass(QString(), name, error); };
    // After a root class is added while no node is current, the first top-level item becomes
    // current, so the list has a class to show.
    if (classtree::addNode(classTree, nullptr, QStringLiteral("输入供应商主分类名称"), addMain, kClassError)
        && !classTree->currentItem())
        classTree->setCurrentItem(classTree->topLevelItem(0));
}

void TfrmProvider::addSubClass()
{
    QTreeWidgetItem* node = classTree->currentItem();
    if (!node) return;
    // Classes have two levels: only a root (level 0) can take a subclass.
    if (classtree::level(node) != 0) {
        dialogs().warning(QStringLiteral("选择根分类再添加下级"));
        return;
    }
    const auto addSub = [node](const QString& name, QString* error) {
        // The new class is filed under the selected root's code; a root class passes an empty
        // parent code.
        return providers::addClass(classtree::code(node), name, error);
    };
    classtree::addNode(classTree, node, QStringLiteral("输入供应商二级分类名称"), addSub, kClassError);
}

void TfrmProvider::renameClass()
{
    QTreeWidgetItem* node = chosenClass();
    if (!node) return;
    // The new name is limited to providers::kClassNameLength and is written through
    // providers::renameClass.
    classtree::renameNode(node, QStringLiteral("输入新的供应商分类名称"), providers::kClassNameLength,
                          providers::renameClass, kClassError);
}

void TfrmProvider::deleteClass()
{
    QTreeWidgetItem* node = chosenClass();
    if (!node) return;
    // Every provider of the class counts, also those a name filter hides.
    classtree::deleteNode(node, QStringLiteral("选定分类下有供应商资料，不能删除！"),
                          QStringLiteral("删除数据发生错误，可能该分类已经被使用。"),
                          [](const QString& code) { return providers::deleteClass(code); });
}

bool TfrmProvider::addProvider()
{
    // A list that isn't open has no class to add to, so this warns before the class check does.
    if (!grid->isOpen()) {
        dialogs().warning(QStringLiteral("请先选择一个分类！"));
        return false;
    }
    QTreeWidgetItem* node = chosenClass();
    if (!node) {
        dialogs().warning(kNoClass);
        return false;
    }
    // A new provider (-1) in the chosen class, passed by code and shown name; the result is what
    // the 增加 command receives.
    return EditProvider(node->data(0, classtree::CodeRole).toString(), node->text(0), -1);
}

void TfrmProvider::editProvider()
{
    if (!classTree->currentItem()) {
        dialogs().warning(kNoClass);
        return;
    }
    editCurrent([this](int id) {
        // The class code comes from the provider's own row, while the class name shown comes from
        // the tree's current item.
        return EditProvider(grid->value(QStringLiteral("TypeCode")).toString(), classTree->currentItem()->text(0), id);
    }, QStringLiteral("没有可修改的记录！"));
}

void TfrmProvider::moveProvider()
{
    const int id = currentKey();
    if (id < 0) return;
    const std::optional<CodeName> target = SelectProviderClass();
    // Without a chosen target class, nothing moves.
    if (!target) return;
    if (!providers::moveProvider(id, target->code)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    // Reads again, so a provider moved out of the shown class leaves the list.
    read();
}

// The menu window, in non-chooser mode.
bool ShowProviders() { return windows::ShowDialog<TfrmProvider>(false); }

// The same window in chooser mode, returning the chosen provider's ID and name.
std::optional<IdName> SelectProvider() { return windows::RunChooser<TfrmProvider>(true); }
