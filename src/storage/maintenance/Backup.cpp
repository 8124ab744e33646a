/*
 * Creates and restores backup archives: the data folder's files plus the database, which is either
 * a local file copied with VACUUM INTO or a server database dumped by pg_dump. A restore first
 * checks the entries and their declared sizes, settles any earlier interrupted restore, takes the
 * restore lock file and unpacks into a staging folder. It then checks the database or dump, waits
 * for other clerks on a server, marks the server, disconnects and hands the folders to
 * restorejournal::Swap. On a server it also runs pg_restore in one transaction, then reconnects;
 * any failure after disconnecting goes through giveUp, which undoes the swap and reconnects the
 * old data. The external tools and the restore limits sit in replaceable slots.
 */
#include "storage/maintenance/Backup.h"

#include "core/ZipArchive.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/ServerLink.h"
#include "storage/Tables.h"
#include "storage/maintenance/RestoreJournal.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <cmath>
#include <optional>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace backup {

namespace {

// ------------------------------------------------------------ server tools

QString toolMissing(const QString& tool)
{
    return QStringLiteral("找不到 %1，请安装 PostgreSQL 客户端程序（postgresql-client）。").arg(tool);
}

class ProcessServerTools : public ServerTools {
public:
    bool run(const QString& tool, int serverMajorVersion, const QStringList& arguments, QString* error,
             QByteArray* output) override
    {
        // An empty path means neither the version folder nor PATH has the tool.
        const QString program = locate(tool, serverMajorVersion);
        if (program.isEmpty()) {
            *error = toolMissing(tool);
            return false;
        }
        QProcess process;
        // A tool waiting for a table another clerk holds gives up in time.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The server session of the tool gets lock_timeout through PGOPTIONS, so it fails instead
        // of waiting without end.
        environment.insert(QStringLiteral("PGOPTIONS"),
                           QStringLiteral("-c lock_timeout=%1").arg(database::lockWaitMs()));
        process.setProcessEnvironment(environment);
        QEventLoop loop;  // the window keeps painting while the tool works
        // Either signal ends the wait: a normal or crashed finish, or a failure to start.
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        process.start(program, arguments);
        // The loop is entered only while the process is starting or running; otherwise nothing
        // would be left to quit it.
        if (process.state() != QProcess::NotRunning) loop.exec();
        if (output) *output = process.readAllStandardOutput();
        // Success needs all three: a normal exit, exit code 0 and no QProcess error recorded.
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
            && process.error() == QProcess::UnknownError)
            return true;
        // The tool's own stderr text is preferred; only when it said nothing does QProcess's
        // errorString explain the failure.
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        *error = QStringLiteral("%1：%2").arg(tool, said.isEmpty() ? process.errorString() : said);
        return false;
    }

    bool has(const QString& tool, int serverMajorVersion) override { return !locate(tool, serverMajorVersion).isEmpty(); }

private:
    // The tool of the server's own version first (Debian keeps each version in
    // its folder): an older pg_dump refuses a newer server.
    static QString locate(const QString& tool, int major)
    {
        // For example, tool pg_dump with major 16 looks for /usr/lib/postgresql/16/bin/pg_dump;
        // otherwise PATH is searched.
        const QString own = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(major).arg(tool);
        if (QFileInfo(own).isExecutable()) return own;
        return QStandardPaths::findExecutable(tool);
    }
};

std::unique_ptr<ServerTools>& toolsSlot()
{
    // The default runs real processes; setServerTools swaps in another implementation.
    static std::unique_ptr<ServerTools> tools = std::make_unique<ProcessServerTools>();
    return tools;
}

struct Server {
    database::ServerSettings settings;
    int majorVersion = 0;

    QStringList connectionArguments() const
    {
        // --no-password makes the tool fail rather than prompt, since no one can answer it; the
        // host is passed only when it is set.
        QStringList args{QStringLiteral("--no-password")};
        if (!settings.host.isEmpty()) args << QStringLiteral("--host=") + settings.host;
        args << QStringLiteral("--port=%1").arg(settings.port) << QStringLiteral("--username=") + settings.user
             << QStringLiteral("--dbname=") + settings.database;
        return args;
    }
};

