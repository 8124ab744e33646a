/*
 * Supplies two engines, SQLite and PostgreSQL, that turn the schema description into DDL and
 * provide the dialect pieces callers splice into shared statements: date arithmetic, the current
 * time, case-insensitive LIKE, a join to the first matching row, starting a transaction, a named
 * lock, and storing the schema version. Engine::of chooses by driver name and returns a stateless
 * function-local static of each kind. The shared columnDefinition builds each column from the
 * engine's typeName and dateCheck overrides, and exec runs a single statement, returning the
 * driver error with the start of the statement.
 */
#include "storage/Engine.h"

#include "storage/ServerLink.h"
#include "storage/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace storage {

namespace {

// Each column is indented by four spaces, and the columns are joined with a comma and a newline.
QString listOfColumns(const schema::Table& table, const Engine& engine)
{
    QStringList defs;
    for (const schema::Column& c : table.columns) defs << QStringLiteral("    ") + engine.columnDefinition(c);
    return defs.join(QStringLiteral(",\n"));
}

class SqliteEngine : public Engine {
public:
    Kind kind() const override { return Kind::SQLite; }

    QString createTable(const schema::Table& table) const override
    {
        // STRICT: a value of the wrong type is refused instead of stored as text.
        return QStringLiteral("CREATE TABLE %1 (\n%2\n) STRICT").arg(table.name, listOfColumns(table, *this));
    }

    int schemaVersion(QSqlDatabase& db, QString* error) const override
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            if (error) *error = q.lastError().text();
            return -1;
        }
        const int version = q.value(0).toInt();
        // user_version 0 is ambiguous: a file with no objects yields 0, meaning create, while any
        // existing object yields -1, meaning not ours.
        if (version > 0) return version;
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) return -1;
        return q.value(0).toInt() == 0 ? 0 : -1;
    }

    bool setSchemaVersion(QSqlDatabase& db, int version, QString* error) const override
    {
        // application_id is written before user_version; both run inside the caller's transaction.
        return exec(db, QStringLiteral("PRAGMA application_id=%1").arg(kSqliteApplicationId), error)
               && exec(db, QStringLiteral("PRAGMA user_version=%1").arg(version), error);
    }

    QString addDays(const QString& expr, int n) const override
    {
        // The first arg() fills the expression and the sign and the second fills n: addDays("D",
        // -3) gives datetime(D,'-3 days') and addDays("D", 5) gives datetime(D,'+5 days').
        return QStringLiteral("datetime(%1,'%2%3 days')").arg(expr, n < 0 ? QString() : QStringLiteral("+")).arg(n);
    }
    QString now() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString likeOperator() const override { return QStringLiteral(" LIKE "); }
    QString leftJoinFirstRow(const QString& table, const QString& alias, const QString& where,
                             const QString& order, const QString& index) const override
    {
        // The subquery reuses the alias, so where and order name the same columns as the outer
        // query; the join matches the outer row's ID to the first row's ID.
        const QString firstRow = QStringLiteral("%2.ID=(SELECT %2.ID FROM %1 %2 WHERE %3 ORDER BY %4 LIMIT 1)")
                                     .arg(table, alias, where, order);
        // Looked up by key alone, the row would come from the table; the
        // planner takes the index only when told, and then by where and key.
        if (index.isEmpty()) return QStringLiteral(" LEFT JOIN %1 %2 ON %3").arg(table, alias, firstRow);
        // With an index named, where is repeated in ON so the index can serve both the filter and
        // the key.
        return QStringLiteral(" LEFT JOIN %1 %2 INDEXED BY %3 ON %4 AND %5").arg(table, alias, index, where, firstRow);
    }

    // IMMEDIATE takes the file's write lock at once: two writers queue up
    // instead of both reading and one failing when it wants to write. The
    // first try does not wait, so that a wait can be announced.
    bool begin(QSqlDatabase& db, QSqlError* error) const override
    {
        QSqlQuery q(db);
        // The current busy_timeout is saved here and restored after both attempts.
        const int usualWait = q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next() ? q.value(0).toInt() : 0;
        const auto beginWaiting = [&q](int ms) {
            return q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(ms)) && q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        };
        // The first attempt waits 0 ms. Only when it failed as busy is a WaitNotice made, and that
        // notice lasts through the second attempt, which waits lockWaitMs.
        bool begun = beginWaiting(0);
        if (!begun && database::isBusy(q.lastError())) {
            database::WaitNotice notice;
            begun = beginWaiting(database::lockWaitMs());
        }
        if (!begun && error) *error = q.lastError();
        // The saved timeout is restored whether or not the transaction began.
        q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(usualWait));
        return begun;
    }
    // BEGIN IMMEDIATE already takes the single write lock of the file, so named locks have nothing
    // to add and always succeed.
    bool lock(QSqlDatabase&, const QString&, QSqlError*) const override { return true; }

