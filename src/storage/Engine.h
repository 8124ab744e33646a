#pragma once
// What differs between the database engines, in one place: column types and
// keys, where the schema version is kept, date arithmetic, the current time,
// LIKE, and how a writer takes its lock. Chosen from a connection's driver;
// every statement elsewhere is written once for both.
#include "storage/Tables.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace storage {

// Marks our SQLite files (PRAGMA application_id): "HZAD".
inline constexpr int kSqliteApplicationId = 0x485A4144;

class Engine {
public:
    enum class Kind { SQLite, PostgreSQL };

    virtual ~Engine() = default;
    virtual Kind kind() const = 0;
    // Whether a statement read only in part still costs its whole result: the
    // server makes and sends every row before the connection is free again.
    virtual bool partReadCostsWhole() const { return false; }

    // The engine of a connection (SQLite for anything that is not PostgreSQL).
    static const Engine& of(const QSqlDatabase& db);
    static const Engine& sqlite();
    static const Engine& postgres();

    // DDL.
    virtual QString createTable(const schema::Table& table) const = 0;
    QString columnDefinition(const schema::Column& column) const;
    virtual QString createIndex(const schema::Index& index) const;
    virtual QString createView(const schema::View& view) const;

    // The schema version recorded in the database: 0 when the database holds
    // no tables at all, -1 when it cannot be read or is not this program's.
    virtual int schemaVersion(QSqlDatabase& db, QString* error) const = 0;
    virtual bool setSchemaVersion(QSqlDatabase& db, int version, QString* error) const = 0;

    // SQL pieces.
    virtual QString addDays(const QString& expr, int n) const = 0;
    virtual QString now() const = 0;
    virtual QString likeOperator() const = 0;
    // A left join of the first row of table (as alias) that matches where in
    // order, for every row of the query: a lateral join on the server (its
    // planner would otherwise hash the whole table), the row found by key on
    // a file (whose planner looks it up per row either way). With index named
    // (an index beginning with the columns where compares), a file reads the
    // found row from that index, not from the table: when the index holds
    // every column the query uses, the table's pages are never read.
    virtual QString leftJoinFirstRow(const QString& table, const QString& alias, const QString& where,
                                     const QString& order, const QString& index = QString()) const = 0;

    // Transactions: opening one; taking the writers' lock named key inside it
    // (held until the transaction ends). A writer that has to wait for
    // another clerk says so (database::WaitNotice) and waits a bounded time
    // (database::lockWaitMs), then fails with the reason in *error.
    virtual bool begin(QSqlDatabase& db, QSqlError* error) const = 0;
    virtual bool lock(QSqlDatabase& db, const QString& key, QSqlError* error) const = 0;

protected:
    virtual QString typeName(schema::Type type) const = 0;
    virtual QString dateCheck(const QString& column) const = 0;
};

// Runs one statement; on failure the error (with the statement's start) goes to *error.
bool exec(QSqlDatabase& db, const QString& statement, QString* error);

}  // namespace storage
