#include "updater/ProgramControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/types.h>
#endif

namespace {

#ifdef Q_OS_LINUX
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.absoluteFilePath() : resolved;
}

// The file a process runs; empty for processes of other users and for ended
// ones not yet collected by their parent.
QString executableOf(const QString& pid)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    // A program file replaced or deleted while running.
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted)) target.chop(deleted.size());
    return target;
}

void signalAll(const QList<qint64>& pids, int signal)
{
    for (qint64 pid : pids) ::kill(static_cast<pid_t>(pid), signal);
}

// Waits, keeping the window alive, until no instance is left or time is up.
bool waitUntilGone(const QString& executable, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!SystemPrograms::instancesOf(executable).isEmpty()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}
#endif

}  // namespace

QList<qint64> SystemPrograms::instancesOf(const QString& executable)
{
    QList<qint64> pids;
#ifdef Q_OS_LINUX
    const QString wanted = canonical(executable);
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (numeric && pid != self && executableOf(entry) == wanted) pids << pid;
    }
#else
    Q_UNUSED(executable);
#endif
    return pids;
}

bool SystemPrograms::end(const QString& executable)
{
#ifdef Q_OS_LINUX
    // Asked first, so that it can close its database; forced when it does not.
    signalAll(instancesOf(executable), SIGTERM);
    if (waitUntilGone(executable, 5000)) return true;
    signalAll(instancesOf(executable), SIGKILL);
    return waitUntilGone(executable, 3000);
#else
    return instancesOf(executable).isEmpty();
#endif
}

bool SystemPrograms::start(const QString& executable)
{
    if (!QFileInfo(executable).isFile()) return false;
    QProcess program;
    program.setProgram(executable);
    program.setWorkingDirectory(QFileInfo(executable).absolutePath());
    // Streams of its own: the update program's may be a terminal or a pipe
    // that closes when it ends.
    program.setStandardInputFile(QProcess::nullDevice());
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    return program.startDetached();
}
