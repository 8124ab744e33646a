// Opening, creating and protecting the database file; the data module's query helpers.
#include "storage/DM.h"
#include "core/Globals.h"
#include "storage/ParaSettings.h"
#include "storage/Schema.h"
#include "support/storage/TempApp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList dump(const QString& sql)
{
    QStringList out;
    QSqlQuery q(DM().ADOLocal());
    q.exec(sql);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}
}  // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void freshStartCreatesWholeSchema();
    void initialParameterRow();
    void secondStartKeepsFile();
    void orphanJournalIsNotReadIntoNewFile();
    void unusableFilesAreLeftAlone_data();
    void unusableFilesAreLeftAlone();
    void keysAreNeverReused();
    void datesMustBeInStorageForm();
    void getDataBySQL_data();
    void getDataBySQL();
    void getDataBySQLToItems();
    void getItemsBySQL();
    void loadRegPara();
    void loadRegParaWithoutTable();
};

void TestDatabase::freshStartCreatesWholeSchema()
{
    TempApp app;
    QVERIFY(DM().isConnected());
    QVERIFY(QFile::exists(app.databasePath()));
    QVERIFY(!QFile::exists(app.databasePath() + ".new"));

    QFile inventory(QStringLiteral(HZ_SOURCE_DIR "/tests/storage/data/schema-columns.txt"));
    QVERIFY(inventory.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList missing;
    int checked = 0;
    while (!inventory.atEnd()) {
        const QString line = QString::fromUtf8(inventory.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList parts = line.split(' ');
        QSqlQuery q(DM().ADOLocal());
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(parts[1], parts[0]))) missing << line;
        ++checked;
    }
    QCOMPARE(missing, QStringList());
    QVERIFY(checked > 300);
    QCOMPARE(DM().GetDataBySQL("PRAGMA user_version").toInt(), schema::latestVersion());
    QCOMPARE(DM().GetDataBySQL("PRAGMA journal_mode"), QStringLiteral("wal"));
}

void TestDatabase::initialParameterRow()
{
    TempApp app;
    QCOMPARE(dump("SELECT LogPass, GetBillID, SHHintDays, DQHintDays, SKHintDays, FKHintDays, ChgHintDays, "
                  "SysTitle, length(ClientVer) FROM TPara"),
             QStringList{"908|C[YYYY][MM][DD][IIII]|10|10|10|10|10|恒展户外广告管理系统|10"});
    QCOMPARE(DM().GetDataBySQL("SELECT YXClass FROM TPara"), QStringLiteral("A\r\nB\r\nC\r\nD"));
    // Columns the reminders and cost lists compare must never be NULL.
    QVERIFY(DM().execute("INSERT INTO TContract (BillID) VALUES ('X')"));
    QCOMPARE(dump("SELECT SHHintBZ, CBTotal, CBOther FROM TContract"), QStringList{"0|0|0"});
}

void TestDatabase::orphanJournalIsNotReadIntoNewFile()
{
    TempApp app;
    // Leave a journal with unsaved rows behind, as a crash would, then lose the database file.
    QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "crash");
    copy.setDatabaseName(app.databasePath());
    QVERIFY(copy.open());
    QSqlQuery(copy).exec("PRAGMA wal_autocheckpoint=0");
    QVERIFY(QSqlQuery(copy).exec("INSERT INTO TDepart (DepartName) VALUES ('stale')"));
    QVERIFY(QFile::copy(app.databasePath() + "-wal", app.file("saved-wal")));
    copy.close();
    copy = QSqlDatabase();
    QSqlDatabase::removeDatabase("crash");
    DM().disconnect();
    QVERIFY(QFile::remove(app.databasePath()));
    QFile::remove(app.databasePath() + "-wal");
    QVERIFY(QFile::copy(app.file("saved-wal"), app.databasePath() + "-wal"));

    QVERIFY(app.reconnect());
    QCOMPARE(DM().GetDataBySQL("SELECT count(*) FROM TDepart"), QStringLiteral("0"));
    QCOMPARE(DM().GetDataBySQL("SELECT count(*) FROM TPara"), QStringLiteral("1"));
}

void TestDatabase::secondStartKeepsFile()
{
    TempApp app;
    QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES (?)", {QStringLiteral("O'Brien 部")}));
    const QStringList schemaBefore = dump("SELECT sql FROM sqlite_master ORDER BY name");
    QVERIFY(app.reconnect());
    QCOMPARE(dump("SELECT sql FROM sqlite_master ORDER BY name"), schemaBefore);
    QCOMPARE(dump("SELECT DepartName FROM TDepart"), QStringList{"O'Brien 部"});
    QCOMPARE(dump("SELECT count(*) FROM TPara"), QStringList{"1"});
}

void TestDatabase::unusableFilesAreLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("otherSqliteProgram");
    QTest::newRow("garbage") << QByteArray("this is not a database at all\n").repeated(200) << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("truncated header") << QByteArray("SQLite format 3", 16) + QByteArray(100, '\x01') << false;
    QTest::newRow("another program's database") << QByteArray() << true;
}