protected:
    QString typeName(schema::Type type) const override
    {
        switch (type) {
        case schema::Type::Key: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case schema::Type::Integer: return QStringLiteral("INTEGER");
        case schema::Type::Real: return QStringLiteral("REAL");
        case schema::Type::Text:
        // DateTime is stored as text; columnDefinition adds dateCheck for its layout.
        case schema::Type::DateTime: return QStringLiteral("TEXT");
        }
        return QString();
    }
    QString dateCheck(const QString& column) const override
    {
        // Only the text layout is checked: four digits, two, two, then two:two:two.
        return QStringLiteral("CHECK (%1 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] "
                              "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
            .arg(column);
    }
};

// Dates are kept as the same text as in SQLite, and texts compare byte-wise
// (collation "C"), so every statement returns the same rows in the same order
// on both engines.
class PostgresEngine : public Engine {
public:
    Kind kind() const override { return Kind::PostgreSQL; }
    bool partReadCostsWhole() const override { return true; }

    QString createTable(const schema::Table& table) const override
    {
        return QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(table.name, listOfColumns(table, *this));
    }

    int schemaVersion(QSqlDatabase& db, QString* error) const override
    {
        QSqlQuery q(db);
        // A current schema with no tables counts as empty, version 0, to be created.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"))
            || !q.next()) {
            if (error) *error = q.lastError().text();
            return -1;
        }
        if (q.value(0).toInt() == 0) return 0;
        // The unquoted name HZSchema is folded to lowercase, so it is looked up as hzschema.
        if (!q.exec(QStringLiteral("SELECT to_regclass('hzschema') IS NOT NULL")) || !q.next() || !q.value(0).toBool())
            return -1;
        if (!q.exec(QStringLiteral("SELECT Version FROM HZSchema")) || !q.next()) {
            if (error) *error = q.lastError().text();
            return -1;
        }
        return q.value(0).toInt();
    }

    bool setSchemaVersion(QSqlDatabase& db, int version, QString* error) const override
    {
        // The table is created when missing, then emptied and refilled, so it always holds a
        // single row.
        return exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS HZSchema (Version integer NOT NULL)"), error)
               && exec(db, QStringLiteral("DELETE FROM HZSchema"), error)
               && exec(db, QStringLiteral("INSERT INTO HZSchema (Version) VALUES (%1)").arg(version), error);
    }

    QString addDays(const QString& expr, int n) const override
    {
        // n is wrapped in parentheses and multiplied by a one-day interval; to_char returns the
        // same text layout SQLite's datetime gives.
        return QStringLiteral("to_char(CAST(%1 AS timestamp) + (%2) * interval '1 day', 'YYYY-MM-DD HH24:MI:SS')")
            .arg(expr)
            .arg(n);
    }
    // The session's time zone is the clerk's (set on connecting).
    QString now() const override { return QStringLiteral("to_char(LOCALTIMESTAMP(0), 'YYYY-MM-DD HH24:MI:SS')"); }
    // ILIKE ignores case, which matches SQLite's LIKE for ASCII letters.
    QString likeOperator() const override { return QStringLiteral(" ILIKE "); }
    // The server's planner reads an index alone by itself when it can.
    QString leftJoinFirstRow(const QString& table, const QString& alias, const QString& where,
                             const QString& order, const QString&) const override
    {
        // The LATERAL subquery is evaluated for each outer row, and ON true keeps the outer row
        // with NULL columns when nothing matches.
        return QStringLiteral(" LEFT JOIN LATERAL (SELECT * FROM %1 %2 WHERE %3 ORDER BY %4 LIMIT 1) %2 ON true")
            .arg(table, alias, where, order);
    }
    bool begin(QSqlDatabase& db, QSqlError* error) const override
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("BEGIN"))) return true;
        if (error) *error = q.lastError();
        return false;
    }
    // The wait for the lock (and for any row the rest of the transaction
    // locks) ends after lockWaitMs.
    bool lock(QSqlDatabase& db, const QString& key, QSqlError* error) const override
    {
        QSqlQuery q(db);
        // The key is ours, never typed; unprepared, a statement that timed out
        // leaves nothing to free in the aborted transaction.
        const auto take = [&q, &key](const QString& function) {
            // The key is quoted with sqlText and hashed to the integer the advisory lock functions
            // take.
            return q.exec(QStringLiteral("SELECT %1(hashtext(%2))").arg(function, sql::sqlText(key))) && q.next();
        };
        // SET LOCAL lasts only for the current transaction, so lock() must run after begin(). The
        // try variant answers at once, and the waiting variant runs only when it returned false.
        bool taken = q.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(database::lockWaitMs()))
                     && take(QStringLiteral("pg_try_advisory_xact_lock"));
        if (taken && !q.value(0).toBool()) {
            database::WaitNotice notice;
            taken = take(QStringLiteral("pg_advisory_xact_lock"));
        }
        if (!taken && error) *error = q.lastError();
        return taken;
    }

