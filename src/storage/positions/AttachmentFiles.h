#pragma once
// The folder of position attachments (DB/FJImage beside the program) and the
// names of the files in it.
#include <QString>
#include <QStringList>

namespace positions {

// GAppPath + "DB/FJImage/", created when missing.
QString attachmentFolder();
QString attachmentPath(const QString& fileName);
// A free name for a new file: the moment "yyyyMMddhhmmss" and ext (".JPG"); when
// a file of that name exists already, "_2", "_3" … is added before ext.
QString newAttachmentName(const QString& ext);
// A free name for the file that replaces the file replaced: its extension as
// it is written ("old.jpg" gives ".jpg", not ".JPG"), or defaultExt when
// nothing is replaced or the replaced name has no extension.
QString replacementAttachmentName(const QString& replaced, const QString& defaultExt);
// The file and the files that belong to it (the pictures of a document,
// stored as its name without the type followed by "_p" and a number).
QStringList attachmentFileSet(const QString& fileName);
// Removes each file with its companions; failures are ignored.
void removeAttachmentFiles(const QStringList& fileNames);

}  // namespace positions