void TestDatabase::unusableFilesAreLeftAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, otherSqliteProgram);
    TempApp app(false);
    QDir().mkpath(app.file("DB"));
    if (otherSqliteProgram) {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(app.databasePath());
        QVERIFY(other.open());
        QSqlQuery(other).exec("CREATE TABLE Notes (Text TEXT)");
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    } else {
        QFile f(app.databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QByteArray before = fileHash(app.databasePath());

    QVERIFY(!app.reconnect());
    QVERIFY(!DM().lastError().isEmpty());
    QVERIFY(!DM().isConnected());
    QCOMPARE(DM().GetDataBySQL("SELECT count(*) FROM TPara"), QString());
    QCOMPARE(fileHash(app.databasePath()), before);
    QVERIFY(!QFile::exists(app.databasePath() + "-wal"));
    // Without a connection the built-in parameters stay in force.
    LoadBuiltInDefaults();
    QVERIFY(!LoadRegPara());
    QCOMPARE(GSHHintDays, 10);
}

void TestDatabase::keysAreNeverReused()
{
    TempApp app;
    QVERIFY(DM().execute("INSERT INTO TContract (BillID) VALUES ('A')"));
    QVERIFY(DM().execute("INSERT INTO TContract (BillID) VALUES ('B')"));
    QVERIFY(DM().execute("DELETE FROM TContract WHERE BillID='B'"));
    QVERIFY(DM().execute("INSERT INTO TContract (BillID) VALUES ('C')"));
    QCOMPARE(DM().GetDataBySQL("SELECT ID FROM TContract WHERE BillID='C'"), QStringLiteral("3"));
}

void TestDatabase::datesMustBeInStorageForm()
{
    TempApp app;
    QVERIFY(DM().execute("INSERT INTO TContract (PubStart) VALUES (?)", {QStringLiteral("2024-03-05 00:00:00")}));
    // A bound QDate or QDateTime would be stored in another text form and sort wrongly.
    QVERIFY(!DM().execute("INSERT INTO TContract (PubStart) VALUES (?)", {QDate(2024, 3, 5)}));
    QVERIFY(!DM().execute("INSERT INTO TContract (PubStart) VALUES (?)", {QDateTime(QDate(2024, 3, 5), QTime(1, 0))}));
}

void TestDatabase::getDataBySQL_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("count of no rows") << "SELECT count(*) FROM TBuy" << "0";
    QTest::newRow("null value") << "SELECT NULL" << "";
    QTest::newRow("sum of no rows") << "SELECT sum(Total) FROM TContract" << "";
    QTest::newRow("no row") << "SELECT Name FROM TBuy" << "";
    QTest::newRow("syntax error") << "SELEC nonsense FROM" << "";
    QTest::newRow("first row first column") << "SELECT 'a', 'b' UNION ALL SELECT 'c', 'd'" << "a";
}

void TestDatabase::getDataBySQL()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    TempApp app;
    QCOMPARE(DM().GetDataBySQL(sql), expected);
}

void TestDatabase::getDataBySQLToItems()
{
    TempApp app;
    for (const QVariant& v : {QVariant(QStringLiteral("乙")), QVariant(QString("")), QVariant(), QVariant(QStringLiteral("甲"))})
        QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES (?)", {v}));
    const QString sql = QStringLiteral("SELECT DepartName FROM TDepart ORDER BY ID");

    QStringList items{"fixed"};
    QString out = "x";
    DM().GetDataBySQLToItems(sql, items, out, false);
    QCOMPARE(items, (QStringList{"fixed", "乙", "甲"}));
    QCOMPARE(out, QString());
    DM().GetDataBySQLToItems(sql, items, out, true);
    QCOMPARE(items, (QStringList{"乙", "甲"}));
    DM().GetDataBySQLToItems("SELECT broken FROM", items, out, true);
    QCOMPARE(items, (QStringList{"乙", "甲"}));
}

void TestDatabase::getItemsBySQL()
{
    TempApp app;
    QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES ('')"));
    QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES ('销售部')"));
    QStringList items{"old"};
    QVERIFY(!DM().GetItemsBySQL("SELECT broken FROM", items));
    QCOMPARE(items, QStringList{"old"});
    QVERIFY(!DM().GetItemsBySQL("", items));
    QCOMPARE(items, QStringList{"old"});
    QVERIFY(!DM().GetItemsBySQL("SELECT DepartName FROM TDepart ORDER BY ID", items));
    QCOMPARE(items, (QStringList{"", "销售部"}));
}

void TestDatabase::loadRegPara()
{
    TempApp app;
    QVERIFY(DM().execute("UPDATE TPara SET GetBillID='   ', SysTitle='', SKHintDays=NULL, GGPGL=1, LogPass='abc'"));
    DM().openPara();
    LoadBuiltInDefaults();
    QVERIFY(LoadRegPara());
    QCOMPARE(GBillIDTemplate, kDefaultBillTemplate);
    QCOMPARE(GSysTitle, QString());
    QCOMPARE(GSKHintDays, 0);
    QCOMPARE(GClientFilterMode, 1);
    QCOMPARE(GLogPass, QStringLiteral("abc"));
}

void TestDatabase::loadRegParaWithoutTable()
{
    TempApp app;
    QVERIFY(DM().execute("DROP TABLE TPara"));
    QVERIFY(!DM().openPara());
    LoadBuiltInDefaults();
    QVERIFY(!LoadRegPara());
    QCOMPARE(GBillIDTemplate, kDefaultBillTemplate);
    QCOMPARE(GDQHintDays, 10);
    QCOMPARE(GBZBackColor, kStoredWhite);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
