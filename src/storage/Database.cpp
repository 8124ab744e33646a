/*
 * Decides whether a database file or server database belongs to this program and at which schema
 * version, then creates or upgrades it inside a single transaction. For a file, open() either
 * builds a complete new file beside the target and renames it into place, or first checks the
 * existing one through a probe connection that writes nothing. It then opens the write connection,
 * sets the journaling and tuning, reads the version again and upgrades when needed. openServer
 * connects, holds a server-wide advisory lock while it reads the version and creates or upgrades,
 * then releases the lock. Every connection passes through connection(), which reuses or replaces a
 * named connection according to its driver.
 */
#include "storage/Database.h"

#include "core/Globals.h"
#include "core/Version.h"
#include "storage/ConnectionTuning.h"
#include "storage/Engine.h"
#include "storage/Schema.h"
#include "storage/ServerLink.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <functional>

namespace database {

namespace {

using storage::exec;

// The existing connection is closed first. With the same driver it is reused and receives the new
// settings; with another driver the local handle is dropped before removeDatabase, because Qt
// warns while the handle is still held.
QSqlDatabase connection(const QString& driver, const QString& connectionName)
{
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase existing = QSqlDatabase::database(connectionName, false);
        existing.close();
        if (existing.driverName() == driver) return existing;
        existing = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }
    return QSqlDatabase::addDatabase(driver, connectionName);
}

// WAL lets the update program read while we run; FULL makes a committed save
// survive a power cut.
bool setJournaling(QSqlDatabase& db, QString* error)
{
    // journal_mode is set first; when that fails, synchronous is never set and the first error is
    // reported.
    return exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), error)
           && exec(db, QStringLiteral("PRAGMA synchronous=FULL"), error);
}

// Runs the statements (and then `more`) and records the version, all in one transaction.
bool applyInTransaction(QSqlDatabase& db, const QStringList& statements, int version, QString* error,
                        const std::function<bool()>& more = {})
{
    // The transaction begins when constructed, and every early return below skips commit().
    storage::Transaction transaction(db);
    if (!transaction.active()) {
        if (error) *error = transaction.error();
        return false;
    }
    for (const QString& statement : statements)
        if (!exec(db, statement, error)) return false;
    // `more` runs after the statements, and the version is written last, so a recorded version
    // means every step before it went in.
    if ((more && !more()) || !storage::Engine::of(db).setSchemaVersion(db, version, error)) {
        // Gives a fallback reason when more() or setSchemaVersion failed without setting any error
        // text.
        if (error && error->isEmpty()) *error = QStringLiteral("cannot write the parameter row");
        return false;
    }
    if (transaction.commit()) return true;
    if (error) *error = transaction.error();
    return false;
}

bool createSchema(QSqlDatabase& db, QString* error)
{
    // The first TPara row is inserted in the same transaction, so a new schema never lacks its
    // parameter row.
    return applyInTransaction(db, schema::createStatements(storage::Engine::of(db)), schema::latestVersion(), error,
                              [&db] { return insertInitialParameters(db); });
}

bool upgrade(QSqlDatabase& db, int from, QString* error)
{
    const auto statements = schema::upgradeStatements(storage::Engine::of(db), from, error);
    // When upgradeStatements yields nothing, no statement runs and the database is left as it was.
    return statements && applyInTransaction(db, *statements, schema::latestVersion(), error);
}

