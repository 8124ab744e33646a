#include "storage/ConnectionTuning.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <vector>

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

// The driver remembers how its connection orders names: "%1" stands for the value.
constexpr const char* kNameOrderProperty = "hzNameOrder";

// The collator QCollator makes for the Chinese locale (core/NameOrder.h), with
// the same settings, so that its sort keys order texts as nameorder::compare does.
UCollator* openChineseCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("zh_CN", &status);
    if (U_FAILURE(status)) return nullptr;
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

// name_order_key(v): a text becomes its collation key, a blob that compares
// byte-wise as the texts compare; NULL and numbers stay as they are, and sort
// before every blob as they did before every text.
void nameOrderKeyFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    sqlite3_value* v = args[0];
    if (sqlite3_value_type(v) != SQLITE_TEXT) {
        sqlite3_result_value(context, v);
        return;
    }
    const auto* text = static_cast<const UChar*>(sqlite3_value_text16(v));
    const int length = sqlite3_value_bytes16(v) / int(sizeof(UChar));
    auto* collator = static_cast<UCollator*>(sqlite3_user_data(context));
    uint8_t small[512];
    int32_t size = ucol_getSortKey(collator, text, length, small, sizeof small);
    if (size <= int32_t(sizeof small)) {
        sqlite3_result_blob(context, small, size, SQLITE_TRANSIENT);
        return;
    }
    std::vector<uint8_t> large(std::size_t(size), 0);
    size = ucol_getSortKey(collator, text, length, large.data(), size);
    sqlite3_result_blob(context, large.data(), size, SQLITE_TRANSIENT);
}

void closeCollator(void* collator) { ucol_close(static_cast<UCollator*>(collator)); }

bool addNameOrderFunction(QSqlDatabase& db)
{
    sqlite3* sqlite = fileHandle(db);
    UCollator* collator = sqlite ? openChineseCollator() : nullptr;
    if (!collator) return false;
    // The collator is this connection's own and is closed with it.
    return sqlite3_create_function_v2(sqlite, "name_order_key", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, collator,
                                      nameOrderKeyFunction, nullptr, nullptr, closeCollator)
        == SQLITE_OK;
}
}  // namespace

sqlite3* fileHandle(const QSqlDatabase& db)
{
    if (!db.driver() || db.driver()->dbmsType() != QSqlDriver::SQLite) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

void tuneConnection(QSqlDatabase& db)
{
    if (db.driver()->dbmsType() != QSqlDriver::SQLite) return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(kPageCacheKiB));
    q.exec(QStringLiteral("PRAGMA mmap_size=%1").arg(kMemoryMapBytes));
    db.driver()->setProperty(kNameOrderProperty,
                             addNameOrderFunction(db) ? QStringLiteral("name_order_key(%1)") : QString());
}

void tuneServerSession(QSqlDatabase& db)
{
    // Debian's server is built with ICU and lists its collations as "<locale>-x-icu";
    // "zh" is ordered by pinyin as ICU orders it for the program.
    QSqlQuery q(db);
    const bool found = q.exec(QStringLiteral("select 1 from pg_collation where collname = 'zh-x-icu'"
                                             " and collencoding in (-1, pg_char_to_encoding(current_setting('server_encoding')))"))
        && q.next();
    db.driver()->setProperty(kNameOrderProperty, found ? QStringLiteral("%1 collate \"zh-x-icu\"") : QString());
}

QString nameOrderKey(const QSqlDatabase& db, const QString& expr, bool textColumn)
{
    const QString pattern = db.driver() ? db.driver()->property(kNameOrderProperty).toString() : QString();
    if (pattern.isEmpty()) return {};
    if (db.driver()->dbmsType() != QSqlDriver::SQLite && !textColumn) return expr;
    return pattern.arg(expr);
}

}  // namespace database
