#include "storage/ConnectionTuning.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace database {

namespace {
// Sizes chosen by measurement on the generated companies (docs/PERFORMANCE.md).
// The booking columns of the position lists look up contracts all over the file:
// mapped, those pages are read in place instead of being copied again and again
// through SQLite's default 2 MB cache. The cache still serves what lies beyond
// the map. A negative cache size counts KiB.
constexpr int kPageCacheKiB = 64 * 1024;
constexpr qint64 kMemoryMapBytes = 1024ll * 1024 * 1024;
}  // namespace

void tuneConnection(QSqlDatabase& db)
{
    if (db.driver()->dbmsType() != QSqlDriver::SQLite) return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(kPageCacheKiB));
    q.exec(QStringLiteral("PRAGMA mmap_size=%1").arg(kMemoryMapBytes));
}

}  // namespace database
