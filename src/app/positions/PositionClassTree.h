#pragma once
// The class tree beside the position lists: the first node "全部", then the
// position classes, expanded.
class QTreeWidget;
class QTreeWidgetItem;

// Fills the tree (its signals quiet) and makes "全部" current; false, with
// the tree left as it was, when the classes cannot be read.
bool loadPositionClassTree(QTreeWidget* tree);
// The node chosen, or null for "全部" and for no node.
QTreeWidgetItem* chosenPositionClass(const QTreeWidget* tree);
