/*
 * Wraps a connection's transaction in a guard whose nesting depth is counted per connection name
 * in thread-local state, so a Transaction made while another is open on the same connection issues
 * a SAVEPOINT instead of BEGIN. lock, commit, rollback and fail act only while active_, and each
 * commit or rollback lowers the depth again, so guards must end innermost first. Failures become a
 * clerk-readable reason in error_ that is copied into the thread's last failure, which
 * lastFailure, withReason and noteFailure read and write.
 */
#include "storage/Transaction.h"

#include "storage/Engine.h"
#include "storage/ServerLink.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace storage {

namespace {
// Open transactions per connection of this thread (a connection belongs to
// the thread that made it).
thread_local QHash<QString, int> tDepth;
// Cleared only when an outermost transaction begins, so a reason outlives the guard that recorded
// it.
thread_local QString tLastFailure;
}  // namespace

bool inTransaction(const QString& connectionName) { return tDepth.value(connectionName) > 0; }

QString lastFailure() { return tLastFailure; }

QString withReason(const QString& heading)
{
    return tLastFailure.isEmpty() ? heading : heading + QLatin1Char('\n') + tLastFailure;
}

void noteFailure(const QString& reason) { tLastFailure = reason; }

Transaction::Transaction(QSqlDatabase db) : db_(std::move(db))
{
    // The depth is 0 for a connection first seen here; the second guard on it names its savepoint
    // hz_sp1, the third hz_sp2.
    int& depth = tDepth[db_.connectionName()];
    if (depth > 0) {
        savepoint_ = QStringLiteral("hz_sp%1").arg(depth);
        active_ = run(QStringLiteral("SAVEPOINT ") + savepoint_);
    } else {
        tLastFailure.clear();
        active_ = begin();
    }
    // Only a started transaction counts, so a failed begin leaves the depth unchanged.
    if (active_) ++depth;
    else tLastFailure = error_;
}

bool Transaction::begin()
{
    QSqlError failure;
    if (Engine::of(db_).begin(db_, &failure)) return true;
    // Nothing was written yet: a BEGIN that found the server gone is tried
    // once more on the reopened shared connection.
    if (db_.connectionName() == TDM::kConnectionName && DM().reopenIfLost() && Engine::of(db_).begin(db_, &failure))
        return true;
    error_ = database::reasonFor(db_, failure);
    return false;
}

Transaction::~Transaction()
{
    if (active_) rollback();
}

bool Transaction::run(const QString& statement)
{
    QSqlQuery q(db_);
    if (q.exec(statement)) return true;
    error_ = database::reasonFor(db_, q.lastError());
    if (error_.isEmpty()) error_ = db_.lastError().text();
    return false;
}

bool Transaction::lock(const QString& key)
{
    if (!active_) return false;
    QSqlError failure;
    if (Engine::of(db_).lock(db_, key, &failure)) return true;
    error_ = database::reasonFor(db_, failure);
    return false;
}

bool Transaction::commit()
{
    if (!active_) return false;
    if (run(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + savepoint_)) {
        active_ = false;
        --tDepth[db_.connectionName()];
        return true;
    }
    // rollback replaces error_ with its own reason, so the commit's reason is saved here and
    // restored afterwards.
    const QString reason = error_;
    rollback();
    error_ = reason;
    return false;
}

void Transaction::rollback()
{
    if (!active_) return;
    // A statement that failed on a broken connection left no reason here.
    const QString reason = error_.isEmpty() && database::connectionLost(db_) ? database::reasonFor(db_, QSqlError())
                                                                              : error_;
    if (savepoint_.isEmpty()) run(QStringLiteral("ROLLBACK"));
    else run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_) && run(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    error_ = reason;
    active_ = false;
    --tDepth[db_.connectionName()];
    if (!error_.isEmpty()) tLastFailure = error_;
}

bool Transaction::fail(const QString& reason)
{
    if (!reason.isEmpty()) error_ = reason;
    else if (error_.isEmpty()) error_ = DM().lastError();
    rollback();
    return false;
}

bool checkThenWrite(const QString& key, const std::function<bool()>& body, QString* error, QSqlDatabase db)
{
    Transaction t(std::move(db));
    // Short-circuits: a failed lock never runs body, and commit runs only when body returned true.
    const bool done = t.active() && t.lock(key) && body() && t.commit();
    if (!done) t.rollback();
    if (error) *error = t.error();
    return done;
}

}  // namespace storage
