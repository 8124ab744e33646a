/*
 * Backs up and restores the database from the system menu, with a modal progress box while the
 * work runs. BusyBox owns a QProgressDialog and hands backup::create or backup::restore a callback
 * that updates the box's text and bar at each step and reports whether the user cancelled. Each
 * command builds the box in an inner block, so it is gone before the result message appears. A
 * restore first passes the password gate and closes every child window, and a successful one
 * closes the main window.
 */
#include "shell/BackupCommands.h"

#include "common/Dialogs.h"
#include "core/Globals.h"
#include "shell/TfrmHWGGMain.h"
#include "common/WindowRules.h"
#include "storage/maintenance/Backup.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

const QString kSuffix = QStringLiteral("GGBK");

// A modal box whose text and bar follow the steps of the work, with 取消
// while stopping it still leaves the old data.
class BusyBox {
public:
    explicit BusyBox(const QString& title)
        : box_(QStringLiteral("请稍候…"), QString(), 0, 0, TfrmHWGGMain::instance())
    {
        box_.setWindowTitle(title);
        box_.setWindowModality(Qt::ApplicationModal);
        // No cancel button at first; progress() adds one only for steps marked cancellable.
        box_.setCancelButton(nullptr);
        // Without auto reset and close, reaching the maximum in one step would hide the box while
        // later steps still run.
        box_.setAutoReset(false);
        box_.setAutoClose(false);
        box_.setMinimumDuration(0);
        box_.show();
    }
    // The callback returns false once 取消 has been pressed, which tells the backup routine to stop;
    // user input is only let through while the step is cancellable, so clicks elsewhere cannot
    // interleave with the work.
    backup::Progress progress()
    {
        return [this](const backup::ProgressStep& step) {
            box_.setLabelText(step.text);
            if (step.cancellable != cancellable_) {
                cancellable_ = step.cancellable;
                // Qt hides and deletes the cancel button when its text is empty, so the button
                // appears and disappears as steps change cancellable.
                box_.setCancelButtonText(cancellable_ ? QStringLiteral("取消") : QString());
            }
            // Bytes in thousandths: the bar's range is an int.
            box_.setMaximum(step.total > 0 ? kSteps : 0);
            // With a total, the bar runs 0 to 1000; for example 256 of 1024 units done sets 250. A
            // total of 0 sets the range to 0–0, which shows a busy bar instead.
            if (step.total > 0) box_.setValue(int(step.done * kSteps / step.total));
            QApplication::processEvents(cancellable_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            return !box_.wasCanceled();
        };
    }

private:
    static constexpr int kSteps = 1000;
    QProgressDialog box_;
    bool cancellable_ = false;
};

// Adds ".GGBK" only when the chosen name has no suffix at all: "backup" becomes "backup.GGBK",
// while "backup.zip" is kept as typed.
QString withSuffix(const QString& file)
{
    return QFileInfo(file).suffix().isEmpty() ? file + QLatin1Char('.') + kSuffix : file;
}

}  // namespace

QString DefaultBackupPath()
{
    // GAppPath is concatenated directly, so it is taken to end with a separator; the file name is
    // today's date as yyyyMMdd plus ".GGBK".
    return GAppPath + QStringLiteral("Bak/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('.')
           + kSuffix;
}

void BackupDatabase()
{
    const QString proposed = DefaultBackupPath();
    // The Bak folder is created first so the save dialog can open inside it.
    QDir().mkpath(QFileInfo(proposed).absolutePath());
    const QString chosen = dialogs().saveFileName(QStringLiteral(" 存储户外广告数据库"), proposed,
                                                  QStringLiteral("户外广告数据库备份(*.GGBK)"));
    // An empty name means the save dialog was cancelled.
    if (chosen.isEmpty()) return;
    QString reason;
    bool ok = false;
    {
        BusyBox busy(QStringLiteral("备份数据库"));
        ok = backup::create(GAppPath, withSuffix(chosen), &reason, busy.progress());
    }
    if (ok) dialogs().information(QStringLiteral("数据文件备份成功！"));
    else dialogs().error(QStringLiteral("备份文件发生错误，确认目标位置可写入！\n") + reason);
}

void RestoreDatabase()
{
    if (!TfrmHWGGMain::PasswordGate()) return;
    const QString chosen = dialogs().openFileName(QStringLiteral("选择广告数据备份文件"), GAppPath + QStringLiteral("Bak"),
                                                  QStringLiteral("户外广告系统备份(*.GGBK)"));
    if (chosen.isEmpty()) return;
    // Open lists would save their column layouts over the restored ones.
    if (QMdiArea* area = windows::childArea()) area->closeAllSubWindows();
    QString reason;
    bool ok = false;
    {
        BusyBox busy(QStringLiteral("还原数据库"));
        ok = backup::restore(GAppPath, chosen, &reason, busy.progress());
    }
    // A cancelled restore is told apart from a failure by its reason text, so it gets a calmer
    // message.
    if (!ok && reason == backup::kRestoreCancelled) {
        dialogs().information(QStringLiteral("还原已取消，原有数据没有改动。"));
        return;
    }
    if (!ok) {
        dialogs().error(QStringLiteral("数据文件还原失败，原有数据没有改动！\n") + reason);
        return;
    }
    dialogs().information(QStringLiteral("还原数据成功，软件将关闭，请手工重新启动系统。"));
    // The program ends after a restore; instance() is checked because no main window may exist.
    if (TfrmHWGGMain* main = TfrmHWGGMain::instance()) main->close();
}
