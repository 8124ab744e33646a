#pragma once
// Memory settings every connection gets when it opens.
#include <QSqlDatabase>

namespace database {

// Sets the page cache and the memory-mapped read size. Statements an engine
// does not know are not sent; a setting that fails leaves the default.
void tuneConnection(QSqlDatabase& db);

}  // namespace database
