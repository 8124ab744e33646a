// Opening, creating and protecting the database file; the data module's query helpers.
#include "storage/DM.h"
#include "support/Files.h"
#include "core/Globals.h"
#include "storage/ParaSettings.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "support/storage/TempApp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {
// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened.
// unusableFilesAreLeftAlone compares a hash taken before reconnecting with one taken after, so a
// file that could not be opened either time also compares equal.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs the query on the data module's local connection and returns one string per row, with the
// columns joined by '|'. For example, the row ('a', NULL, 3) becomes "a||3". A failing query
// yields an empty list, not an error, so comparing against expected rows also catches failures.
QStringList dump(const QString& sql)
{
    QStringList out;
    QSqlQuery q(DM().ADOLocal());
    q.exec(sql);
    while (q.next()) {
        QStringList row;
        // The column count is read from the current record on every row.
        for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}
}  // namespace

// Every test slot creates its own TempApp before it uses DM().
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void freshStartCreatesWholeSchema();
    void initialParameterRow();
    void secondStartKeepsFile();
    void orphanJournalIsNotReadIntoNewFile();
    // QtTest runs the slot of the same name once for each row added by its _data slot.
    void unusableFilesAreLeftAlone_data();
    void unusableFilesAreLeftAlone();
    void dataFolderInAnyCase();
    void serverDatabaseOfAnotherProgram();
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
    if (!TempApp::onServer()) {
        QVERIFY(QFile::exists(app.databasePath()));
        QVERIFY(!QFile::exists(app.databasePath() + ".new"));
        QCOMPARE(DM().GetDataBySQL("PRAGMA user_version").toInt(), schema::latestVersion());
        QCOMPARE(DM().GetDataBySQL("PRAGMA journal_mode"), QStringLiteral("wal"));
        QCOMPARE(DM().GetDataBySQL("PRAGMA application_id").toInt(), storage::kSqliteApplicationId);
    }

    // Each line of the inventory that is neither blank nor '#' holds a table and then a column. A
    // SELECT with LIMIT 0 fails if either one is absent, and it reads no rows.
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
    // The list is compared rather than a count, so a failure names every absent line.
    QCOMPARE(missing, QStringList());
    // The lower bound stops an inventory that was read as empty, or mostly skipped, from passing.
    QVERIFY(checked > 300);
}

void TestDatabase::initialParameterRow()
{
    TempApp app;
    // dump returns one string per row, so this one-element list also proves that TPara holds
    // exactly one row. Only the length of ClientVer is checked, not its value.
    QCOMPARE(dump("SELECT LogPass, GetBillID, SHHintDays, DQHintDays, SKHintDays, FKHintDays, ChgHintDays, "
                  "SysTitle, length(ClientVer) FROM TPara"),
             QStringList{"908|C[YYYY][MM][DD][IIII]|10|10|10|10|10|恒展户外广告管理系统|10"});
    // The YXClass default holds four lines separated by CR LF.
    QCOMPARE(DM().GetDataBySQL("SELECT YXClass FROM TPara"), QStringLiteral("A\r\nB\r\nC\r\nD"));
    // Columns the reminders and cost lists compare must never be NULL.
    QVERIFY(DM().execute("INSERT INTO TContract (BillID) VALUES ('X')"));
    QCOMPARE(dump("SELECT SHHintBZ, CBTotal, CBOther FROM TContract"), QStringList{"0|0|0"});
}

