// The rules of the update program that need no server: which list entries are
// applied, how entries and scripts are read, which local and remote names are refused,
// and how a program file is put in place.
#include "updater/FileReplace.h"
#include "updater/SqlScript.h"
#include "updater/UpdateList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using updatelist::Kind;

// Each data function fills a table whose rows QTest runs through the test slot of the same name.
// The last three slots work on real files in a temporary folder, which is deleted when the test
// ends.
class TestUpdateList : public QObject {
    Q_OBJECT
private slots:
    void select_data();
    void select();
    void parse_data();
    void parse();
    void safeNames_data();
    void safeNames();
    void splitScript_data();
    void splitScript();
    void runScriptSkipsRefusedStatements();
    void replaceKeepsPermissions();
    void replaceFailureLeavesTarget();
};

void TestUpdateList::select_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("newest");

    // Each line is a version, a bracketed kind, a local name, a tab and a remote name. The AdDesk
    // entry appears on the second and the fourth line, so the first row also tests repeats.
    const QStringList list{"2024.01.01[SQL]a.sql\ta.sql", "2024.02.01[CLIENT]AdDesk\tAdDesk.1",
                           "2024.03.01[SQL]b.sql\tb.sql", "2024.03.01[CLIENT]AdDesk\tAdDesk.1"};
    // Only lines newer than 2024.01.15 count, and their version prefix is dropped. Walking from
    // the last line up gives AdDesk, then b.sql, then AdDesk again from the second line. That
    // repeat is dropped, so two entries are expected, in that order.
    QTest::newRow("newer lines, reverse file order, each entry once at its lowest line")
        << list << "2024.01.15" << QStringList{"[CLIENT]AdDesk\tAdDesk.1", "[SQL]b.sql\tb.sql"} << "2024.03.01";
    // An installed version equal to a line's version selects nothing, so only strictly newer lines
    // are taken.
    QTest::newRow("installed is the newest") << list << "2024.03.01" << QStringList{} << "2024.03.01";
    // Any dated line is newer than an empty installed version.
    QTest::newRow("empty installed version takes everything")
        << QStringList{"2024.01.01[SQL]a.sql\ta.sql"} << "" << QStringList{"[SQL]a.sql\ta.sql"} << "2024.01.01";
    // The DOC line is selected even though parse gives it Kind::Other, so select does not filter
    // by kind.
    QTest::newRow("newest comes from any line, selected or not")
        << QStringList{"2024.05.01[DOC]readme\treadme", "2024.01.01[SQL]a.sql\ta.sql"} << "2024.02.01"
        << QStringList{"[DOC]readme\treadme"} << "2024.05.01";
    // With no lines at all, newest falls back to the installed version.
    QTest::newRow("empty list") << QStringList{} << "2024.01.01" << QStringList{} << "2024.01.01";
}

void TestUpdateList::select()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, installed);
    QFETCH(QStringList, entries);
    QFETCH(QString, newest);
    const updatelist::Selection s = updatelist::select(lines, installed);
    // Comparing QStringLists checks the order as well as the content.
    QCOMPARE(s.entries, entries);
    QCOMPARE(s.newest, newest);
}

void TestUpdateList::parse_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("sha256");

    // Sixty-four characters is the length of a hex SHA-256 digest. Upper-case letters show that
    // parse lowers it.
    const QString hash(64, u'A');
    // An entry without a third field gets an empty checksum.
    QTest::newRow("client") << "[CLIENT]AdDesk\tAdDesk.bin" << int(Kind::Client) << "AdDesk" << "AdDesk.bin" << "";
    QTest::newRow("script with checksum, lower-cased")
        << "[SQL]1.sql\t1.sql\t" + hash << int(Kind::Sql) << "1.sql" << "1.sql" << hash.toLower();
    QTest::newRow("kind in small letters") << "[sql]1.sql\t1.sql" << int(Kind::Sql) << "1.sql" << "1.sql" << "";
    // Backslashes become forward slashes in both names.
    QTest::newRow("windows folders") << "[CLIENT]Help\\Help.htm\tHelp\\Help.htm" << int(Kind::Client)
                                     << "Help/Help.htm" << "Help/Help.htm" << "";
    // An unknown kind and a missing remote name both come back as Kind::Other with every name
    // empty, so callers can skip them by kind alone.
    QTest::newRow("other kind") << "[DOC]x\tx" << int(Kind::Other) << "" << "" << "";
    QTest::newRow("no remote name") << "[CLIENT]AdDesk" << int(Kind::Other) << "" << "" << "";
}

