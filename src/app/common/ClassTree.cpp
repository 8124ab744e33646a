#include "common/ClassTree.h"

#include "common/Dialogs.h"
#include "core/Pub.h"

namespace classtree {

QTreeWidgetItem* node(const QString& code, const QString& name, const QString& parentCode, int level)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, CodeRole, code);
    item->setData(0, ParentCodeRole, parentCode);
    item->setData(0, NameRole, name);
    item->setData(0, LevelRole, level);
    item->setIcon(0, QApplication::style()->standardIcon(level == 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    return item;
}

void renameNode(QTreeWidgetItem* node, const QString& caption, int maxLength,
                const std::function<bool(const QString&, const QString&)>& rename, const QString& refusedMessage)
{
    const std::optional<QString> name = dialogs().inputText(caption, caption, node->text(0));
    if (!name || name->isEmpty()) return;
    if (!rename(code(node), *name)) {
        dialogs().warning(refusedMessage);
        return;
    }
    const QString stored = CutToLength(*name, maxLength);
    node->setText(0, stored);
    node->setData(0, NameRole, stored);
}

}  // namespace classtree