void TestDatabase::orphanJournalIsNotReadIntoNewFile()
{
    SKIP_ON_SERVER();
    TempApp app;
    // Leave a journal with unsaved rows behind, as a crash would, then lose the database file.
    QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "crash");
    copy.setDatabaseName(app.databasePath());
    QVERIFY(copy.open());
    QSqlQuery(copy).exec("PRAGMA wal_autocheckpoint=0");
    QVERIFY(QSqlQuery(copy).exec("INSERT INTO TDepart (DepartName) VALUES ('stale')"));
    // The WAL is saved while the writing connection still has it open, before closing or
    // disconnecting can checkpoint it.
    QVERIFY(QFile::copy(app.databasePath() + "-wal", app.file("saved-wal")));
    copy.close();
    // The handle is reset before removeDatabase, because Qt warns and keeps the connection while a
    // QSqlDatabase still refers to it.
    copy = QSqlDatabase();
    QSqlDatabase::removeDatabase("crash");
    // After the disconnect, the database file is deleted and the saved WAL is put back under its
    // name. A new file then starts next to a journal that belongs to the old one.
    DM().disconnect();
    QVERIFY(QFile::remove(app.databasePath()));
    QFile::remove(app.databasePath() + "-wal");
    QVERIFY(QFile::copy(app.file("saved-wal"), app.databasePath() + "-wal"));

    // The stale TDepart row must not appear, and the fresh file must still get its one initial
    // TPara row.
    QVERIFY(app.reconnect());
    QCOMPARE(DM().GetDataBySQL("SELECT count(*) FROM TDepart"), QStringLiteral("0"));
    QCOMPARE(DM().GetDataBySQL("SELECT count(*) FROM TPara"), QStringLiteral("1"));
}

void TestDatabase::secondStartKeepsFile()
{
    TempApp app;
    // The bound name holds a quote and non-ASCII text, and it must read back unchanged after the
    // reconnect.
    QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES (?)", {QStringLiteral("O'Brien 部")}));
    // The server lists its columns from information_schema, while SQLite lists the CREATE
    // statements. Either listing must be identical after reconnecting, so a second start neither
    // migrates nor recreates anything.
    const QString schemaList = TempApp::onServer()
                                   ? "SELECT table_name || column_name FROM information_schema.columns "
                                     "WHERE table_schema='public' ORDER BY 1"
                                   : "SELECT sql FROM sqlite_master ORDER BY name";
    const QStringList schemaBefore = dump(schemaList);
    QVERIFY(app.reconnect());
    QCOMPARE(dump(schemaList), schemaBefore);
    QCOMPARE(dump("SELECT DepartName FROM TDepart"), QStringList{"O'Brien 部"});
    QCOMPARE(dump("SELECT count(*) FROM TPara"), QStringList{"1"});
}

void TestDatabase::unusableFilesAreLeftAlone_data()
{
    // kind chooses how the file is spoiled before reconnecting. reason is text that
    // DM().lastError() must contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notOurs = QStringLiteral("不是本程序的数据库文件");
    QTest::newRow("garbage") << "garbage" << notOurs;
    QTest::newRow("empty file") << "empty" << notOurs;
    QTest::newRow("truncated header") << "truncated" << notOurs;
    // Each "foreign:N" row makes a valid SQLite file with an unrelated table and user_version N,
    // so the version number alone does not make a file count as ours.
    QTest::newRow("another program, version 0") << "foreign:0" << notOurs;
    QTest::newRow("another program, version 1") << "foreign:1" << notOurs;
    QTest::newRow("another program, version 99") << "foreign:99" << notOurs;
    QTest::newRow("ours from a newer program") << "newer" << QStringLiteral("更新版本");
    QTest::newRow("ours, read-only") << "read-only file" << QStringLiteral("只读");
    QTest::newRow("ours, read-only folder") << "read-only folder" << QStringLiteral("不能写入");
}

namespace {
// Runs each statement on a temporary "other" connection and reports the failing statement's text.
// The inner block ends db's lifetime before removeDatabase is called.
void runOn(const QString& path, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString& statement : statements) QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase("other");
}

}  // namespace

