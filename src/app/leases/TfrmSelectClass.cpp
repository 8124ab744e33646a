#include "leases/TfrmSelectClass.h"

#include "common/Chooser.h"
#include "common/ClassTree.h"
#include "common/EditorParts.h"
#include "common/Dialogs.h"
#include "common/UiRoutines.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmSelectClass::TfrmSelectClass(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(QStringLiteral("选择分类"));
    auto* layout = new QVBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    layout->addWidget(TreeView1);
    cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), this);
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    editorparts::buttonRow(layout, {cmdSelect, cmdExit});
    editorparts::onEnter(TreeView1, [this] { cmdSelectClick(); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSelectClick(); });
    connect(cmdSelect, &QPushButton::clicked, this, &TfrmSelectClass::cmdSelectClick);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 420);
}

bool TfrmSelectClass::ReadyData()
{
    QList<providers::ProviderClass> classes;
    if (!providers::loadClasses(classes)) {
        dialogs().warning(QStringLiteral("读取数据出现错误。"));
        return false;
    }
    classtree::fill(TreeView1, classes);
    sortTreeByName(TreeView1);
    TreeView1->expandAll();
    if (TreeView1->topLevelItemCount() > 0) TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    return true;
}

void TfrmSelectClass::cmdSelectClick()
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item) return;
    if (item->childCount() > 0) {
        dialogs().warning(QStringLiteral("请选择下级分类！"));
        return;
    }
    chosen_ = {item->data(0, classtree::CodeRole).toString(), item->data(0, classtree::NameRole).toString()};
    accept();
}

std::optional<CodeName> SelectProviderClass()
{
    return windows::RunChooser<TfrmSelectClass>();
}