protected:
    QString typeName(schema::Type type) const override
    {
        switch (type) {
        case schema::Type::Key: return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        case schema::Type::Integer: return QStringLiteral("integer");
        case schema::Type::Real: return QStringLiteral("double precision");
        case schema::Type::Text:
        // Collation "C" compares bytes, so text ordering matches SQLite's default.
        case schema::Type::DateTime: return QStringLiteral("text COLLATE \"C\"");
        }
        return QString();
    }
    QString dateCheck(const QString& column) const override
    {
        // The regex is anchored at both ends, so no text may come before or after the layout.
        return QStringLiteral("CHECK (%1 ~ '^[0-9]{4}-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$')")
            .arg(column);
    }
};

}  // namespace

const Engine& Engine::sqlite()
{
    static const SqliteEngine engine;
    return engine;
}

const Engine& Engine::postgres()
{
    static const PostgresEngine engine;
    return engine;
}

const Engine& Engine::of(const QSqlDatabase& db)
{
    // Any driver other than QPSQL is treated as SQLite.
    return db.driverName() == QLatin1String("QPSQL") ? postgres() : sqlite();
}

QString Engine::columnDefinition(const schema::Column& c) const
{
    QString def = c.name + QLatin1Char(' ') + typeName(c.type);
    if (c.notNull) def += QStringLiteral(" NOT NULL");
    if (!c.defaultValue.isEmpty()) def += QStringLiteral(" DEFAULT ") + c.defaultValue;
    // The expression is wrapped in parentheses, because SQLite accepts an expression as a DEFAULT
    // only in that form.
    if (c.defaultNow) def += QStringLiteral(" DEFAULT (") + now() + QLatin1Char(')');
    if (c.type == schema::Type::DateTime) def += QLatin1Char(' ') + dateCheck(c.name);
    return def;
}

QString Engine::createIndex(const schema::Index& index) const
{
    // UNIQUE is added only for unique indexes; columns is inserted as given.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), index.name, index.table, index.columns);
}

QString Engine::createView(const schema::View& view) const
{
    return QStringLiteral("CREATE VIEW %1 AS %2").arg(view.name, view.select);
}

bool exec(QSqlDatabase& db, const QString& statement, QString* error)
{
    QSqlQuery q(db);
    if (q.exec(statement)) return true;
    // Only the first 200 characters of the statement are added to the error text.
    if (error) *error = q.lastError().text() + QStringLiteral(" in: ") + statement.left(200);
    return false;
}

}  // namespace storage
