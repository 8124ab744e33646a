/*
 * Copies a source file over a target through a temporary file in the target's folder. The source
 * is read whole into memory, then written and flushed to disk, given its permissions and renamed
 * onto the target. fail records the reason for each early exit. On every path before the rename
 * succeeds, the temporary file removes itself when it goes out of scope.
 */
#include "updater/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

bool looksLikeProgram(const QByteArray& bytes)
{
    // Only the first bytes are checked, for the ELF magic or a "#!" line; any other content,
    // including an empty file, is not a program.
    return bytes.startsWith("\x7f" "ELF") || bytes.startsWith("#!");
}

QFileDevice::Permissions permissionsFor(const QString& source, const QString& target, const QByteArray& bytes)
{
    // An existing target's mode wins, whatever the source's mode is.
    if (QFileInfo::exists(target)) return QFile::permissions(target);
    QFileDevice::Permissions p = QFile::permissions(source);
    if (looksLikeProgram(bytes)) {
        // Run bits go only to classes that can already read: a program whose source mode is 0640
        // gets 0750.
        if (p & QFileDevice::ReadOwner) p |= QFileDevice::ExeOwner;
        if (p & QFileDevice::ReadGroup) p |= QFileDevice::ExeGroup;
        if (p & QFileDevice::ReadOther) p |= QFileDevice::ExeOther;
    }
    return p;
}

bool fail(QString* error, const QString& why)
{
    // error may be null; the caller then only learns that a step failed.
    if (error) *error = why;
    return false;
}

// The data must be on the disk before the rename makes it the file.
bool syncToDisk(QFile& file)
{
    if (!file.flush()) return false;
#ifdef Q_OS_UNIX
    // flush only hands Qt's buffer to the system; fsync waits until the system has written it to
    // the device.
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

}  // namespace

bool replaceFile(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return fail(error, in.errorString());
    const QByteArray bytes = in.readAll();
    // A read error after a partial read stops here, so a truncated source never replaces the
    // target.
    if (in.error() != QFileDevice::NoError) return fail(error, in.errorString());

    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath())) return fail(error, QStringLiteral("cannot make the folder"));
    // The temporary file sits in the target's own folder, so the rename stays on one filesystem;
    // QTemporaryFile fills the XXXXXX with unique characters.
    QTemporaryFile temp(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!temp.open()) return fail(error, temp.errorString());
    if (temp.write(bytes) != bytes.size() || !syncToDisk(temp)) return fail(error, temp.errorString());
    // This runs before the rename, while target still holds the old file, so an existing target's
    // mode is what gets copied.
    if (!temp.setPermissions(permissionsFor(source, target, bytes))) return fail(error, temp.errorString());
    temp.close();

    std::error_code ec;
    std::filesystem::rename(QFileInfo(temp.fileName()).filesystemFilePath(), targetInfo.filesystemFilePath(), ec);
    if (ec) return fail(error, QString::fromStdString(ec.message()));
    temp.setAutoRemove(false);  // it is the target now
    return true;
}
