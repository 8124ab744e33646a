/*
 * Fills a class tree with a leading "全部" node, marked with level -1, above the position classes,
 * and reports the chosen class, treating that leading node as no choice.
 */
#include "positions/PositionClassTree.h"

#include "common/ClassTree.h"
#include "storage/positions/PositionClasses.h"

#include <QTreeWidget>

bool loadPositionClassTree(QTreeWidget* tree)
{
    QList<positions::PositionClass> classes;
    if (!positions::loadClasses(classes)) return false;
    // Blocked signals keep listeners from reacting to the clear and the rebuilt items.
    const QSignalBlocker quiet(tree);
    tree->clear();
    auto* all = new QTreeWidgetItem(QStringList{QStringLiteral("全部")});
    all->setData(0, classtree::LevelRole, -1);
    tree->addTopLevelItem(all);
    classtree::fill(tree, classes);
    tree->expandAll();
    tree->setCurrentItem(all);
    return true;
}

QTreeWidgetItem* chosenPositionClass(const QTreeWidget* tree)
{
    QTreeWidgetItem* item = tree->currentItem();
    return item && item != tree->topLevelItem(0) ? item : nullptr;
}
