#include "storage/Transaction.h"

#include "storage/Engine.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace storage {

namespace {
// Open transactions per connection of this thread (a connection belongs to
// the thread that made it).
thread_local QHash<QString, int> tDepth;
}  // namespace

Transaction::Transaction(QSqlDatabase db) : db_(std::move(db))
{
    int& depth = tDepth[db_.connectionName()];
    if (depth > 0) savepoint_ = QStringLiteral("hz_sp%1").arg(depth);
    active_ = run(savepoint_.isEmpty() ? Engine::of(db_).beginStatement() : QStringLiteral("SAVEPOINT ") + savepoint_);
    if (active_) ++depth;
}

Transaction::~Transaction()
{
    if (active_) rollback();
}

bool Transaction::run(const QString& statement)
{
    QSqlQuery q(db_);
    if (q.exec(statement)) return true;
    error_ = q.lastError().text();
    if (error_.isEmpty()) error_ = db_.lastError().text();
    return false;
}

bool Transaction::lock(const QString& key)
{
    return active_ && Engine::of(db_).lock(db_, key, &error_);
}

bool Transaction::commit()
{
    if (!active_) return false;
    if (run(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + savepoint_)) {
        active_ = false;
        --tDepth[db_.connectionName()];
        return true;
    }
    const QString reason = error_;
    rollback();
    error_ = reason;
    return false;
}

void Transaction::rollback()
{
    if (!active_) return;
    const QString reason = error_;
    if (savepoint_.isEmpty()) run(QStringLiteral("ROLLBACK"));
    else run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_) && run(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    error_ = reason;
    active_ = false;
    --tDepth[db_.connectionName()];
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
    const bool done = t.active() && t.lock(key) && body() && t.commit();
    if (!done) t.rollback();
    if (error) *error = t.error();
    return done;
}

}  // namespace storage
