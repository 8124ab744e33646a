#pragma once
#include <QString>

// Settles a restore a killed run left unfinished, then connects the data
// module to the program folder's database and removes attachment files no
// row names (storage/maintenance/AttachmentSweep.h). When connecting fails
// the user sees the one start-up message with the reason below it, the reason
// is appended to DB/ZYDB.log (naming the file or the server), and the program
// runs on unconnected.
bool OpenDataModule(const QString& appPath);

// While a save waits for another clerk's lock, a small box says so
// ("其他用户正在使用数据库…").
void InstallWaitNotice();
