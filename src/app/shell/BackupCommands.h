#pragma once
// 备份数据库 and 还原数据库 of the system menu.
#include <QString>

// The proposed backup file: the folder "Bak" of the program folder, today's date.
QString DefaultBackupPath();

// Asks where to save and writes the archive, showing how far it got.
void BackupDatabase();

// The management password, the archive to restore, then the restore; a
// successful restore ends the program, so the next start opens (and asks the
// password of) the restored data.
void RestoreDatabase();
