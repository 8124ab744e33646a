// Backups of the open database and their restore: a copy taken while the
// program works restores whole, and every archive that is not a sound backup
// of ours is refused before anything changes.
#include "core/ZipArchive.h"
#include "support/Files.h"
#include "storage/DM.h"
#include "storage/ServerLink.h"
#include "storage/maintenance/Backup.h"
#include "support/storage/AllTables.h"
#include "support/storage/TempApp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {


// Every file below folder with a hash of its bytes.
QMap<QString, QByteArray> filesOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(f.fileName()), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// The program folder as it lies on disk, taken with the database closed.
QMap<QString, QByteArray> diskState(TempApp& app)
{
    DM().disconnect();
    const auto files = filesOf(app.path());
    app.reconnect();
    return files;
}

void fillDataFolder(const TempApp& app)
{
    fillEveryTable();
    QDir().mkpath(app.file("Bak"));
    writeFile(app.file("DB/GGPMain.txt"), "ID\nGGPCode\n");
    writeFile(app.file("DB/contract-1.doc"), QByteArray(70000, 'c'));
    writeFile(app.file("DB/FJImage/north/p1.jpg"), QByteArray("\xff\xd8\xff\xe0 picture"));
}

// A program folder with data and a sound backup of it at Bak/good.GGBK.
QString withGoodBackup(const TempApp& app)
{
    fillDataFolder(app);
    const QString archive = app.file("Bak/good.GGBK");
    QString error;
    if (!backup::create(app.path(), archive, &error)) qWarning() << "backup failed:" << error;
    return archive;
}

QString databaseEntry() { return TempApp::onServer() ? backup::kServerDumpEntry : backup::kDatabaseEntry; }

bool zipOf(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    ZipWriter zip(path);
    for (const auto& [name, bytes] : entries) zip.add(name, bytes);
    return zip.commit();
}

