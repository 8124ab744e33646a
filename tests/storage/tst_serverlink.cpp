// The link to the database: why a server refuses us, in words that name the
// cause; a connection the server ended, reopened for reads but never under a
// transaction; the bounded wait for another clerk on both engines; the
// clerk's time zone on the server.
#include "storage/Database.h"
#include "storage/Engine.h"
#include "storage/ServerLink.h"
#include "storage/Transaction.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <ctime>

class TestServerLink : public QObject {
    Q_OBJECT
private slots:
    void startFailureNamesCause_data();
    void startFailureNamesCause();
    void lostConnectionReopensForReads();
    void lostConnectionNeverReplaysWrites();
    void busyClerkWaitsBoundedTime();
    void serverNowIsClerksClock_data();
    void serverNowIsClerksClock();
};

namespace {

#define SKIP_UNLESS_SERVER()                                                  \
    do {                                                                      \
        if (!TempApp::onServer()) QSKIP("needs the test server (HZ_TEST_PG)"); \
    } while (false)

// Runs statements as the test server's administrator on the data module's database.
bool asAdmin(const QStringList& statements)
{
    QSqlDatabase db = DM().ADOLocal();
    for (const QString& statement : QStringList{QStringLiteral("SET client_min_messages TO warning")} + statements) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            qWarning() << statement << q.lastError().text();
            return false;
        }
    }
    return true;
}

QString clerkRole() { return QStringLiteral("hz_clerk_%1").arg(QCoreApplication::applicationPid()); }

// Sets an environment variable for the life of the guard.
class EnvGuard {
public:
    EnvGuard(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)),
                                                          old_(qgetenv(name))
    {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
        tzset();
    }
    ~EnvGuard()
    {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
        tzset();
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

enum class Failure { Unreachable, PasswordRefused, NoPassword, NoDatabase, NoCreateRight, OtherProgram, NewerVersion };

}  // namespace

Q_DECLARE_METATYPE(Failure)

void TestServerLink::startFailureNamesCause_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("server down") << Failure::Unreachable << QStringList{"无法连接数据库服务器", ":5999", "端口 5999"};
    QTest::newRow("wrong password") << Failure::PasswordRefused << QStringList{"拒绝了用户", "的密码", clerkRole()};
    QTest::newRow("no password") << Failure::NoPassword << QStringList{"要求用户", "没有找到密码", "PGPASSWORD"};
    QTest::newRow("no such database") << Failure::NoDatabase << QStringList{"上没有数据库 hz_nowhere"};
    QTest::newRow("no right to create tables")
        << Failure::NoCreateRight << QStringList{"没有在数据库", "建立数据表的权限", "CREATE 权限", clerkRole()};
    QTest::newRow("another program's tables") << Failure::OtherProgram << QStringList{"已有别的程序的数据表"};
    QTest::newRow("a newer version's") << Failure::NewerVersion << QStringList{"更新版本", "结构版本 9999"};
}

