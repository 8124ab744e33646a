/*
 * Builds paths and free names for files in the attachment folder beside the program, and finds a
 * file together with its "_p" companions so they can be removed as one set. Every path and name
 * call goes through attachmentFolder, which runs mkpath on each call, so callers never meet a
 * missing folder.
 */
#include "storage/positions/AttachmentFiles.h"

#include "core/Globals.h"
#include "core/Pub.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace positions {

QString attachmentFolder()
{
    const QString folder = GAppPath + QStringLiteral("DB/FJImage/");
    QDir().mkpath(folder);
    return folder;
}

QString attachmentPath(const QString& fileName) { return attachmentFolder() + fileName; }

QString newAttachmentName(const QString& ext) { return NewStampedFileName(attachmentFolder(), ext); }

QString replacementAttachmentName(const QString& replaced, const QString& defaultExt)
{
    const QString suffix = QFileInfo(replaced).suffix();
    return newAttachmentName(suffix.isEmpty() ? defaultExt : QLatin1Char('.') + suffix);
}

// Companions match the complete base name plus "_p*", sorted by name: "doc.pdf" gives "doc" and
// finds "doc_p1.jpg", "doc_p2.jpg"; "a.b.pdf" gives "a.b". The given name is listed first even
// when its file does not exist.
QStringList attachmentFileSet(const QString& fileName)
{
    if (fileName.isEmpty()) return {};
    QStringList files{fileName};
    const QString base = QFileInfo(fileName).completeBaseName();
    const QStringList companions =
        QDir(attachmentFolder()).entryList({base + QStringLiteral("_p*")}, QDir::Files, QDir::Name);
    for (const QString& c : companions) files << c;
    return files;
}

void removeAttachmentFiles(const QStringList& fileNames)
{
    // Each name is expanded again here, so a name whose own file is already gone still loses its
    // companions.
    for (const QString& name : fileNames)
        for (const QString& f : attachmentFileSet(name)) QFile::remove(attachmentPath(f));
}

}  // namespace positions
