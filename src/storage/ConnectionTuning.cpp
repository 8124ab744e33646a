#include "storage/ConnectionTuning.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace database {

namespace {
// Sizes chosen by measurement on the generated companies (docs/PERFORMANCE.md).
// The booking readers take each line's own period, so no list seeks across the
// file any more: a memory map would only add every page read to the program's
// resident memory (about 500 MiB for the status board of the five-times-larger
// company) for no gain in speed. The page cache keeps what is read often.
// A negative cache size counts KiB.
constexpr int kPageCacheKiB = 64 * 1024;
constexpr qint64 kMemoryMapBytes = 0;
}  // namespace

void tuneConnection(QSqlDatabase& db)
{
    if (db.driver()->dbmsType() != QSqlDriver::SQLite) return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(kPageCacheKiB));
    q.exec(QStringLiteral("PRAGMA mmap_size=%1").arg(kMemoryMapBytes));
}

}  // namespace database
