#pragma once
// The position import on a generated sheet of many rows (.csv and .xlsx made
// by the benchmark itself, the same rows in both), imported the way the import
// window does it: the file opened and previewed, the class chosen, every row
// written in one transaction; the rows are removed again after each run.
//   - from .csv against the sqlite3 shell importing the same file into a
//     scratch table and copying the rows into TGGP with one INSERT … SELECT
//     (goal 1.5x; skipped without the shell); on a server against the file
//     sent with COPY … FROM STDIN into a temporary table and the same
//     INSERT … SELECT, as psql's \copy would;
//   - from .xlsx against reading the sheet alone (goal 1.3x);
//   - the peak resident memory of a process that opens the database and
//     imports (goal < 300 MiB).
// Needs the data module connected and an application object (widgets are made).
class QTextStream;
class QString;

namespace importbench {

// databaseFile is the database file (the shell opens it too) or empty on a
// server; database is what the program was started on (file or folder).
// The sheets are written by a process of their own (this program with
// --write-import-sheets, which calls writeSheets), and each peak is taken in
// one more (--import-peak, which calls importOnce once the database is open).
void run(QTextStream& out, int runs, int rows, const QString& databaseFile, const QString& database);
// Writes the benchmark's sheets of rows positions into folder; false on failure.
bool writeSheets(const QString& folder, int rows);
// Imports path once through the window, prints "peak <VmHWM KiB> <VmRSS KiB
// before> <rows>" and removes the rows again; the exit code of the process.
int importOnce(const QString& path);

}  // namespace importbench
