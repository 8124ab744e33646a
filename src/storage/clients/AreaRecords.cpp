/*
 * Reads the area picker's lists from a separate SQLite file through a connection of its own, named
 * per instance. open must succeed before any list call. Each list goes through select, which fills
 * out and re-sorts it by pinyin, and the destructor closes and unregisters the connection.
 */
#include "storage/clients/AreaRecords.h"

#include "storage/Database.h"

#include "core/NameOrder.h"
#include "storage/DM.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace areas {

namespace {
int gConnectionCounter = 0;
}

// Each instance gets a new name, ZYDBSS-1, ZYDBSS-2 and so on, so two open pickers never share or
// remove each other's connection.
AreaDatabase::AreaDatabase()
    : connection_(QStringLiteral("ZYDBSS-%1").arg(++gConnectionCounter))
{
}

AreaDatabase::~AreaDatabase()
{
    if (!QSqlDatabase::contains(connection_)) return;
    // Passing false looks the connection up without opening it; closing it first lets
    // removeDatabase drop it.
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

bool AreaDatabase::open(const QString& path)
{
    // SQLite would create a missing file; read-only it fails instead, but a
    // clear check keeps the message independent of driver details.
    if (!QFileInfo(path).isFile()) return false;
    QSqlDatabase db = database::fileConnection(path, connection_, database::FileAccess::ReadOnly);
    return db.open();
}

bool AreaDatabase::isOpen() const
{
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

bool AreaDatabase::select(const QString& sql, const QVariantList& binds, QList<Area>& out) const
{
    // Cleared first so that every false return leaves the list empty.
    out.clear();
    if (!isOpen()) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!TDM::run(q, sql, binds)) return false;
    while (q.next()) out << Area{q.value(0).toString(), q.value(1).toString()};
    // The database orders names by code point; a reader looks them up by pinyin.
    nameorder::sortByName(out, [](const Area& a) { return a.name; });
    return true;
}

bool AreaDatabase::provinces(QList<Area>& out) const
{
    return select(QStringLiteral("select provinceID, province from TCustprovince order by province"), {}, out);
}

bool AreaDatabase::cities(const QString& provinceId, QList<Area>& out) const
{
    return select(QStringLiteral("Select cityID, city from TCustcity where father=? Order by City"), {provinceId},
                  out);
}

bool AreaDatabase::counties(const QString& cityId, QList<Area>& out) const
{
    return select(QStringLiteral("Select id, area from TCustarea where father=? Order by area"), {cityId}, out);
}

QString areaDatabasePath(const QString& appPath)
{
    return QDir(appPath).filePath(QStringLiteral("DB/ZYDBSS.dat"));
}

}  // namespace areas
