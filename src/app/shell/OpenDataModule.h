#pragma once
#include <QString>

// Connects the data module to the program folder's database. When that fails
// the user sees the one start-up message with the reason below it, the reason
// is appended to DB/ZYDB.log, and the program runs on unconnected.
bool OpenDataModule(const QString& appPath);
