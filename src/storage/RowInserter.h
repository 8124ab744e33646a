#pragma once
// One insert statement prepared once and run for many rows, for writing a
// large batch (an import) inside the caller's transaction (which it needs). On a database file
// the engine's own statement is bound and stepped directly: through QSqlQuery
// every row cost several times what the engine spends writing it. On a server
// it is a prepared QSqlQuery run per row. Values are bound as sql::bindAll binds them (texts cleaned of lone
// surrogates; a null value stores NULL).
//
//   storage::RowInserter insert(db);
//   if (!insert.prepare("INSERT INTO T (A, B) VALUES (?, ?)")) return fail(insert.error());
//   for (const Row& r : rows) if (!insert.run({r.a, r.b})) return fail(insert.error());
//   if (!insert.finish()) return fail(insert.error());
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace storage {

class RowInserter {
public:
    explicit RowInserter(QSqlDatabase db);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // statement: "INSERT INTO T (…) VALUES (?, …)", one "?" per value, no RETURNING.
    bool prepare(const QString& statement);
    // Writes one row; false with error() when the engine refused it.
    bool run(const QVariantList& values);
    // Ends the batch; false with error() when the engine refused it.
    bool finish();
    QString error() const { return error_; }
    // The rows written, counted over every run().
    qint64 rowsWritten() const { return written_; }

private:
    bool bind(int index, const QVariant& value);
    bool failed();

    QSqlDatabase db_;
    QSqlQuery query_;
    qint64 written_ = 0;
    sqlite3* file_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    QString error_;
};

}  // namespace storage
