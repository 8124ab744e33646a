#include "storage/Database.h"

#include "core/Globals.h"
#include "storage/ConnectionTuning.h"
#include "storage/Schema.h"
#include "core/Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace database {

namespace {

bool exec(QSqlDatabase& db, const QString& statement, QString* error)
{
    QSqlQuery q(db);
    if (q.exec(statement)) return true;
    if (error) *error = q.lastError().text() + QStringLiteral(" in: ") + statement.left(200);
    return false;
}

// WAL lets the update program read while we run; FULL makes a committed save
// survive a power cut.
bool setJournaling(QSqlDatabase& db, QString* error)
{
    return exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), error)
           && exec(db, QStringLiteral("PRAGMA synchronous=FULL"), error);
}

bool looksLikeSqlite(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

QSqlDatabase connect(const QString& path, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName) ? QSqlDatabase::database(connectionName, false)
                                                             : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.close();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    return db;
}

// Applies every step above `from` in one transaction.
bool upgrade(QSqlDatabase& db, int from, QString* error)
{
    if (!db.transaction()) {
        if (error) *error = db.lastError().text();
        return false;
    }
    int reached = from;
    for (const schema::Step& step : schema::steps()) {
        if (step.version <= from) continue;
        for (const QString& statement : schema::statements(step.script)) {
            if (!exec(db, statement, error)) {
                db.rollback();
                return false;
            }
        }
        reached = step.version;
    }
    if (!exec(db, QStringLiteral("PRAGMA user_version=%1").arg(reached), error) || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

// Builds a complete new file beside the target and moves it into place, so
// that an interrupted first start never leaves a half-made database behind.
bool create(const QString& path, QString* error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error) *error = QStringLiteral("cannot create folder");
        return false;
    }
    const QString temp = path + QStringLiteral(".new");
    for (const QString& leftover : {temp, temp + QStringLiteral("-wal"), temp + QStringLiteral("-shm")})
        QFile::remove(leftover);
    const QString name = QStringLiteral("create:") + path;
    bool ok = false;
    {
        QSqlDatabase db = connect(temp, name);
        ok = db.open() && setJournaling(db, error) && upgrade(db, 0, error);
        if (ok) ok = insertInitialParameters(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // A journal left beside a deleted database would be read into the new one.
    if (ok)
        for (const QString& orphan : {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
            if (QFile::exists(orphan) && !QFile::remove(orphan)) ok = false;
    if (ok) ok = QFile::rename(temp, path);
    if (!ok) QFile::remove(temp);
    return ok;
}

}  // namespace

int schemaVersion(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) return -1;
    return q.value(0).toInt();
}

bool insertInitialParameters(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO TPara (SysTitle, GGPGL, SHHintDays, DQHintDays, SKHintDays, FKHintDays, ChgHintDays, "
        "GetBillID, GGPShowMapType, MapVer, BZFontColor, BZBackColor, LogPass, YXClass, ClientVer) "
        "VALUES (?, 0, 10, 10, 10, 10, 10, ?, 0, 0, ?, ?, '908', ?, ?)"));
    q.addBindValue(kDefaultSysTitle);
    q.addBindValue(kDefaultBillTemplate);
    q.addBindValue(kStoredBlack);
    q.addBindValue(kStoredWhite);
    q.addBindValue(QStringLiteral("A\r\nB\r\nC\r\nD"));
    q.addBindValue(QStringLiteral(HZ_CLIENT_VERSION));
    return q.exec();
}

Outcome open(const QString& path, const QString& connectionName)
{
    Outcome out;
    bool created = false;
    if (!QFileInfo::exists(path)) {
        if (!create(path, &out.error)) return out;
        created = true;
    } else if (!looksLikeSqlite(path)) {
        out.error = QStringLiteral("not a database file");
        return out;
    }
    QSqlDatabase db = connect(path, connectionName);
    if (!db.open()) {
        out.error = db.lastError().text();
        return out;
    }
    // Read before anything writes: a file of another program stays untouched.
    const int version = schemaVersion(db);
    QSqlQuery probe(db);
    const bool readable = version >= 0 && probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    probe.finish();
    if (!readable || version == 0) {
        out.error = readable ? QStringLiteral("not this program's database") : QStringLiteral("not a readable database file");
        db.close();
        return out;
    }
    if (!setJournaling(db, &out.error)) {
        db.close();
        return out;
    }
    tuneConnection(db);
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

}  // namespace database