void TestUpdateList::parse()
{
    QFETCH(QString, entry);
    QFETCH(int, kind);
    QFETCH(QString, local);
    QFETCH(QString, remote);
    QFETCH(QString, sha256);
    const updatelist::Entry e = updatelist::parse(entry);
    // The column holds an int, so the enum is cast for the comparison.
    QCOMPARE(int(e.kind), kind);
    QCOMPARE(e.localName, local);
    QCOMPARE(e.remoteName, remote);
    QCOMPARE(e.sha256, sha256);
}

void TestUpdateList::safeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safeLocal");
    QTest::addColumn<bool>("safeRemote");
    QTest::newRow("plain") << "AdDesk" << true << true;
    QTest::newRow("subfolder") << "Help/Help.htm" << true << true;
    // Two dots inside a name are not a parent component, so both checks accept it.
    QTest::newRow("dots inside a name") << "a..b.sql" << true << true;
    // From here to the folder row, both checks refuse the name: an empty name, a ".." component
    // with either kind of slash, a leading slash or backslash, a drive prefix, and a trailing
    // slash.
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("parent") << "../AdDesk" << false << false;
    QTest::newRow("parent inside") << "Help/../../x" << false << false;
    QTest::newRow("parent with backslash") << "Help\\..\\..\\x" << false << false;
    QTest::newRow("absolute") << "/usr/bin/x" << false << false;
    QTest::newRow("absolute with backslash") << "\\x" << false << false;
    QTest::newRow("drive") << "C:x" << false << false;
    QTest::newRow("a folder, not a file") << "Help/" << false << false;
    // The server would decode these into another path or another request.
    QTest::newRow("encoded parent") << "%2e%2e/x" << true << false;
    // Percent escapes are only refused by the remote check; as local names they are plain
    // characters.
    QTest::newRow("encoded slash") << "..%2Fx" << true << false;
    QTest::newRow("encoded backslash") << "..%5Cx" << true << false;
    // Query and fragment marks and control characters pass the local check and fail only the
    // remote one.
    QTest::newRow("query") << "x?y" << true << false;
    QTest::newRow("fragment") << "x#y" << true << false;
    QTest::newRow("control character") << "x\ny" << true << false;
}

void TestUpdateList::safeNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safeLocal);
    QFETCH(bool, safeRemote);
    QCOMPARE(updatelist::isSafeLocalName(name), safeLocal);
    QCOMPARE(updatelist::isSafeRemoteName(name), safeRemote);
}

void TestUpdateList::splitScript_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("statements");
    // Every line gets "\r\n" appended, including the last line of a statement. A final statement
    // with no GO after it still counts.
    QTest::newRow("go separates, last statement without go")
        << QStringList{"create table A (X int)", "GO", "insert into A values (1)", "insert into A values (2)"}
        << QStringList{"create table A (X int)\r\n", "insert into A values (1)\r\ninsert into A values (2)\r\n"};
    // GO is matched after trimming blanks and ignoring case. A GO at the very end adds no empty
    // statement.
    QTest::newRow("go in small letters with blanks")
        << QStringList{"select 1", "  go ", "select 2", "Go"} << QStringList{"select 1\r\n", "select 2\r\n"};
    // Blank lines and lone GO lines give no statements, so empty statements are dropped.
    QTest::newRow("only go lines") << QStringList{"GO", "go", ""} << QStringList{};
    // A line separates statements only when the whole trimmed line is GO.
    QTest::newRow("go inside a line is text") << QStringList{"select 'GO'"} << QStringList{"select 'GO'\r\n"};
}

void TestUpdateList::splitScript()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, statements);
    QCOMPARE(sqlscript::split(lines), statements);
}

