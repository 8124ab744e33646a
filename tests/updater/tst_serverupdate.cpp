// The update program end to end: the window runs against an HTTP server of the
// test on the loopback address, in a program folder with a running stand-in
// main program, and decoys that must survive: a program in the same folder
// whose name starts the same way, and a program of the same name elsewhere.
// The database is the program's own, on the engine the storage tests use.
// The transfer limits are small, so that a refused transfer ends in seconds.
#include "storage/DM.h"
#include "support/Files.h"
#include "support/storage/TempApp.h"
#include "updater/ProgramControl.h"
#include "updater/TfrmServerUpdate.h"
#include "updater/UpdaterDialogs.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QQueue>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

namespace {

const QString kInstalled = QStringLiteral("2024.01.01");
using Files = QHash<QString, QByteArray>;  // served bodies by path

DownloadLimits testLimits()
{
    DownloadLimits limits;
    limits.fileCeiling = qint64(4) << 20;
    limits.listCeiling = qint64(64) << 10;
    limits.minBytesPerWindow = 1024;
    limits.windowMs = 2000;
    return limits;
}

// Bodies that are not simply sent.
enum class Sending {
    Endless,   // no length, sent until the client gives up
    Oversize,  // announces more than the file ceiling
    Trickle,   // a byte every 300 ms
    Slow,      // fast enough for the rate limit, too slow to end before a cancel
};

// Serves fixed bodies by path, or streams them as told; everything else is 404.
// Loopback only; every stream ends by itself after 20 s or 64 MiB.
class LocalServer : public QObject {
public:
    Files files;
    QHash<QString, Sending> streams;
    QStringList requests;
    std::function<void(const QString& path)> onRequest;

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
        if (onRequest) onRequest(path);
        if (streams.contains(path)) return stream(socket, streams[path]);
        const bool found = files.contains(path);
        const QByteArray body = files.value(path, "not found");
        socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") + QByteArray("Content-Length: ")
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    static void stream(QTcpSocket* socket, Sending how)
    {
        const qint64 length = how == Sending::Endless    ? -1
                              : how == Sending::Oversize ? testLimits().fileCeiling + 1
                                                         : qint64(1) << 20;
        socket->write("HTTP/1.1 200 OK\r\n"
                      + (length < 0 ? QByteArray() : "Content-Length: " + QByteArray::number(length) + "\r\n")
                      + "Connection: close\r\n\r\n");
        const int chunk = how == Sending::Trickle ? 1 : how == Sending::Slow ? 2048 : 64 * 1024;
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, timer, chunk, sent = qint64(0), ends = QDeadlineTimer(20000)]() mutable {
            if (sent >= (qint64(64) << 20) || ends.hasExpired()) {
                timer->stop();
                socket->disconnectFromHost();
            } else if (socket->bytesToWrite() < (1 << 20)) {
                socket->write(QByteArray(chunk, 'x'));
                sent += chunk;
            }
        });
        timer->start(how == Sending::Trickle ? 300 : how == Sending::Slow ? 100 : 0);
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
        for (const QList<QByteArray>& run : runs())
            if (run[1].toLongLong() != mainPid()) pids << run[1].toLongLong();
        return pids;
    }
    // Where the standard input, output and error of a main program instance lead.
    QByteArray streamsOf(qint64 pid) const
    {
        for (const QList<QByteArray>& run : runs())
            if (run[1].toLongLong() == pid) return run.mid(2).join(' ');
        return {};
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
    // The log lines of the main program's instances: name, id, three streams.
    QList<QList<QByteArray>> runs() const
    {
        QList<QList<QByteArray>> out;
        for (const QByteArray& line : readAll(folder + "runs.log").split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 5 && parts[0] == "AdDesk") out << parts;
        }
        return out;
    }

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

// The real processes, and every way the user has to cancel tried on the
// window as soon as the main program has been ended.
class CancelAfterEnding : public SystemPrograms {
public:
    TfrmServerUpdate* window = nullptr;
    bool cancelEnabled = true;
    bool end(const QString& executable) override
    {
        const bool ended = SystemPrograms::end(executable);
        cancelEnabled = window->cancelButton->isEnabled();
        window->cancelButton->click();
        QTest::keyClick(window, Qt::Key_Escape);
        window->close();
        return ended;
    }
};

void cancelRunBy(const QString& way, TfrmServerUpdate& window)
{
    if (way == "button") window.cancelButton->click();
    else if (way == "Escape") QTest::keyClick(&window, Qt::Key_Escape);
    else window.close();
}

// Runs the window to its end; whileOpen sees it before it is shown.
QStringList runUpdate(const QString& programFolder, const QUrl& server, ScriptedUpdaterDialogs& dialogs,
                      ProgramControl* programs = nullptr,
                      const std::function<void(TfrmServerUpdate&)>& whileOpen = {})
{
    SystemPrograms system;
    TfrmServerUpdate window({programFolder, server, QStringLiteral("AdDesk"), testLimits()}, dialogs,
                            programs ? *programs : system);
    if (whileOpen) whileOpen(window);
    QSignalSpy ended(&window, &TfrmServerUpdate::runEnded);
    window.show();
    if (!ended.wait(60000)) return {"the update did not end"};
    if (window.isVisible()) return {"the window stayed open"};
    return dialogs.messages;
}

