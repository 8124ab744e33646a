#pragma once
// One insert statement prepared once and run for many rows, for writing a
// large batch (an import) inside the caller's transaction (which it needs). On a database file
// the engine's own statement is bound and stepped directly: through QSqlQuery
// every row cost several times what the engine spends writing it; the rows
// of a plain insert are gathered and written many to one statement, which
// spares the engine a statement's start and end per row. On a server rows are
// gathered and sent a batch at a time with COPY, each batch under a
// savepoint. A batch the engine refuses is undone (on a file the failed
// statement undoes itself) and its rows written one by one (on a file through
// the one-row statement, on a server each as a COPY under a savepoint of its
// own), so that the refused row is the one reported. Values are bound as
// sql::bindAll binds them (texts cleaned of lone surrogates; a null value
// stores NULL).
//
//   storage::RowInserter insert(db);
//   if (!insert.prepare("INSERT INTO T (A, B) VALUES (?, ?)")) return fail(insert.error());
//   for (const Row& r : rows) if (!insert.run({r.a, r.b})) return fail(insert.error());
//   if (!insert.finish()) return fail(insert.error());
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>
#include <vector>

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
    // Writes one row (on a server: when its batch is sent); false with
    // error() when the engine refused it or a row of its batch before it.
    bool run(const QVariantList& values);
    // Writes what is still gathered; false with error() when the engine refused a row.
    bool finish();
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
    bool sendBatch();
    bool copyUnderSavepoint(const QByteArray& lines);
    bool sendFileBatch();
    QList<QVariantList> batchedRows();  // the rows bound to batch_, as given; none are left batched

    QSqlDatabase db_;
    QSqlQuery query_;
    qint64 written_ = 0;
    QString copy_;                // "COPY T (…) FROM STDIN" on a server, when the insert is a plain one
    int columns_ = 0;
    QByteArray lines_;            // the gathered rows in COPY's text form
    struct WrittenValue;  // a column's value as last written to the COPY text
    // Each column's last value and its COPY text with the separator after it:
    // most columns repeat the row before, whose text is then taken as it is.
    std::vector<WrittenValue> copyValues_;
    QList<QByteArray> copyTexts_;
    qint64 copied_ = 0;           // the rows in lines_
    sqlite3* file_ = nullptr;
    FileStatement single_;
    FileStatement batch_;  // on a file, many rows in one statement when the insert is a plain one
    int batchRows_ = 0;    // the rows of batch_, 0 when there is none
    int batched_ = 0;      // the rows bound to batch_ and not yet written
    QString error_;
};

}  // namespace storage
