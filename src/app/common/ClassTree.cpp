#include "common/ClassTree.h"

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

}  // namespace classtree
