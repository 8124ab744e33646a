#include "storage/ServerLink.h"
#include "storage/ConnectionTuning.h"

#include "storage/Sql.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimeZone>
#include <algorithm>
#include <climits>
#include <libpq-fe.h>
#include <utility>
#include <vector>

namespace database {

namespace {

int gLockWaitMs = 15000;

std::function<void(const QString&)>& waitHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

bool onServer(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QPSQL"); }

PGconn* handleOf(const QSqlDatabase& db)
{
    // Not isOpen(): the driver calls a connection the server ended closed.
    if (!onServer(db) || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    // The driver names the type by its struct: "pg_conn*".
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

QString hostOf(const QSqlDatabase& db)
{
    return db.hostName().isEmpty() ? QStringLiteral("localhost") : db.hostName();
}

int portOf(const QSqlDatabase& db) { return db.port() < 0 ? 5432 : db.port(); }

QString address(const QString& host, int port)
{
    return QStringLiteral("%1:%2").arg(host.isEmpty() ? QStringLiteral("localhost") : host).arg(port);
}

// The first line of what the server said: the reason, not the statement.
QString firstLine(const QString& text)
{
    QString line = text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const QLatin1String prefix : {QLatin1String("FATAL:"), QLatin1String("ERROR:")})
        if (line.startsWith(prefix)) line = line.mid(prefix.size()).trimmed();
    return line;
}

// libpq's own connection, with the parameters of db (and its own database name).
class Probe {
public:
    Probe(const QSqlDatabase& db, const QString& database)
        : host_(db.hostName().toLocal8Bit()), port_(QByteArray::number(portOf(db))), dbname_(database.toUtf8()),
          user_(db.userName().toUtf8())
    {
        add("host", host_);
        add("port", port_);
        add("dbname", dbname_);
        add("user", user_);
        add("connect_timeout", timeout_);
        keys_.push_back(nullptr);
        values_.push_back(nullptr);
    }
    PGPing ping() const { return PQpingParams(keys_.data(), values_.data(), 0); }
    PGconn* connect() const { return PQconnectdbParams(keys_.data(), values_.data(), 0); }

private:
    void add(const char* key, const QByteArray& value)
    {
        if (value.isEmpty()) return;
        keys_.push_back(key);
        values_.push_back(value.constData());
    }
    QByteArray host_, port_, dbname_, user_, timeout_ = QByteArrayLiteral("10");
    std::vector<const char*> keys_, values_;
};

// Whether the server answers the user but holds no database of that name.
bool databaseMissing(const QSqlDatabase& db)
{
    PGconn* conn = Probe(db, QStringLiteral("postgres")).connect();
    bool missing = false;
    if (PQstatus(conn) == CONNECTION_OK) {
        const QByteArray name = db.databaseName().toUtf8();
        const char* values[] = {name.constData()};
        PGresult* r = PQexecParams(conn, "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr, values, nullptr,
                                   nullptr, 0);
        missing = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 0;
        PQclear(r);
    }
    PQfinish(conn);
    return missing;
}

int serverOffset(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT CAST(extract(timezone FROM now()) AS integer)")) || !q.next()) return INT_MIN;
    return q.value(0).toInt();
}

QString offsetText(int seconds)
{
    const int minutes = qAbs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The clerk's zone by its name when the server knows the name and gives it
// the clerk's offset now; otherwise the clerk's offset itself (the name may
// be a file path, or one the server's zone list lacks).
bool setClerkTimeZone(QSqlDatabase& db, QString* error)
{
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    const QString name = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    QSqlQuery q(db);
    if (!name.isEmpty() && q.exec(QStringLiteral("SET TIME ZONE ") + sql::sqlText(name)) && serverOffset(db) == offset)
        return true;
    if (q.exec(QStringLiteral("SET TIME ZONE INTERVAL '%1' HOUR TO MINUTE").arg(offsetText(offset)))
        && serverOffset(db) == offset)
        return true;
    if (error)
        *error = QStringLiteral("数据库服务器不接受本机的时区（%1，UTC%2），服务器上的时间会与本机不同。%3")
                     .arg(name, offsetText(offset), firstLine(q.lastError().databaseText()));
    return false;
}

}  // namespace

QString serverAddress(const QSqlDatabase& db) { return address(db.hostName(), portOf(db)); }

QString serverName(const ServerSettings& settings)
{
    return QStringLiteral("PostgreSQL %1/%2").arg(address(settings.host, settings.port), settings.database);
}

bool connectionLost(const QSqlDatabase& db)
{
    PGconn* conn = handleOf(db);
    if (!conn) return false;
    if (PQstatus(conn) == CONNECTION_BAD) return true;
    // A server that ended the connection has said so and closed it; reading
    // that changes nothing while no statement is under way.
    if (PQtransactionStatus(conn) != PQTRANS_IDLE) return false;
    PQconsumeInput(conn);
    return PQstatus(conn) == CONNECTION_BAD;
}

QString unreachable(const QSqlDatabase& db)
{
    return QStringLiteral("无法连接数据库服务器 %1（主机 %2，端口 %3）。请确认服务器已经开启、网络畅通，"
                          "以及 DBServer.ini 中的主机和端口正确。")
        .arg(serverAddress(db), hostOf(db))
        .arg(portOf(db));
}

QString whyNoConnection(const QSqlDatabase& db)
{
    const Probe probe(db, db.databaseName());
    switch (probe.ping()) {
    case PQPING_NO_RESPONSE: return unreachable(db);
    case PQPING_REJECT:
        return QStringLiteral("数据库服务器 %1 正在启动或关闭，暂时不接受连接。请稍后再试。").arg(serverAddress(db));
    case PQPING_OK:
    case PQPING_NO_ATTEMPT: break;
    }
    PGconn* conn = probe.connect();
    QString why;
    if (PQstatus(conn) == CONNECTION_OK)
        why = QStringLiteral("无法连接数据库服务器 %1：%2").arg(serverAddress(db), firstLine(db.lastError().text()));
    else if (PQconnectionNeedsPassword(conn))
        why = QStringLiteral("数据库服务器 %1 要求用户 %2 的密码，但没有找到密码。请在 ~/.pgpass 或环境变量 "
                             "PGPASSWORD 中给出密码。")
                  .arg(serverAddress(db), db.userName());
    else if (PQconnectionUsedPassword(conn))
        why = QStringLiteral("数据库服务器 %1 拒绝了用户 %2 的密码（或者没有这个用户）。请检查 ~/.pgpass 或 "
                             "PGPASSWORD 中的密码和 DBServer.ini 中的用户名。")
                  .arg(serverAddress(db), db.userName());
    else if (databaseMissing(db))
        why = QStringLiteral("数据库服务器 %1 上没有数据库 %2。请让数据库管理员建立它，或改正 DBServer.ini 中的数据库名。")
                  .arg(serverAddress(db), db.databaseName());
    else
        why = QStringLiteral("数据库服务器 %1 拒绝了用户 %2 的连接：%3")
                  .arg(serverAddress(db), db.userName(), firstLine(QString::fromLocal8Bit(PQerrorMessage(conn))));
    PQfinish(conn);
    return why;
}

bool copyIn(const QSqlDatabase& db, const QString& statement, const QByteArray& lines, QString* error)
{
    CopyIn copy(db, statement);
    if (copy.send(lines.constData(), lines.size()) && copy.end()) return true;
    if (error) *error = copy.error();
    return false;
}

CopyIn::CopyIn(const QSqlDatabase& db, const QString& statement)
{
    PGconn* conn = handleOf(db);
    if (!conn) {
        error_ = QStringLiteral("not a server connection");
        return;
    }
    PGresult* start = PQexec(conn, statement.toUtf8().constData());
    if (PQresultStatus(start) == PGRES_COPY_IN) conn_ = conn;
    else error_ = firstLine(QString::fromUtf8(PQresultErrorMessage(start)));
    PQclear(start);
    if (!conn_ && error_.isEmpty()) error_ = firstLine(QString::fromUtf8(PQerrorMessage(conn)));
}

CopyIn::~CopyIn()
{
    if (conn_) endWith("abandoned");
}

bool CopyIn::send(const char* lines, qsizetype size)
{
    if (!active()) return false;
    // In blocking mode a part that does not fit waits for the server to take
    // what it was sent before.
    for (qsizetype at = 0; at < size;) {
        const int part = int(std::min<qsizetype>(size - at, INT_MAX));
        if (PQputCopyData(conn_, lines + at, part) != 1) {
            error_ = firstLine(QString::fromUtf8(PQerrorMessage(conn_)));
            return false;
        }
        at += part;
    }
    return true;
}

bool CopyIn::end()
{
    if (!conn_) return false;
    endWith(error_.isEmpty() ? nullptr : "not sent");
    return error_.isEmpty();
}

// Ends the copy, as refused when refusal is given, and reads what the server
// says of it, so that the connection leaves the copy whatever happened.
void CopyIn::endWith(const char* refusal)
{
    PGconn* conn = std::exchange(conn_, nullptr);
    QString failure;
    if (PQputCopyEnd(conn, refusal) != 1) failure = QString::fromUtf8(PQerrorMessage(conn));
    while (PGresult* result = PQgetResult(conn)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && failure.isEmpty())
            failure = QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
    }
    if (error_.isEmpty() && !failure.isEmpty()) error_ = firstLine(failure);
}

bool isBusy(const QSqlError& error)
{
    static const QStringList codes{QStringLiteral("55P03"), QStringLiteral("40P01"), QStringLiteral("5"),
                                   QStringLiteral("6")};
    return codes.contains(error.nativeErrorCode());
}

bool isMissingRight(const QSqlError& error) { return error.nativeErrorCode() == QLatin1String("42501"); }

QString reasonFor(const QSqlDatabase& db, const QSqlError& error)
{
    if (connectionLost(db))
        return QStringLiteral("与数据库服务器 %1 的连接中断了，这一步没有完成。请再试一次。").arg(serverAddress(db));
    if (onServer(db) && !db.isOpen()) return unreachable(db);
    if (isBusy(error)) return kBusyMessage;
    if (isMissingRight(error))
        return QStringLiteral("用户 %1 在数据库 %2 中的权限不足：%3")
            .arg(db.userName(), db.databaseName(), firstLine(error.databaseText()));
    return error.text();
}

bool startSession(QSqlDatabase& db, QString* error)
{
    if (!setClerkTimeZone(db, error)) return false;
    QSqlQuery q(db);
    // A list reads all rows of a table or two, which the server prices above
    // its threshold for compiling the plan; compiling took longer than running
    // the collection list. A server without the setting runs as it is.
    q.exec(QStringLiteral("SET jit = off"));
    tuneServerSession(db);
    if (q.exec(QStringLiteral("SET lock_timeout = %1").arg(gLockWaitMs))) return true;
    if (error) *error = firstLine(q.lastError().databaseText());
    return false;
}

WaitNotice::WaitNotice()
{
    if (waitHook()) waitHook()(kBusyNotice);
}

WaitNotice::~WaitNotice()
{
    if (waitHook()) waitHook()(QString());
}

void setWaitHook(std::function<void(const QString&)> hook) { waitHook() = std::move(hook); }

int lockWaitMs() { return gLockWaitMs; }

void setLockWaitMs(int ms) { gLockWaitMs = ms; }

}  // namespace database
