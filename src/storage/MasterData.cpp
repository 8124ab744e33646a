/*
 * Master-data helpers for the windows that edit staff, clients, providers and classes. They cover
 * plain writes and inserts that bind null texts as empty texts, one-row reads, and reference
 * counts. Deletes and saves coordinate through a per-row writers' lock keyed "table/key". holdRows
 * locks the rows in sorted order and then checks that each still exists, and it must run inside an
 * already open transaction. madeAnew trims a save's list of rows to the references the save newly
 * makes, and deleteUnlessUsed runs the usage check and the delete under the same lock through
 * storage::checkThenWrite.
 */
#include "storage/MasterData.h"

#include "storage/DM.h"
#include "storage/Engine.h"
#include "storage/ServerLink.h"
#include "storage/Transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace masterdata {

namespace {
// The list is taken by value, so the caller's binds stay as they are; only a null QString becomes
// "", and other null values are still bound as NULL.
QVariantList withoutNullTexts(QVariantList binds)
{
    for (QVariant& v : binds)
        if (v.typeId() == QMetaType::QString && v.toString().isNull()) v = QStringLiteral("");
    return binds;
}

// The lock key, and also the key for sorting and removing duplicates: TBuy with ID 12 gives
// "TBuy/12". madeAnew builds keys of the same shape from query columns.
QString lockKey(const Row& row) { return row.table + QLatin1Char('/') + row.key.toString(); }

bool unset(const Row& row)
{
    // An integer key below 1 means no row was chosen, and so does a key that does not convert,
    // since it gives 0; an empty code means the same.
    return row.key.typeId() == QMetaType::QString ? row.key.toString().isEmpty() : row.key.toInt() < 1;
}

// What the user is told is gone.
QString nameOf(const QString& table)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("TBuy"), QStringLiteral("客户")},
        {QStringLiteral("TEmployee"), QStringLiteral("业务员")},
        {QStringLiteral("TDepart"), QStringLiteral("部门")},
        {QStringLiteral("TGGP"), QStringLiteral("广告位")},
        {QStringLiteral("TGGPClass"), QStringLiteral("广告位分类")},
        {QStringLiteral("TProvider"), QStringLiteral("供应商")},
        {QStringLiteral("TProviderClass"), QStringLiteral("供应商分类")},
    };
    // A table not listed here is shown to the user by its table name.
    return names.value(table, table);
}
}  // namespace

bool write(const QString& sql, const QVariantList& binds)
{
    return DM().execute(sql, withoutNullTexts(binds));
}

InUse countReferences(const QList<CountQuery>& counts, QSqlDatabase db)
{
    for (const CountQuery& count : counts) {
        QSqlQuery q(db);
        // Each query must return a row whose first column is the count; a failed run or an empty
        // result stops at once with Failed, and an empty list gives Free.
        if (!TDM::run(q, count.first, count.second) || !q.next()) return InUse::Failed;
        if (q.value(0).toInt() > 0) return InUse::Used;
    }
    return InUse::Free;
}

LoadResult loadRow(const QString& sql, const QVariantList& binds, QSqlRecord& row)
{
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::read(q, sql, binds)) return LoadResult::Failed;
    if (!q.next()) return LoadResult::NotFound;
    row = q.record();
    return LoadResult::Found;
}

std::optional<int> insert(const QString& sql, const QVariantList& binds)
{
    // RETURNING gives the key on every engine (a driver's "last insert id" does not).
    const QString returning = sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive)
                                  ? sql
                                  : sql + QStringLiteral(" RETURNING ID");
    QSqlQuery q(DM().ADOLocal());
    // On a failed run the driver's text becomes DM's last error; a statement that runs but yields
    // no row gives nullopt without setting it.
    if (!TDM::run(q, returning, withoutNullTexts(binds))) {
        DM().setLastError(q.lastError().text());
        return std::nullopt;
    }
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt();
}

bool holdRows(QList<Row> rows, QString* gone, QSqlDatabase db)
{
    if (gone) gone->clear();
    rows.removeIf(unset);
    // Sorting by lock key and removing duplicates makes every caller take the same locks in the
    // same order, each only once. For example, TBuy/3, TBuy/3, TDepart/1 locks TBuy/3 and then
    // TDepart/1.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return lockKey(a) < lockKey(b); });
    rows.erase(std::unique(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return lockKey(a) == lockKey(b); }),
               rows.end());
    const storage::Engine& engine = storage::Engine::of(db);
    // All locks are taken before any existence check, so a delete that holds one of these locks
    // has finished before the check runs.
    for (const Row& row : rows) {
        QSqlError failure;
        // The first lock that fails ends the call with *gone left empty; locks already taken stay
        // held until the caller's transaction ends.
        if (!engine.lock(db, lockKey(row), &failure)) {
            storage::noteFailure(database::reasonFor(db, failure));
            return false;
        }
    }
    for (const Row& row : rows) {
        QSqlQuery q(db);
        if (!TDM::run(q, QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(row.table, row.keyColumn), {row.key}))
            return false;
        if (!q.next()) {
            // Callers that show only "存储数据发生错误！" still name the cause.
            const QString message = QStringLiteral("所选的%1已被删除，请重新选择！").arg(nameOf(row.table));
            if (gone) *gone = message;
            storage::noteFailure(message);
            return false;
        }
    }
    return true;
}

QList<Row> madeAnew(QList<Row> rows, const QString& stored, const QVariantList& binds, const QStringList& tables,
                    QSqlDatabase db)
{
    QSet<QString> kept;
    QSqlQuery q(db);
    // A failed or empty query keeps nothing, so every row is returned and held, as for a new row.
    if (TDM::run(q, stored, binds))
        while (q.next())
            for (int i = 0; i < tables.size(); ++i) kept << tables[i] + QLatin1Char('/') + q.value(i).toString();
    rows.removeIf([&](const Row& row) { return kept.contains(lockKey(row)); });
    return rows;
}

DeleteResult deleteUnlessUsed(const Row& row, const std::function<InUse()>& usage,
                              const std::function<bool()>& remove, QSqlDatabase db)
{
    // use starts as Failed, so a transaction or lock that fails before usage() runs reports Failed
    // rather than InUse.
    InUse use = InUse::Failed;
    const bool deleted = storage::checkThenWrite(
        lockKey(row),
        [&] {
            use = usage();
            // remove() runs only when usage() answered Free; if remove() then fails, use is still
            // Free, which maps to Failed below.
            return use == InUse::Free && remove();
        },
        nullptr, db);
    if (deleted) return DeleteResult::Deleted;
    // InUse is reported only when the check itself answered Used; a failed check, a failing remove
    // or a failure inside checkThenWrite gives Failed.
    return use == InUse::Used ? DeleteResult::InUse : DeleteResult::Failed;
}

DeleteResult deleteUnlessUsed(const Row& row, const QList<CountQuery>& references, const QList<CountQuery>& deletes,
                              QSqlDatabase db)
{
    return deleteUnlessUsed(
        row, [&] { return countReferences(references, db); },
        [&] {
            QSqlQuery q(db);
            // One query object serves every delete statement; all_of stops at the first statement
            // that fails, and an empty list counts as removed.
            return std::all_of(deletes.begin(), deletes.end(),
                               [&](const CountQuery& d) { return TDM::run(q, d.first, d.second); });
        },
        db);
}

}  // namespace masterdata
