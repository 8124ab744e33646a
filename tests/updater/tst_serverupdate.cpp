// The update program end to end: the window runs against an HTTP server of the
// test on the loopback address, in a program folder with a running stand-in
// main program, and decoys that must survive: a program in the same folder
// whose name starts the same way, and a program of the same name elsewhere.
// The database is the program's own, on the engine the storage tests use.
#include "storage/DM.h"
#include "support/Files.h"
#include "support/storage/TempApp.h"
#include "updater/ProgramControl.h"
#include "updater/TfrmServerUpdate.h"
#include "updater/UpdaterDialogs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQueue>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace {

const QString kInstalled = QStringLiteral("2024.01.01");
using Files = QHash<QString, QByteArray>;  // served bodies by path

// Serves fixed bodies by path; everything else is 404. Loopback only.
class LocalServer : public QObject {
public:
    Files files;
    QStringList requests;

    LocalServer()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort())); }

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QString path = QUrl::fromPercentEncoding(request.split(' ').value(1));
        pending_.remove(socket);
        requests << path;
        const bool found = files.contains(path);
        const QByteArray body = files.value(path, "not found");
        socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") + QByteArray("Content-Length: ")
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

class ScriptedUpdaterDialogs : public UpdaterDialogs {
public:
    QStringList messages;  // "info:" or "warn:" + text
    QQueue<bool> answers;
    QQueue<QString> files;

    void information(const QString& text) override { messages << QStringLiteral("info:") + text; }
    void warning(const QString& text) override { messages << QStringLiteral("warn:") + text; }
    bool askYesNo(const QString& text) override
    {
        messages << QStringLiteral("ask:") + text;
        return !answers.isEmpty() && answers.dequeue();
    }
    QString openFileName(const QString&, const QString&, const QString&) override
    {
        return files.isEmpty() ? QString() : files.dequeue();
    }
};

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Alive, and not ended and waiting for its parent: only then /proc shows its program file.
bool isRunning(qint64 pid) { return !QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).isEmpty(); }

// A program folder with its database and running programs.
class Installation {
public:
    TempApp database;
    QTemporaryDir root;
    QString folder;  // the program folder, ending with "/"
    QString elsewhere;
    std::vector<std::unique_ptr<QProcess>> programs;
    QList<qint64> pids;  // of programs
    QByteArray oldMainProgram;

    Installation()
    {
        folder = database.path();
        elsewhere = root.filePath("other/");
        oldMainProgram = readAll(HZ_STANDIN) + "old";
        writeProgram(folder + "AdDesk", oldMainProgram);
        writeProgram(folder + "AdDeskOld", readAll(HZ_STANDIN));
        writeProgram(elsewhere + "AdDesk", readAll(HZ_STANDIN));
        writeFile(folder + "Help/Help.htm", "<html>old</html>");
        DM().execute("UPDATE TPara SET ClientVer=?", {kInstalled});
        for (const QString& path : {folder + "AdDesk", folder + "AdDeskOld", elsewhere + "AdDesk"}) {
            programs.push_back(std::make_unique<QProcess>());
            programs.back()->start(path, {});
            programs.back()->waitForStarted();
            pids << programs.back()->processId();  // QProcess forgets it once the program ended
        }
    }
    ~Installation()
    {
        // The update starts the main program detached; end those instances by their ids.
        for (qint64 pid : startedAfterwards()) ::kill(static_cast<pid_t>(pid), SIGKILL);
        for (auto& p : programs) {
            p->kill();
            p->waitForFinished();
        }
    }

    qint64 mainPid() const { return pids[0]; }
    QList<qint64> decoyPids() const { return pids.mid(1); }

    // Main program instances started by the update, from the stand-ins' log.
    QList<qint64> startedAfterwards() const
    {
        QList<qint64> pids;
        for (const QByteArray& line : readAll(folder + "runs.log").split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2 && parts[0] == "AdDesk" && parts[1].toLongLong() != mainPid())
                pids << parts[1].toLongLong();
        }
        return pids;
    }

    QString version() const { return DM().GetDataBySQL("SELECT ClientVer FROM TPara"); }

    // The first column of every row; empty also when the table does not exist.
    QStringList query(const QString& sql) const
    {
        QStringList values;
        DM().GetDataBySQLToItems(sql, values);
        return values;
    }

private:
    static void writeProgram(const QString& path, const QByteArray& bytes)
    {
        writeFile(path, bytes);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
};

// Two releases: scripts and files, listed as a vendor writes them (GBK, CR LF).
struct Release {
    QByteArray mainProgram = readAll(HZ_STANDIN) + "new";
    Files files{
        {"/ADSYS/SQL/1.sql", "create table TNew (ID integer primary key, Name text)\r\ngo\r\n"
                             "insert into TNew (ID, Name) values (1, '\xbc\xd7')\r\n"},  // 甲
        {"/ADSYS/SQL/2.sql", "alter table TNew add column Extra text\r\n GO\r\ncreate table TNew (X int)\r\nGO\r\n"
                             "insert into TNew (ID, Name, Extra) values (2, '\xd2\xd2', 'x')"},  // 乙
        {"/ADSYS/CLIENT/Help.htm", "<html>new</html>"},
    };
    QStringList lines{"2024.01.01[SQL]0.sql\t0.sql", "2024.02.01[SQL]1.sql\t1.sql",
                      "2024.02.01[CLIENT]AdDesk\tAdDesk.bin\t" + sha256(mainProgram),
                      "2024.03.01[CLIENT]Help/Help.htm\tHelp.htm", "2024.03.01[SQL]2.sql\t2.sql"};