// Another program's SQLite file: sound, but not ours.
QByteArray foreignDatabase(const QString& folder)
{
    const QString path = QDir(folder).filePath("other.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec("CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Text TEXT)");
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Garbage over the second half: the header reads, the pages do not.
QByteArray damaged(QByteArray bytes)
{
    for (qsizetype i = bytes.size() / 2; i < bytes.size(); ++i) bytes[i] = char(0xA5 ^ (i & 0x3F));
    return bytes;
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void backupOfOpenDatabaseRestoresWhole();
    void unwriteableTargetFails();
    void refusedArchivesChangeNothing_data();
    void refusedArchivesChangeNothing();
    void restoreWaitsForAnotherProgram();
    void restoreWaitsBoundedForAnotherClerk();
    void missingServerToolNamed();
    void restoreReplacesUnreadableDatabase();
    void entryNames_data();
    void entryNames();
};

void TestBackup::backupOfOpenDatabaseRestoresWhole()
{
    TempApp source;
    fillDataFolder(source);
    const QString archive = source.file("Bak/20240305.GGBK");
    // An older archive at the target: none of its entries may survive.
    writeFile(archive, {});
    QVERIFY(zipOf(archive, {{"stale.txt", "old"}}));

    QString error;
    QVERIFY2(backup::create(source.path(), archive, &error), qPrintable(error));
    const QStringList rows = allRows();
    QVERIFY(DM().isConnected());
    {
        ZipReader zip(archive);
        const QStringList entries = zip.entries();
        QVERIFY(!entries.contains("stale.txt"));
        QVERIFY(entries.contains(databaseEntry()));
        QVERIFY(entries.contains("FJImage/north/p1.jpg"));
        QVERIFY(entries.filter("-wal").isEmpty());
    }
    const auto sourceFiles = filesOf(source.file("DB"));

    TempApp target;
    QVERIFY2(backup::restore(target.path(), archive, &error), qPrintable(error));
    QVERIFY(DM().isConnected());
    QCOMPARE(allRows(), rows);
    const auto restored = filesOf(target.file("DB"));
    for (const char* file : {"GGPMain.txt", "contract-1.doc", "FJImage/north/p1.jpg"})
        QVERIFY2(restored.value(file) == sourceFiles.value(file) && !restored.value(file).isEmpty(), file);
    QVERIFY(filesOf(target.path()).keys().filter("DB-").isEmpty());  // no staging left behind
}

void TestBackup::unwriteableTargetFails()
{
    TempApp app;
    writeFile(app.file("a-file"), "x");
    QString error;
    QVERIFY(!backup::create(app.path(), app.file("a-file/backup.GGBK"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(DM().isConnected());
}

void TestBackup::refusedArchivesChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"parent step", "parent step with backslashes", "absolute path", "drive letter",
                             "no database", "damaged database", "foreign zip", "foreign database", "not a zip"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestBackup::refusedArchivesChangeNothing()
{
    QFETCH(QString, kind);
    if (kind == "foreign database") SKIP_ON_SERVER();
    TempApp app;
    const std::optional<QByteArray> database = ZipReader(withGoodBackup(app)).read(databaseEntry());
    QVERIFY(database);
    QString error;

    const QString archive = app.file("Bak/bad.GGBK");
    const QString db = databaseEntry();
    if (kind == "parent step") QVERIFY(zipOf(archive, {{db, *database}, {"../x", "escaped"}}));
    if (kind == "parent step with backslashes") QVERIFY(zipOf(archive, {{db, *database}, {"FJImage\\..\\..\\x", "escaped"}}));
    if (kind == "absolute path") QVERIFY(zipOf(archive, {{db, *database}, {app.file("x"), "escaped"}}));
    if (kind == "drive letter") QVERIFY(zipOf(archive, {{db, *database}, {"C:/x", "escaped"}}));
    if (kind == "no database") QVERIFY(zipOf(archive, {{"GGPMain.txt", "ID\n"}}));
    if (kind == "damaged database") QVERIFY(zipOf(archive, {{db, damaged(*database)}, {"GGPMain.txt", "new"}}));
    if (kind == "foreign zip") QVERIFY(zipOf(archive, {{"word/document.xml", "<w/>"}, {"FJImage/p1.jpg", "x"}}));
    if (kind == "foreign database") QVERIFY(zipOf(archive, {{db, foreignDatabase(app.path())}}));
    if (kind == "not a zip") writeFile(archive, "just text");

    // What a later change could touch: the data folder's files and the rows.
    const QStringList rows = allRows();
    const auto before = diskState(app);
    QVERIFY(!backup::restore(app.path(), archive, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(DM().isConnected());
    QCOMPARE(allRows(), rows);
    QCOMPARE(diskState(app), before);
    QVERIFY(!QFile::exists(app.file("x")));
}

// The update program may hold the file: the new file must not inherit its journal.
void TestBackup::restoreWaitsForAnotherProgram()
{
    SKIP_ON_SERVER();
    TempApp app;
    const QString archive = withGoodBackup(app);
    const QStringList rows = allRows();
    QString error;
    {
        QSqlDatabase other = app.connectAgain("updater");
        QSqlQuery(other).exec("SELECT count(*) FROM TPara");
        QVERIFY(!backup::restore(app.path(), archive, &error));
        QVERIFY(error.contains("其他程序"));
        other.close();
    }
    QSqlDatabase::removeDatabase("updater");
    QVERIFY(DM().isConnected());
    QCOMPARE(allRows(), rows);
    QVERIFY2(backup::restore(app.path(), archive, &error), qPrintable(error));
}

// pg_restore would wait without end for a clerk whose transaction holds a
// table: the restore says it waits, gives up in time and changes nothing.
void TestBackup::restoreWaitsBoundedForAnotherClerk()
{
    if (!TempApp::onServer()) QSKIP("a test of the server's restore");
    TempApp app;
    const QString archive = withGoodBackup(app);
    const QStringList rows = allRows();
    const int usualWait = database::lockWaitMs();
    database::setLockWaitMs(300);
    QStringList steps;
    QString error;
    {
        QSqlDatabase other = app.connectAgain("clerk");
        QSqlQuery q(other);
        QVERIFY(q.exec("BEGIN") && q.exec("SELECT count(*) FROM TPara"));
        QVERIFY(!backup::restore(app.path(), archive, &error, [&steps](const QString& step) { steps << step; }));
        QCOMPARE(error, database::kBusyMessage);
        QVERIFY(steps.contains(database::kBusyNotice));
        q.exec("ROLLBACK");
        other.close();
    }
    QSqlDatabase::removeDatabase("clerk");
    database::setLockWaitMs(usualWait);
    QVERIFY(DM().isConnected());
    QCOMPARE(allRows(), rows);
    QVERIFY2(backup::restore(app.path(), archive, &error), qPrintable(error));
}

namespace {
class NoTools : public backup::ServerTools {
public:
    bool run(const QString&, int, const QStringList&, QString* error, QByteArray*) override
    {
        *error = "ran";
        return false;
    }
    bool has(const QString&, int) override { return false; }
};
}  // namespace

// Without the client tools the clerk is told to install them, not that the
// backup is damaged; nothing was started.
void TestBackup::missingServerToolNamed()
{
    if (!TempApp::onServer()) QSKIP("a test of the server's tools");
    TempApp app;
    const QString archive = withGoodBackup(app);
    auto previous = backup::setServerTools(std::make_unique<NoTools>());
    QString created, restored;
    QVERIFY(!backup::create(app.path(), app.file("Bak/new.GGBK"), &created));
    QVERIFY(!backup::restore(app.path(), archive, &restored));
    backup::setServerTools(std::move(previous));
    QVERIFY2(created.startsWith("找不到 pg_dump，请安装"), qPrintable(created));
    QVERIFY2(restored.startsWith("找不到 pg_restore，请安装"), qPrintable(restored));
    QVERIFY(!QFile::exists(app.file("Bak/new.GGBK")));
    QVERIFY(DM().isConnected());
}

// The day the file is damaged is the day the backup is needed.
void TestBackup::restoreReplacesUnreadableDatabase()
{
    SKIP_ON_SERVER();
    TempApp app;
    const QString archive = withGoodBackup(app);
    const QStringList rows = allRows();
    QString error;
    DM().disconnect();
    writeFile(app.databasePath(), "garbage where the database was");
    writeFile(app.databasePath() + "-wal", "a journal of the lost file");
    QVERIFY(!app.reconnect());

    QVERIFY2(backup::restore(app.path(), archive, &error), qPrintable(error));
    QVERIFY(DM().isConnected());
    QCOMPARE(allRows(), rows);
}

void TestBackup::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("flat") << "ZYDB.dat" << true;
    QTest::newRow("subfolder") << "FJImage/a/b.jpg" << true;
    QTest::newRow("dots inside a name") << "a..b.txt" << true;
    QTest::newRow("parent") << "../x" << false;
    QTest::newRow("parent inside") << "FJImage/../../x" << false;
    QTest::newRow("backslash parent") << "..\\x" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash root") << "\\x" << false;
    QTest::newRow("drive") << "c:x" << false;
    QTest::newRow("empty") << "" << false;
}

void TestBackup::entryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(backup::isSafeEntryName(name), safe);
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
