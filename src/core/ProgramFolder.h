#pragma once
// Where this run keeps what the program folder (GAppPath) holds: the data
// folder "DB", backups, settings files and hand-off files.
//
// A copied installation (and the build folder) is self-contained: the folder
// of the executable. A packaged installation keeps its programs read-only in a
// system folder and marks it with the file kPackagedMarker; each user then
// works in a folder of their own, which is given the installed help page and
// area database as links, so that everything found "beside the program" is
// found there as well. Such an installation is updated by the system's
// package tool, never by the update program replacing its files.
#include <QString>

inline const QString kPackagedMarker = QStringLiteral("PerUserData");

// Whether the executable's folder is a packaged installation.
bool IsPackagedInstall(const QString& executableFolder);

// The program folder of this run, prepared; empty when a user folder could
// not be made (the message names it in *error).
QString ProgramFolder(const QString& executableFolder, const QString& userFolder, QString* error);