    void serve(LocalServer& server) const
    {
        server.files = files;
        server.files["/ADSYS/CLIENT/AdDesk.bin"] = mainProgram;
        server.files["/ADSYS/UpdateCnt.txt"] = lines.join("\r\n").toLatin1() + "\r\n";
    }
};

QStringList runUpdate(const QString& programFolder, const QUrl& server, ScriptedUpdaterDialogs& dialogs)
{
    SystemPrograms programs;
    TfrmServerUpdate window({programFolder, server, QStringLiteral("AdDesk")}, dialogs, programs);
    QSignalSpy ended(&window, &TfrmServerUpdate::runEnded);
    window.show();
    if (!ended.wait(60000)) return {"the update did not end"};
    if (window.isVisible()) return {"the window stayed open"};
    return dialogs.messages;
}

}  // namespace

class TestServerUpdate : public QObject {
    Q_OBJECT
private slots:
    void updateApplied();
    void missingDatabaseStopsAtOnce();
    void refusedUpdatesChangeNothing_data();
    void refusedUpdatesChangeNothing();
    void failedFileIsReportedAndVersionKept();
    void offlinePackageApplied();
};

void TestServerUpdate::updateApplied()
{
    Installation app;
    LocalServer server;
    const Release release;
    release.serve(server);
    ScriptedUpdaterDialogs dialogs;

    QCOMPARE(runUpdate(app.folder, server.url(), dialogs), QStringList{"info:升级已完成！"});

    QCOMPARE(app.version(), "2024.03.01");
    QCOMPARE(app.query("select Name || '/' || coalesce(Extra, '') from TNew order by ID"),
             QStringList({"甲/", "乙/x"}));
    QCOMPARE(readAll(app.folder + "AdDesk"), release.mainProgram);
    QVERIFY(QFile::permissions(app.folder + "AdDesk") & QFileDevice::ExeOwner);
    QCOMPARE(readAll(app.folder + "Help/Help.htm"), QByteArray("<html>new</html>"));
    QVERIFY(!server.requests.contains("/ADSYS/SQL/0.sql"));  // installed already

    QTRY_VERIFY(!isRunning(app.mainPid()));
    for (qint64 decoy : app.decoyPids()) QVERIFY(isRunning(decoy));
    QTRY_COMPARE(app.startedAfterwards().size(), 1);
    QVERIFY(isRunning(app.startedAfterwards().first()));
}

// A folder without the program's database is not an installation: nothing is
// fetched and no empty database file is left behind.
void TestServerUpdate::missingDatabaseStopsAtOnce()
{
    QTemporaryDir folder;
    LocalServer server;
    Release().serve(server);
    ScriptedUpdaterDialogs dialogs;

    QCOMPARE(runUpdate(folder.path() + "/", server.url(), dialogs),
             QStringList{"warn:连接数据库失败，请首先确认软件是否正确安装！"});
    QVERIFY(server.requests.isEmpty());
    QVERIFY(!QFileInfo::exists(folder.filePath("DB/ZYDB.dat")));
}

void TestServerUpdate::refusedUpdatesChangeNothing_data()
{
    QTest::addColumn<QStringList>("extraLines");
    QTest::addColumn<Files>("changedFiles");
    QTest::addColumn<bool>("workFolderBlocked");  // a file where the downloads should go
    QTest::addColumn<QStringList>("messages");

    const QString stopped = "\n升级已停止，未做任何更改。";
    const QString noList = "warn:下载更新目录文件失败！确认您的电脑已经连接到Internet";
    QTest::newRow("nothing to update") << QStringList{} << Files{{"/ADSYS/UpdateCnt.txt", "2024.01.01[SQL]0.sql\t0.sql\r\n"}}
                                       << false << QStringList{"info:没有需要更新的内容，您的版本已经是最新！"};
    QTest::newRow("server busy") << QStringList{} << Files{{"/ADSYS/NowUpLoad.txt", ""}} << false
                                 << QStringList{"info:服务器正在发布更新文件，请稍后再更新数据！"};
    QTest::newRow("no update list") << QStringList{} << Files{{"/ADSYS/UpdateCnt.txt", {}}} << false
                                    << QStringList{noList};
    QTest::newRow("working folder not writable") << QStringList{} << Files{} << true
                                                 << QStringList{"warn:创建本地文件失败，请以管理员身份登陆操作系统！", noList};
    QTest::newRow("download failing") << QStringList{"2024.03.01[CLIENT]Tool\tmissing.bin"} << Files{} << false
                                      << QStringList{"warn:下载文件missing.bin失败！"};
    QTest::newRow("hash mismatch") << QStringList{} << Files{{"/ADSYS/CLIENT/AdDesk.bin", "tampered"}} << false
                                   << QStringList{"warn:文件AdDesk.bin与更新目录中的校验码不符，可能已损坏或被篡改！" + stopped};
    QTest::newRow("path escaping the folder") << QStringList{"2024.03.01[CLIENT]../evil\tevil"}
                                              << Files{{"/ADSYS/CLIENT/evil", "evil"}} << false
                                              << QStringList{"warn:更新目录中的文件名不安全：../evil" + stopped};
    QTest::newRow("absolute path") << QStringList{"2024.03.01[SQL]/tmp/evil.sql\tevil"}
                                   << Files{{"/ADSYS/SQL/evil", "drop table TPara"}} << false
                                   << QStringList{"warn:更新目录中的文件名不安全：/tmp/evil.sql" + stopped};
}

