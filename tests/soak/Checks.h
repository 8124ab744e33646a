#pragma once
// What must hold after any run of windows: the file is sound and no row
// names a row that is gone (lines of a deleted contract, a contract of a
// deleted client, …).
#include <QSqlDatabase>
#include <QStringList>

namespace soakchecks {

// The problems found, each with its count; empty when all is well.
QStringList problems(QSqlDatabase db);

}  // namespace soakchecks
