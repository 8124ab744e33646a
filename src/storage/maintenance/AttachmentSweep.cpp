#include "storage/maintenance/AttachmentSweep.h"

#include "storage/DM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <optional>

namespace attachmentsweep {

namespace {

const QString kMarker = QStringLiteral("ZYDB.dat.started");

// The names the program gives: the moment, a number when taken, a picture's
// "_p…" of its document, a type. Group 1 is the owner's name without its type.
const QRegularExpression& storedName()
{
    static const QRegularExpression name(QStringLiteral("^(\\d{14}(?:_\\d+)?)(_p[^.]*)?(?:\\..*)?$"));
    return name;
}

// The names in the columns, lower case (the data folder may come from a
// system whose names ignore case); nullopt when a query fails.
std::optional<QSet<QString>> namesIn(const QStringList& queries)
{
    QSet<QString> names;
    for (const QString& sql : queries) {
        QSqlQuery q(DM().ADOLocal());
        if (!q.exec(sql)) return std::nullopt;
        while (q.next()) names.insert(q.value(0).toString().trimmed().toLower());
    }
    return names;
}

// Only a file of the program's naming may go, and not when a row names it or
// it is a picture of a document a row names.
bool isOrphan(const QString& file, const QSet<QString>& names, const QSet<QString>& owners)
{
    const QString lower = file.toLower();
    const QRegularExpressionMatch m = storedName().match(lower);
    if (!m.hasMatch() || names.contains(lower)) return false;
    return !(m.hasCaptured(2) && owners.contains(m.captured(1)));
}

int sweepFolder(const QString& folder, const QStringList& queries, const QDateTime& before)
{
    const std::optional<QSet<QString>> names = namesIn(queries);
    if (!names) return 0;
    QSet<QString> owners;
    for (const QString& name : *names) owners.insert(QFileInfo(name).completeBaseName());
    int removed = 0;
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden))
        if (file.lastModified() < before && isOrphan(file.fileName(), *names, owners) && QFile::remove(file.filePath()))
            ++removed;
    return removed;
}

}  // namespace

QDateTime lastStart(const QString& appPath)
{
    QFile marker(QDir(TDM::dataFolder(appPath)).filePath(kMarker));
    if (!marker.open(QIODevice::ReadOnly)) return {};
    return QDateTime::fromString(QString::fromLatin1(marker.readAll()).trimmed(), Qt::ISODateWithMs);
}

int sweep(const QString& appPath, const QDateTime& now)
{
    if (!DM().isConnected()) return 0;
    const QString data = TDM::dataFolder(appPath);
    const QDateTime before = lastStart(appPath);
    int removed = 0;
    if (before.isValid()) {
        removed += sweepFolder(data, {QStringLiteral("SELECT FileName FROM TContractFJ"),
                                      QStringLiteral("SELECT PubContentFJName FROM TContract")},
                               before);
        removed += sweepFolder(QDir(data).filePath(QStringLiteral("FJImage")),
                               {QStringLiteral("SELECT FileName FROM TGGPFJ")}, before);
    }
    QDir().mkpath(data);  // on a server nothing else may have made it
    QSaveFile marker(QDir(data).filePath(kMarker));
    if (marker.open(QIODevice::WriteOnly)) {
        marker.write(now.toString(Qt::ISODateWithMs).toLatin1());
        marker.commit();
    }
    return removed;
}

}  // namespace attachmentsweep
