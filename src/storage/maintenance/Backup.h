#pragma once
// Backup archives (".GGBK", a zip) of the data folder and their restore.
//
// A backup holds the files lying directly in the data folder and the position
// attachments under "FJImage/", and a consistent copy of the database taken
// while the program keeps it open: the file "ZYDB.dat", or, on a server,
// "ZYDB.pgdump" written by the server's pg_dump (custom format).
//
// A restore refuses an archive before touching anything: entries that would
// land outside the data folder, links and other special entries, no database
// at the root, sizes beyond its limits or the free space, a database that is
// not ours, is damaged or of a newer version. It unpacks into a folder beside
// the data folder, checks the database there, and only then swaps the files
// in (RestoreJournal.h: a run killed halfway is settled at the next start) and
// reconnects the data module; on any failure the old files and data stay.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace backup {

inline const QString kDatabaseEntry = QStringLiteral("ZYDB.dat");
inline const QString kServerDumpEntry = QStringLiteral("ZYDB.pgdump");
inline const QString kAttachmentFolder = QStringLiteral("FJImage");

// Runs PostgreSQL's pg_dump and pg_restore; tests and other platforms may put in their own.
class ServerTools {
public:
    virtual ~ServerTools() = default;
    // Runs the tool ("pg_dump", "pg_restore") of the server's major version with
    // the arguments; false with the tool's own words in *error. Its standard
    // output goes to *output when given.
    virtual bool run(const QString& tool, int serverMajorVersion, const QStringList& arguments, QString* error,
                     QByteArray* output = nullptr) = 0;
    // Whether the tool is there to run at all (asked before any work starts).
    virtual bool has(const QString& tool, int serverMajorVersion)
    {
        Q_UNUSED(tool);
        Q_UNUSED(serverMajorVersion);
        return true;
    }
};
ServerTools& serverTools();
std::unique_ptr<ServerTools> setServerTools(std::unique_ptr<ServerTools> tools);

// What the work is doing now, for a progress display.
struct ProgressStep {
    QString text;
    qint64 done = 0;   // bytes of total; 0 of 0 when not counted
    qint64 total = 0;
    bool cancellable = false;  // stopping now leaves the old data
};
// Returns false to stop the work (heeded only while the step is cancellable).
using Progress = std::function<bool(const ProgressStep& step)>;

inline const QString kRestoreCancelled = QStringLiteral("还原已取消。");

// What a restore takes from an archive, checked against what the archive
// declares before anything is written (and against what it really unpacks).
struct RestoreLimits {
    qint64 totalBytes = qint64(20) << 30;       // everything unpacked together
    qint64 maxRatio = 200;                      // unpacked bytes per packed byte of one entry…
    qint64 ratioFromBytes = qint64(16) << 20;   // …for entries larger than this
    qint64 reserveBytes = qint64(256) << 20;    // left free on the disk after unpacking
};
RestoreLimits restoreLimits();
// Test seam: other limits (nullopt: the standing ones); returns the previous setting.
std::optional<RestoreLimits> setRestoreLimits(std::optional<RestoreLimits> limits);

// Writes a fresh archive of the data module's database and the data folder of
// appPath to archivePath; an existing file there is replaced only by a complete
// archive. False with the reason in *error.
bool create(const QString& appPath, const QString& archivePath, QString* error, const Progress& progress = {});

// Restores archivePath into appPath's data folder (or the configured server
// database) and reconnects the data module. The data folder then holds what
// the archive holds (its other files are gone with the old state). False with
// the reason in *error (kRestoreCancelled when progress stopped it); the old
// files and data are then unchanged and the data module connected to them.
bool restore(const QString& appPath, const QString& archivePath, QString* error, const Progress& progress = {});

// At start, before the database is opened: settles a restore that did not end
// (restorejournal::recover), asking the configured server, when there is one,
// whether its database was restored.
bool recoverRestore(const QString& appPath, QString* error);

// Whether an entry name stays inside the folder it is unpacked into: relative,
// without a ".." step.
bool isSafeEntryName(const QString& name);

}  // namespace backup
