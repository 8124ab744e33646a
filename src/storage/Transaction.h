#pragma once
// A transaction on a connection, as a guard: rolled back unless committed.
// Inside another transaction on the same connection it becomes a savepoint,
// so a save that calls another save nests; the inner one failing undoes only
// its own part, and the outer one decides.
#include "storage/DM.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace storage {

class Transaction {
public:
    explicit Transaction(QSqlDatabase db = DM().ADOLocal());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction could not begin; error() says why.
    bool active() const { return active_; }
    // Takes the writers' lock named key, held until the outermost transaction
    // ends: two clerks holding the same key write one after the other, and the
    // second sees what the first committed.
    bool lock(const QString& key);
    // Commits (or releases the savepoint). False, rolled back and error() set
    // when that fails.
    bool commit();
    void rollback();
    // Remembers why the work failed (the connection's last error when empty).
    bool fail(const QString& reason = QString());
    const QString& error() const { return error_; }

private:
    bool begin();
    bool run(const QString& statement);

    QSqlDatabase db_;
    QString savepoint_;  // empty for the outermost transaction
    bool active_ = false;
    QString error_;
};

// Whether a transaction is open on the named connection in this thread.
bool inTransaction(const QString& connectionName);
// Why the last transaction of this thread could not begin, lock or commit, or
// was rolled back on a broken connection, in words a clerk can act on (the
// server cannot be reached, another clerk holds the lock); empty when no such
// reason is known. withReason puts it below a heading.
QString lastFailure();
QString withReason(const QString& heading);
// Remembers why the work of the open transaction was refused when no
// statement failed (a row it refers to is gone), so that withReason names it.
void noteFailure(const QString& reason);

// The "check, then write" of every booking and number draw: runs body in a
// transaction holding the writers' lock named key and commits when body
// returns true. False when body refused or anything failed; *error then holds
// the database's reason (empty when body refused on its own).
bool checkThenWrite(const QString& key, const std::function<bool()>& body, QString* error = nullptr,
                    QSqlDatabase db = DM().ADOLocal());

}  // namespace storage
