/*
 * A chooser window for provider classes. ReadyData reads all classes into the shared ClassChooser
 * tree and warns and fails on a read error; SelectProviderClass runs the window and returns the
 * choice.
 */
#include "leases/TfrmSelectClass.h"

#include "common/Chooser.h"
#include "common/Dialogs.h"
#include "storage/leases/ProviderRecords.h"

#include <QSize>

TfrmSelectClass::TfrmSelectClass(QWidget* parent)
    : ClassChooser(QStringLiteral("选择分类"), QSize(320, 420), true, parent)
{
}

bool TfrmSelectClass::ReadyData()
{
    QList<providers::ProviderClass> classes;
    if (!providers::loadClasses(classes)) {
        dialogs().warning(QStringLiteral("读取数据出现错误。"));
        return false;
    }
    showClasses(classes, true);
    return true;
}

std::optional<CodeName> SelectProviderClass() { return windows::RunChooser<TfrmSelectClass>(); }
