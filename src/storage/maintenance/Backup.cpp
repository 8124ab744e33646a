#include "storage/maintenance/Backup.h"

#include "core/ZipArchive.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/ServerLink.h"
#include "storage/Tables.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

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
        const QString program = locate(tool, serverMajorVersion);
        if (program.isEmpty()) {
            *error = toolMissing(tool);
            return false;
        }
        QProcess process;
        // A tool waiting for a table another clerk holds gives up in time.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGOPTIONS"),
                           QStringLiteral("-c lock_timeout=%1").arg(database::lockWaitMs()));
        process.setProcessEnvironment(environment);
        QEventLoop loop;  // the window keeps painting while the tool works
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        process.start(program, arguments);
        if (process.state() != QProcess::NotRunning) loop.exec();
        if (output) *output = process.readAllStandardOutput();
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
            && process.error() == QProcess::UnknownError)
            return true;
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
        const QString own = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(major).arg(tool);
        if (QFileInfo(own).isExecutable()) return own;
        return QStandardPaths::findExecutable(tool);
    }
};

std::unique_ptr<ServerTools>& toolsSlot()
{
    static std::unique_ptr<ServerTools> tools = std::make_unique<ProcessServerTools>();
    return tools;
}

struct Server {
    database::ServerSettings settings;
    int majorVersion = 0;

    QStringList connectionArguments() const
    {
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
    const int version = DM().GetDataBySQL(QStringLiteral("SELECT current_setting('server_version_num')")).toInt();
    return Server{*settings, version / 10000};
}

// ------------------------------------------------------------ backup

bool fail(QString* error, const QString& reason)
{
    if (error) *error = reason;
    return false;
}

// The live database and its journals never go into an archive as files.
bool isDatabaseFile(const QString& name)
{
    return name.compare(kDatabaseEntry, Qt::CaseInsensitive) == 0
           || name.startsWith(kDatabaseEntry + QLatin1Char('-'), Qt::CaseInsensitive)
           || name.startsWith(kDatabaseEntry + QLatin1Char('.'), Qt::CaseInsensitive)
           || name.compare(kServerDumpEntry, Qt::CaseInsensitive) == 0;
}

bool copyDatabaseFile(const QString& copy, QString* error)
{
    // VACUUM INTO reads through the open connection: a consistent copy that
    // includes what is still in the journal, while the program keeps working.
    QSqlQuery q(DM().ADOLocal());
    if (q.prepare(QStringLiteral("VACUUM INTO ?"))) {
        sql::bindAll(q, {copy});
        if (q.exec()) return true;
    }
    return fail(error, QStringLiteral("无法复制数据库：%1").arg(q.lastError().text()));
}

bool dumpServer(const Server& server, const QString& dump, QString* error)
{
    QString why;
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
    const QString archive = QFileInfo(archivePath).absoluteFilePath();
    const QDir data(folder);
    for (const QFileInfo& file : data.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (!isDatabaseFile(file.fileName()) && file.absoluteFilePath() != archive)
            zip.addFile(file.fileName(), file.absoluteFilePath());
    QDirIterator it(data.filePath(kAttachmentFolder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        zip.addFile(data.relativeFilePath(path), path);
    }
}

// ------------------------------------------------------------ restore

// pg_restore drops every table, and so waits for any clerk whose transaction
// holds one of them: the restore first waits for that itself, a bounded time.
bool tablesFree(bool wait, QSqlError* failure)
{
    QStringList names{QStringLiteral("HZSchema")};
    for (const schema::Table& table : schema::tables()) names << table.name;
    storage::Transaction transaction;
    QSqlQuery q(DM().ADOLocal());
    const bool locked =
        transaction.active() && q.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(database::lockWaitMs()))
        && q.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE%2")
                      .arg(names.join(QStringLiteral(", ")), wait ? QString() : QStringLiteral(" NOWAIT")));
    if (!locked) *failure = q.lastError();
    return locked;  // rolled back: free again at once
}

bool waitForOtherClerks(const Progress& tell, QString* error)
{
    QSqlError failure;
    if (tablesFree(false, &failure)) return true;
    if (database::isBusy(failure)) {
        if (tell) tell(database::kBusyNotice);
        if (tablesFree(true, &failure)) return true;
    }
    return fail(error, database::isBusy(failure) ? database::kBusyMessage
                                                 : QStringLiteral("无法还原服务器数据库：") + failure.text());
}

// Moves files from a staging folder into the data folder, keeping each file it
// replaces, so that the whole move can be undone.
class FileSwap {
public:
    FileSwap(QString from, QString to, QString keep)
        : from_(std::move(from)), to_(std::move(to)), keep_(std::move(keep)) {}

