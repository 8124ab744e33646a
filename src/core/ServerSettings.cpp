/*
 * Reads and writes the PostgreSQL connection settings kept in an INI file in the given folder,
 * under a "PostgreSQL" group. Reading gives nothing when the file is absent, so a caller can tell
 * "no file" from a file with blank values. Writing reports whether the values were flushed without
 * error.
 */
#include "core/ServerSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace database {

std::optional<ServerSettings> readServerSettings(const QString& appPath)
{
    const QString file = QDir(appPath).filePath(kServerSettingsFile);
    if (!QFileInfo::exists(file)) return std::nullopt;
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("PostgreSQL"));
    ServerSettings s;
    s.host = ini.value(QStringLiteral("host")).toString();
    // With no port key the value is 5432. A port that is not a number reads as 0.
    s.port = ini.value(QStringLiteral("port"), 5432).toInt();
    s.database = ini.value(QStringLiteral("database")).toString();
    s.user = ini.value(QStringLiteral("user")).toString();
    return s;
}

bool writeServerSettings(const QString& appPath, const ServerSettings& s)
{
    QSettings ini(QDir(appPath).filePath(kServerSettingsFile), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("PostgreSQL"));
    ini.setValue(QStringLiteral("host"), s.host);
    ini.setValue(QStringLiteral("port"), s.port);
    ini.setValue(QStringLiteral("database"), s.database);
    ini.setValue(QStringLiteral("user"), s.user);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

}  // namespace database