std::optional<Server> serverOf(const QString& appPath)
{
    const auto settings = database::readServerSettings(appPath);
    if (!settings) return std::nullopt;
    // server_version_num is major × 10000 + minor, so 160002 gives major 16.
    const int version = DM().GetDataBySQL(QStringLiteral("SELECT current_setting('server_version_num')")).toInt();
    // nullopt when the program folder has no server settings, meaning the database is a local
    // file.
    return Server{*settings, version / 10000};
}

// ------------------------------------------------------------ backup

bool fail(QString* error, const QString& reason)
{
    if (error) *error = reason;
    return false;
}

bool copyDatabaseFile(const QString& copy, QString* error)
{
    // VACUUM INTO reads through the open connection: a consistent copy that
    // includes what is still in the journal, while the program keeps working.
    QSqlQuery q(DM().ADOLocal());
    // The target path is bound as a parameter; a failed prepare and a failed exec report the same
    // way.
    if (q.prepare(QStringLiteral("VACUUM INTO ?"))) {
        sql::bindAll(q, {copy});
        if (q.exec()) return true;
    }
    return fail(error, QStringLiteral("无法复制数据库：%1").arg(q.lastError().text()));
}

bool dumpServer(const Server& server, const QString& dump, QString* error)
{
    QString why;
    // The custom format is what pg_restore --list and --table read back, and leaving out owners
    // and grants lets the dump restore under another user.
    if (serverTools().run(QStringLiteral("pg_dump"), server.majorVersion,
                          server.connectionArguments()
                              << QStringLiteral("--format=custom") << QStringLiteral("--no-owner")
                              << QStringLiteral("--no-privileges") << QStringLiteral("--file=") + dump,
                          &why))
        return true;
    return fail(error, QStringLiteral("无法导出服务器数据库：%1").arg(why));
}

void addDataFolder(ZipWriter& zip, const QString& folder, const QString& archivePath)
{
    // The archive is compared by absolute path so that an archive written into the data folder is
    // not packed into itself.
    const QString archive = QFileInfo(archivePath).absoluteFilePath();
    const QDir data(folder);
    for (const QString& name : restorejournal::dataFiles(folder))
        if (data.absoluteFilePath(name) != archive) zip.addFile(name, data.filePath(name));
}

// ------------------------------------------------------------ restore

// pg_restore drops every table, and so waits for any clerk whose transaction
// holds one of them: the restore first waits for that itself, a bounded time.
bool tablesFree(bool wait, QSqlError* failure)
{
    // HZSchema is locked along with every schema table, because pg_restore drops it too.
    QStringList names{QStringLiteral("HZSchema")};
    for (const schema::Table& table : schema::tables()) names << table.name;
    storage::Transaction transaction;
    QSqlQuery q(DM().ADOLocal());
    // SET LOCAL keeps the timeout to this transaction; without wait, NOWAIT fails at once when any
    // table is held.
    const bool locked =
        transaction.active() && q.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(database::lockWaitMs()))
        && q.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE%2")
                      .arg(names.join(QStringLiteral(", ")), wait ? QString() : QStringLiteral(" NOWAIT")));
    // The query's error is kept for isBusy to tell a held lock from other failures.
    if (!locked) *failure = q.lastError();
    return locked;  // rolled back: free again at once
}

bool waitForOtherClerks(const std::function<void(const QString&)>& tell, QString* error)
{
    QSqlError failure;
    // A first try without waiting; only a busy failure earns the notice and one bounded wait,
    // while any other failure is reported with its text.
    if (tablesFree(false, &failure)) return true;
    if (database::isBusy(failure)) {
        if (tell) tell(database::kBusyNotice);
        if (tablesFree(true, &failure)) return true;
    }
    return fail(error, database::isBusy(failure) ? database::kBusyMessage
                                                 : QStringLiteral("无法还原服务器数据库：") + failure.text());
}