    // Moves a file of the data folder out of the way, for good unless undone.
    bool setAside(const QString& relative, QString* error)
    {
        const QString target = QDir(to_).filePath(relative);
        const QString kept = QDir(keep_).filePath(relative);
        if (!QDir().mkpath(QFileInfo(kept).absolutePath()) || !QFile::rename(target, kept))
            return fail(error, QStringLiteral("无法替换 %1").arg(QDir::toNativeSeparators(target)));
        steps_.append(Step{relative, true, false});
        return true;
    }

    // Moves a staged file in, setting aside the file it replaces.
    bool move(const QString& relative, QString* error)
    {
        const QString target = QDir(to_).filePath(relative);
        if (QFileInfo::exists(target) && !setAside(relative, error)) return false;
        steps_.append(Step{relative});
        if (!QDir().mkpath(QFileInfo(target).absolutePath())
            || !QFile::rename(QDir(from_).filePath(relative), target))
            return fail(error, QStringLiteral("无法写入 %1").arg(QDir::toNativeSeparators(target)));
        steps_.last().moved = true;
        return true;
    }

    void undo()
    {
        for (auto step = steps_.crbegin(); step != steps_.crend(); ++step) {
            const QString target = QDir(to_).filePath(step->relative);
            if (step->moved) QFile::rename(target, QDir(from_).filePath(step->relative));
            if (step->kept) QFile::rename(QDir(keep_).filePath(step->relative), target);
        }
        steps_.clear();
    }

private:
    struct Step {
        QString relative;
        bool kept = false;
        bool moved = false;
    };
    QString from_, to_, keep_;
    QList<Step> steps_;
};

bool isJournal(const QString& name)
{
    static const QRegularExpression journal(QStringLiteral("-(wal|shm|journal)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return journal.match(name).hasMatch();
}

bool checkEntries(const ZipReader& zip, const QString& databaseEntry, QString* error)
{
    const QStringList entries = zip.entries();
    for (const QString& name : entries)
        if (!isSafeEntryName(name))
            return fail(error, QStringLiteral("备份文件中的条目“%1”会写到数据文件夹以外。").arg(name));
    if (!entries.contains(databaseEntry))
        return fail(error, QStringLiteral("备份文件的根目录中没有数据库 %1，它不是本系统的备份文件。").arg(databaseEntry));
    return true;
}

// Unpacks every entry but database journals (they belong to another file).
bool unpack(ZipReader& zip, const QString& folder, QString* error)
{
    const QDir staging(folder);
    for (const QString& name : zip.entries()) {
        const QString target = staging.filePath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
            QDir().mkpath(target);
            continue;
        }
        if (isJournal(name)) continue;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !zip.extract(name, target))
            return fail(error, QStringLiteral("备份文件已损坏，无法解压：%1").arg(zip.errorString()));
    }
    return true;
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Closes the journal of the live file so the new file cannot inherit it. It
// takes the file for ourselves: with another program (the updater) still
// holding it, the file stays as it is and the restore stops. A file that does
// not open as a database at all (the reason to restore) is simply replaced.
bool releaseLiveFile(const QString& path, QString* error)
{
    if (!QFileInfo::exists(path)) return true;
    const QString name = QStringLiteral("restore:") + path;
    bool inUse = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (db.open()) {
            QSqlQuery q(db);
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
    if (!serverTools().run(QStringLiteral("pg_restore"), server.majorVersion,
                           {QStringLiteral("--list"), dump}, &why, &listing))
        return fail(error, QStringLiteral("备份中的数据库转储已损坏：%1").arg(why));
    QSet<QString> tables;
    static const QRegularExpression tableLine(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+) "),
                                              QRegularExpression::MultilineOption);
    for (auto m = tableLine.globalMatch(QString::fromUtf8(listing)); m.hasNext();) tables.insert(m.next().captured(1));
    QStringList wanted{QStringLiteral("hzschema")};
    for (const schema::Table& table : schema::tables()) wanted << table.name.toLower();
    for (const QString& table : wanted)
        if (!tables.contains(table))
            return fail(error, QStringLiteral("备份中的数据库不是本系统的数据库（缺少数据表 %1）。").arg(table));
    QByteArray data;
    if (!serverTools().run(QStringLiteral("pg_restore"), server.majorVersion,
                           {QStringLiteral("--data-only"), QStringLiteral("--table=hzschema"), QStringLiteral("--file=-"),
                            dump},
                           &why, &data))
        return fail(error, QStringLiteral("备份中的数据库转储已损坏：%1").arg(why));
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

bool restoreServer(const Server& server, const QString& dump, QString* error)
{
    // One transaction: a dump that fails halfway leaves the database as it was.
    QString why;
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
bool giveUp(const QString& appPath, FileSwap* swap, QString* error, const QString& reason)
{
    DM().disconnect();
    if (swap) swap->undo();
    QString text = reason;
    if (!DM().DataModuleCreate(appPath))
        text += QStringLiteral("\n重新连接原有数据库失败：") + DM().lastError();
    return fail(error, text);
}

}  // namespace

ServerTools& serverTools() { return *toolsSlot(); }

std::unique_ptr<ServerTools> setServerTools(std::unique_ptr<ServerTools> tools)
{
    std::swap(toolsSlot(), tools);
    return tools;
}

bool isSafeEntryName(const QString& name)
{
    const QString path = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || drive.match(path).hasMatch()) return false;
    return !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

bool create(const QString& appPath, const QString& archivePath, QString* error, const Progress& progress)
{
    auto tell = [&progress](const QString& step) {
        if (progress) progress(step);
    };
    if (!DM().isConnected()) return fail(error, QStringLiteral("数据库没有连接。"));
    QTemporaryDir work(QDir(appPath).filePath(QStringLiteral("BakWork-XXXXXX")));
    if (!work.isValid()) return fail(error, QStringLiteral("无法建立临时文件夹：%1").arg(work.errorString()));
    tell(QStringLiteral("正在复制数据库…"));
    const auto server = serverOf(appPath);
    if (server && !serverTools().has(QStringLiteral("pg_dump"), server->majorVersion))
        return fail(error, toolMissing(QStringLiteral("pg_dump")));
    const QString entry = server ? kServerDumpEntry : kDatabaseEntry;
    const QString copy = work.filePath(entry);
    if (!(server ? dumpServer(*server, copy, error) : copyDatabaseFile(copy, error))) return false;
    tell(QStringLiteral("正在写入备份文件…"));
    ZipWriter zip(archivePath);
    zip.addFile(entry, copy);
    addDataFolder(zip, TDM::dataFolder(appPath), archivePath);
    if (!zip.commit()) return fail(error, zip.errorString());
    return true;
}

bool restore(const QString& appPath, const QString& archivePath, QString* error, const Progress& progress)
{
    auto tell = [&progress](const QString& step) {
        if (progress) progress(step);
    };
    ZipReader zip(archivePath);
    if (!zip.isOpen()) return fail(error, QStringLiteral("不是有效的备份文件：%1").arg(zip.errorString()));
    const auto server = serverOf(appPath);
    if (server && !serverTools().has(QStringLiteral("pg_restore"), server->majorVersion))
        return fail(error, toolMissing(QStringLiteral("pg_restore")));
    const QString databaseEntry = server ? kServerDumpEntry : kDatabaseEntry;
    if (!checkEntries(zip, databaseEntry, error)) return false;

    // Beside the data folder: on the same disk, so files move by renaming.
    QTemporaryDir staging(QDir(appPath).filePath(QStringLiteral("DB-restore-XXXXXX")));
    QTemporaryDir previous(QDir(appPath).filePath(QStringLiteral("DB-previous-XXXXXX")));
    if (!staging.isValid() || !previous.isValid())
        return fail(error, QStringLiteral("无法建立临时文件夹：%1").arg(staging.errorString()));
    tell(QStringLiteral("正在解压备份文件…"));
    if (!unpack(zip, staging.path(), error)) return false;
    tell(QStringLiteral("正在检查数据库…"));
    const QString database = staging.filePath(databaseEntry);
    if (server ? !checkDump(*server, database, error) : !database::checkFile(database, error)) return false;

    if (server && !waitForOtherClerks(progress, error)) return false;
    tell(QStringLiteral("正在替换数据…"));
    const QString folder = TDM::dataFolder(appPath);
    DM().disconnect();
    QString reason;
    if (!server && !releaseLiveFile(QDir(folder).filePath(kDatabaseEntry), &reason))
        return giveUp(appPath, nullptr, error, reason);
    FileSwap swap(staging.path(), folder, previous.path());
    // The journals of a damaged file would be read into the restored one.
    for (const QString& journal : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (!server && QFileInfo::exists(QDir(folder).filePath(kDatabaseEntry + journal))
            && !swap.setAside(kDatabaseEntry + journal, &reason))
            return giveUp(appPath, &swap, error, reason);
    for (const QString& file : filesBelow(staging.path()))
        if (!(server && file == kServerDumpEntry) && !swap.move(file, &reason))
            return giveUp(appPath, &swap, error, reason);
    if (server && !restoreServer(*server, database, &reason)) return giveUp(appPath, &swap, error, reason);
    if (!DM().DataModuleCreate(appPath))
        return giveUp(appPath, &swap, error, QStringLiteral("还原的数据库无法打开：") + DM().lastError());
    return true;
}

}  // namespace backup
