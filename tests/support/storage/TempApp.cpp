/*
 * Gives each test a temporary program folder whose data module connects either to a database file
 * there or, when HZ_TEST_PG is set, to a PostgreSQL database belonging to this test process. The
 * server database is created by the first TempApp, emptied by dropping and recreating the public
 * schema for every later one, and dropped when the program ends. Its settings are written into the
 * folder, so reconnect and connectAgain find the same database. Admin work goes through a
 * short-lived named connection that is always removed afterwards.
 */
#include "support/storage/TempApp.h"

#include "core/Globals.h"
#include "storage/DM.h"
#include "storage/Database.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtGlobal>

namespace {

database::ServerSettings serverUnderTest()
{
    database::ServerSettings s;
    // Each ';'-separated part is "key=value"; unknown keys are skipped, and section from 1 keeps
    // any further '=' inside the value.
    for (const QString& part : qEnvironmentVariable("HZ_TEST_PG").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("host")) s.host = value;
        else if (key == QLatin1String("port")) s.port = value.toInt();
        else if (key == QLatin1String("user")) s.user = value;
    }
    // Named by process id, so test programs running at once on one server never share a database.
    s.database = QStringLiteral("hzt_%1").arg(QCoreApplication::applicationPid());
    return s;
}

bool runAs(const database::ServerSettings& s, const QString& databaseName, const QStringList& statements)
{
    const QString name = QStringLiteral("hz-test-admin");
    bool ok = true;
    {
        database::ServerSettings target = s;
        target.database = databaseName;
        QSqlDatabase db = database::serverConnection(target, name);
        ok = db.open();
        if (!ok) qWarning() << "test server:" << db.lastError().text();
        for (const QString& statement : statements) {
            QSqlQuery q(db);
            // After the first failure the remaining statements are not run, and false is returned.
            if (ok && !q.exec(statement)) {
                qWarning() << "test server:" << statement << q.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Dropped when the test program ends, so that a whole run does not leave a
// database of every program on the server's disk.
void dropServerDatabase()
{
    // The data module's own connection is closed before the drop.
    DM().disconnect();
    const database::ServerSettings s = serverUnderTest();
    runAs(s, QStringLiteral("postgres"), {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s.database)});
}

// This process's database on the server, made once and emptied for every TempApp.
void prepareServerDatabase(const database::ServerSettings& s)
{
    static bool made = false;
    if (!made) {
        // If creation fails, made stays false and the next TempApp tries again; the drop routine
        // is registered only after a success, so just once.
        made = runAs(s, QStringLiteral("postgres"),
                     {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(s.database),
                      QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(s.database)});
        if (made) qAddPostRoutine(dropServerDatabase);
        return;
    }
    // Dropping the public schema with CASCADE removes every table, so each later TempApp starts
    // from an empty database.
    runAs(s, s.database,
          {QStringLiteral("SET client_min_messages TO warning"), QStringLiteral("DROP SCHEMA public CASCADE"),
           QStringLiteral("CREATE SCHEMA public")});
}

}  // namespace

bool TempApp::onServer() { return !qEnvironmentVariableIsEmpty("HZ_TEST_PG"); }

TempApp::TempApp(bool connect)
{
    LoadBuiltInDefaults();
    if (onServer()) {
        // The previous test's connection is closed before that database is emptied.
        DM().disconnect();
        const database::ServerSettings server = serverUnderTest();
        prepareServerDatabase(server);
        database::writeServerSettings(dir_.path(), server);
    }
    if (connect) reconnect();
}

TempApp::~TempApp() { DM().disconnect(); }

QString TempApp::path() const { return dir_.path() + QLatin1Char('/'); }

QString TempApp::file(const QString& relative) const { return dir_.filePath(relative); }

QString TempApp::databasePath() const { return TDM::databasePath(path()); }

bool TempApp::reconnect() { return DM().DataModuleCreate(dir_.path()); }

QSqlDatabase TempApp::connectAgain(const QString& name) const
{
    const auto server = database::readServerSettings(path());
    // Stored server settings choose the engine; without them the file in this folder is opened for
    // writing.
    QSqlDatabase db = server ? database::serverConnection(*server, name)
                             : database::fileConnection(databasePath(), name, database::FileAccess::Write, 20000);
    if (!db.open()) qWarning() << "second connection:" << db.lastError().text();
    return db;
}
