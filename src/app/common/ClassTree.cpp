/*
 * Builds and edits the class trees, where each node keeps its code, parent code, name and level in
 * item roles. The add, rename and delete helpers first ask the user through dialogs(), then call
 * the record-layer function passed in, and change the node only when that call succeeds.
 * fillWithAll and the two loaders put a level -1 "全部" node on top, and chosen() maps that node to
 * null so a list can treat it as no filter.
 */
#include "common/ClassTree.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "core/Pub.h"
#include "storage/leases/ProviderRecords.h"
#include "storage/positions/PositionClasses.h"

namespace classtree {

namespace {
// The style's icon of a top class or a lower one, looked up once per style:
// each look-up searches the icon theme, which for a tree of 150 classes took
// longer than reading the list the tree opens with.
QIcon classIcon(int level)
{
    QStyle* style = QApplication::style();
    const char* name = level == 0 ? "hzTopClassIcon" : "hzClassIcon";
    // The cached icon is kept as a dynamic property of the style object, so a newly installed
    // style, which starts without the property, looks its icons up afresh.
    QVariant icon = style->property(name);
    if (!icon.isValid()) {
        icon = style->standardIcon(level == 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
        style->setProperty(name, icon);
    }
    return icon.value<QIcon>();
}
}  // namespace

QTreeWidget* newTree(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    return tree;
}

QTreeWidgetItem* node(const QString& code, const QString& name, const QString& parentCode, int level)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, CodeRole, code);
    item->setData(0, ParentCodeRole, parentCode);
    item->setData(0, NameRole, name);
    item->setData(0, LevelRole, level);
    item->setIcon(0, classIcon(level));
    return item;
}

void renameNode(QTreeWidgetItem* node, const QString& caption, int maxLength,
                const std::function<bool(const QString&, const QString&)>& rename, const QString& refusedMessage)
{
    const std::optional<QString> name = dialogs().inputText(caption, caption, node->text(0));
    // Cancel and an empty name both return before rename is called, so the store is not touched.
    if (!name || name->isEmpty()) return;
    if (!rename(code(node), *name)) {
        dialogs().warning(refusedMessage);
        return;
    }
    // The label is cut to maxLength, so the node matches the stored name rather than what was
    // typed.
    const QString stored = CutToLength(*name, maxLength);
    node->setText(0, stored);
    node->setData(0, NameRole, stored);
}

bool addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& caption, const AddClass& add,
             const QString& refusedMessage)
{
    const std::optional<QString> name = dialogs().inputText(caption, caption, QString());
    if (!name || name->isEmpty()) return false;
    QString error;
    const std::optional<classtables::ClassRow> added = add(*name, &error);
    if (!added) {
        // error stays empty unless add fills it, so refusedMessage covers refusals that give no
        // reason.
        dialogs().warning(error.isEmpty() ? refusedMessage : error);
        return false;
    }
    // The node is built from the row add returned, not from the typed name, so its code, parent
    // code and level come from the store.
    QTreeWidgetItem* item = node(added->code, added->name, added->parentCode, added->level);
    if (!parent) {
        tree->addTopLevelItem(item);
        return true;
    }
    parent->addChild(item);
    parent->setExpanded(true);
    return true;
}

bool deleteNode(QTreeWidgetItem* node, const QString& usedMessage, const QString& failedMessage,
                const std::function<DeleteResult(const QString&)>& remove)
{
    // The child check comes before the confirmation, so the user is never asked about a class that
    // cannot be deleted.
    if (node->childCount() > 0) {
        dialogs().warning(QStringLiteral("指定分类下有子分类，不能直接删除！请先删除子分类！"));
        return false;
    }
    if (!dialogs().confirm(QStringLiteral("您确认删除吗？"))
        || !editorparts::deleted(remove(code(node)), usedMessage, failedMessage))
        return false;
    // Deleting the item also takes it out of its parent or out of the tree.
    delete node;
    return true;
}

ClassButtons addClassButtons(QWidget* parent, QGridLayout* grid)
{
    const auto button = [parent](const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, parent);
        b->setToolTip(hint);
        return b;
    };
    const ClassButtons buttons{button(QStringLiteral("添加根"), QStringLiteral("添加根分组")),
                               button(QStringLiteral("添加下级"), QStringLiteral("添加下级分组")),
                               button(QStringLiteral("修改"), QStringLiteral("修改分组名称")),
                               button(QStringLiteral("删除"), QStringLiteral("删除选定分组"))};
    grid->addWidget(buttons.addRoot, 0, 0);
    grid->addWidget(buttons.addSub, 0, 1);
    grid->addWidget(buttons.rename, 1, 0);
    grid->addWidget(buttons.remove, 1, 1);
    return buttons;
}

void fillWithAll(QTreeWidget* tree, const QList<classtables::ClassRow>& classes)
{
    // The blocker keeps clear(), the additions and setCurrentItem from signalling, so listeners
    // get no item changes from this refill.
    const QSignalBlocker quiet(tree);
    tree->clear();
    auto* all = new QTreeWidgetItem(QStringList{QStringLiteral("全部")});
    // Level -1 marks the "全部" node; chosen() relies on it being negative, and the node carries no
    // code role.
    all->setData(0, LevelRole, -1);
    tree->addTopLevelItem(all);
    fill(tree, classes);
    tree->expandAll();
    tree->setCurrentItem(all);
}

namespace {
template <class Load>
bool loadWithAll(QTreeWidget* tree, Load load)
{
    QList<classtables::ClassRow> classes;
    // On a failed read fillWithAll is not reached, so the tree keeps its previous nodes.
    if (!load(classes)) return false;
    fillWithAll(tree, classes);
    return true;
}
}  // namespace

bool loadPositionClasses(QTreeWidget* tree) { return loadWithAll(tree, positions::loadClasses); }

bool loadProviderClasses(QTreeWidget* tree) { return loadWithAll(tree, providers::loadClasses); }

QTreeWidgetItem* chosen(const QTreeWidget* tree)
{
    QTreeWidgetItem* item = tree->currentItem();
    return item && level(item) >= 0 ? item : nullptr;
}

}  // namespace classtree
