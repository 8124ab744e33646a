#pragma once
// Which PostgreSQL server an installation uses: the settings file beside the
// program (read by both programs). No settings file: the database file.
#include <QString>
#include <optional>

namespace database {

// A PostgreSQL server, from the settings file "DBServer.ini" beside the
// program. The password is never stored by the program: libpq reads it from
// ~/.pgpass or PGPASSWORD.
struct ServerSettings {
    QString host;
    int port = 5432;
    QString database;
    QString user;
};
inline const QString kServerSettingsFile = QStringLiteral("DBServer.ini");
// The settings in the program folder; nullopt when there is no settings file
// (the program then uses its database file).
std::optional<ServerSettings> readServerSettings(const QString& appPath);
bool writeServerSettings(const QString& appPath, const ServerSettings& settings);

}  // namespace database
