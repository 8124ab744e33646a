#include "support/storage/TempApp.h"

#include "storage/DM.h"
#include "core/Globals.h"

TempApp::TempApp(bool connect)
{
    LoadBuiltInDefaults();
    if (connect) reconnect();
}

TempApp::~TempApp() { DM().disconnect(); }

QString TempApp::path() const { return dir_.path() + QLatin1Char('/'); }

QString TempApp::file(const QString& relative) const { return dir_.filePath(relative); }

QString TempApp::databasePath() const { return TDM::databasePath(path()); }

bool TempApp::reconnect() { return DM().DataModuleCreate(dir_.path()); }
