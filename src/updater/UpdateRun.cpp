/*
 * Carries out one update. prepare opens the installation's database and reads the installed
 * version. update then builds a Plan, online (busy marker, list and files downloaded into
 * NetUpdate/) or offline (a list the user picks, with files beside it). Every entry and file is
 * checked before apply runs. apply ends the main program, runs the SQL scripts, replaces the
 * client files, writes the new version only when nothing failed, and starts the program again.
 * Each run uses its own named database connection, removed when the run is destroyed, and can be
 * cancelled only until apply begins.
 */
#include "updater/UpdateRun.h"

#include "core/GbkText.h"
#include "storage/DM.h"
#include "core/ServerSettings.h"
#include "storage/Database.h"
#include "storage/Sql.h"
#include "updater/FileReplace.h"
#include "updater/ProgramControl.h"
#include "updater/SqlScript.h"
#include "updater/UpdateList.h"
#include "updater/UpdaterDialogs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using updatelist::Entry;
using updatelist::Kind;

namespace {

// Counts the runs of this process so that each gets a distinct connection name.
int gRunCounter = 0;

const QString kNothingChanged = QStringLiteral("\n升级已停止，未做任何更改。");

QString kindFolder(Kind kind) { return kind == Kind::Sql ? QStringLiteral("SQL/") : QStringLiteral("CLIENT/"); }

// Example: with work folder ".../NetUpdate/" and a Sql entry "a/b.sql" this gives
// ".../NetUpdate/SQL/a/b.sql".
QString localFile(const QString& workFolder, const Entry& e) { return workFolder + kindFolder(e.kind) + e.localName; }

QString sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An empty result never equals a well-formed expected hash, so an unreadable file fails the
    // check.
    if (!hash.addData(&file)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

// The entries of one kind in file order: the selection walked from its end.
QList<Entry> inFileOrder(const QList<Entry>& entries, Kind kind)
{
    QList<Entry> out;
    // The selection is in reverse file order, so walking it backwards restores file order.
    for (auto e = entries.crbegin(); e != entries.crend(); ++e)
        if (e->kind == kind) out << *e;
    return out;
}

}  // namespace

UpdateRun::UpdateRun(UpdateSetup setup, UpdaterDialogs& dialogs, ProgramControl& programs, QObject* parent)
    : QObject(parent),
      setup_(std::move(setup)),
      dialogs_(dialogs),
      programs_(programs),
      downloader_(setup_.limits),
      connectionName_(QStringLiteral("AdDeskUpdate-%1").arg(++gRunCounter))
{
    // Download progress is forwarded unchanged to whoever shows it.
    connect(&downloader_, &Downloader::progress, this, &UpdateRun::progress);
}

UpdateRun::~UpdateRun()
{
    // A connection exists only if openDatabase added one; it is closed before it is removed.
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

// The installation's database: the PostgreSQL database named by the settings
// file the main program reads, otherwise the file beside the program.
bool UpdateRun::openDatabase()
{
    // A server settings file takes precedence; the SQLite file is used only when none is read.
    if (const auto server = database::readServerSettings(setup_.programFolder))
        return database::serverConnection(*server, connectionName_).open();
    // The data folder as the main program finds it (DB in any letter case).
    const QString path = TDM::databasePath(setup_.programFolder);
    // SQLite would make an empty file for a missing one.
    if (!QFileInfo(path).isFile()) return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(path);
    // A locked SQLite file is waited on for up to five seconds instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    return db.open();
}

bool UpdateRun::prepare()
{
    if (!openDatabase()) {
        emit databaseStatus(QStringLiteral("连接数据库失败."));
        dialogs_.warning(QStringLiteral("连接数据库失败，请首先确认软件是否正确安装！"));
        return false;
    }
    emit databaseStatus(QStringLiteral("数据库连接成功！"));
    QSqlQuery q(QSqlDatabase::database(connectionName_));
    if (!q.exec(QStringLiteral("SELECT ClientVer FROM TPara"))) {
        dialogs_.warning(QStringLiteral("读取数据库参数表发生错误！"));
        return false;
    }
    // A TPara with no rows leaves the version empty, and every listed version compares above an
    // empty text.
    installedVersion_ = q.next() ? q.value(0).toString() : QString();
    return true;
}

void UpdateRun::update()
{
    emit status(QStringLiteral("正在连接到Internet......"));
    // A failed host look-up counts as being offline and leads to the offline package path.
    const bool online = downloader_.resolves(setup_.server.host());
    // A cancel during the look-up ends the run with no dialog.
    if (downloader_.cancelled()) return;
    const std::optional<Plan> plan = online ? planOnline() : planOffline();
    // This check covers a cancel during the last download.
    if (plan && !downloader_.cancelled()) apply(*plan);
}

bool UpdateRun::cancel()
{
    if (!cancellable_) return false;
    downloader_.cancel();
    return true;
}

std::optional<UpdateRun::Plan> UpdateRun::planOnline()
{
    emit status(QStringLiteral("正在连机获取更新目录！"));
    QByteArray busyMarker;
    // Only a successful download of the marker stops the run; any other result, errors included,
    // lets it go on.
    const DownloadResult busy = downloader_.get(serverFile(QStringLiteral("NowUpLoad.txt")), busyMarker);
    if (busy == DownloadResult::Cancelled) return std::nullopt;
    if (busy == DownloadResult::Done) {
        dialogs_.information(QStringLiteral("服务器正在发布更新文件，请稍后再更新数据！"));
        return std::nullopt;
    }
    // Names are appended directly, so programFolder must end with a separator.
    const QString workFolder = setup_.programFolder + QStringLiteral("NetUpdate/");
    const QString listFile = workFolder + QStringLiteral("UpdateCnt.txt");
    const DownloadResult list =
        downloader_.save(serverFile(QStringLiteral("UpdateCnt.txt")), listFile, downloader_.limits().listCeiling);
    if (list != DownloadResult::Done) {
        reportDownloadFailure(list, QStringLiteral("下载更新目录文件失败！确认您的电脑已经连接到Internet"));
        return std::nullopt;
    }
    // An unreadable list becomes no lines, which select turns into no entries and the "already
    // newest" message.
    std::optional<Plan> plan = selectEntries(workFolder, readTextLines(listFile).value_or(QStringList()));
    if (!plan) return std::nullopt;
    emit status(QStringLiteral("开始下载文件……"));
    // The first failed download ends the run before anything is changed.
    for (const Entry& e : plan->entries)
        if (!download(*plan, e)) return std::nullopt;
    if (!checkFiles(*plan)) return std::nullopt;
    return plan;
}

std::optional<UpdateRun::Plan> UpdateRun::planOffline()
{
    dialogs_.warning(QStringLiteral("域名解析失败！确认您的电脑已经连接到Internet"));
    if (!dialogs_.askYesNo(QStringLiteral("不能联网的情况下，可以通过其他渠道获得更新包文件！可以直接选择更新包\n是否选择更新包？")))
        return std::nullopt;
    const QString listFile = dialogs_.openFileName(QStringLiteral("选择更新目录文件"),
                                                   setup_.programFolder + QStringLiteral("UpdateCnt.txt"),
                                                   QStringLiteral("UpdateCnt.txt (UpdateCnt.txt)"));
    if (listFile.isEmpty()) return std::nullopt;
    const std::optional<QStringList> lines = readTextLines(listFile);
    if (!lines) {
        dialogs_.warning(QStringLiteral("读取更新目录文件失败！"));
        return std::nullopt;
    }
    // Offline, the SQL/ and CLIENT/ folders are looked for beside the chosen list.
    std::optional<Plan> plan = selectEntries(QFileInfo(listFile).absolutePath() + u'/', *lines);
    if (!plan || !checkFiles(*plan)) return std::nullopt;
    return plan;
}

std::optional<UpdateRun::Plan> UpdateRun::selectEntries(const QString& workFolder, const QStringList& lines)
{
    emit status(QStringLiteral("获取更新目录成功！正在校验更新信息……"));
    const updatelist::Selection selection = updatelist::select(lines, installedVersion_);
    if (selection.entries.isEmpty()) {
        dialogs_.information(QStringLiteral("没有需要更新的内容，您的版本已经是最新！"));
        return std::nullopt;
    }
    Plan plan{workFolder, {}, selection.newest};
    for (const QString& text : selection.entries) {
        const Entry e = updatelist::parse(text);
        // Unknown kinds are dropped here. When every selected entry is unknown the plan is empty,
        // and apply still runs and writes the newest version.
        if (e.kind != Kind::Other) plan.entries << e;
    }
    if (!checkEntries(plan)) return std::nullopt;
    emit caption(QStringLiteral("恒展户外广告管理单机版自动升级  %1 To %2").arg(installedVersion_, plan.newest));
    return plan;
}

// Refuses the whole list, before any file is requested, when one entry could
// write outside its folder, ask for a file outside the update folder of the
// server or carries a checksum that cannot be one: such a list is damaged or
// forged.
bool UpdateRun::checkEntries(const Plan& plan)
{
    for (const Entry& e : plan.entries) {
        if (!updatelist::isSafeLocalName(e.localName)) {
            dialogs_.warning(QStringLiteral("更新目录中的文件名不安全：") + e.localName + kNothingChanged);
            return false;
        }
        if (!updatelist::isSafeRemoteName(e.remoteName)) {
            dialogs_.warning(QStringLiteral("更新目录中的文件名不安全：") + e.remoteName + kNothingChanged);
            return false;
        }
        if (!updatelist::isWellFormedHash(e.sha256)) {
            dialogs_.warning(QStringLiteral("更新目录中文件") + e.remoteName + QStringLiteral("的校验码格式不正确！")
                             + kNothingChanged);
            return false;
        }
    }
    return true;
}

bool UpdateRun::download(const Plan& plan, const Entry& e)
{
    emit status(QStringLiteral("开始下载") + e.remoteName + QStringLiteral("……"));
    const DownloadResult result = downloader_.save(serverFile(kindFolder(e.kind) + e.remoteName),
                                                   localFile(plan.workFolder, e), downloader_.limits().fileCeiling);
    if (result == DownloadResult::Done) return true;
    reportDownloadFailure(result, QStringLiteral("下载文件") + e.remoteName + QStringLiteral("失败！"));
    return false;
}

// A cancelled transfer needs no message: the user asked for it.
void UpdateRun::reportDownloadFailure(DownloadResult result, const QString& message)
{
    if (result == DownloadResult::Cancelled) return;
    // NotWritten gives two warnings: this advice first, then the message with its reason.
    if (result == DownloadResult::NotWritten)
        dialogs_.warning(QStringLiteral("创建本地文件失败，请以管理员身份登陆操作系统！"));
    const QString reason = failureReason(result, downloader_.limits());
    dialogs_.warning(reason.isEmpty() ? message : message + u'\n' + reason);
}

// Every file must be there and match its checksum before anything is changed.
bool UpdateRun::checkFiles(const Plan& plan)
{
    for (const Entry& e : plan.entries) {
        const QString path = localFile(plan.workFolder, e);
        if (!QFileInfo(path).isFile()) {
            dialogs_.warning(QStringLiteral("更新包中缺少文件：") + QDir::toNativeSeparators(path) + kNothingChanged);
            return false;
        }
        if (!e.sha256.isEmpty() && sha256Of(path) != e.sha256) {
            dialogs_.warning(QStringLiteral("文件") + e.remoteName
                             + QStringLiteral("与更新目录中的校验码不符，可能已损坏或被篡改！") + kNothingChanged);
            return false;
        }
    }
    return true;
}

void UpdateRun::apply(const Plan& plan)
{
    // From here cancel returns false, because the main program is about to be ended and files
    // changed.
    cancellable_ = false;
    emit pointOfNoReturn();
    // If the program cannot be ended, nothing has been changed and the program is not started
    // again.
    if (!programs_.end(mainProgramPath())) {
        dialogs_.warning(QStringLiteral("无法关闭正在运行的主程序，请退出主程序后重新升级！"));
        return;
    }
    emit status(QStringLiteral("文件下载完成，正在更新数据库结构……"));
    // Scripts run before files, and a failed script does not stop the file replacement; both kinds
    // of failure are reported together.
    QStringList failed = runScripts(plan);
    failed += replaceFiles(plan);
    // The version is written only when every script and file succeeded, so a partial update is
    // selected again next time.
    if (failed.isEmpty() && !writeVersion(plan.newest)) failed << QStringLiteral("版本号（数据库参数表）");
    if (failed.isEmpty())
        dialogs_.information(QStringLiteral("升级已完成！"));
    else
        dialogs_.warning(QStringLiteral("升级未能全部完成，以下内容更新失败：\n") + failed.join(u'\n')
                         + QStringLiteral("\n版本号保持不变，请稍后重新升级。"));
    // The program is started again whether or not the update fully succeeded.
    programs_.start(mainProgramPath());
}

QStringList UpdateRun::runScripts(const Plan& plan)
{
    QStringList failed;
    QSqlDatabase db = QSqlDatabase::database(connectionName_);
    for (const Entry& e : inFileOrder(plan.entries, Kind::Sql)) {
        emit status(QStringLiteral("正在更新脚本：") + e.localName);
        // Only an unreadable script counts as failed; statements the database refused do not.
        if (!sqlscript::run(db, localFile(plan.workFolder, e)).readable) {
            failed << QStringLiteral("脚本 ") + e.localName;
            continue;
        }
        emit status(QStringLiteral("更新脚本：") + e.localName + QStringLiteral("完成"));
    }
    // The scripts may have changed tables this connection has already read.
    db.close();
    // The result of open is not checked; a connection that stays closed makes writeVersion fail
    // and is reported there.
    db.open();
    return failed;
}

QStringList UpdateRun::replaceFiles(const Plan& plan)
{
    QStringList failed;
    for (const Entry& e : inFileOrder(plan.entries, Kind::Client)) {
        emit status(QStringLiteral("正在更新客户端更新文件：") + e.localName);
        // The target is relative to the program folder itself, not to a CLIENT subfolder. A null
        // error pointer drops the reason, leaving only the file name in the report.
        if (!replaceFile(localFile(plan.workFolder, e), setup_.programFolder + e.localName, nullptr))
            failed << QStringLiteral("文件 ") + e.localName;
    }
    return failed;
}

bool UpdateRun::writeVersion(const QString& version)
{
    QSqlQuery q(QSqlDatabase::database(connectionName_));
    q.prepare(QStringLiteral("UPDATE TPara SET ClientVer=?"));
    // The statement has no WHERE, so every row of TPara gets the new version.
    sql::bindAll(q, {version});
    return q.exec();
}

QUrl UpdateRun::serverFile(const QString& path) const
{
    QUrl url = setup_.server;
    QString base = url.path();
    // Example: a server path "/up/" becomes "/up", then "/up/ADSYS/UpdateCnt.txt"; an empty path
    // gives "/ADSYS/UpdateCnt.txt".
    if (base.endsWith(u'/')) base.chop(1);
    url.setPath(base + QStringLiteral("/ADSYS/") + path);
    return url;
}

// Plain concatenation, like localFile, so programFolder needs its trailing separator.
QString UpdateRun::mainProgramPath() const { return setup_.programFolder + setup_.mainProgram; }
