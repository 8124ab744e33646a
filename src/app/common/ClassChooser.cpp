/*
 * Builds a modal chooser around a class tree. The constructor lays out the tree and its two
 * buttons, and routes Enter, a double-click and 选中 into onSelectClicked. A subclass fills the tree
 * through showClasses before the dialog runs. onSelectClicked records the current node's code and
 * name in chosen_ and accepts, so a caller should read chosen() only after an accepted result.
 */
#include "common/ClassChooser.h"

#include "common/ClassTree.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/UiRoutines.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ClassChooser::ClassChooser(const QString& title, const QSize& size, bool leafOnly, QWidget* parent)
    : ModalDialog(parent)
    , leafOnly_(leafOnly)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    tree_ = classtree::newTree(this);
    layout->addWidget(tree_);
    select_ = new QPushButton(QStringLiteral("选中(&S)"), this);
    close_ = new QPushButton(QStringLiteral("退出(&X)"), this);
    editorparts::buttonRow(layout, {select_, close_});
    editorparts::onEnter(tree_, [this] { onSelectClicked(); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { onSelectClicked(); });
    connect(select_, &QPushButton::clicked, this, &ClassChooser::onSelectClicked);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    resize(size);
}

void ClassChooser::showClasses(const QList<classtables::ClassRow>& classes, bool byName)
{
    classtree::fill(tree_, classes);
    if (byName) sortTreeByName(tree_);
    tree_->expandAll();
    // With no classes the tree has no current item, so 选中, Enter and a double-click then do
    // nothing and only 退出 closes the box.
    if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
}

void ClassChooser::onSelectClicked()
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    // A node with children is refused only in leaf-only mode, and the dialog stays open so the
    // user can pick again; otherwise any node, top classes included, is taken.
    if (leafOnly_ && item->childCount() > 0) {
        dialogs().warning(QStringLiteral("请选择下级分类！"));
        return;
    }
    chosen_ = {classtree::code(item), item->data(0, classtree::NameRole).toString()};
    accept();
}