void TestServerUpdate::refusedUpdatesChangeNothing()
{
    QFETCH(QStringList, extraLines);
    QFETCH(Files, changedFiles);
    QFETCH(bool, workFolderBlocked);
    QFETCH(QStringList, messages);

    Installation app;
    if (workFolderBlocked) writeFile(app.folder + "NetUpdate", "a file");
    LocalServer server;
    Release release;
    release.lines = extraLines + release.lines;  // fetched last, after the others
    release.serve(server);
    for (auto it = changedFiles.cbegin(); it != changedFiles.cend(); ++it) {
        if (it.value().isNull()) server.files.remove(it.key());
        else server.files[it.key()] = it.value();
    }
    ScriptedUpdaterDialogs dialogs;

    QCOMPARE(runUpdate(app.folder, server.url(), dialogs), messages);

    QCOMPARE(app.version(), kInstalled);
    QVERIFY(app.query("SELECT Name FROM TNew").isEmpty());
    QCOMPARE(readAll(app.folder + "AdDesk"), app.oldMainProgram);
    QCOMPARE(readAll(app.folder + "Help/Help.htm"), QByteArray("<html>old</html>"));
    QVERIFY(!QFileInfo::exists(app.folder + "../evil"));
    QVERIFY(!server.requests.contains("/ADSYS/CLIENT/evil"));
    QVERIFY(isRunning(app.mainPid()));
    for (qint64 decoy : app.decoyPids()) QVERIFY(isRunning(decoy));
    QTest::qWait(300);
    QVERIFY(app.startedAfterwards().isEmpty());
}

// A file that cannot be put in place is named, the version stays so that the
// next run tries again, and the main program is started all the same.
void TestServerUpdate::failedFileIsReportedAndVersionKept()
{
    Installation app;
    QVERIFY(QDir().mkpath(app.folder + "Blocked/inside"));
    LocalServer server;
    Release release;
    release.lines << "2024.03.01[CLIENT]Blocked\tHelp.htm";
    release.serve(server);
    ScriptedUpdaterDialogs dialogs;

    QCOMPARE(runUpdate(app.folder, server.url(), dialogs),
             QStringList{"warn:升级未能全部完成，以下内容更新失败：\n文件 Blocked\n版本号保持不变，请稍后重新升级。"});

    QCOMPARE(app.version(), kInstalled);
    QCOMPARE(readAll(app.folder + "Help/Help.htm"), QByteArray("<html>new</html>"));
    QTRY_VERIFY(!isRunning(app.mainPid()));
    QTRY_COMPARE(app.startedAfterwards().size(), 1);
}

// Without a server the user picks an update package; it is checked as a
// download would be and applied the same way.
void TestServerUpdate::offlinePackageApplied()
{
    Installation app;
    const QString package = app.root.filePath("package/");
    const Release release;
    writeFile(package + "SQL/1.sql", release.files["/ADSYS/SQL/1.sql"]);
    writeFile(package + "CLIENT/Help/Help.htm", "<html>package</html>");
    writeFile(package + "UpdateCnt.txt",
              "2024.02.01[SQL]1.sql\t1.sql\r\n2024.02.01[CLIENT]Help/Help.htm\tHelp.htm\t"
                  + sha256("<html>package</html>").toLatin1() + "\r\n");
    ScriptedUpdaterDialogs dialogs;
    dialogs.answers << true;
    dialogs.files << package + "UpdateCnt.txt";

    const QStringList messages = runUpdate(app.folder, QUrl("http://update.hengzhan.invalid/"), dialogs);

    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[0], "warn:域名解析失败！确认您的电脑已经连接到Internet");
    QVERIFY(messages[1].startsWith("ask:"));
    QCOMPARE(messages[2], "info:升级已完成！");
    QCOMPARE(app.version(), "2024.02.01");
    QCOMPARE(app.query("select Name from TNew"), QStringList{"甲"});
    QCOMPARE(readAll(app.folder + "Help/Help.htm"), QByteArray("<html>package</html>"));
    QTRY_VERIFY(!isRunning(app.mainPid()));
    QTRY_COMPARE(app.startedAfterwards().size(), 1);
}

QTEST_MAIN(TestServerUpdate)
#include "tst_serverupdate.moc"
