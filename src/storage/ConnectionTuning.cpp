#include "storage/ConnectionTuning.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace database {

namespace {
// Sizes chosen by measurement on the generated large company (docs/PERFORMANCE.md):
// SQLite's default 2 MB cache made the list queries over contract lines read the
// same pages from the file again and again. A negative cache size is KiB.
constexpr int kPageCacheKiB = 64 * 1024;
constexpr qint64 kMemoryMapBytes = 256ll * 1024 * 1024;
}  // namespace

void tuneConnection(QSqlDatabase& db)
{
    if (db.driver()->dbmsType() != QSqlDriver::SQLite) return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(kPageCacheKiB));
    q.exec(QStringLiteral("PRAGMA mmap_size=%1").arg(kMemoryMapBytes));
}

}  // namespace database
