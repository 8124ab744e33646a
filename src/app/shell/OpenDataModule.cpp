#include "shell/OpenDataModule.h"

#include "common/Dialogs.h"
#include "storage/DM.h"
#include "storage/maintenance/AttachmentSweep.h"
#include "storage/maintenance/RestoreJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
void appendToLog(const QString& databasePath, const QString& reason)
{
    const QFileInfo db(databasePath);
    QFile log(db.absoluteDir().filePath(db.completeBaseName() + QStringLiteral(".log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    log.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + databasePath
               + QStringLiteral(": ") + reason + QLatin1Char('\n'))
                  .toUtf8());
}
}  // namespace

bool OpenDataModule(const QString& appPath)
{
    // A restore that did not end is finished or undone before its data is read.
    QString unfinished;
    if (!restorejournal::recover(appPath, &unfinished)) {
        appendToLog(TDM::databasePath(appPath), unfinished);
        dialogs().warning(unfinished);
    }
    if (DM().DataModuleCreate(appPath)) {
        attachmentsweep::sweep(appPath);
        return true;
    }
    const QString reason = DM().lastError();
    appendToLog(TDM::databasePath(appPath), reason);
    dialogs().warning(reason.isEmpty() ? TDM::kOpenFailedMessage
                                       : TDM::kOpenFailedMessage + QStringLiteral("\n\n") + reason);
    return false;
}
