#pragma once
// Attachment files that no row names: a save killed after copying its file
// and before its row was written leaves them behind. The program names every
// attachment it stores by the moment ("yyyyMMddhhmmss", "_2" … when taken, the
// pictures of a document "_p1", "_pbg" after it): contract attachments lie in
// the data folder (TContractFJ), position attachments in DB/FJImage (TGGPFJ).
#include <QDateTime>
#include <QString>

namespace attachmentsweep {

// Removes the program's attachment files that no row names and that were last
// written before the previous start in this program folder, then notes this
// start (DB/ZYDB.dat.started: kept out of backups and restores). A file saved
// during the previous run is never taken: a clerk may still be adding it. The
// first start in a folder, a query that fails or no connection removes
// nothing. Returns how many files were removed.
int sweep(const QString& appPath, const QDateTime& now = QDateTime::currentDateTime());

// The start noted last in the program folder; invalid when none is.
QDateTime lastStart(const QString& appPath);

}  // namespace attachmentsweep
