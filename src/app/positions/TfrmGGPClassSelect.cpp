#include "positions/TfrmGGPClassSelect.h"

#include "common/Chooser.h"
#include "common/ClassTree.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmGGPClassSelect::TfrmGGPClassSelect(bool leafOnly, QWidget* parent)
    : ModalDialog(parent)
    , leafOnly_(leafOnly)
{
    setWindowTitle(QStringLiteral("广告牌分类选择"));
    auto* layout = new QVBoxLayout(this);
    Tree = new QTreeWidget(this);
    Tree->setHeaderHidden(true);
    layout->addWidget(Tree);
    cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), this);
    cmdClose = new QPushButton(QStringLiteral("退出(&X)"), this);
    editorparts::buttonRow(layout, {cmdSelect, cmdClose});
    editorparts::onEnter(Tree, [this] { cmdSelectClick(); });
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSelectClick(); });
    connect(cmdSelect, &QPushButton::clicked, this, &TfrmGGPClassSelect::cmdSelectClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(310, 314);
}

bool TfrmGGPClassSelect::ReadyData()
{
    QList<positions::PositionClass> classes;
    if (!positions::loadClasses(classes)) {
        dialogs().warning(positions::kClassReadError);
        return false;
    }
    classtree::fill(Tree, classes);
    Tree->expandAll();
    if (Tree->topLevelItemCount() > 0) Tree->setCurrentItem(Tree->topLevelItem(0));
    return true;
}

void TfrmGGPClassSelect::cmdSelectClick()
{
    QTreeWidgetItem* item = Tree->currentItem();
    if (!item) return;
    if (leafOnly_ && item->childCount() > 0) {
        dialogs().warning(QStringLiteral("请选择下级分类！"));
        return;
    }
    chosen_ = classtree::code(item);
    accept();
}

namespace {
bool selectClass(bool leafOnly, QString& classCode)
{
    const std::optional<QString> code = windows::RunChooser<TfrmGGPClassSelect>(leafOnly);
    if (!code) return false;
    classCode = *code;
    return true;
}
}  // namespace

bool SelectPositionClass(QString& classCode) { return selectClass(true, classCode); }

bool SelectPositionClassAny(QString& classCode) { return selectClass(false, classCode); }