bool isJournal(const QString& name)
{
    // Matches names ending in -wal, -shm or -journal in any case, e.g. "x.db-WAL".
    static const QRegularExpression journal(QStringLiteral("-(wal|shm|journal)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return journal.match(name).hasMatch();
}

std::optional<RestoreLimits>& limitsSlot()
{
    // Empty until setRestoreLimits fills it; restoreLimits then falls back to a default
    // RestoreLimits.
    static std::optional<RestoreLimits> limits;
    return limits;
}

// "20 GB", "1.5 MB", "3 KB".
QString sizeText(qint64 bytes)
{
    // One decimal, with ".0" dropped: 1572864 bytes is 1.5 MB and 20480 MB is "20 GB".
    const auto figure = [](double value, const char* unit) {
        QString text = QString::number(value, 'f', 1);
        if (text.endsWith(QLatin1String(".0"))) text.chop(2);
        return text + QLatin1Char(' ') + QLatin1String(unit);
    };
    const double mb = double(bytes) / (1 << 20);
    // From 1000 MB up, the value is shown in GB, so 1000 MB reads as "1 GB".
    if (mb >= 1000) return figure(mb / 1024, "GB");
    if (mb >= 1) return figure(mb, "MB");
    // Under 1 MB, KB are rounded up: 2049 bytes show as "3 KB", so a small non-empty size never
    // reads 0.
    return figure(std::ceil(double(bytes) / 1024), "KB");
}

// Names as they land in the staging folder, without a folder's closing "/".
QString landingName(const QString& name)
{
    // For example, "FJImage\\sub\\" becomes "FJImage/sub".
    QString path = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

// What an entry is must be plain: a file or a folder, inside the data folder, once.
bool checkEntries(const QList<ZipEntry>& entries, const QString& databaseEntry, QString* error)
{
    QSet<QString> files, folders;
    bool hasDatabase = false;
    for (const ZipEntry& e : entries) {
        // The checks stop at the first offending entry, naming it as the archive spells it.
        if (!isSafeEntryName(e.name))
            return fail(error, QStringLiteral("备份文件中的条目“%1”会写到数据文件夹以外。").arg(e.name));
        if (e.kind == ZipEntry::Kind::Link)
            return fail(error, QStringLiteral("备份文件中的条目“%1”是一个链接，还原不接受链接。").arg(e.name));
        if (e.kind == ZipEntry::Kind::Special)
            return fail(error, QStringLiteral("备份文件中的条目“%1”是设备、管道之类的特殊文件，还原不接受。").arg(e.name));
        const QString name = landingName(e.name);
        if (e.kind == ZipEntry::Kind::Folder) {
            folders.insert(name);
            continue;
        }
        // Names are compared after landingName, so "a\\b" and "a/b" count as the same file.
        if (files.contains(name)) return fail(error, QStringLiteral("备份文件中的条目“%1”出现了不止一次。").arg(e.name));
        files.insert(name);
        // The database must be an entry named exactly databaseEntry, i.e. at the root.
        hasDatabase = hasDatabase || e.name == databaseEntry;
        // Every parent of a file counts as a folder: "FJImage/x/y.jpg" adds "FJImage" and
        // "FJImage/x".
        for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0; slash = name.indexOf(QLatin1Char('/'), slash + 1))
            folders.insert(name.left(slash));
    }
    // A name that is both a file and a folder (declared or implied) could not land on the disk
    // both ways.
    for (const QString& name : files)
        if (folders.contains(name))
            return fail(error, QStringLiteral("备份文件中的“%1”既是文件又是文件夹。").arg(name));
    if (!hasDatabase)
        return fail(error, QStringLiteral("备份文件的根目录中没有数据库 %1，它不是本系统的备份文件。").arg(databaseEntry));
    return true;
}

// What the entries declare, before anything is written: within the total a
// restore takes, packed no tighter than real data packs, and room on the disk.
bool checkSizes(const QString& appPath, const QList<ZipEntry>& entries, QString* error)
{
    const RestoreLimits limits = restoreLimits();
    qint64 total = 0;
    for (const ZipEntry& e : entries) {
        // Comparing against the remaining room rather than adding first keeps total from
        // overflowing; a negative declared size is refused too.
        if (e.size < 0 || e.size > limits.totalBytes - total)
            return fail(error, QStringLiteral("备份文件解压后超过还原的上限 %1，还原已拒绝。").arg(sizeText(limits.totalBytes)));
        total += e.size;
        // Only entries larger than ratioFromBytes are ratio-checked, and packedSize is raised to 1
        // to avoid dividing by zero; e.g. 500 MB from 1 MB is a ratio of 500.
        if (e.size > limits.ratioFromBytes && e.size / qMax<qint64>(e.packedSize, 1) > limits.maxRatio)
            return fail(error, QStringLiteral("备份文件中的条目“%1”由 %2 解压为 %3，压缩比超过 %4 倍，"
                                              "不是正常的备份，还原已拒绝。")
                                   .arg(e.name, sizeText(e.packedSize), sizeText(e.size))
                                   .arg(limits.maxRatio));
    }
    const qint64 available = QStorageInfo(appPath).bytesAvailable();
    // A negative bytesAvailable means the space is unknown, and the disk check is skipped;
    // otherwise reserveBytes must stay free after the restore.
    if (available >= 0 && total > available - limits.reserveBytes)
        return fail(error, QStringLiteral("磁盘空间不足：还原需要 %1，另须留出 %2，数据文件夹所在的磁盘只剩 %3。")
                               .arg(sizeText(total), sizeText(limits.reserveBytes), sizeText(qMax<qint64>(available, 0))));
    return true;
}

qint64 totalSize(const QList<ZipEntry>& entries)
{
    qint64 total = 0;
    for (const ZipEntry& e : entries) total += e.size;
    return total;
}

// Tells the progress at most every few hundredths of a second, so that a
// hundred thousand small entries are not slowed by the display.
class Reporter {
public:
    explicit Reporter(const Progress& progress)
        : progress_(progress) {}

    // False when the user stopped the work.
    bool tell(const QString& text, qint64 done = 0, qint64 total = 0, bool cancellable = false)
    {
        if (!progress_) return true;
        // The same text within 50 ms is dropped; a new text always goes through.
        if (text == last_.text && clock_.isValid() && clock_.elapsed() < 50) return true;
        last_ = ProgressStep{text, done, total, cancellable};
        clock_.start();
        // A false answer stops the work only for cancellable steps.
        return progress_(last_) || !cancellable;
    }

private:
    // Held by reference: the Reporter must not outlive the Progress it was given.
    const Progress& progress_;
    ProgressStep last_;
    QElapsedTimer clock_;
};

enum class Unpacked { Done, Failed, Cancelled };

// Unpacks every entry but database journals (they belong to another file).
Unpacked unpack(ZipReader& zip, const QList<ZipEntry>& entries, const QString& folder, Reporter& reporter, QString* error)
{
    const QString step = QStringLiteral("正在解压备份文件…");
    const qint64 total = totalSize(entries);
    qint64 done = 0;
    const QDir staging(folder);
    for (const ZipEntry& e : entries) {
        const QString target = staging.filePath(landingName(e.name));
        // A folder entry makes itself; a file makes its parent folder.
        const QString place = e.kind == ZipEntry::Kind::Folder ? target : QFileInfo(target).absolutePath();
        if (!QDir().mkpath(place)) {
            fail(error, QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(place)));
            return Unpacked::Failed;
        }
        // Journals are not extracted, but their folder is still made.
        if (e.kind == ZipEntry::Kind::Folder || isJournal(e.name)) continue;
        if (!reporter.tell(step, done, total, true)) return Unpacked::Cancelled;
        const bool ok = zip.extract(e.name, target, [&](qint64 bytes) { return reporter.tell(step, done + bytes, total, true); });
        // A false result with no error text is taken as the progress callback asking to stop.
        if (!ok && zip.errorString().isEmpty()) return Unpacked::Cancelled;
        if (!ok) {
            fail(error, QStringLiteral("备份文件已损坏，无法解压 %1：%2").arg(e.name, zip.errorString()));
            return Unpacked::Failed;
        }
        // Progress advances by the declared size, matching the total from totalSize.
        done += e.size;
    }
    return Unpacked::Done;
}

// Closes the journal of the live file so the new file cannot inherit it. It
// takes the file for ourselves: with another program (the updater) still
// holding it, the file stays as it is and the restore stops. A file that does
// not open as a database at all (the reason to restore) is simply replaced.
bool releaseLiveFile(const QString& path, QString* error)
{
    if (!QFileInfo::exists(path)) return true;
    // A connection name of its own per path; it is removed only after the block has destroyed
    // every handle to it, as Qt requires.
    const QString name = QStringLiteral("restore:") + path;
    bool inUse = false;
    {
        QSqlDatabase db = database::fileConnection(path, name, database::FileAccess::Write, 2000);
        if (db.open()) {
            QSqlQuery q(db);
            // Switching the journal mode to DELETE writes back and removes a WAL; a reply other
            // than "delete" means another connection kept its mode.
            if (q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
                // Another connection keeps the journal mode as it was.
                inUse = !q.next() || q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0;
            else
                inUse = QStringList{QStringLiteral("5"), QStringLiteral("6")}.contains(q.lastError().nativeErrorCode());
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!inUse) return true;
    return fail(error, QStringLiteral("数据库正被其他程序（例如升级程序）使用，请关闭它后再还原。"));
}

// The TOC and the schema version of a dump, by the rules the program applies
// to a server database on start: all our tables, a version it knows.
bool checkDump(const Server& server, const QString& dump, QString* error)
{
    QString why;
    QByteArray listing;
    // --list prints the dump's table of contents without touching any database.
    if (!serverTools().run(QStringLiteral("pg_restore"), server.majorVersion,
                           {QStringLiteral("--list"), dump}, &why, &listing))
        return fail(error, QStringLiteral("备份中的数据库转储已损坏：%1").arg(why));
    QSet<QString> tables;
    // A line such as "215; 1259 16390 TABLE public tcontract owner" yields "tcontract"; wanted
    // names are lowered to match, since the server stores unquoted names in lower case.
    static const QRegularExpression tableLine(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+) "),
                                              QRegularExpression::MultilineOption);
    for (auto m = tableLine.globalMatch(QString::fromUtf8(listing)); m.hasNext();) tables.insert(m.next().captured(1));
    QStringList wanted{QStringLiteral("hzschema")};
    for (const schema::Table& table : schema::tables()) wanted << table.name.toLower();
    for (const QString& table : wanted)
        if (!tables.contains(table))
            return fail(error, QStringLiteral("备份中的数据库不是本系统的数据库（缺少数据表 %1）。").arg(table));
    QByteArray data;
    // Only HZSchema's data, written to stdout, for reading the schema version.
    if (!serverTools().run(QStringLiteral("pg_restore"), server.majorVersion,
                           {QStringLiteral("--data-only"), QStringLiteral("--table=hzschema"), QStringLiteral("--file=-"),
                            dump},
                           &why, &data))
        return fail(error, QStringLiteral("备份中的数据库转储已损坏：%1").arg(why));
    // Takes the first line after HZSchema's COPY header; no match gives -1, which falls below any
    // first server version.
    static const QRegularExpression versionRow(QStringLiteral("^COPY \\S*hzschema .*\\n(\\d+)\\n"),
                                               QRegularExpression::MultilineOption);
    const auto m = versionRow.match(QString::fromUtf8(data));
    const int version = m.hasMatch() ? m.captured(1).toInt() : -1;
    if (version < schema::firstServerVersion())
        return fail(error, QStringLiteral("备份中的数据库不是本系统的数据库（没有结构版本）。"));
    if (version > schema::latestVersion())
        return fail(error, QStringLiteral("备份由更新版本的程序建立（结构版本 %1，本程序最高支持 %2）。请升级程序。")
                               .arg(version)
                               .arg(schema::latestVersion()));
    return true;
}

// The mark a server restore leaves on the live database before pg_restore:
// the dump replaces HZSchema, and with it the mark, only when it commits.
const QString kMarkPrefix = QStringLiteral("hz-restore ");

bool markServerForRestore(const QString& mark, QString* error)
{
    // The mark is stored as the comment on HZSchema; sqlText quotes it as a literal.
    if (DM().execute(QStringLiteral("COMMENT ON TABLE HZSchema IS ") + sql::sqlText(mark))) return true;
    return fail(error, QStringLiteral("无法还原服务器数据库：") + DM().lastError());
}

// Uses a connection of its own, as DM() is disconnected during recovery; nullopt when the comment
// cannot be read, true when it no longer equals the mark.
std::optional<bool> restoredOnServer(const database::ServerSettings& settings, const QString& mark)
{
    const QString name = QStringLiteral("restore-check");
    std::optional<bool> restored;
    {
        QSqlDatabase db = database::serverConnection(settings, name);
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT obj_description('hzschema'::regclass, 'pg_class')")) && q.next())
            restored = q.value(0).toString() != mark;
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return restored;
}

bool restoreServer(const Server& server, const QString& dump, QString* error)
{
    // One transaction: a dump that fails halfway leaves the database as it was.
    QString why;
    // --clean with --if-exists drops each object before recreating it, and --exit-on-error makes
    // the first error roll the whole transaction back.
    if (serverTools().run(QStringLiteral("pg_restore"), server.majorVersion,
                          server.connectionArguments()
                              << QStringLiteral("--clean") << QStringLiteral("--if-exists")
                              << QStringLiteral("--single-transaction") << QStringLiteral("--exit-on-error")
                              << QStringLiteral("--no-owner") << QStringLiteral("--no-privileges") << dump,
                          &why))
        return true;
    return fail(error, QStringLiteral("无法还原服务器数据库：%1").arg(why));
}

// Back to the old files and data: the reason stays what went wrong first.
bool giveUp(const QString& appPath, restorejournal::Swap* swap, QString* error, const QString& reason)
{
    // Disconnecting first lets the swap be undone without the old files held open.
    DM().disconnect();
    QString text = reason;
    if (swap) {
        // Stopped by the test seam, as a killed program: the next start settles it.
        if (swap->stopped()) return fail(error, reason);
        QString why;
        // Undo and finish errors are appended after the first reason rather than replacing it.
        if (!swap->undo(&why) || !swap->finish(&why)) text += QStringLiteral("\n撤销还原时出错：") + why;
    }
    // Reconnects whatever data the undo left in place.
    if (!DM().DataModuleCreate(appPath))
        text += QStringLiteral("\n重新连接原有数据库失败：") + DM().lastError();
    return fail(error, text);
}

// The staging and previous folders beside the data folder (on the same disk,
// so files move by renaming); removed unless a journal took them over.
class Workspace {
public:
    // Both folders are made inside appPath under the journal's prefixes; either one failing leaves
    // isValid false.
    explicit Workspace(const QString& appPath)
        : staging_(make(appPath, restorejournal::kStagingPrefix))
        , previous_(make(appPath, restorejournal::kPreviousPrefix)) {}
    ~Workspace()
    {
        // Once handOver is called, the journal owns the folders and the destructor leaves them.
        if (kept_) return;
        for (const QString& folder : {staging_, previous_})
            if (!folder.isEmpty()) QDir(folder).removeRecursively();
    }
    bool isValid() const { return !staging_.isEmpty() && !previous_.isEmpty(); }
    QString staging() const { return staging_; }
    QString previous() const { return previous_; }
    void handOver() { kept_ = true; }

private:
    static QString make(const QString& appPath, const QString& prefix)
    {
        // QTemporaryDir fills in the XXXXXX; auto-removal is off so that only the destructor or
        // the journal decides.
        QTemporaryDir dir(QDir(appPath).filePath(prefix + QStringLiteral("XXXXXX")));
        dir.setAutoRemove(false);
        return dir.isValid() ? dir.path() : QString();
    }
    QString staging_, previous_;
    bool kept_ = false;
};

// Written to the disk before it replaces the live file: a power cut after the
// swap must not find a database that was only in memory.
void flushToDisk(const QString& path)
{
#ifdef Q_OS_UNIX
    QFile file(path);
    // Only Unix syncs; elsewhere the file is left to the system's own flushing.
    if (file.open(QIODevice::ReadOnly)) ::fsync(file.handle());
#else
    Q_UNUSED(path);
#endif
}

}  // namespace

ServerTools& serverTools() { return *toolsSlot(); }

std::unique_ptr<ServerTools> setServerTools(std::unique_ptr<ServerTools> tools)
{
    // Returns the previous tools so that they can be put back.
    std::swap(toolsSlot(), tools);
    return tools;
}

bool isSafeEntryName(const QString& name)
{
    // Backslashes count as separators, so "a\\..\\b" is refused like "a/../b", while "a..b" stays
    // allowed.
    const QString path = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // Refuses empty, rooted and drive-letter names such as "C:x".
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || drive.match(path).hasMatch()) return false;
    return !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

bool create(const QString& appPath, const QString& archivePath, QString* error, const Progress& progress)
{
    auto tell = [&progress](const QString& step) {
        if (progress) progress(ProgressStep{step});
    };
    if (!DM().isConnected()) return fail(error, QStringLiteral("数据库没有连接。"));
    // The work folder lies in the program folder and is removed when create returns.
    QTemporaryDir work(QDir(appPath).filePath(QStringLiteral("BakWork-XXXXXX")));
    if (!work.isValid()) return fail(error, QStringLiteral("无法建立临时文件夹：%1").arg(work.errorString()));
    tell(QStringLiteral("正在复制数据库…"));
    const auto server = serverOf(appPath);
    // The tool is checked before anything is written, so a missing pg_dump fails quickly.
    if (server && !serverTools().has(QStringLiteral("pg_dump"), server->majorVersion))
        return fail(error, toolMissing(QStringLiteral("pg_dump")));
    const QString entry = server ? kServerDumpEntry : kDatabaseEntry;
    const QString copy = work.filePath(entry);
    // The database is copied or dumped first, and the archive is only written from that copy.
    if (!(server ? dumpServer(*server, copy, error) : copyDatabaseFile(copy, error))) return false;
    tell(QStringLiteral("正在写入备份文件…"));
    ZipWriter zip(archivePath);
    zip.addFile(entry, copy);
    // The live data folder's files follow the database entry; the live database file is not read
    // again.
    addDataFolder(zip, TDM::dataFolder(appPath), archivePath);
    // Without a successful commit, the archive is not complete.
    if (!zip.commit()) return fail(error, zip.errorString());
    return true;
}

RestoreLimits restoreLimits() { return limitsSlot().value_or(RestoreLimits{}); }

std::optional<RestoreLimits> setRestoreLimits(std::optional<RestoreLimits> limits)
{
    std::swap(limitsSlot(), limits);
    return limits;
}

bool recoverRestore(const QString& appPath, QString* error)
{
    const auto settings = database::readServerSettings(appPath);
    // Without server settings, recovery looks only at the journal and files; with them, the
    // callback asks the server whether the mark was replaced.
    if (!settings) return restorejournal::recover(appPath, error);
    return restorejournal::recover(appPath, error,
                                   [&](const QString& mark) { return restoredOnServer(*settings, mark); });
}

bool restore(const QString& appPath, const QString& archivePath, QString* error, const Progress& progress)
{
    Reporter reporter(progress);
    ZipReader zip(archivePath);
    if (!zip.isOpen()) return fail(error, QStringLiteral("不是有效的备份文件：%1").arg(zip.errorString()));
    const auto server = serverOf(appPath);
    if (server && !serverTools().has(QStringLiteral("pg_restore"), server->majorVersion))
        return fail(error, toolMissing(QStringLiteral("pg_restore")));
    const QString databaseEntry = server ? kServerDumpEntry : kDatabaseEntry;
    const QList<ZipEntry> entries = zip.entryList();
    // Entries and sizes are judged from the archive's declarations before anything is written.
    if (!checkEntries(entries, databaseEntry, error) || !checkSizes(appPath, entries, error)) return false;

    // What an earlier run left behind is settled first: its folders are no part of this one.
    if (!recoverRestore(appPath, error)) return false;
    QLockFile lock(QDir(appPath).filePath(restorejournal::kLock));
    // tryLock(0) does not wait: a second restore is refused at once.
    if (!lock.tryLock(0)) return fail(error, QStringLiteral("另一个程序正在还原数据，请等它结束。"));
    Workspace work(appPath);
    if (!work.isValid()) return fail(error, QStringLiteral("无法在 %1 建立临时文件夹。").arg(QDir::toNativeSeparators(appPath)));
    switch (unpack(zip, entries, work.staging(), reporter, error)) {
    case Unpacked::Failed:
        return false;
    case Unpacked::Cancelled:
        return fail(error, kRestoreCancelled);
    case Unpacked::Done:
        break;
    }
    // The user may stop between unpacking and checking; only the Workspace folders have been
    // written so far.
    if (!reporter.tell(QStringLiteral("正在检查数据库…"), 0, 0, true)) return fail(error, kRestoreCancelled);
    const QString database = QDir(work.staging()).filePath(databaseEntry);
    if (server ? !checkDump(*server, database, error) : !database::checkFile(database, error)) return false;
    if (!reporter.tell(QStringLiteral("正在检查数据库…"), 0, 0, true)) return fail(error, kRestoreCancelled);

    // On a server, this waits until no clerk holds a table, so pg_restore will not stall.
    if (server && !waitForOtherClerks([&](const QString& notice) { reporter.tell(notice); }, error)) return false;
    reporter.tell(QStringLiteral("正在替换数据…"));
    // For a file database, the new file reaches the disk before the swap.
    if (!server) flushToDisk(database);
    const QString folder = TDM::dataFolder(appPath);
    const QString mark = kMarkPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The mark is written while still connected; it lets recovery tell whether pg_restore
    // committed.
    if (server && !markServerForRestore(mark, error)) return false;
    DM().disconnect();
    QString reason;
    if (!server && !releaseLiveFile(QDir(folder).filePath(kDatabaseEntry), &reason))
        return giveUp(appPath, nullptr, error, reason);
    restorejournal::Swap swap(appPath, folder, work.staging(), work.previous(), !server);
    if (server) swap.setServerMark(mark);
    // From here the journal owns the staging and previous folders.
    work.handOver();
    if (!swap.plan(&reason) || !swap.run(&reason)) return giveUp(appPath, &swap, error, reason);
    // The journal is told of the commit only after pg_restore succeeds.
    if (server && (!restoreServer(*server, database, &reason) || !swap.markCommitted(&reason)))
        return giveUp(appPath, &swap, error, reason);
    // Reconnects to the restored data; if it cannot be opened, giveUp swaps the old files back.
    if (!DM().DataModuleCreate(appPath))
        return giveUp(appPath, &swap, error, QStringLiteral("还原的数据库无法打开：") + DM().lastError());
    // The data is restored; folders that cannot go now go at the next start.
    if (!swap.finish(&reason) && swap.stopped()) return fail(error, reason);
    return true;
}

}  // namespace backup
