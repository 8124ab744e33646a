#pragma once
// The class trees of the master-data windows (position classes, provider
// classes): one node per class carrying its code, parent code, name and level.
#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QList>
#include <QStyle>
#include <QTreeWidget>
#include <functional>
#include <optional>

#include "storage/ClassTables.h"
#include "storage/MasterData.h"

namespace classtree {

// Item data roles of a class node.
enum Role { CodeRole = Qt::UserRole, ParentCodeRole, NameRole, LevelRole };

// A class tree without a header. Every node is one line beside an icon, so
// its rows are of one height: laying the tree out then asks the style for one
// node's size, not for every node's.
QTreeWidget* newTree(QWidget* parent);

// A node with the icon of its level (root classes and sub-classes differ).
QTreeWidgetItem* node(const QString& code, const QString& name, const QString& parentCode, int level);

// Adds classes read in code order (any struct with code, name, parentCode and
// level): each class goes under the class read last before it one level up.
template <class C>
void fill(QTreeWidget* tree, const QList<C>& classes)
{
    // The branches are built apart from the tree and given to it at once: each
    // node added to a shown tree is a change its view follows.
    QList<QTreeWidgetItem*> tops;
    QList<QTreeWidgetItem*> lastAtLevel;
    for (const C& c : classes) {
        QTreeWidgetItem* item = node(c.code, c.name, c.parentCode, c.level);
        const int level = qBound(0, c.level, int(lastAtLevel.size()));
        if (level == 0)
            tops << item;
        else
            lastAtLevel[level - 1]->addChild(item);
        lastAtLevel = lastAtLevel.mid(0, level);
        lastAtLevel << item;
    }
    tree->addTopLevelItems(tops);
}

inline QString code(const QTreeWidgetItem* item) { return item->data(0, CodeRole).toString(); }

// Asks for the node's new name (caption as title and prompt) and stores it
// through rename(code, name); the node then shows the name as stored, cut to
// maxLength. refusedMessage when the database refused; nothing changes when
// the user cancelled or left the name empty.
void renameNode(QTreeWidgetItem* node, const QString& caption, int maxLength,
                const std::function<bool(const QString& code, const QString& name)>& rename,
                const QString& refusedMessage);
inline int level(const QTreeWidgetItem* item) { return item->data(0, LevelRole).toInt(); }

// Asks for a new class's name (caption as title and prompt) and stores it
// through add(name, &error); its node then goes under parent, expanded (a top
// node when parent is null). The refusal's reason, or refusedMessage when the
// database gave none; nothing happens when the user cancelled. True when added.
using AddClass = std::function<std::optional<classtables::ClassRow>(const QString& name, QString* error)>;
bool addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& caption, const AddClass& add,
             const QString& refusedMessage);

// Deletes the node's class: refused while it has sub-classes, then the
// question and remove(code), the record layer's delete with its in-use check;
// usedMessage when the class is in use, failedMessage when the delete fails.
// True when the class and its node are gone.
bool deleteNode(QTreeWidgetItem* node, const QString& usedMessage, const QString& failedMessage,
                const std::function<DeleteResult(const QString&)>& remove);

// The four buttons beside a class tree, two by two in grid: add a root, add a
// sub-class, rename, delete.
struct ClassButtons {
    QPushButton *addRoot, *addSub, *rename, *remove;
};
ClassButtons addClassButtons(QWidget* parent, QGridLayout* grid);

// Fills a tree beside a list (its signals quiet): the first node "全部" (level
// -1), then the classes, expanded, with "全部" current.
void fillWithAll(QTreeWidget* tree, const QList<classtables::ClassRow>& classes);
// The same from the position classes and from the provider classes; false,
// with the tree left as it was, when the classes cannot be read.
bool loadPositionClasses(QTreeWidget* tree);
bool loadProviderClasses(QTreeWidget* tree);
// The current node, or null for "全部" and for no node.
QTreeWidgetItem* chosen(const QTreeWidget* tree);

}  // namespace classtree
