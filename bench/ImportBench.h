#pragma once
// The position import on a generated sheet of many rows (.csv and .xlsx made
// by the benchmark itself, the same rows in both), imported the way the import
// window does it: the file opened and previewed, the class chosen, every row
// written in one transaction; the rows are removed again after each run.
//   - from .csv against the sqlite3 shell importing the same file into a
//     scratch table and copying the rows into TGGP with one INSERT … SELECT
//     (goal 1.5x; a database file only, skipped without the shell);
//   - from .xlsx against reading the sheet alone (goal 1.3x);
//   - the process's peak resident memory while importing (goal < 300 MiB).
// Needs the data module connected and an application object (widgets are made).
class QTextStream;
class QString;

namespace importbench {

// path is the database file (the shell opens it too) or empty on a server.
void run(QTextStream& out, int runs, int rows, const QString& databaseFile);

}  // namespace importbench
