#pragma once
// The link to a database server and its troubles, in words a clerk can act
// on: whether a connection was lost, why one could not be made, why a
// statement failed (the server gone, another clerk holding the lock). What
// only the PostgreSQL client library can tell is asked of it here alone.
#include "core/ServerSettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

struct pg_conn;

namespace database {

// Shown while a writer waits for another clerk, and when it gave up.
inline const QString kBusyNotice = QStringLiteral("其他用户正在使用数据库…");
inline const QString kBusyMessage = QStringLiteral("其他用户正在使用数据库，请稍后再试。");

// "host:port" of a server connection (the local socket's folder as host).
QString serverAddress(const QSqlDatabase& db);
// Names the server database in a log or message: "PostgreSQL host:port/database".
QString serverName(const ServerSettings& settings);

// Whether db is a server connection that was lost: the server went away,
// restarted or ended it. Looks at what already arrived without waiting, and
// only while no statement runs. Always false for files.
bool connectionLost(const QSqlDatabase& db);

// Why opening the server connection db failed: the server cannot be reached
// (with host and port), it asked for a password that was not given, refused
// the password, has no such database, or refused for a reason of its own.
QString whyNoConnection(const QSqlDatabase& db);
QString unreachable(const QSqlDatabase& db);

// The reason a statement on db failed: the server cannot be reached, the
// connection broke (nothing of the work was kept), another clerk holds the
// lock, a right is missing; the database's own words otherwise (its first
// line: never the statement).
QString reasonFor(const QSqlDatabase& db, const QSqlError& error);

// Sends lines in COPY's text form (one row a line, fields separated by tabs)
// to statement, "COPY T (…) FROM STDIN", on db's own connection and inside
// whatever transaction it has open. False with the server's reason.
bool copyIn(const QSqlDatabase& db, const QString& statement, const QByteArray& lines, QString* error);

// The same sent a part at a time: the server reads and writes each part as
// it arrives, while the sender makes the next. Until end() (or the object's
// end) the connection is taken: no other statement may run on it. Left
// unended, the copy is abandoned (the server undoes its rows and the
// transaction is then failed, as a refused copy leaves it).
//
//   database::CopyIn copy(db, "COPY T (a, b) FROM STDIN");
//   while (copy.active() && more()) copy.send(nextLines());
//   if (!copy.end()) return fail(copy.error());
class CopyIn {
public:
    CopyIn(const QSqlDatabase& db, const QString& statement);
    ~CopyIn();
    CopyIn(const CopyIn&) = delete;
    CopyIn& operator=(const CopyIn&) = delete;

    // Whether the copy is under way: started, not ended, nothing failed.
    bool active() const { return conn_ && error_.isEmpty(); }
    // False with error() when the lines could not go out.
    bool send(const char* lines, qsizetype size);
    // Ends the copy and waits for the server: false with error() when it
    // refused a line or had failed before.
    bool end();
    QString error() const { return error_; }

private:
    void endWith(const char* refusal);
    pg_conn* conn_ = nullptr;
    QString error_;
};

// Whether the statement failed because another clerk held what it waited for.
bool isBusy(const QSqlError& error);
bool isMissingRight(const QSqlError& error);

// Sets up a new server connection: the clerk's time zone (so that the
// server's "now" is the clerk's clock) and the bounded wait for locks. False
// with the reason when the server takes neither the zone's name nor its offset.
bool startSession(QSqlDatabase& db, QString* error);

// Says, through the hook the program installs, that a statement waits for
// another clerk (kBusyNotice), for as long as the object lives.
class WaitNotice {
public:
    WaitNotice();
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;
};
// The hook: called with the notice when a wait begins and with an empty text when it ends.
void setWaitHook(std::function<void(const QString& notice)> hook);

// How long a statement waits for another clerk's lock before it gives up
// (both engines); tests shorten it.
int lockWaitMs();
void setLockWaitMs(int ms);

}  // namespace database
