#pragma once
// The schema as numbered steps. A database records the number of the last
// step applied; a new one is created at the latest step from the table
// descriptions, an older one receives the missing steps in one transaction.
// Steps are only ever appended, never edited.
#include "storage/Engine.h"

#include <QStringList>
#include <optional>

namespace schema {

int latestVersion();
// The first version a PostgreSQL database can have: servers are always
// created from the descriptions, never upgraded from the file-only steps.
int firstServerVersion();

// Every statement that creates the whole schema on an empty database.
QStringList createStatements(const storage::Engine& engine);
// Every statement that brings a database at version `from` to the latest
// version; nothing (and *error set) when a step has no form for the engine.
std::optional<QStringList> upgradeStatements(const storage::Engine& engine, int from, QString* error);

// Splits a script into single statements (each ends with ';' at the end of a line).
QStringList statements(const QString& script);

}  // namespace schema
