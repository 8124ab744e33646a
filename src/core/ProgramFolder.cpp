#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// What the installation provides and a user's folder links to.
const QStringList& installedFiles()
{
    static const QStringList files = {QStringLiteral("Help"), QStringLiteral("DB/ZYDBSS.dat")};
    return files;
}

// A link that is missing or points into an older installation is made anew;
// a file the user put there (a restored area database) stays.
bool linkInstalled(const QDir& install, const QDir& user, const QString& relative)
{
    const QString target = install.filePath(relative);
    const QString link = user.filePath(relative);
    const QFileInfo existing(link);
    if (!QFileInfo::exists(target)) return true;
    if (existing.exists() && !existing.isSymLink()) return true;
    if (existing.isSymLink() && existing.symLinkTarget() == QFileInfo(target).absoluteFilePath()) return true;
    QFile::remove(link);
    return QDir().mkpath(QFileInfo(link).absolutePath()) && QFile::link(target, link);
}

}  // namespace

bool IsPackagedInstall(const QString& executableFolder)
{
    return QFileInfo::exists(QDir(executableFolder).filePath(kPackagedMarker));
}

QString ProgramFolder(const QString& executableFolder, const QString& userFolder, QString* error)
{
    const QDir install(executableFolder);
    if (!IsPackagedInstall(executableFolder)) return install.absolutePath();
    const QDir user(userFolder);
    bool ok = QDir().mkpath(user.filePath(QStringLiteral("DB")));
    for (const QString& relative : installedFiles()) ok = ok && linkInstalled(install, user, relative);
    if (ok) return user.absolutePath();
    if (error) *error = QStringLiteral("无法建立数据文件夹 %1").arg(QDir::toNativeSeparators(user.absolutePath()));
    return {};
}
