#pragma once
// Opening, creating and upgrading the program's database file.
#include <QSqlDatabase>
#include <QString>

namespace database {

enum class Status {
    Opened,    // an existing file, already up to date
    Created,   // the file did not exist and was made with the whole schema
    Upgraded,  // an older file received the missing schema steps
    Failed,    // the file is not usable; it was left exactly as it was
};

struct Outcome {
    Status status = Status::Failed;
    QString error;  // for the log of a failure; users see the data module's message
};

// Opens the file at path on the named connection, creating it (and its folder)
// when missing. An existing file that is not this program's database is never
// written to. The connection is open when the outcome is not Failed.
Outcome open(const QString& path, const QString& connectionName);

// The schema version recorded in an open database.
int schemaVersion(const QSqlDatabase& db);

// The row a new installation starts with.
bool insertInitialParameters(QSqlDatabase& db);

}  // namespace database
