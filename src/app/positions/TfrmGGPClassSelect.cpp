/*
 * Lets the user pick a position class: ReadyData loads every class and hands the list to the
 * shared ClassChooser, and the two free functions run that chooser in leaf-only or any-class mode.
 */
#include "positions/TfrmGGPClassSelect.h"

#include "common/Chooser.h"
#include "common/Dialogs.h"
#include "storage/positions/PositionClasses.h"
#include "storage/positions/PositionCodes.h"

#include <QSize>

TfrmGGPClassSelect::TfrmGGPClassSelect(bool leafOnly, QWidget* parent)
    : ClassChooser(QStringLiteral("广告牌分类选择"), QSize(310, 314), leafOnly, parent)
{
}

bool TfrmGGPClassSelect::ReadyData()
{
    QList<positions::PositionClass> classes;
    if (!positions::loadClasses(classes)) {
        dialogs().warning(positions::kClassReadError);
        return false;
    }
    showClasses(classes, false);
    return true;
}

namespace {
bool selectClass(bool leafOnly, QString& classCode)
{
    const std::optional<CodeName> chosen = windows::RunChooser<TfrmGGPClassSelect>(leafOnly);
    // On cancel classCode keeps whatever the caller passed in.
    if (!chosen) return false;
    classCode = chosen->code;
    return true;
}
}  // namespace

bool SelectPositionClass(QString& classCode) { return selectClass(true, classCode); }

bool SelectPositionClassAny(QString& classCode) { return selectClass(false, classCode); }
