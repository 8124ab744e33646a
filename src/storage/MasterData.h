#pragma once
// What the master-data windows (staff, clients, providers) share: the shape of
// a chooser's answer, the outcome of loading one row and of an in-use check,
// writes whose empty texts are stored as empty texts, and the row keys that
// keep a delete and a writer referring to the row apart.
#include "storage/DM.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>

// A chosen row: an employee, department, client or provider.
struct IdName {
    int id = -1;
    QString name;
};

// A chosen class: its code and name.
struct CodeName {
    QString code;
    QString name;
};

// Reading one row by its key.
enum class LoadResult { Found, NotFound, Failed };

// Whether a row is referred to elsewhere: Failed means the check itself could
// not run, so the caller must not delete.
enum class InUse { Free, Used, Failed };

// Deleting a master row whose use is checked in the same transaction: InUse
// when something refers to it, Failed when the database failed.
enum class DeleteResult { Deleted, InUse, Failed };

namespace masterdata {

// Runs the count queries in order; the first count above 0 gives Used, a
// failing query gives Failed.
using CountQuery = std::pair<QString, QVariantList>;
InUse countReferences(const QList<CountQuery>& counts, QSqlDatabase db = DM().ADOLocal());

// One master row (client, salesman, department, provider, position, class),
// found by its key column ("ID", or "TypeCode" of a class).
struct Row {
    QString table;
    QString keyColumn;
    QVariant key;
};
inline Row idRow(const QString& table, int id) { return {table, QStringLiteral("ID"), id}; }
inline Row classRow(const QString& table, const QString& code) { return {table, QStringLiteral("TypeCode"), code}; }

// A delete of a master row and every writer that makes a row refer to one hold
// the row's writers' lock, so neither slips between the other's check and write.
// Within the open transaction: takes the rows' locks (always in one order, so
// two writers never wait for each other crosswise) and checks that each row is
// still there. Unset keys (an ID below 1, an empty code) are left out. False
// when a row is gone (*gone then names it, for the user) or the database failed
// (*gone empty).
bool holdRows(QList<Row> rows, QString* gone, QSqlDatabase db = DM().ADOLocal());
// The rows of `rows` that the stored row does not refer to yet: what a save
// holds. A reference kept as it is cannot race a delete (the delete counts the
// stored row), and a row that already refers to a row gone before (data of
// older versions) can still be saved. stored: a query of the stored row's
// references, column i giving keys of tables[i] (no rows for a new row).
QList<Row> madeAnew(QList<Row> rows, const QString& stored, const QVariantList& binds, const QStringList& tables,
                    QSqlDatabase db = DM().ADOLocal());
// In one transaction holding the row's lock: usage() and, when nothing refers
// to the row, remove().
DeleteResult deleteUnlessUsed(const Row& row, const std::function<InUse()>& usage,
                              const std::function<bool()>& remove, QSqlDatabase db = DM().ADOLocal());
// The same with the counts of countReferences and the statements that delete
// the row and what hangs on it.
DeleteResult deleteUnlessUsed(const Row& row, const QList<CountQuery>& references, const QList<CountQuery>& deletes,
                              QSqlDatabase db = DM().ADOLocal());

// Runs a statement that writes typed values. Empty texts are stored as empty
// texts, never as NULL: a NULL would make "a || b" and "col<>'x'" NULL in
// every query that reads the row later.
bool write(const QString& sql, const QVariantList& binds);
// Reads the first row of a query with bound values.
LoadResult loadRow(const QString& sql, const QVariantList& binds, QSqlRecord& row);
// Runs an insert the way write() does; the key the database gave the new row.
std::optional<int> insert(const QString& sql, const QVariantList& binds);

}  // namespace masterdata