// Whose file it is, its version and whether it may be written are decided
// before anything is written: each file stays byte for byte as it was.
void TestDatabase::unusableFilesAreLeftAlone()
{
    SKIP_ON_SERVER();
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempApp app(kind == "newer" || kind.startsWith("read-only"));
    const QString path = app.databasePath();
    // The disconnect comes first, so no connection holds the file while it is replaced or its
    // permissions change.
    DM().disconnect();
    QDir().mkpath(app.file("DB"));
    if (kind == "garbage") writeFile(path, QByteArray("this is not a database at all\n").repeated(200));
    else if (kind == "empty") writeFile(path, QByteArray());
    else if (kind == "truncated") writeFile(path, QByteArray("SQLite format 3", 16) + QByteArray(100, '\x01'));
    else if (kind.startsWith("foreign:"))
        runOn(path, {"CREATE TABLE Notes (Text TEXT)", "PRAGMA user_version=" + kind.section(':', 1)});
    else if (kind == "newer") runOn(path, {"PRAGMA user_version=99"});
    else if (kind == "read-only file") QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    else if (kind == "read-only folder")
        QFile::setPermissions(app.file("DB"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    // The hash is taken after spoiling and before reconnecting.
    const QByteArray before = fileHash(path);

    QVERIFY(!app.reconnect());
    QVERIFY2(DM().lastError().contains(reason), qPrintable(DM().lastError()));
    QVERIFY(!DM().isConnected());
    // With no connection, GetDataBySQL returns an empty string rather than a count.
    QCOMPARE(DM().GetDataBySQL("SELECT count(*) FROM TPara"), QString());
    QCOMPARE(fileHash(path), before);
    // No -wal file may appear, which shows that opening never began a journal beside the file.
    QVERIFY(!QFile::exists(path + "-wal"));
    // Write permission goes back to the folder, so the read-only-folder row does not leave it
    // unwritable.
    QFile::setPermissions(app.file("DB"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Without a connection the built-in parameters stay in force.
    LoadBuiltInDefaults();
    QVERIFY(!LoadRegPara());
    QCOMPARE(GSHHintDays, 10);
}

// A data folder copied over from another system keeps its spelling.
void TestDatabase::dataFolderInAnyCase()
{
    SKIP_ON_SERVER();
    TempApp app(false);
    // Only a lower-case "db" folder exists before reconnecting. A "DB" path may exist afterwards
    // only if it resolves to the same folder, as on a case-insensitive file system.
    QVERIFY(QDir().mkpath(app.file("db")));
    QVERIFY(app.reconnect());
    QVERIFY(QFile::exists(app.file("db/ZYDB.dat")));
    QVERIFY(!QFileInfo::exists(app.file("DB")) || QFileInfo(app.file("DB")).canonicalFilePath()
                                                        == QFileInfo(app.file("db")).canonicalFilePath());
}

// A server database that holds another program's tables is left alone.
void TestDatabase::serverDatabaseOfAnotherProgram()
{
    if (!TempApp::onServer()) QSKIP("a test of the server");
    TempApp app(false);
    const auto settings = database::readServerSettings(app.path());
    QVERIFY(settings);
    {
        // A second connection with the same settings creates an unrelated table. The database is
        // then not empty, yet it holds none of this program's tables.
        QSqlDatabase db = database::serverConnection(*settings, "other");
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec("CREATE TABLE Notes (Text text)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("other");
    QVERIFY(!app.reconnect());
    QVERIFY2(DM().lastError().contains("别的程序"), qPrintable(DM().lastError()));
}

void TestDatabase::keysAreNeverReused()
{
    TempApp app;
    QVERIFY(DM().execute("INSERT INTO TContract (BillID) VALUES ('A')"));
    QVERIFY(DM().execute("INSERT INTO TContract (BillID) VALUES ('B')"));
    QVERIFY(DM().execute("DELETE FROM TContract WHERE BillID='B'"));
    QVERIFY(DM().execute("INSERT INTO TContract (BillID) VALUES ('C')"));
    // A and B get IDs 1 and 2. After B is deleted, C gets 3, not 2, so a deleted highest key is
    // not handed out again.
    QCOMPARE(DM().GetDataBySQL("SELECT ID FROM TContract WHERE BillID='C'"), QStringLiteral("3"));
}

void TestDatabase::datesMustBeInStorageForm()
{
    TempApp app;
    // Text in "yyyy-MM-dd HH:mm:ss" form is accepted.
    QVERIFY(DM().execute("INSERT INTO TContract (PubStart) VALUES (?)", {QStringLiteral("2024-03-05 00:00:00")}));
    // A bound QDate or QDateTime would be stored in another text form and sort wrongly.
    QVERIFY(!DM().execute("INSERT INTO TContract (PubStart) VALUES (?)", {QDate(2024, 3, 5)}));
    // A QDateTime with a time part is refused too.
    QVERIFY(!DM().execute("INSERT INTO TContract (PubStart) VALUES (?)", {QDateTime(QDate(2024, 3, 5), QTime(1, 0))}));
}

void TestDatabase::getDataBySQL_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("count of no rows") << "SELECT count(*) FROM TBuy" << "0";
    QTest::newRow("null value") << "SELECT NULL" << "";
    // sum over no rows is NULL and comes back empty, while count over no rows gives "0".
    QTest::newRow("sum of no rows") << "SELECT sum(Total) FROM TContract" << "";
    QTest::newRow("no row") << "SELECT Name FROM TBuy" << "";
    // A syntax error also gives an empty string, the same as NULL or no row.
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
    // Four names are inserted in ID order: '乙', an empty string, NULL and '甲'.
    for (const QVariant& v : {QVariant(QStringLiteral("乙")), QVariant(QString("")), QVariant(), QVariant(QStringLiteral("甲"))})
        QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES (?)", {v}));
    const QString sql = QStringLiteral("SELECT DepartName FROM TDepart ORDER BY ID");

    QStringList items{"fixed"};
    QString out = "x";
    // With false, the existing items are kept and the results are appended. The empty and NULL
    // names are skipped, and out is cleared.
    DM().GetDataBySQLToItems(sql, items, out, false);
    QCOMPARE(items, (QStringList{"fixed", "乙", "甲"}));
    QCOMPARE(out, QString());
    DM().GetDataBySQLToItems(sql, items, out, true);
    QCOMPARE(items, (QStringList{"乙", "甲"}));
    // A failing query leaves the items as they were, even when clearing was requested.
    DM().GetDataBySQLToItems("SELECT broken FROM", items, out, true);
    QCOMPARE(items, (QStringList{"乙", "甲"}));
}

void TestDatabase::getItemsBySQL()
{
    TempApp app;
    QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES ('')"));
    QVERIFY(DM().execute("INSERT INTO TDepart (DepartName) VALUES ('销售部')"));
    QStringList items{"old"};
    // All three calls return false, so only the contents of the list show which query ran. The
    // working query replaces the list and keeps the empty name.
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
    // Built-in defaults are loaded first, so each compared value comes either from them or from
    // the table.
    LoadBuiltInDefaults();
    QVERIFY(LoadRegPara());
    // A blank template falls back to the default, and the empty title stays empty. The NULL day
    // count becomes 0, not the built-in 10, and GGPGL feeds GClientFilterMode.
    QCOMPARE(GBillIDTemplate, kDefaultBillTemplate);
    QCOMPARE(GSysTitle, QString());
    QCOMPARE(GSKHintDays, 0);
    QCOMPARE(GClientFilterMode, 1);
    QCOMPARE(GLogPass, QStringLiteral("abc"));
}

void TestDatabase::loadRegParaWithoutTable()
{
    TempApp app;
    QVERIFY(DM().execute("ALTER TABLE TPara RENAME TO Gone"));
    // With TPara renamed, openPara fails. LoadRegPara then returns false and leaves every built-in
    // value in place.
    QVERIFY(!DM().openPara());
    LoadBuiltInDefaults();
    QVERIFY(!LoadRegPara());
    QCOMPARE(GBillIDTemplate, kDefaultBillTemplate);
    QCOMPARE(GDQHintDays, 10);
    QCOMPARE(GBZBackColor, kStoredWhite);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