// After a refused update: the installation as it was, its main program still
// running and not started again, nothing asked for outside the update folder.
void verifyNothingChanged(const Installation& app, const LocalServer& server)
{
    QCOMPARE(app.version(), kInstalled);
    QVERIFY(app.query("SELECT Name FROM TNew").isEmpty());
    QCOMPARE(readAll(app.folder + "AdDesk"), app.oldMainProgram);
    QCOMPARE(readAll(app.folder + "Help/Help.htm"), QByteArray("<html>old</html>"));
    QVERIFY(!QFileInfo::exists(app.folder + "../evil"));
    for (const QString& path : server.requests)
        QVERIFY2(path.startsWith("/ADSYS/") && !path.contains("..") && !path.contains("evil"), qPrintable(path));
    QVERIFY(isRunning(app.mainPid()));
    for (qint64 decoy : app.decoyPids()) QVERIFY(isRunning(decoy));
    QTest::qWait(300);
    QVERIFY(app.startedAfterwards().isEmpty());
}

}  // namespace

class TestServerUpdate : public QObject {
    Q_OBJECT
private slots:
    void updateApplied();
    void missingDatabaseStopsAtOnce();
    void refusedUpdatesChangeNothing_data();
    void refusedUpdatesChangeNothing();
    void refusedTransfersChangeNothing_data();
    void refusedTransfersChangeNothing();
    void failedFileIsReportedAndVersionKept();
    void offlinePackageApplied();
};

// Cancelling is tried in every way once the main program has been ended: too
// late, the update goes on to its end.
void TestServerUpdate::updateApplied()
{
    Installation app;
    LocalServer server;
    const Release release;
    release.serve(server);
    ScriptedUpdaterDialogs dialogs;
    CancelAfterEnding programs;

    QCOMPARE(runUpdate(app.folder, server.url(), dialogs, &programs,
                       [&](TfrmServerUpdate& window) { programs.window = &window; }),
             QStringList{"info:升级已完成！"});
    QVERIFY(!programs.cancelEnabled);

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
    QCOMPARE(app.streamsOf(app.startedAfterwards().first()), "/dev/null /dev/null /dev/null");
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

    verifyNothingChanged(app, server);
}

void TestServerUpdate::refusedTransfersChangeNothing_data()
{
    QTest::addColumn<QString>("extraLine");
    QTest::addColumn<QString>("streamed");  // the path served as sending says
    QTest::addColumn<int>("sending");
    QTest::addColumn<QString>("cancelBy");  // when the streamed path is asked for
    QTest::addColumn<QStringList>("messages");

    const QString stopped = "\n升级已停止，未做任何更改。";
    const QString program = "/ADSYS/CLIENT/AdDesk.bin";
    const QString failed = "warn:下载文件AdDesk.bin失败！\n";
    const QString tooLarge = "文件大小超过上限。";
    QTest::newRow("endless body") << "" << program << int(Sending::Endless) << "" << QStringList{failed + tooLarge};
    QTest::newRow("endless list") << "" << "/ADSYS/UpdateCnt.txt" << int(Sending::Endless) << ""
                                  << QStringList{"warn:下载更新目录文件失败！确认您的电脑已经连接到Internet\n" + tooLarge};
    QTest::newRow("announced oversize") << "" << program << int(Sending::Oversize) << "" << QStringList{failed + tooLarge};
    QTest::newRow("trickle") << "" << program << int(Sending::Trickle) << ""
                             << QStringList{failed + "传输过慢：2秒内收到不足1024字节。"};
    for (const QString way : {"button", "Escape", "close box"})
        QTest::newRow(qPrintable("cancel by " + way)) << "" << program << int(Sending::Slow) << way << QStringList{};

    // Remote names are refused before any file is asked for.
    for (const QString remote : {"../../etc/passwd", "%2e%2e/%2e%2e/etc/passwd", "..%2F..%2Fetc%2Fpasswd",
                                  "x/..%5c..%5cx", "/etc/passwd", "x?y", "x#y", "x\x01"})
        QTest::newRow(qPrintable("remote " + remote)) << "2024.03.01[CLIENT]x\t" + remote << "" << 0 << ""
                                                      << QStringList{"warn:更新目录中的文件名不安全：" + remote + stopped};
    // Lists written on Windows separate folders with "\": the same refusal.
    QTest::newRow("remote with backslashes") << "2024.03.01[CLIENT]x\t..\\..\\etc\\passwd" << "" << 0 << ""
                                             << QStringList{"warn:更新目录中的文件名不安全：../../etc/passwd" + stopped};
}

// Each refused well within the test's limits: a transfer that cannot end well
// ends within the rate window (2 s) or as soon as the ceiling is passed.
void TestServerUpdate::refusedTransfersChangeNothing()
{
    QFETCH(QString, extraLine);
    QFETCH(QString, streamed);
    QFETCH(int, sending);
    QFETCH(QString, cancelBy);
    QFETCH(QStringList, messages);

    Installation app;
    LocalServer server;
    Release release;
    if (!extraLine.isEmpty()) release.lines.prepend(extraLine);  // fetched last, after the others
    release.serve(server);
    if (!streamed.isEmpty()) server.streams[streamed] = Sending(sending);
    ScriptedUpdaterDialogs dialogs;
    const auto whileOpen = [&](TfrmServerUpdate& window) {
        server.onRequest = [&, window = &window](const QString& path) {
            if (!cancelBy.isEmpty() && path == streamed)
                QTimer::singleShot(50, window, [&, window] { cancelRunBy(cancelBy, *window); });
        };
    };
    QElapsedTimer clock;
    clock.start();

    QCOMPARE(runUpdate(app.folder, server.url(), dialogs, nullptr, whileOpen), messages);

    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    verifyNothingChanged(app, server);
    if (streamed.isEmpty())
        QCOMPARE(server.requests, QStringList({"/ADSYS/NowUpLoad.txt", "/ADSYS/UpdateCnt.txt"}));
    QCOMPARE(QDir(app.folder + "NetUpdate/CLIENT").entryList(QDir::Files | QDir::Hidden).filter("AdDesk"), QStringList());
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
