#include "shell/OpenDataModule.h"

#include "common/Dialogs.h"
#include "core/ServerSettings.h"
#include "storage/DM.h"
#include "storage/maintenance/AttachmentSweep.h"
#include "storage/maintenance/Backup.h"
#include "storage/ServerLink.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <memory>

namespace {
// The log lies beside the database file (in the data folder on a server too)
// and names the database the reason is about.
void appendToLog(const QString& appPath, const QString& reason)
{
    const QDir folder(TDM::dataFolder(appPath));
    if (!folder.exists() && !QDir().mkpath(folder.path())) return;
    QFile log(folder.filePath(QStringLiteral("ZYDB.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    log.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + TDM::databaseName(appPath)
               + QStringLiteral(": ") + reason + QLatin1Char('\n'))
                  .toUtf8());
}
}  // namespace

bool OpenDataModule(const QString& appPath)
{
    // A restore that did not end is finished or undone before its data is read.
    QString unfinished;
    if (!backup::recoverRestore(appPath, &unfinished)) {
        appendToLog(appPath, unfinished);
        dialogs().warning(unfinished);
    }
    if (DM().DataModuleCreate(appPath)) {
        attachmentsweep::sweep(appPath);
        return true;
    }
    const QString reason = DM().lastError();
    appendToLog(appPath, reason);
    const QString heading =
        database::readServerSettings(appPath) ? TDM::kServerOpenFailedMessage : TDM::kOpenFailedMessage;
    dialogs().warning(reason.isEmpty() ? heading : heading + QStringLiteral("\n\n") + reason);
    return false;
}

void InstallWaitNotice()
{
    database::setWaitHook([box = std::shared_ptr<QProgressDialog>()](const QString& notice) mutable {
        if (notice.isEmpty()) {
            if (box) QApplication::restoreOverrideCursor();
            box.reset();
            return;
        }
        box = std::make_shared<QProgressDialog>(notice, QString(), 0, 0, QApplication::activeWindow());
        box->setWindowModality(Qt::ApplicationModal);
        box->setCancelButton(nullptr);
        box->setMinimumDuration(0);
        box->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Painted now: the wait itself blocks the event loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}