// Each refusal says what to mend, and never with a statement of ours.
void TestServerLink::startFailureNamesCause()
{
    QFETCH(Failure, failure);
    QFETCH(QStringList, words);
    SKIP_UNLESS_SERVER();
    TempApp app;
    auto settings = *database::readServerSettings(app.path());
    QVERIFY(asAdmin({QStringLiteral("DROP ROLE IF EXISTS %1").arg(clerkRole()),
                     QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'right'").arg(clerkRole())}));
    QByteArray password = "right";
    switch (failure) {
    case Failure::Unreachable: settings.port = 5999; break;
    case Failure::PasswordRefused:
        settings.user = clerkRole();
        password = "wrong";
        break;
    case Failure::NoPassword:
        settings.user = clerkRole();
        password = QByteArray();
        break;
    case Failure::NoDatabase: settings.database = QStringLiteral("hz_nowhere"); break;
    case Failure::NoCreateRight:
        settings.user = clerkRole();
        QVERIFY(asAdmin({QStringLiteral("DROP SCHEMA public CASCADE"), QStringLiteral("CREATE SCHEMA public"),
                         QStringLiteral("GRANT USAGE ON SCHEMA public TO PUBLIC")}));
        break;
    case Failure::OtherProgram:
        QVERIFY(asAdmin({QStringLiteral("DROP SCHEMA public CASCADE"), QStringLiteral("CREATE SCHEMA public"),
                         QStringLiteral("CREATE TABLE Ledger (ID integer)")}));
        break;
    case Failure::NewerVersion: QVERIFY(asAdmin({QStringLiteral("UPDATE HZSchema SET Version = 9999")})); break;
    }
    DM().disconnect();
    database::Outcome outcome;
    {
        const EnvGuard pass("PGPASSWORD", password);
        const EnvGuard noFile("PGPASSFILE", "/nonexistent");
        outcome = database::openServer(settings, QStringLiteral("refused"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("refused"));
    QCOMPARE(outcome.status, database::Status::Failed);
    for (const QString& word : words) QVERIFY2(outcome.error.contains(word), qPrintable(outcome.error));
    for (const char* raw : {"CREATE", "SELECT", "QPSQL"})
        if (!words.join(QString()).contains(QLatin1String(raw)))
            QVERIFY2(!outcome.error.contains(QLatin1String(raw)), qPrintable(outcome.error));
    const TempApp cleared;
    QVERIFY(asAdmin({QStringLiteral("DROP ROLE %1").arg(clerkRole())}));
}

namespace {
// Ends the data module's server connection from another one, as a restarting
// server does, and waits until it is gone.
bool endSharedConnection(const TempApp& app)
{
    const QString pid = DM().GetDataBySQL(QStringLiteral("SELECT pg_backend_pid()"));
    QSqlDatabase other = app.connectAgain(QStringLiteral("admin"));
    QSqlQuery q(other);
    const bool ended = q.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)) && q.next()
                       && q.value(0).toBool();
    q.finish();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return ended;
}
}  // namespace

// A read on a connection the server ended runs again on a reopened one, also
// through a query object made before; a read through the module's helpers
// never sees the loss.
void TestServerLink::lostConnectionReopensForReads()
{
    SKIP_UNLESS_SERVER();
    TempApp app;
    QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES ('销售部')"));
    QSqlQuery madeBefore(DM().ADOLocal());
    QVERIFY(endSharedConnection(app));
    QVERIFY2(TDM::read(madeBefore, "SELECT DepartName FROM TDepart"), qPrintable(madeBefore.lastError().text()));
    QVERIFY(madeBefore.next());
    QCOMPARE(madeBefore.value(0).toString(), QString("销售部"));

    QVERIFY(endSharedConnection(app));
    QCOMPARE(count("SELECT count(*) FROM TDepart"), 1);
    QVERIFY(DM().connectionTrouble().isEmpty());
    // The session is set up again: the clerk's zone, the bounded lock wait.
    QCOMPARE(DM().GetDataBySQL("SELECT setting FROM pg_settings WHERE name = 'lock_timeout'").toInt(),
             database::lockWaitMs());
}

// The work of a transaction is never carried over to a new connection: what
// came after the loss fails, nothing of it is kept, the reason says so, and
// the next transaction runs on the reopened connection.
void TestServerLink::lostConnectionNeverReplaysWrites()
{
    SKIP_UNLESS_SERVER();
    TempApp app;
    {
        storage::Transaction t;
        QVERIFY(t.active());
        QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES ('before')"));
        QVERIFY(endSharedConnection(app));
        QVERIFY(!DM().execute("INSERT INTO TDepart (DepartName) VALUES ('after')"));
        QVERIFY(!t.commit());
        QVERIFY2(t.error().contains("连接中断"), qPrintable(t.error()));
    }
    QVERIFY2(storage::lastFailure().contains("连接中断"), qPrintable(storage::lastFailure()));
    QCOMPARE(count("SELECT count(*) FROM TDepart"), 0);
    storage::Transaction again;
    QVERIFY(again.active());
    QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES ('again')"));
    QVERIFY(again.commit());
    QCOMPARE(joined("SELECT DepartName FROM TDepart", ","), QString("again"));
}

// Another clerk holding the write lock: the writer says it waits, waits a
// bounded time and then says to try again (never "database is locked").
void TestServerLink::busyClerkWaitsBoundedTime()
{
    TempApp app;
    const int usualWait = database::lockWaitMs();
    database::setLockWaitMs(300);
    QStringList notices;
    database::setWaitHook([&notices](const QString& notice) { notices << notice; });
    QVERIFY(app.reconnect());  // the session takes the shorter wait
    QSqlDatabase other = app.connectAgain(QStringLiteral("other clerk"));
    {
        QSqlQuery q(other);
        QVERIFY(q.exec(TempApp::onServer() ? "BEGIN" : "BEGIN IMMEDIATE"));
        if (TempApp::onServer()) QVERIFY(q.exec("SELECT pg_advisory_xact_lock(hashtext('contract-booking'))"));
        QElapsedTimer waited;
        waited.start();
        QString error;
        QVERIFY(!storage::checkThenWrite("contract-booking", [] { return true; }, &error));
        QCOMPARE(error, database::kBusyMessage);
        QCOMPARE(notices, QStringList({database::kBusyNotice, QString()}));
        QVERIFY(waited.elapsed() >= 250);
        QVERIFY(waited.elapsed() < 10000);
        QCOMPARE(storage::withReason("存储数据发生错误！"), "存储数据发生错误！\n" + database::kBusyMessage);
        QVERIFY(q.exec("ROLLBACK"));
    }
    notices.clear();
    QVERIFY(storage::checkThenWrite("contract-booking", [] { return true; }));
    QVERIFY(notices.isEmpty());  // nobody in the way: no word
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other clerk"));
    database::setWaitHook({});
    database::setLockWaitMs(usualWait);
}

void TestServerLink::serverNowIsClerksClock_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::newRow("a zone file's path") << QByteArray("/usr/share/zoneinfo/Asia/Shanghai");
    QTest::newRow("a name the server does not know") << QByteArray("Hz/Nowhere");
    QTest::newRow("a name both know") << QByteArray("Asia/Kolkata");
}

// Whatever form the clerk's zone takes, "now" on the server is the clerk's
// clock; the server's own zone (here UTC+14) plays no part.
void TestServerLink::serverNowIsClerksClock()
{
    QFETCH(QByteArray, tz);
    SKIP_UNLESS_SERVER();
    TempApp app;
    const QString database = database::readServerSettings(app.path())->database;
    QVERIFY(asAdmin({QStringLiteral("ALTER DATABASE %1 SET TimeZone = 'Pacific/Kiritimati'").arg(database)}));
    {
        const EnvGuard zone("TZ", tz);
        QVERIFY2(app.reconnect(), qPrintable(DM().lastError()));
        const QDateTime server = QDateTime::fromString(DM().GetDataBySQL("SELECT " + storage::Engine::of(DM().ADOLocal()).now()),
                                                       "yyyy-MM-dd HH:mm:ss");
        QVERIFY(server.isValid());
        QVERIFY2(qAbs(server.secsTo(QDateTime::currentDateTime())) < 60,
                 qPrintable(server.toString() + " / " + QDateTime::currentDateTime().toString()));
    }
    QVERIFY(asAdmin({QStringLiteral("ALTER DATABASE %1 RESET TimeZone").arg(database)}));
}

QTEST_GUILESS_MAIN(TestServerLink)
#include "tst_serverlink.moc"
