#pragma once
// One insert statement prepared once and run for many rows, for writing a
// large batch (an import) inside the caller's transaction (which it needs). On a database file
// the engine's own statement is bound and stepped directly: through QSqlQuery
// every row cost several times what the engine spends writing it; the rows
// of a plain insert are gathered and written many to one statement, which
// spares the engine a statement's start and end per row. On a server a batch
// of rows is one COPY under a savepoint, sent a part at a time as the rows
// come, so that the server writes the rows already sent while the caller
// makes the next ones; until the batch ends the connection is taken
// (connectionFree()). The rows go in COPY's binary form while every column
// and value take it, in its text form otherwise. A batch the engine refuses is undone (on a file the
// failed statement undoes itself) and its rows written again (on a file one
// by one through the one-row statement, on a server a part at a time under
// savepoints, the refused part a row at a time), so that the refused row is
// the one reported. Values are bound as sql::bindAll binds them (texts
// cleaned of lone surrogates; a null value stores NULL).
//
//   storage::RowInserter insert(db);
//   if (!insert.prepare("INSERT INTO T (A, B) VALUES (?, ?)")) return fail(insert.error());
//   for (const Row& r : rows) if (!insert.run({r.a, r.b})) return fail(insert.error());
//   if (!insert.finish()) return fail(insert.error());
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace database {
class CopyIn;
}

namespace storage {

class Transaction;

class RowInserter {
public:
    // The rows of one batch on a server. The server waits for the next batch
    // while the last part of one is written and its savepoint released, so a
    // batch is long; a refused one is written again a part at a time. A batch
    // also ends once it has taken kServerBatchMs (a slow link), so that the
    // connection is free that often.
    static constexpr qsizetype kServerBatchRows = 5000;
    static constexpr qint64 kServerBatchMs = 250;

    explicit RowInserter(QSqlDatabase db);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // statement: "INSERT INTO T (…) VALUES (?, …)", one "?" per value, no RETURNING.
    bool prepare(const QString& statement);
    // Writes one row (on a server: when its batch is sent); false with
    // error() when the engine refused it or a row of its batch before it.
    bool run(const QVariantList& values);
    // Writes what is still gathered; false with error() when the engine refused a row.
    bool finish();
    // Whether other statements may run on the connection now: false on a
    // server while a batch is being sent (until run() ends it or finish()).
    bool connectionFree() const { return !copying_; }
    QString error() const { return error_; }
    // The rows written so far. After a refusal: the refused row's place among
    // all rows handed to run(), from 0.
    qint64 rowsWritten() const { return written_; }

private:
    // A statement of the file and what its values are bound to: a binding
    // stays from row to row, only what changed is bound again.
    struct FileStatement {
        sqlite3_stmt* statement = nullptr;
        QVariantList bound;
        QList<QByteArray> texts;  // the texts bound, in UTF-8, which the engine reads in place
    };
    bool bindRow(FileStatement& to, int first, const QVariantList& values);  // from the statement's value first (from 0)
    bool step(FileStatement& s);
    bool failed();
    bool runOne(const QVariantList& values);
    bool writeOneByOne(const QList<QVariantList>& rows);
    bool addBinaryRow(const QVariantList& values);
    bool copyRow(const QVariantList& values);
    QString copyStatement() const;
    QByteArray framed(const QByteArray& rows) const;
    bool startBatch();
    bool endBatch();
    bool writeAgain(const QByteArray& lines, const std::vector<qsizetype>& ends, size_t first, size_t last,
                    size_t rowsPerPart);
    bool copyUnderSavepoint(const QByteArray& rows);
    bool sendFileBatch();
    QList<QVariantList> batchedRows();  // the rows bound to batch_, as given; none are left batched

    QSqlDatabase db_;
    QSqlQuery query_;
    qint64 written_ = 0;
    QString copy_;                // "COPY T (…) FROM STDIN" on a server, when the insert is a plain one
    // Each column's type when the rows go in COPY's binary form, which spares
    // the server reading numbers from text and finding where each field
    // ends; empty for the text form.
    QList<quint32> binaryTypes_;
    int columns_ = 0;
    QByteArray lines_;            // the batch's rows in COPY's form, kept until it is written
    std::vector<qsizetype> rowEnds_;  // where each row of lines_ ends
    qsizetype sent_ = 0;          // the part of lines_ sent
    std::unique_ptr<Transaction> batchSavepoint_;  // while a batch is sent
    std::unique_ptr<database::CopyIn> copying_;
    QElapsedTimer batchClock_;  // since the batch began
    sqlite3* file_ = nullptr;
    FileStatement single_;
    FileStatement batch_;  // on a file, many rows in one statement when the insert is a plain one
    int batchRows_ = 0;    // the rows of batch_, 0 when there is none
    int batched_ = 0;      // the rows bound to batch_ and not yet written
    QString error_;
};

}  // namespace storage
