#pragma once
// Database-structure scripts: SQL statements separated by lines that hold only
// "GO" (any letter case, blanks around it allowed).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace sqlscript {

// The statements of a script, each with its lines joined by CR LF. The text
// after the last "GO" line is a statement too; blank statements are left out.
QStringList split(const QStringList& lines);

struct Outcome {
    bool readable = false;   // false: the file could not be read, nothing ran
    int executed = 0;
    QStringList failed;      // statements the database refused
};

// Runs every statement of the script file on db, each on its own. A refused
// statement does not stop the script: scripts are written to be run again on
// databases that already have some of their changes (a column added twice).
Outcome run(QSqlDatabase db, const QString& path);

}  // namespace sqlscript
