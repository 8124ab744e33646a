// Backups of the open database and their restore: a copy taken while the
// program works restores whole, and every archive that is not a sound backup
// of ours is refused before anything changes.
#include "core/ZipArchive.h"
#include "support/Files.h"
#include "support/HostileZip.h"
#include "storage/DM.h"
#include "storage/ServerLink.h"
#include "storage/maintenance/Backup.h"
#include "storage/maintenance/RestoreJournal.h"
#include "support/storage/AllTables.h"
#include "support/storage/TempApp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

namespace {


// Every file below folder with a hash of its bytes.
QMap<QString, QByteArray> filesOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // QDir::Hidden also picks up dot files, so a stray file beside the database is compared too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        // Each file's relative path maps to the SHA-256 of its bytes, so two states are equal only
        // if the same files hold the same bytes.
        files.insert(QDir(folder).relativeFilePath(f.fileName()), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// The program folder as it lies on disk, taken with the database closed.
QMap<QString, QByteArray> diskState(TempApp& app)
{
    // The database is disconnected while the files are read, so the database file is hashed while
    // no connection holds it. It is reconnected afterwards for the rest of the test.
    DM().disconnect();
    const auto files = filesOf(app.path());
    app.reconnect();
    return files;
}

void fillDataFolder(const TempApp& app)
{
    // This gives rows in every table, an empty Bak folder, a text file, a 70000-byte document and
    // a picture two folders deep.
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
    // A failure only warns. The path is still returned, and the test that uses it fails when it
    // reads or restores the archive.
    if (!backup::create(app.path(), archive, &error)) qWarning() << "backup failed:" << error;
    return archive;
}

// On a server setup the archive carries a server dump under its own entry name, instead of the
// database file.
QString databaseEntry() { return TempApp::onServer() ? backup::kServerDumpEntry : backup::kDatabaseEntry; }

bool zipOf(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    ZipWriter zip(path);
    // Entries are written in list order, and commit's result tells whether the archive was
    // written.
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
        // The inner scope ends the QSqlDatabase handle before removeDatabase drops the connection
        // named "foreign".
        db.open();
        QSqlQuery(db).exec("CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Text TEXT)");
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The data folder's files a restore replaces (the database compared by its rows).
QMap<QString, QByteArray> dataFiles(const TempApp& app)
{
    QMap<QString, QByteArray> files = filesOf(app.file("DB"));
    for (const QString& name : files.keys())
        if (name.startsWith(backup::kDatabaseEntry) || name == "ZYDB.log") files.remove(name);
    return files;
}

// What a restore may leave beside the data folder: nothing once settled.
QStringList leftovers(const TempApp& app)
{
    // Only entries named "DB-*" beside the data folder count as leftovers, including hidden ones.
    return QDir(app.path()).entryList({"DB-*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Limits a test archive can pass or break without writing gigabytes, in
// force for the guard's life.
class SmallLimits {
public:
    explicit SmallLimits(qint64 reserveBytes = 0)
    {
        backup::RestoreLimits limits;
        // The total limit is 4 << 20 = 4194304 bytes. The ratio check applies from 64 << 10 =
        // 65536 bytes up.
        limits.totalBytes = 4 << 20;
        limits.ratioFromBytes = 64 << 10;
        limits.reserveBytes = reserveBytes;
        // setRestoreLimits returns the limits in force before this call. The destructor puts them
        // back, so later tests run under the usual limits again.
        standing_ = backup::setRestoreLimits(limits);
    }
    ~SmallLimits() { backup::setRestoreLimits(standing_); }

private:
    std::optional<backup::RestoreLimits> standing_;
};

// Garbage over the second half: the header reads, the pages do not.
QByteArray damaged(QByteArray bytes)
{
    // Only the second half is overwritten, with a pattern that repeats every 64 bytes. The header
    // in the first half still reads.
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
    void killedRestoreSettlesAtNextStart();
    void failedMoveAfterCommitPutsOldBack();
    void restoreReportsProgressAndCancels();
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
        // Any stale entry means that create added to the old archive rather than replacing it.
        QVERIFY(!entries.contains("stale.txt"));
        QVERIFY(entries.contains(databaseEntry()));
        QVERIFY(entries.contains("FJImage/north/p1.jpg"));
        // The archive carries no "-wal" entry, so the database entry alone has to hold every row.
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
    // The target sits below a regular file, so its folder cannot be created. create must fail with
    // a message and leave the connection open.
    QVERIFY(!backup::create(app.path(), app.file("a-file/backup.GGBK"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(DM().isConnected());
}

void TestBackup::refusedArchivesChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");  // part of the message
    // Each reason is a part of the expected message. An empty reason, used for the damaged and
    // foreign databases, matches any message.
    const QList<QPair<const char*, QString>> kinds = {
        {"parent step", "数据文件夹以外"}, {"parent step with backslashes", "数据文件夹以外"},
        {"absolute path", "数据文件夹以外"}, {"drive letter", "数据文件夹以外"}, {"no database", "没有数据库"},
        {"damaged database", ""}, {"foreign zip", "没有数据库"}, {"foreign database", ""}, {"not a zip", "不是有效的备份文件"},
        {"link", "链接"}, {"entry below a link", "链接"}, {"pipe", "特殊文件"}, {"name twice", "不止一次"},
        {"file and folder", "既是文件又是文件夹"}, {"over the total", "上限 4 MB"}, {"packed too tight", "压缩比超过 200 倍"},
        {"larger than declared", "p1.jpg"}, {"no room on the disk", "磁盘空间不足"}};
    for (const auto& [kind, reason] : kinds) QTest::newRow(kind) << QString::fromLatin1(kind) << reason;
}

void TestBackup::refusedArchivesChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // A foreign SQLite file only means something when the program keeps its data in SQLite.
    if (kind == "foreign database") SKIP_ON_SERVER();
    TempApp app;
    // No disk has a petabyte to spare.
    const SmallLimits limits(kind == "no room on the disk" ? qint64(1) << 50 : 0);
    // The sound database is taken from a good backup, so every bad archive below pairs it with
    // exactly one fault.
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
    const RawEntry raw{db.toUtf8(), *database};
    // 6 MB of zeros. "over the total" uses 5 MB, which is above the 4 MB limit. "packed too tight"
    // uses 1 MB, which is under the total but above 64 KB and packs far beyond 200 times.
    const QByteArray zeros(6 << 20, '\0');  // packs a thousandfold
    // writeRawZip stores Unix mode bits with each entry: S_IFLNK marks a link and S_IFIFO a pipe.
    if (kind == "link") QVERIFY(writeRawZip(archive, {raw, {"FJImage/p", "/etc/passwd", S_IFLNK | 0777}}));
    if (kind == "entry below a link")
        QVERIFY(writeRawZip(archive, {raw, {"FJImage/p", "/tmp", S_IFLNK | 0777}, {"FJImage/p/x.jpg", "x"}}));
    if (kind == "pipe") QVERIFY(writeRawZip(archive, {raw, {"FJImage/p", "", S_IFIFO | 0644}}));
    if (kind == "name twice") {
        QVERIFY(writeRawZip(archive, {raw, {"GGPMain.txt", "1"}, {"GGPMain.txX", "2"}}));
        // Both names have the same length, so rewriting the bytes gives two entries with one name
        // while every offset in the archive stays valid.
        writeFile(archive, readAll(archive).replace("GGPMain.txX", "GGPMain.txt"));
    }
    if (kind == "no room on the disk") QVERIFY(zipOf(archive, {{db, *database}}));
    if (kind == "file and folder") QVERIFY(writeRawZip(archive, {raw, {"FJImage/a", "1"}, {"FJImage/a/b.jpg", "2"}}));
    if (kind == "over the total") QVERIFY(zipOf(archive, {{db, *database}, {"FJImage/big.jpg", zeros.left(5 << 20)}}));
    if (kind == "packed too tight") QVERIFY(zipOf(archive, {{db, *database}, {"FJImage/big.jpg", zeros.left(1 << 20)}}));
    if (kind == "larger than declared") {
        // Declares 1000 bytes and unpacks to 6 MB: every figure checked beforehand passes.
        QVERIFY(writeRawZip(archive, {raw, {"FJImage/p1.jpg", zeros}}));
        QVERIFY(declareSize(archive, "FJImage/p1.jpg", 1000));
        // This confirms that the reader sees the declared 1000 bytes, so only unpacking can reveal
        // the real 6 MB.
        QCOMPARE(ZipReader(archive).entryList().value(1).size, 1000);
    }

    // What a later change could touch: the data folder's files and the rows.
    const QStringList rows = allRows();
    // The state is captured after the bad archive is written, so only the restore can change it.
    const auto before = diskState(app);
    QVERIFY(!backup::restore(app.path(), archive, &error));
    QVERIFY(!error.isEmpty());
    // A message ending in a full-width colon would have lost the detail that should follow it.
    QVERIFY2(error.contains(reason) && !error.endsWith("："), qPrintable(error));
    QVERIFY(DM().isConnected());
    QCOMPARE(allRows(), rows);
    QCOMPARE(diskState(app), before);
    // Neither escaped path, inside the folder or under /tmp, may have been written.
    QVERIFY(!QFile::exists(app.file("x")));
    QVERIFY(!QFile::exists("/tmp/x.jpg"));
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
        // The query makes the second connection actually use the file, and the connection stays
        // open while the restore runs.
        QSqlQuery(other).exec("SELECT count(*) FROM TPara");
        QVERIFY(!backup::restore(app.path(), archive, &error));
        QVERIFY(error.contains("其他程序"));
        other.close();
    }
    QSqlDatabase::removeDatabase("updater");
    QVERIFY(DM().isConnected());
    QCOMPARE(allRows(), rows);
    // Once the other connection is closed and removed, the same archive restores.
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
    // The lock wait is lowered to 300 ms, so the refusal comes quickly.
    database::setLockWaitMs(300);
    QStringList steps;
    QString error;
    {
        QSqlDatabase other = app.connectAgain("clerk");
        QSqlQuery q(other);
        // Inside the open transaction, the SELECT keeps the clerk's hold on the table until the
        // ROLLBACK.
        QVERIFY(q.exec("BEGIN") && q.exec("SELECT count(*) FROM TPara"));
        // The progress callback collects each step's text and returns true, so only the clerk's
        // lock can stop the restore.
        QVERIFY(!backup::restore(app.path(), archive, &error, [&steps](const backup::ProgressStep& step) { steps << step.text; return true; }));
        QCOMPARE(error, database::kBusyMessage);
        QVERIFY(steps.contains(database::kBusyNotice));
        q.exec("ROLLBACK");
        other.close();
    }
    QSqlDatabase::removeDatabase("clerk");
    // The usual wait is put back before the final restore, which must succeed under it.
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
    // setServerTools hands back the tools in force, which are restored before the checks so that
    // later tests use them.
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
    // Reconnecting must fail, which proves the file really is unreadable before the restore.
    QVERIFY(!app.reconnect());

    QVERIFY2(backup::restore(app.path(), archive, &error), qPrintable(error));
    QVERIFY(DM().isConnected());
    QCOMPARE(allRows(), rows);
}

// Every step of the swap killed in turn: the next start finds the old data or
// the new, never a mix, and nothing beside the data folder. A start killed
// while it settles the restore settles it at the start after.
void TestBackup::killedRestoreSettlesAtNextStart()
{
    // The guard clears the step hook even when a check ends the test early, so later tests run
    // unhooked.
    const auto unhook = qScopeGuard([] { restorejournal::setStepHook({}); });
    QSet<QString> outcomes;
    bool finished = false;
    // killAt grows until some restore gets past every step, capped at 99 tries. Each try starts
    // from a fresh folder.
    for (int killAt = 1; !finished && killAt < 100; ++killAt) {
        TempApp app;
        const QString archive = withGoodBackup(app);
        const QStringList newRows = allRows();
        const auto newFiles = dataFiles(app);
        // The old state differs in rows, in a replaced file, in a file the archive lacks and one it adds.
        QVERIFY(DM().execute("DELETE FROM TContract"));
        writeFile(app.file("DB/GGPMain.txt"), "changed since");
        writeFile(app.file("DB/FJImage/later.jpg"), "added since");
        QVERIFY(QFile::remove(app.file("DB/contract-1.doc")));
        const QStringList oldRows = allRows();
        const auto oldFiles = dataFiles(app);

        int steps = 0;
        // The hook returns false at step killAt, which stops the swap there as a kill would.
        restorejournal::setStepHook([&] { return ++steps < killAt; });
        QString error;
        finished = backup::restore(app.path(), archive, &error);
        steps = 0;
        // Recovery is also stopped, at its first, second or third step. For example, killAt 4
        // gives 4 % 3 + 1 = 2.
        const int recoveryKill = killAt % 3 + 1;
        restorejournal::setStepHook([&] { return ++steps < recoveryKill; });
        DM().disconnect();
        backup::recoverRestore(app.path(), &error);  // killed itself
        restorejournal::setStepHook({});
        // The unhooked recovery after that must settle whatever the two stopped runs left behind.
        QVERIFY2(backup::recoverRestore(app.path(), &error), qPrintable(error));
        QVERIFY(app.reconnect());

        const bool isOld = allRows() == oldRows && dataFiles(app) == oldFiles;
        const bool isNew = allRows() == newRows && dataFiles(app) == newFiles;
        QVERIFY2(isOld || isNew, qPrintable(QStringLiteral("killed at step %1").arg(killAt)));
        QVERIFY2(leftovers(app).isEmpty(), qPrintable(leftovers(app).join(' ')));
        outcomes.insert(isNew ? "new" : "old");
    }
    QVERIFY(finished);
    // Both outcomes must occur: early kills go back to the old data and late ones go on to the
    // new.
    QCOMPARE(outcomes, (QSet<QString>{"old", "new"}));
}

// The database is in; then a file cannot move: everything goes back.
void TestBackup::failedMoveAfterCommitPutsOldBack()
{
    SKIP_ON_SERVER();
    TempApp app;
    const QString archive = withGoodBackup(app);
    QVERIFY(DM().execute("DELETE FROM TContract"));
    const QStringList rows = allRows();
    QVERIFY(QFile::remove(app.file("DB/FJImage/north/p1.jpg")));
    // A folder now stands where the archive's picture must go, so moving that file fails after the
    // database is in.
    writeFile(app.file("DB/FJImage/north/p1.jpg/in-the-way.txt"), "a folder where a picture goes");
    const auto files = dataFiles(app);
    QString error;
    QVERIFY(!backup::restore(app.path(), archive, &error));
    QVERIFY2(error.contains("p1.jpg"), qPrintable(error));
    QVERIFY(DM().isConnected());
    QCOMPARE(allRows(), rows);
    QCOMPARE(dataFiles(app), files);
    QVERIFY(leftovers(app).isEmpty());
}

void TestBackup::restoreReportsProgressAndCancels()
{
    TempApp app;
    const QString archive = withGoodBackup(app);
    QVERIFY(DM().execute("DELETE FROM TContract"));
    const QStringList rows = allRows();
    const auto files = dataFiles(app);
    qint64 total = 0;
    // The sum of the entries' unpacked sizes. The last progress step must report it as its total.
    for (const ZipEntry& e : ZipReader(archive).entryList()) total += e.size;

    QList<backup::ProgressStep> seen;
    QString error;
    const auto cancelAtOnce = [&](const backup::ProgressStep& step) {
        seen << step;
        // This returns false on the first cancellable step, cancelling there, and true on any step
        // that cannot be cancelled.
        return !step.cancellable;
    };
    QVERIFY(!backup::restore(app.path(), archive, &error, cancelAtOnce));
    // Cancelling must give the fixed message and leave the rows, the files and the folder as they
    // were.
    QCOMPARE(error, backup::kRestoreCancelled);
    QVERIFY(DM().isConnected());
    QCOMPARE(allRows(), rows);
    QCOMPARE(dataFiles(app), files);
    QVERIFY(leftovers(app).isEmpty());
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last().total, total);
    QVERIFY(seen.last().done <= total);

    // Once the files move, nothing stops it.
    seen.clear();
    // This callback asks to stop only on steps that cannot be cancelled. Those requests are
    // ignored and the restore must succeed.
    QVERIFY2(backup::restore(app.path(), archive, &error, [&](const backup::ProgressStep& step) {
        seen << step;
        return step.cancellable;
    }), qPrintable(error));
    QVERIFY(!seen.last().cancellable);
    // The backup still holds the contracts deleted above, so the rows must differ after the
    // restore.
    QVERIFY(allRows() != rows);
}

void TestBackup::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("flat") << "ZYDB.dat" << true;
    QTest::newRow("subfolder") << "FJImage/a/b.jpg" << true;
    // Two dots inside a name are not a parent step.
    QTest::newRow("dots inside a name") << "a..b.txt" << true;
    QTest::newRow("parent") << "../x" << false;
    QTest::newRow("parent inside") << "FJImage/../../x" << false;
    QTest::newRow("backslash parent") << "..\\x" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash root") << "\\x" << false;
    // A drive prefix without a slash is refused as well.
    QTest::newRow("drive") << "c:x" << false;
    // An empty name is refused.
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
