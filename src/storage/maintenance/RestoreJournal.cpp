/*
 * Swaps the files of a data folder for those unpacked into a staging folder, recording the plan as
 * a JSON journal before any move so a run cut short can be settled later. Swap gathers the entries
 * (plan, which writes the journal), moves them in (run), and then either records the commit
 * (markCommitted) or moves everything back (undo) before finish deletes the journal and leftover
 * folders. Each move goes through Mover, which checks where each file lies, and each disk change
 * goes through Disk, which consults the step hook and keeps the first error. At start, recover
 * reads a remaining journal under a lock file and settles it forwards or backwards.
 */
#include "storage/maintenance/RestoreJournal.h"

#include "storage/DM.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <optional>
#include <filesystem>
#include <system_error>

namespace restorejournal {

namespace {

// The same names as the archive entries in Backup.h.
const QString kDatabase = QStringLiteral("ZYDB.dat");
const QString kServerDump = QStringLiteral("ZYDB.pgdump");
const QString kAttachments = QStringLiteral("FJImage");
// The live file's journals: they belong to the old database and must not be
// read into the new one.
const QStringList kDatabaseJournals = {QStringLiteral("ZYDB.dat-wal"), QStringLiteral("ZYDB.dat-shm"),
                                       QStringLiteral("ZYDB.dat-journal")};

// Function-local static, so there is one hook per process. It is empty by default, and then go()
// never stops a step.
StepHook& hookSlot()
{
    static StepHook hook;
    return hook;
}

// One file of the plan: whether the data folder had it (old) and whether the
// archive brings it (fresh). "before": moved aside before the commit.
struct Entry {
    QString name;
    // Set when the data folder had the file at plan time. The old copy is moved into the previous
    // folder.
    bool old = false;
    bool fresh = false;
    // Only the old database journals get this flag, and they are only ever old, never fresh.
    bool before = false;
};

// Saved as "swap", "committed" or "undo". Any other string reads back as Swapping.
enum class State { Swapping, Committed, Undoing };

struct Journal {
    // These paths are produced by relativeTo and are resolved against the program folder again in
    // Mover.
    QString data, staging, previous;  // relative to the program folder
    bool database = false;            // a file database moves in
    bool databaseOld = false;         // there was one to keep
    State state = State::Swapping;
    QList<Entry> entries;
    // Only a non-empty mark makes settle ask the server whether the restore went in.
    QString serverMark;  // a server restore: the mark its database carries until pg_restore commits
};

QString stateName(State s)
{
    return s == State::Committed ? QStringLiteral("committed") : s == State::Undoing ? QStringLiteral("undo")
                                                                                     : QStringLiteral("swap");
}

QByteArray toJson(const Journal& j)
{
    QJsonArray entries;
    for (const Entry& e : j.entries)
        entries.append(QJsonObject{{"name", e.name}, {"old", e.old}, {"fresh", e.fresh}, {"before", e.before}});
    return QJsonDocument(QJsonObject{{"data", j.data},
                                     {"staging", j.staging},
                                     {"previous", j.previous},
                                     {"database", j.database},
                                     {"databaseOld", j.databaseOld},
                                     {"state", stateName(j.state)},
                                     {"serverMark", j.serverMark},
                                     {"entries", entries}})
        .toJson();
}

// A name the journal gives must stay a plain name inside its folder.
bool isPlainName(const QString& name)
{
    // "FJImage/a.jpg" passes, while "", "../x" and "a/../b" fail.
    return !name.isEmpty() && !QDir::isAbsolutePath(name) && !name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

std::optional<Journal> fromJson(const QByteArray& bytes)
{
    // Invalid JSON gives an empty object. Then data is empty, isPlainName fails, and the journal
    // is refused.
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    Journal j;
    j.data = o.value("data").toString();
    j.staging = o.value("staging").toString();
    j.previous = o.value("previous").toString();
    j.database = o.value("database").toBool();
    j.databaseOld = o.value("databaseOld").toBool();
    j.serverMark = o.value("serverMark").toString();
    const QString state = o.value("state").toString();
    j.state = state == QLatin1String("committed") ? State::Committed
              : state == QLatin1String("undo")    ? State::Undoing
                                                  : State::Swapping;
    for (const QJsonValue& v : o.value("entries").toArray()) {
        const QJsonObject e = v.toObject();
        j.entries << Entry{e.value("name").toString(), e.value("old").toBool(), e.value("fresh").toBool(),
                           e.value("before").toBool()};
    }
    // Staging and previous must carry their prefixes, so a damaged journal cannot direct moves at
    // other folders of the program folder.
    const bool sound = isPlainName(j.data) && j.staging.startsWith(kStagingPrefix) && isPlainName(j.staging)
                       && j.previous.startsWith(kPreviousPrefix) && isPlainName(j.previous)
                       && std::all_of(j.entries.cbegin(), j.entries.cend(), [](const Entry& e) { return isPlainName(e.name); });
    if (!sound) return std::nullopt;
    return j;
}

bool exists(const QString& path) { return QFileInfo::exists(path); }

// Every change on disk goes through here: the test seam can stop a run (or a
// start settling one) before any of them, and the first failure keeps its reason.
class Disk {
public:

    bool stopped() const { return stopped_; }
    QString error() const { return error_; }

    // Moves a file, replacing what lies at to (one atomic step where the system allows).
    bool rename(const QString& from, const QString& to)
    {
        if (!go()) return false;
        std::error_code ec;
        // If the target's folder cannot be made, the error is reported as permission_denied rather
        // than attempting the rename.
        if (QDir().mkpath(QFileInfo(to).absolutePath()))
            std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
        else
            ec = std::make_error_code(std::errc::permission_denied);
        if (!ec) return true;
        return failed(QStringLiteral("无法把 %1 移到 %2：%3")
                          .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                               QString::fromLocal8Bit(ec.message().c_str())));
    }

    // A second name for the file (or, where links are not possible, a copy).
    bool keep(const QString& from, const QString& to)
    {
        // The mkpath result is not checked here. A failure there shows up when both the link and
        // the copy fail.
        if (!go()) return false;
        QDir().mkpath(QFileInfo(to).absolutePath());
        std::error_code ec;
        // When a hard link is impossible, for example across file systems, QFile::copy is tried
        // instead. That copy does not overwrite an existing target.
        std::filesystem::create_hard_link(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
        if (!ec || QFile::copy(from, to)) return true;
        return failed(QStringLiteral("无法保留原有数据库 %1").arg(QDir::toNativeSeparators(from)));
    }

    bool remove(const QString& path)
    {
        if (!go()) return false;
        // A missing file counts as removed, so repeating a removal after a restart succeeds.
        if (!exists(path) || QFile::remove(path)) return true;
        return failed(QStringLiteral("无法删除 %1").arg(QDir::toNativeSeparators(path)));
    }

    bool removeFolder(const QString& path)
    {
        if (!go()) return false;
        if (!exists(path) || QDir(path).removeRecursively()) return true;
        return failed(QStringLiteral("无法删除文件夹 %1").arg(QDir::toNativeSeparators(path)));
    }

    bool write(const QString& path, const QByteArray& bytes)
    {
        if (!go()) return false;
        // QSaveFile writes to a temporary file and renames it on commit, so the journal on disk is
        // either the previous version or the complete new one.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
        return failed(QStringLiteral("无法写入还原记录 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    }

private:
    bool go()
    {
        // Once the hook has returned false, the Disk stays stopped and refuses every later step
        // without calling the hook again.
        if (!stopped_ && hookSlot() && !hookSlot()()) stopped_ = true;
        return !stopped_;
    }
    bool failed(const QString& reason)
    {
        // Later failures, often caused by the first one, do not overwrite its reason.
        if (error_.isEmpty()) error_ = reason;
        return false;
    }

    bool stopped_ = false;
    QString error_;
};

// The moves of one journal, done or undone from whatever point a run reached:
// each step looks at where the files lie, so doing it twice changes nothing.
class Mover {
public:
    // The Journal is held by reference, so it must outlive the Mover. plan fills its entries
    // before run or settle moves anything.
    Mover(const QString& appPath, const Journal& journal, Disk& disk)
        : data_(QDir(appPath).filePath(journal.data))
        , staging_(QDir(appPath).filePath(journal.staging))
        , previous_(QDir(appPath).filePath(journal.previous))
        , j_(journal)
        , disk_(disk) {}

    // The old database journals go aside first, then the database is committed, then the other
    // files move. No old -wal or -shm file is ever beside the new database.
    bool forward()
    {
        for (const Entry& e : j_.entries)
            if (e.before && !forward(e)) return false;
        if (j_.database && !commitDatabase()) return false;
        for (const Entry& e : j_.entries)
            if (!e.before && !forward(e)) return false;
        return true;
    }

    // The exact mirror of forward. The other files are undone in reverse order, then the database
    // is restored, and the old journals come back last.
    bool back()
    {
        for (auto e = j_.entries.crbegin(); e != j_.entries.crend(); ++e)
            if (!e->before && !back(*e)) return false;
        if (j_.database && !restoreDatabase()) return false;
        for (auto e = j_.entries.crbegin(); e != j_.entries.crend(); ++e)
            if (e->before && !back(*e)) return false;
        return true;
    }

    // Before the commit the old state stands; after it, the new one.
    bool committed() const
    {
        // Without a file database and before markCommitted, this is false. A missing staged
        // ZYDB.dat means the commit rename already happened.
        return j_.state == State::Committed || (j_.database && !exists(staged(kDatabase)));
    }

private:
    QString live(const QString& name) const { return QDir(data_).filePath(name); }
    QString staged(const QString& name) const { return QDir(staging_).filePath(name); }
    QString kept(const QString& name) const { return QDir(previous_).filePath(name); }

    bool forward(const Entry& e)
    {
        // The old file moves aside only if it is not already kept and still live. If it is also
        // fresh, its staged copy must still exist, because a missing staged copy means the live
        // file is already the new one. For example, a rerun finding kept present and staged gone
        // does nothing.
        if (e.old && !exists(kept(e.name)) && exists(live(e.name)) && (!e.fresh || exists(staged(e.name)))
            && !disk_.rename(live(e.name), kept(e.name)))
            return false;
        return !(e.fresh && exists(staged(e.name))) || disk_.rename(staged(e.name), live(e.name));
    }

    bool back(const Entry& e)
    {
        // The mirror of the forward step. The live file goes back to staging only if it is the
        // fresh one, which means it is not old or its kept copy still exists.
        if (e.fresh && !exists(staged(e.name)) && exists(live(e.name)) && (!e.old || exists(kept(e.name)))
            && !disk_.rename(live(e.name), staged(e.name)))
            return false;
        return !(e.old && exists(kept(e.name))) || disk_.rename(kept(e.name), live(e.name));
    }

    // The old file keeps a second name, then the new one takes its place in one rename.
    bool commitDatabase()
    {
        if (!exists(staged(kDatabase))) return true;
        // Keeping a second name for the old file leaves ZYDB.dat in place until the rename
        // replaces it. At no moment is there no live database.
        if (j_.databaseOld && !exists(kept(kDatabase)) && !disk_.keep(live(kDatabase), kept(kDatabase))) return false;
        return disk_.rename(staged(kDatabase), live(kDatabase));
    }

    bool restoreDatabase()
    {
        if (exists(staged(kDatabase))) return true;  // never replaced
        if (j_.databaseOld && !exists(kept(kDatabase))) return true;  // put back already
        // The journals now beside it are the new file's (the old ones were moved aside before).
        for (const QString& journal : kDatabaseJournals)
            if (!disk_.remove(live(journal))) return false;
        if (j_.databaseOld) return disk_.rename(kept(kDatabase), live(kDatabase));
        // With no old database, the new file goes back to staging. That also makes committed()
        // false again if the undo is interrupted.
        return !exists(live(kDatabase)) || disk_.rename(live(kDatabase), staged(kDatabase));
    }

    QString data_, staging_, previous_;
    const Journal& j_;
    Disk& disk_;
};

QString journalPath(const QString& appPath) { return QDir(appPath).filePath(kJournal); }

QString relativeTo(const QString& appPath, const QString& path) { return QDir(appPath).relativeFilePath(path); }

// Folders of restores that never wrote a journal, or whose journal is gone.
bool removeLeftovers(const QString& appPath, Disk& disk)
{
    // Both prefixes match every staging and previous folder in the program folder, including
    // hidden ones. After a settle, the kept old files inside them are no longer needed.
    const QStringList folders = QDir(appPath).entryList({kStagingPrefix + QLatin1Char('*'), kPreviousPrefix + QLatin1Char('*')},
                                                        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& folder : folders)
        if (!disk.removeFolder(QDir(appPath).filePath(folder))) return false;
    return true;
}

bool settle(const QString& appPath, Journal& j, Disk& disk, const ServerRestoreCheck& restoredOnServer,
            QString* error)
{
    Mover mover(appPath, j, disk);
    // A journal saved as Undoing always goes back, whatever the files show.
    bool committed = j.state != State::Undoing && mover.committed();
    // Killed after pg_restore returned but before the journal said so: the
    // server's database tells whether the restore went in.
    if (j.state == State::Swapping && !committed && !j.serverMark.isEmpty()) {
        // Without a check function, the answer counts as unknown, and the journal stays for the
        // next start.
        const std::optional<bool> restored = restoredOnServer ? restoredOnServer(j.serverMark) : std::nullopt;
        if (!restored) {
            if (error) *error = QStringLiteral("未完成的数据还原无法结束：无法确认服务器上的数据是否已经还原，请确认服务器已经开启后重新启动本程序。");
            return false;
        }
        committed = *restored;
    }
    const bool ok = committed ? mover.forward() : mover.back();
    // The journal is deleted only after every move succeeded. On failure it remains, and the next
    // start tries again.
    return ok && disk.remove(journalPath(appPath)) && removeLeftovers(appPath, disk);
}

}  // namespace

QStringList dataFiles(const QString& dataFolder)
{
    QStringList files;
    const QDir data(dataFolder);
    // The case-insensitive prefix test skips ZYDB.dat together with its -wal, -shm and -journal
    // files. The database itself is handled separately by commitDatabase.
    for (const QString& name : data.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (!name.startsWith(kDatabase, Qt::CaseInsensitive) && name.compare(kServerDump, Qt::CaseInsensitive) != 0)
            files << name;
    QDirIterator it(data.filePath(kAttachments), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << data.relativeFilePath(it.next());
    return files;
}

struct Swap::Impl {
    QString appPath;
    QString staging;
    Journal journal;
    Disk disk;

    bool save(QString* error)
    {
        if (disk.write(journalPath(appPath), toJson(journal))) return true;
        if (error) *error = disk.error();
        return false;
    }
    bool report(bool ok, QString* error)
    {
        // A run stopped by the hook has no disk error, so the interruption message is given
        // instead.
        if (!ok && error) *error = disk.stopped() ? QStringLiteral("还原被中断。") : disk.error();
        return ok;
    }
};

Swap::Swap(const QString& appPath, const QString& dataFolder, const QString& staging, const QString& previous,
           bool withDatabase)
    : d(std::make_shared<Impl>())
{
    d->appPath = appPath;
    d->staging = staging;
    d->journal.data = relativeTo(appPath, dataFolder);
    d->journal.staging = relativeTo(appPath, staging);
    d->journal.previous = relativeTo(appPath, previous);
    d->journal.database = withDatabase;
}

void Swap::setServerMark(const QString& mark) { d->journal.serverMark = mark; }

bool Swap::plan(QString* error)
{
    Journal& j = d->journal;
    const QDir data(QDir(d->appPath).filePath(j.data));
    // The database flag decides whether the old file is kept and later put back. Without an old
    // file, restoreDatabase sends the new one back to staging.
    j.databaseOld = j.database && exists(data.filePath(kDatabase));
    if (j.database)
        for (const QString& journal : kDatabaseJournals)
            if (exists(data.filePath(journal))) j.entries << Entry{journal, true, false, true};
    const QStringList fresh = dataFiles(d->staging);
    // For example, data {a, b} and staging {b, c} give entries a (old), b (old and fresh) and c
    // (fresh only). Removing the matched names from the set leaves only the staging-only names.
    QSet<QString> unmatched(fresh.cbegin(), fresh.cend());
    for (const QString& name : dataFiles(data.path())) j.entries << Entry{name, true, unmatched.remove(name), false};
    for (const QString& name : fresh)
        if (unmatched.contains(name)) j.entries << Entry{name, false, true, false};
    // The journal must be on disk before run moves anything, so a restart can settle the swap.
    return d->save(error);
}

bool Swap::run(QString* error)
{
    Mover mover(d->appPath, d->journal, d->disk);
    return d->report(mover.forward(), error);
}

bool Swap::markCommitted(QString* error)
{
    d->journal.state = State::Committed;
    return d->save(error);
}

bool Swap::undo(QString* error)
{
    // After the hook stopped the run, no undo is tried. The journal stays as Swapping for recover.
    if (d->disk.stopped()) return d->report(false, error);
    // The Undoing state is saved before any move back, so an interrupted undo continues backwards
    // at the next start.
    d->journal.state = State::Undoing;
    if (!d->save(error)) return false;
    Mover mover(d->appPath, d->journal, d->disk);
    return d->report(mover.back(), error);
}

bool Swap::finish(QString* error)
{
    // The journal goes first. If deleting the folders then fails, the next start only removes
    // leftovers.
    return d->report(d->disk.remove(journalPath(d->appPath)) && removeLeftovers(d->appPath, d->disk), error);
}

bool Swap::stopped() const { return d->disk.stopped(); }

bool recover(const QString& appPath, QString* error, const ServerRestoreCheck& restoredOnServer)
{
    QLockFile lock(QDir(appPath).filePath(kLock));
    // tryLock(0) does not wait. While the lock is held, nothing is touched and the call succeeds.
    if (!lock.tryLock(0)) return true;  // a restore is running in another program
    Disk disk;
    bool ok = true;
    QFile file(journalPath(appPath));
    // Without a journal, only the leftover folders are removed.
    if (file.open(QIODevice::ReadOnly)) {
        std::optional<Journal> journal = fromJson(file.readAll());
        file.close();
        // A journal that cannot be read stops everything without a single move. The files stay as
        // they lie.
        if (!journal) {
            if (error) *error = QStringLiteral("还原记录 %1 无法读取，请检查数据文件夹。").arg(QDir::toNativeSeparators(file.fileName()));
            return false;
        }
        QString undecided;
        ok = settle(appPath, *journal, disk, restoredOnServer, &undecided);
        // settle fills this only when the server's answer is missing. That message is passed on as
        // it is, and the journal remains.
        if (!undecided.isEmpty()) {
            if (error) *error = undecided;
            return false;
        }
    } else {
        ok = removeLeftovers(appPath, disk);
    }
    if (!ok && error) *error = QStringLiteral("未完成的数据还原无法结束：") + disk.error();
    return ok;
}

StepHook setStepHook(StepHook hook)
{
    // Swapping the slot with the argument leaves the previous hook in hook, which is returned.
    std::swap(hookSlot(), hook);
    return hook;
}

}  // namespace restorejournal
