#pragma once
// Opening, creating and upgrading the program's database: a file beside the
// program (SQLite), or a PostgreSQL database named by a settings file.
#include "core/ServerSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace database {

enum class Status {
    Opened,    // an existing database, already up to date
    Created,   // there was none: made with the whole schema
    Upgraded,  // an older database received the missing schema steps
    Failed,    // not usable; it was left exactly as it was
};

struct Outcome {
    Status status = Status::Failed;
    QString error;  // why it failed, in words a user can act on
};

// Every connection to a database file is made here, the one place that names
// the file driver. Set up, not opened; an existing connection of that name is
// closed and reused (replaced when it was one to the server).
enum class FileAccess {
    Write,     // waits up to busyMs for another connection's write
    ReadOnly,  // never writes to the file
    Probe,     // writes nothing at all, not even the journal files a read-only
               // connection to a WAL database leaves beside it
};
QSqlDatabase fileConnection(const QString& path, const QString& connectionName,
                            FileAccess access = FileAccess::Write, int busyMs = 5000);

// Opens the file at path on the named connection, creating it (and its folder)
// when missing. Whose file it is, its version and whether it can be written
// are decided before anything is written: another program's file, a file of
// a newer version of this program and a read-only file are left untouched.
Outcome open(const QString& path, const QString& connectionName);

// Whether the file at path could be opened by open(): it is one of our
// database files, of this or an older version, and every page reads back
// (integrity_check). Writes nothing; false with the reason otherwise.
bool checkFile(const QString& path, QString* error);

// A connection to the server, set up but not opened (an existing connection
// of that name is replaced).
QSqlDatabase serverConnection(const ServerSettings& settings, const QString& connectionName);

// Connects to the server and creates or upgrades the schema there; a database
// holding tables of another program, or of a newer version, is left alone.
Outcome openServer(const ServerSettings& settings, const QString& connectionName);

// The row a new installation starts with.
bool insertInitialParameters(QSqlDatabase& db);

}  // namespace database
