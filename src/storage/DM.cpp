/*
 * Holds the program's single named database connection and its parameter row, and wraps queries so
 * that reads outlive a lost server connection. DataModuleCreate chooses the server or the data
 * file, opens it through the database module and then loads the parameter row. ADOLocal hands out
 * the shared connection and calls reopenIfLost first; read() runs a statement once more after a
 * reopen, while execute() and run() never retry. The reopen pause and the trouble text live in
 * mutable members, so const accessors can update them.
 */
#include "storage/DM.h"

#include "storage/Database.h"
#include "core/Globals.h"
#include "storage/ServerLink.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

TDM& DM()
{
    // A function-local static: built on the first call and shared for the rest of the run.
    static TDM module;
    return module;
}

QString TDM::dataFolder(const QString& appPath)
{
    const QDir app(appPath);
    QString otherCase;
    // Entries come sorted by name. An exact "DB" returns at once, so it wins even when another
    // spelling is listed before it; otherwise the first case-insensitive match is kept.
    for (const QString& name : app.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name == QLatin1String("DB")) return app.filePath(name);
        if (otherCase.isEmpty() && name.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0) otherCase = name;
    }
    // With no match, appPath/DB is returned even if it does not exist; open() creates the folder
    // later.
    return app.filePath(otherCase.isEmpty() ? QStringLiteral("DB") : otherCase);
}

QString TDM::databasePath(const QString& appPath)
{
    return QDir(dataFolder(appPath)).filePath(QStringLiteral("ZYDB.dat"));
}

QString TDM::databaseName(const QString& appPath)
{
    const auto server = database::readServerSettings(appPath);
    return server ? database::serverName(*server) : databasePath(appPath);
}

bool TDM::DataModuleCreate(const QString& appPath)
{
    GAppPath = QDir(appPath).absolutePath() + QLatin1Char('/');
    // Dropping the parameter row and closing the old connection first makes a repeated call start
    // clean before the name is reused.
    disconnect();
    const auto server = database::readServerSettings(GAppPath);
    const database::Outcome outcome = server ? database::openServer(*server, kConnectionName)
                                             : database::open(databasePath(GAppPath), kConnectionName);
    // Opened, Created and Upgraded all count as connected; only Failed does not.
    connected_ = outcome.status != database::Status::Failed;
    lastError_ = outcome.error;
    trouble_.clear();
    // A fresh connection clears any pause left by earlier failed reopens.
    sinceFailedReopen_.invalidate();
    // A parameter row that cannot be read also leaves the module unconnected; openPara has then
    // set lastError_.
    if (connected_ && openPara()) return true;
    connected_ = false;
    return false;
}

void TDM::disconnect()
{
    closePara();
    // database(name, false) does not open it; closing keeps the name registered, so ADOLocal still
    // finds it.
    if (QSqlDatabase::contains(kConnectionName)) QSqlDatabase::database(kConnectionName, false).close();
    connected_ = false;
}

bool TDM::isConnected() const { return connected_; }

QSqlDatabase TDM::ADOLocal() const
{
    // This registers an unopened file connection under the name with no file, so queries on it
    // fail.
    if (!QSqlDatabase::contains(kConnectionName))
        return database::fileConnection(QString(), kConnectionName);
    reopenIfLost();
    return QSqlDatabase::database(kConnectionName, false);
}

bool TDM::reopenIfLost() const
{
    if (!connected_ || !QSqlDatabase::contains(kConnectionName)) return false;
    QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
    if (db.driverName() != QLatin1String("QPSQL") || storage::inTransaction(kConnectionName)) return false;
    if (db.isOpen() && !database::connectionLost(db)) return false;
    // The pause equals the last failed attempt: an attempt that took 10 s keeps further tries off
    // for the next 10 s.
    if (sinceFailedReopen_.isValid() && sinceFailedReopen_.elapsed() < reopenPauseMs_) return false;
    QElapsedTimer attempt;
    attempt.start();
    // Closing first makes the driver drop the broken session before a new one is opened.
    db.close();
    QString error;
    if (db.open() && database::startSession(db, &error)) {
        trouble_.clear();
        sinceFailedReopen_.invalidate();
        return true;
    }
    // The text from startSession is preferred; without it, whyNoConnection is asked for the
    // reason.
    trouble_ = error.isEmpty() ? database::whyNoConnection(db) : error;
    db.close();
    reopenPauseMs_ = attempt.elapsed();
    sinceFailedReopen_.start();
    return false;
}

bool TDM::openPara()
{
    closePara();
    if (!connected_) return false;
    QSqlQuery q(ADOLocal());
    // LIMIT 1 with ORDER BY ID takes the row with the lowest ID when there are several.
    if (!read(q, QStringLiteral("SELECT * FROM TPara ORDER BY ID LIMIT 1"))) {
        lastError_ = database::reasonFor(QSqlDatabase::database(kConnectionName, false), q.lastError());
        return false;
    }
    para_ = q.next() ? q.record() : q.record();  // no row: the columns with empty values
    paraOpen_ = true;
    return true;
}

void TDM::closePara()
{
    paraOpen_ = false;
    para_ = QSqlRecord();
}

bool TDM::run(QSqlQuery& q, const QString& sql, const QVariantList& binds)
{
    // Without values the SQL runs directly and is never prepared; with values the placeholders are
    // filled in list order.
    if (binds.isEmpty()) return q.exec(sql);
    if (!q.prepare(sql)) return false;
    sql::bindAll(q, binds);
    return q.exec();
}

bool TDM::read(QSqlQuery& q, const QString& sql, const QVariantList& binds)
{
    if (run(q, sql, binds)) return true;
    const QSqlDatabase shared = QSqlDatabase::database(kConnectionName, false);
    // The retry happens only for a query on the shared connection's driver, and only after
    // reopenIfLost reports a fresh connection.
    if (!shared.isValid() || q.driver() != shared.driver() || !DM().reopenIfLost()) return false;
    return run(q, sql, binds);
}

QString TDM::GetDataBySQL(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(ADOLocal());
    if (!read(q, sql, binds) || !q.next()) return QString();
    return sql::readText(q, 0);
}

void TDM::GetDataBySQLToItems(const QString& sql, QStringList& items, QString& outText, bool clearFirst)
{
    outText.clear();
    QSqlQuery q(ADOLocal());
    if (!read(q, sql)) return;
    // The list is cleared only after the query ran, so a failing query leaves the earlier items in
    // place.
    if (clearFirst) items.clear();
    while (q.next()) {
        const QString value = sql::readText(q, 0);
        if (!value.isEmpty()) items << value;
    }
}

void TDM::GetDataBySQLToItems(const QString& sql, QStringList& items, bool clearFirst)
{
    QString unused;
    GetDataBySQLToItems(sql, items, unused, clearFirst);
}

bool TDM::GetItemsBySQL(const QString& sql, QStringList& items)
{
    if (sql.isEmpty()) return false;
    QSqlQuery q(ADOLocal());
    if (!read(q, sql)) return false;
    items.clear();
    while (q.next()) items << sql::readText(q, 0);
    return false;
}

bool TDM::execute(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(ADOLocal());
    // Uses run() instead of read(): a write is never repeated after a reopen.
    if (run(q, sql, binds)) {
        lastError_.clear();
        return true;
    }
    lastError_ = database::reasonFor(QSqlDatabase::database(kConnectionName, false), q.lastError());
    return false;
}
