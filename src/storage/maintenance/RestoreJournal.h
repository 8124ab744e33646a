#pragma once
// The swap of a restore's files into the data folder, written down before it
// starts, so that a run that dies halfway is finished or undone at the next start.
//
// The restore unpacks into a staging folder beside the data folder. The plan —
// every file that moves in, every file of the data folder that moves aside
// into a "previous" folder — is written to a journal before anything in the
// data folder changes. The old database is kept by a hard link (or a copy) in
// the previous folder and the journals of the live file are moved aside; then
// one rename puts the new database over the old. That rename is the commit:
// before it the next start undoes the moves, after it the next start finishes
// them. A server restore commits with pg_restore's transaction: the mark it
// wrote on the server's database beforehand is then gone, and the next start
// asks for it when the journal does not say so yet. Only then does the
// journal go, and with it the two folders.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace restorejournal {

// Beside the data folder, in the program folder.
inline const QString kJournal = QStringLiteral("DB-restore.journal");
inline const QString kLock = QStringLiteral("DB-restore.lock");
inline const QString kStagingPrefix = QStringLiteral("DB-restore-");
inline const QString kPreviousPrefix = QStringLiteral("DB-previous-");

// The files a backup holds and a restore replaces, relative to the data
// folder: those directly in it and those below its attachment folder; the
// database file, its journals and a server's dump left out.
QStringList dataFiles(const QString& dataFolder);

class Swap {
public:
    // appPath: the program folder; staging and previous: folders in it;
    // withDatabase: the staging folder holds the new database file (no server).
    Swap(const QString& appPath, const QString& dataFolder, const QString& staging, const QString& previous,
         bool withDatabase);

    // A server restore: the mark written on the server's database before
    // pg_restore runs, gone once pg_restore has committed. Set before plan().
    void setServerMark(const QString& mark);
    // Writes the journal: what moves in, what moves aside.
    bool plan(QString* error);
    // The moves: the database and its journals first (the commit), then the other files.
    bool run(QString* error);
    // A server's database has been restored: from now on the moves are finished, not undone.
    bool markCommitted(QString* error);
    // Back to the old files (and file database), whatever part was done.
    bool undo(QString* error);
    // Removes the journal, then the staging and previous folders.
    bool finish(QString* error);
    // The test seam stopped the run: nothing more may be done or undone.
    bool stopped() const;

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

// Whether the server restore that wrote the given mark went in (true), did not
// (false), or cannot be told now (nullopt: the server cannot be reached).
using ServerRestoreCheck = std::function<std::optional<bool>(const QString& mark)>;

// At start, before the database is opened: finishes or undoes a restore that
// did not end and removes the restore's left-over folders. False with the
// reason when that failed; the journal then stays for the next start. Does
// nothing while another program restores into the same folder. A server
// restore killed between pg_restore and its journal's "committed" is decided
// by restoredOnServer (backup::recoverRestore gives it).
bool recover(const QString& appPath, QString* error, const ServerRestoreCheck& restoredOnServer = {});

// Test seam: asked before every change a swap or recover() makes on disk;
// false stops the run there as a killed program would stop (nothing more
// done, nothing undone).
using StepHook = std::function<bool()>;
StepHook setStepHook(StepHook hook);

}  // namespace restorejournal