// Builds a complete new file beside the target and moves it into place, so
// that an interrupted first start never leaves a half-made database behind.
bool createFile(const QString& path, QString* error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error) *error = QStringLiteral("无法创建数据库文件夹：%1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    // Leftovers from an interrupted earlier attempt, the temporary file and its WAL and SHM files,
    // are removed before building.
    const QString temp = path + QStringLiteral(".new");
    for (const QString& leftover : {temp, temp + QStringLiteral("-wal"), temp + QStringLiteral("-shm")})
        QFile::remove(leftover);
    // A separate connection name keeps the shared connection untouched; the inner block drops the
    // handle before removeDatabase.
    const QString name = QStringLiteral("create:") + path;
    bool ok = false;
    {
        QSqlDatabase db = fileConnection(temp, name);
        ok = db.open() && setJournaling(db, error) && createSchema(db, error);
        // The driver's text is used only when none of the steps set a reason of its own.
        if (!ok && error && error->isEmpty()) *error = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // A journal left beside a deleted database would be read into the new one.
    if (ok)
        for (const QString& orphan : {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
            if (QFile::exists(orphan) && !QFile::remove(orphan)) ok = false;
    // QFile::rename does not overwrite; the target is missing here because open() calls this only
    // when no file exists.
    if (ok) ok = QFile::rename(temp, path);
    if (!ok) {
        QFile::remove(temp);
        if (error && error->isEmpty()) *error = QStringLiteral("无法创建数据库文件：%1").arg(path);
    }
    return ok;
}

bool hasSqliteHeader(const QString& path)
{
    QFile f(path);
    // A SQLite file starts with the 15-character header text and its terminating NUL, which makes
    // 16 bytes.
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// The permission bits say what the user meant, also for an administrator whom
// the system would let write anyway.
bool writable(const QFileInfo& info)
{
    // A file whose owner write bit is cleared counts as read-only even when isWritable() says yes.
    return info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);
}

QString notOurs(const QString& path)
{
    return QStringLiteral("%1 不是本程序的数据库文件，程序没有改动它。").arg(QDir::toNativeSeparators(path));
}

QString newerVersion(int version)
{
    return QStringLiteral("数据库由更新版本的程序建立（结构版本 %1，本程序最高支持 %2），程序没有改动它。请升级程序。")
        .arg(version)
        .arg(schema::latestVersion());
}

// A version of -1 means the version could not be read; an applicationId of 0 means the file
// carries no mark.
struct FileFacts {
    int applicationId = 0;
    int version = -1;
    bool hasOurTables = false;
    bool intact = false;  // integrity_check passed (asked for only)
    QString error;
};

// Reads what decides whose file it is through a read-only connection;
// checkIntegrity also reads every page.
FileFacts readFacts(const QString& path, bool checkIntegrity = false)
{
    FileFacts facts;
    const QString name = QStringLiteral("probe:") + path;
    {
        // The Probe access opens the file as an immutable URI, so even a WAL file gets no journal
        // files beside it.
        QSqlDatabase db = fileConnection(path, name, FileAccess::Probe);
        if (!db.open()) {
            facts.error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            auto scalar = [&q](const QString& sql, int& out) {
                if (!q.exec(sql) || !q.next()) return false;
                out = q.value(0).toInt();
                return true;
            };
            int ourTables = 0;
            // All three reads must succeed; hasOurTables requires that all four named tables
            // exist. The first failure sets the error instead.
            if (scalar(QStringLiteral("PRAGMA application_id"), facts.applicationId)
                && scalar(QStringLiteral("PRAGMA user_version"), facts.version)
                && scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                         "name IN ('TPara','TGGP','TContract','TContractDetail')"),
                          ourTables))
                facts.hasOurTables = ourTables == 4;
            else
                facts.error = q.lastError().text().isEmpty() ? QStringLiteral("not a readable database file")
                                                             : q.lastError().text();
            if (checkIntegrity && facts.error.isEmpty()) {
                // integrity_check(1) stops after the first problem and returns "ok" when there is
                // none.
                facts.intact = q.exec(QStringLiteral("PRAGMA integrity_check(1)")) && q.next()
                               && q.value(0).toString() == QLatin1String("ok");
                if (!facts.intact)
                    facts.error = q.lastError().text().isEmpty() ? q.value(0).toString() + QStringLiteral(" (integrity_check)")
                                                                 : q.lastError().text();
            }
            // The query and the connection are finished before removeDatabase, so nothing holds
            // the connection any more.
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return facts;
}

// Whose file and which version, from a look that writes nothing.
bool checkOwnership(const QString& path, bool checkIntegrity, int& version, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    if (!hasSqliteHeader(path)) return fail(notOurs(path));
    const FileFacts facts = readFacts(path, checkIntegrity);
    // A negative version means the probe could not read the file at all; the probe's reason is
    // appended.
    if (facts.version < 0) return fail(notOurs(path) + QLatin1Char('\n') + facts.error);
    // Files of the first releases carry no mark yet; they are known by their tables.
    const bool ours = facts.applicationId == storage::kSqliteApplicationId
                      || (facts.applicationId == 0 && facts.version >= 1 && facts.version < schema::firstServerVersion()
                          && facts.hasOurTables);
    // For example, an unmarked file with user_version 0 is refused even when it has all four
    // tables, because version 1 or higher is required.
    if (!ours) return fail(notOurs(path));
    if (facts.version > schema::latestVersion()) return fail(newerVersion(facts.version));
    // The integrity result exists only when it was asked for, which checkFile does and
    // checkExistingFile does not.
    if (checkIntegrity && !facts.intact)
        return fail(QStringLiteral("数据库文件 %1 已损坏：%2").arg(QDir::toNativeSeparators(path), facts.error));
    version = facts.version;
    return true;
}

// Whose file, which version, writable: decided before anything is written.
bool checkExistingFile(const QString& path, int& version, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    if (!checkOwnership(path, false, version, error)) return false;
    const QFileInfo file(path);
    if (!writable(file))
        return fail(QStringLiteral("数据库文件 %1 是只读的。请去掉它的只读属性后重新启动程序。")
                        .arg(QDir::toNativeSeparators(path)));
    // The folder must be writable as well, since WAL mode creates its -wal and -shm files beside
    // the database.
    if (!writable(QFileInfo(file.absolutePath())))
        return fail(QStringLiteral("数据库所在的文件夹 %1 不能写入。请给它写入权限后重新启动程序。")
                        .arg(QDir::toNativeSeparators(file.absolutePath())));
    return true;
}

// Creating the schema needs CREATE on the schema, upgrading it the ownership
// of our tables: a user without them is told which right, in which database.
QString missingSchemaRight(QSqlDatabase& db, const QString& error)
{
    QSqlQuery q(db);
    // The first query checks CREATE on the current schema (public when none is set); the second
    // finds a table in that schema owned by another user, unless the current user is a superuser.
    // When neither applies, the original error is returned.
    if (q.exec(QStringLiteral("SELECT has_schema_privilege(s, 'CREATE'), s FROM "
                              "(SELECT COALESCE(current_schema(), 'public') AS s) AS target"))
        && q.next()
        && !q.value(0).toBool())
        return QStringLiteral("用户 %1 没有在数据库 %2 中建立数据表的权限（需要模式 %3 上的 CREATE 权限）。"
                              "请让数据库管理员授予这一权限，或由有这一权限的用户第一次启动程序。")
            .arg(db.userName(), db.databaseName(), q.value(1).toString());
    if (q.exec(QStringLiteral("SELECT tableowner FROM pg_catalog.pg_tables WHERE schemaname = current_schema() "
                              "AND tableowner <> current_user AND NOT (SELECT rolsuper FROM pg_catalog.pg_roles "
                              "WHERE rolname = current_user) ORDER BY tablename LIMIT 1"))
        && q.next())
        return QStringLiteral("用户 %1 不是数据库 %2 中数据表的所有者，不能升级数据库的结构。请由数据表的所有者 %3 "
                              "启动一次程序完成升级。")
            .arg(db.userName(), db.databaseName(), q.value(0).toString());
    return error;
}

}  // namespace

QSqlDatabase fileConnection(const QString& path, const QString& connectionName, FileAccess access, int busyMs)
{
    QSqlDatabase db = connection(QStringLiteral("QSQLITE"), connectionName);
    switch (access) {
    case FileAccess::Write:
        db.setDatabaseName(path);
        // A Write connection waits up to busyMs for another connection's lock before failing as
        // busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
        break;
    case FileAccess::ReadOnly:
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        break;
    case FileAccess::Probe:
        // The path becomes a file URI with immutable=1, which the driver reads only because
        // QSQLITE_OPEN_URI is set.
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        break;
    }
    return db;
}

bool checkFile(const QString& path, QString* error)
{
    int version = 0;
    // The version is read but not used; only the verdict and the reason are returned.
    return checkOwnership(path, true, version, error);
}

bool insertInitialParameters(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO TPara (SysTitle, GGPGL, SHHintDays, DQHintDays, SKHintDays, FKHintDays, ChgHintDays, "
        "GetBillID, GGPShowMapType, MapVer, BZFontColor, BZBackColor, LogPass, YXClass, ClientVer) "
        "VALUES (?, 0, 10, 10, 10, 10, 10, ?, 0, 0, ?, ?, '908', ?, ?)"));
    // Values are bound in placeholder order: SysTitle, GetBillID, BZFontColor, BZBackColor,
    // YXClass, ClientVer.
    sql::bindAll(q, {kDefaultSysTitle, kDefaultBillTemplate, kStoredBlack, kStoredWhite,
                     QStringLiteral("A\r\nB\r\nC\r\nD"), QStringLiteral(HZ_CLIENT_VERSION)});
    return q.exec();
}

Outcome open(const QString& path, const QString& connectionName)
{
    Outcome out;
    bool created = false;
    int version = 0;
    if (!QFileInfo::exists(path)) {
        if (!createFile(path, &out.error)) return out;
        created = true;
        // A file just built is already at the latest version, so its version is not read back.
        version = schema::latestVersion();
    } else if (!checkExistingFile(path, version, &out.error)) {
        return out;
    }
    QSqlDatabase db = fileConnection(path, connectionName);
    if (!db.open()) {
        out.error = db.lastError().text();
        return out;
    }
    if (!setJournaling(db, &out.error)) {
        db.close();
        return out;
    }
    // Tuning is applied only after journaling succeeded.
    tuneConnection(db);
    // The look before opening may have missed steps still in the journal.
    if (!created) version = storage::Engine::sqlite().schemaVersion(db, &out.error);
    if (version < 0 || version > schema::latestVersion()) {
        // A negative version keeps the error that schemaVersion set; only a version newer than
        // supported gets the newer-version message.
        if (version > 0) out.error = newerVersion(version);
        db.close();
        return out;
    }
    // Version 0, an existing file with no objects, also comes here and gets the upgrade from 0.
    if (version < schema::latestVersion()) {
        if (!upgrade(db, version, &out.error)) {
            db.close();
            return out;
        }
        out.status = Status::Upgraded;
        return out;
    }
    out.status = created ? Status::Created : Status::Opened;
    return out;
}

QSqlDatabase serverConnection(const ServerSettings& settings, const QString& connectionName)
{
    QSqlDatabase db = connection(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    // connect_timeout is in seconds, so a host that does not answer fails after 10 s.
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    return db;
}

Outcome openServer(const ServerSettings& settings, const QString& connectionName)
{
    Outcome out;
    QSqlDatabase db = serverConnection(settings, connectionName);
    if (!db.open()) {
        out.error = whyNoConnection(db);
        return out;
    }
    if (!startSession(db, &out.error)) {
        db.close();
        return out;
    }
    // Clerks starting together create or upgrade the schema one after the other.
    QSqlQuery schemaLock(db);
    // pg_advisory_lock is a session lock that waits until another session releases it; every
    // client uses the same fixed key, so schema work never overlaps.
    if (!schemaLock.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('hz-schema'))"))) {
        out.error = reasonFor(db, schemaLock.lastError());
        db.close();
        return out;
    }
    const storage::Engine& engine = storage::Engine::of(db);
    const int version = engine.schemaVersion(db, &out.error);
    bool ok = false;
    // -1 means tables exist without a readable HZSchema row, or the check itself failed.
    if (version < 0) {
        out.error = QStringLiteral("数据库 %1 中已有别的程序的数据表，程序没有改动它。").arg(settings.database);
    } else if (version > schema::latestVersion()) {
        out.error = newerVersion(version);
    } else if (version == 0) {
        ok = createSchema(db, &out.error);
        // When a missing right explains the failure, the reason is replaced by one naming that
        // right.
        if (!ok) out.error = missingSchemaRight(db, out.error);
        out.status = Status::Created;
    } else if (version < schema::latestVersion()) {
        ok = upgrade(db, version, &out.error);
        if (!ok) out.error = missingSchemaRight(db, out.error);
        out.status = Status::Upgraded;
    } else {
        ok = true;
        out.status = Status::Opened;
    }
    // The lock is released on every path after it was taken; the result of the release is ignored.
    exec(db, QStringLiteral("SELECT pg_advisory_unlock(hashtext('hz-schema'))"), nullptr);
    if (!ok) {
        // A failed create or upgrade overrides the Created or Upgraded status set above.
        out.status = Status::Failed;
        db.close();
    }
    return out;
}

}  // namespace database