void TestUpdateList::runScriptSkipsRefusedStatements()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath("1.sql");
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Three statements: the second creates the same table again and must fail, and the insert
    // after it must still run.
    f.write("create table A (X int)\r\nGO\r\ncreate table A (X int)\r\nGO\r\ninsert into A values (7)\r\n");
    f.close();
    {
        // The named connection and the braces let db and the query end before removeDatabase,
        // which Qt warns about while a connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "script");
        db.setDatabaseName(dir.filePath("t.db"));
        QVERIFY(db.open());
        const sqlscript::Outcome out = sqlscript::run(db, script);
        QVERIFY(out.readable);
        // executed counts only the statements that succeeded, two of the three. failed holds the
        // refused one.
        QCOMPARE(out.executed, 2);
        QCOMPARE(out.failed.size(), 1);  // the table exists already
        QSqlQuery q(db);
        QVERIFY(q.exec("select X from A") && q.next());
        // Reading 7 proves that run carries on past a failed statement.
        QCOMPARE(q.value(0).toInt(), 7);
        // A script that cannot be opened is reported through readable being false.
        QVERIFY(!sqlscript::run(db, dir.filePath("missing.sql")).readable);
    }
    QSqlDatabase::removeDatabase("script");
}

void TestUpdateList::replaceKeepsPermissions()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Makes the parent folders, writes the bytes and then sets the given permissions.
    auto write = [&](const QString& name, const QByteArray& bytes, QFileDevice::Permissions p) {
        QFile f(dir.filePath(name));
        QVERIFY(QDir().mkpath(QFileInfo(f).absolutePath()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QVERIFY(f.setPermissions(p));
    };
    // plain has no execute bits, and program adds them for owner and group.
    const auto plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    const auto program = plain | QFileDevice::ExeOwner | QFileDevice::ExeGroup;
    write("new/AdDesk", "\x7f" "ELF new", plain);  // downloaded: no run bit
    write("new/Help.htm", "<html>", plain);
    write("AdDesk", "\x7f" "ELF old", program);

    QString error;
    QVERIFY2(replaceFile(dir.filePath("new/AdDesk"), dir.filePath("AdDesk"), &error), qPrintable(error));
    // Neither bin nor Help exists yet, so replaceFile must create the missing folders of the
    // target.
    QVERIFY(replaceFile(dir.filePath("new/AdDesk"), dir.filePath("bin/Tool"), &error));
    QVERIFY(replaceFile(dir.filePath("new/Help.htm"), dir.filePath("Help/Help.htm"), &error));

    QFile replaced(dir.filePath("AdDesk"));
    QVERIFY(replaced.open(QIODevice::ReadOnly));
    QCOMPARE(replaced.readAll(), QByteArray("\x7f" "ELF new"));
    // The downloaded source had no run bit, yet the replaced program and the new bin/Tool both
    // have it while Help.htm does not, so the bit is not just copied from the source.
    QVERIFY(QFile::permissions(dir.filePath("AdDesk")) & QFileDevice::ExeOwner);
    QVERIFY(QFile::permissions(dir.filePath("bin/Tool")) & QFileDevice::ExeOwner);
    QVERIFY(!(QFile::permissions(dir.filePath("Help/Help.htm")) & QFileDevice::ExeOwner));
    // Hidden is included so that a leftover dot-named temporary file would show up and fail the
    // comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files), QStringList{"AdDesk"});  // no temporary left
}

void TestUpdateList::replaceFailureLeavesTarget()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile source(dir.filePath("new.bin"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("new");
    source.close();
    // A non-empty folder named Target sits where the file should go, so the replacement cannot
    // succeed.
    QVERIFY(QDir(dir.path()).mkpath("Target/inside"));  // a folder where the file should go

    QString error;
    QVERIFY(!replaceFile(source.fileName(), dir.filePath("Target"), &error));
    QVERIFY(!error.isEmpty());
    // The folder and its content survive the failed attempt.
    QVERIFY(QFileInfo(dir.filePath("Target/inside")).isDir());
    // A missing source also fails.
    QVERIFY(!replaceFile(dir.filePath("missing"), dir.filePath("x"), &error));
    // Only the source and the folder remain, with no temporary file and no x. QDir sorts by name
    // ignoring case, so new.bin comes before Target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList({"new.bin", "Target"}));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestUpdateList)
#include "tst_updatelist.moc"
