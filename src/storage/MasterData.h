#pragma once
// What the master-data windows (staff, clients, providers) share: the shape of
// a chooser's answer, the outcome of loading one row and of an in-use check,
// and writes whose empty texts are stored as empty texts.
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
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

namespace masterdata {

// Runs the count queries in order; the first count above 0 gives Used, a
// failing query gives Failed.
using CountQuery = std::pair<QString, QVariantList>;
InUse countReferences(const QList<CountQuery>& counts);

// Runs a statement that writes typed values. Empty texts are stored as empty
// texts, never as NULL: a NULL would make "a || b" and "col<>'x'" NULL in
// every query that reads the row later.
bool write(const QString& sql, const QVariantList& binds);
// Reads the first row of a query with bound values.
LoadResult loadRow(const QString& sql, const QVariantList& binds, QSqlRecord& row);
// Runs an insert the way write() does; the key the database gave the new row.
std::optional<int> insert(const QString& sql, const QVariantList& binds);

}  // namespace masterdata
