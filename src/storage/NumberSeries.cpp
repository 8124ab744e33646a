/*
 * Reads stored bill numbers by prefix and derives the next one: contract numbers from a parsed
 * template, daily numbers from a letter and a day. Both build a prefix, fetch every stored value
 * that carries it through valuesWithPrefix, and let nextCounter append the next counter.
 * drawDailyNumber wraps drawing and storing in storage::checkThenWrite under a lock named by the
 * table. The day comes from the database's clock through databaseNow.
 */
#include "storage/NumberSeries.h"

#include "storage/DM.h"
#include "storage/Engine.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QSqlQuery>

namespace numbering {

std::optional<QStringList> valuesWithPrefix(const QString& table, const QString& column, const QString& prefix,
                                            QSqlDatabase db)
{
    QStringList out;
    QSqlQuery q(db);
    // A range instead of LIKE: the prefix may hold % or _, and the range uses the index.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? AND %1 < ?").arg(column, table));
    // The upper bound is the prefix followed by the highest code point, so prefix "R2" ranges from
    // "R2" to just below "R2" plus U+10FFFF.
    sql::bindAll(q, {prefix, prefix + QString::fromUcs4(U"\U0010FFFF", 1)});
    if (!q.exec()) return std::nullopt;
    while (q.next()) {
        const QString value = q.value(0).toString();
        // The startsWith filter drops any value that the database's ordering lets into the range
        // without the exact prefix.
        if (value.startsWith(prefix)) out << value;
    }
    return out;
}

QString GetBillID(const QString& tmpl, const QDateTime& now)
{
    const BillTemplate bill = parseBillTemplate(tmpl, now.date());
    if (!bill.valid) return QString();
    const auto existing = valuesWithPrefix(QStringLiteral("TContract"), QStringLiteral("BillID"), bill.prefix);
    if (!existing) return QString();
    return bill.prefix + nextCounter(bill.prefix, bill.width, bill.suffix, *existing) + bill.suffix;
}

QString nextDailyNumber(const QString& letter, const QString& table, const QDate& day, QSqlDatabase db)
{
    if (!day.isValid()) return QString();
    // Letter "R" gives "R" plus eight digits of the day; only that day's prefix is searched, so
    // the series restarts each day.
    const QString prefix = letter + day.toString(QStringLiteral("yyyyMMdd"));
    const auto existing = valuesWithPrefix(table, QStringLiteral("BillID"), prefix, db);
    if (!existing) return QString();
    return prefix + nextCounter(prefix, 4, QString(), *existing);
}

QString nextDailyNumber(const QString& letter, const QString& table, QSqlDatabase db)
{
    const QDateTime now = databaseNow(db);
    return now.isValid() ? nextDailyNumber(letter, table, now.date(), db) : QString();
}

QDateTime databaseNow(QSqlDatabase db)
{
    QSqlQuery q(db);
    // The day is read from the database's clock, so clerks on one server count by the same day; a
    // failed query, a NULL or an unset date gives an invalid value.
    if (!q.exec(QStringLiteral("SELECT ") + storage::Engine::of(db).now()) || !q.next() || q.isNull(0)) return QDateTime();
    const QDateTime now = sql::readDateTime(q.value(0));
    return sql::isUnsetDate(now) ? QDateTime() : now;
}

bool drawDailyNumber(const QString& letter, const QString& table, const std::function<bool(const QString&)>& write,
                     QString* error, QSqlDatabase db)
{
    return storage::checkThenWrite(
        table,
        [&] {
            const QString number = nextDailyNumber(letter, table, db);
            return !number.isEmpty() && write(number);
        },
        error, db);
}

}  // namespace numbering
