#pragma once
// One insert statement prepared once and run for many rows, for writing a
// large batch (an import) inside the caller's transaction (which it needs). On a database file
// the engine's own statement is bound and stepped directly: through QSqlQuery
// every row cost several times what the engine spends writing it. On a server
// the rows go kServerRows to a statement (one round trip and one execution for
// them all), so a row may reach the server only at a later run() or at
// finish(). Values are bound as sql::bindAll binds them (texts cleaned of lone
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

    // Rows sent to a server in one statement.
    static constexpr int kServerRows = 100;

    // statement: "INSERT INTO T (…) VALUES (?, …)", one "?" per value, no RETURNING.
    bool prepare(const QString& statement);
    // Writes one row (on a server, perhaps with the rows before it); false
    // with error() when the engine refused it.
    bool run(const QVariantList& values);
    // Writes the rows not yet sent; false with error() when refused.
    bool finish();
    QString error() const { return error_; }
    // When run() or finish() failed: the rows written before, counted from 0
    // over every run(); the rows after them up to the failing one were refused with it.
    qint64 rowsWritten() const { return written_; }

private:
    bool bind(int index, const QVariant& value);
    bool failed();
    bool sendPending();
    bool prepareRows(int rows);
    bool sendRowByRow();

    QSqlDatabase db_;
    QSqlQuery query_;
    QString head_, tuple_;      // a server's statement: "INSERT … VALUES " and "(?, …)"
    QVariantList pending_;      // a server's rows not yet sent
    int pendingRows_ = 0;
    int preparedRows_ = 0;      // rows of the server statement prepared now
    qint64 written_ = 0;
    sqlite3* file_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    QString error_;
};

}  // namespace storage
