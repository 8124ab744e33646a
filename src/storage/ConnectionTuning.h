#pragma once
// Memory settings every connection gets when it opens, and the order of names
// the engine sorts by.
#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace database {

// The engine's own connection under db when db is a database file; null otherwise.
sqlite3* fileHandle(const QSqlDatabase& db);

// Sets the page cache and the memory-mapped read size, and gives a database
// file the function that orders names. Statements an engine does not know are
// not sent; a setting that fails leaves the default.
void tuneConnection(QSqlDatabase& db);
// On a server session: looks for the server's Chinese ICU collation.
void tuneServerSession(QSqlDatabase& db);

// An ORDER BY term for expr in the order the program shows names (Chinese by
// pinyin, as core/NameOrder.h compares them): empty values first, then
// numbers by value, then texts. textColumn says whether expr is a text on a
// server (where every column has one type). Empty when the connection cannot
// order names (a server without an ICU collation for Chinese).
QString nameOrderKey(const QSqlDatabase& db, const QString& expr, bool textColumn);

}  // namespace database
