#pragma once
// The number series kept in the database: contract numbers by template and
// the daily series of receipts, leases and lease payments.
#include "core/Numbering.h"
#include "storage/DM.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

namespace numbering {

// Every value of table.column that starts with prefix (table and column are
// program constants, the prefix is bound); nullopt when the table cannot be read.
std::optional<QStringList> valuesWithPrefix(const QString& table, const QString& column, const QString& prefix,
                                            QSqlDatabase db = DM().ADOLocal());

// The next contract number for the template at the given moment; empty when
// the template has no counter field or the database cannot be read.
QString GetBillID(const QString& tmpl, const QDateTime& now);

// Shown by the windows when a daily number cannot be drawn (the number stays empty).
inline const QString kNumberReadError = QStringLiteral("单号生成过程中，发生数据读取错误！");

// The daily series of receipts, leases and lease payments: letter + yyyyMMdd
// of day + a counter of at least four digits, one above the day's largest in
// table.BillID. Empty when the table cannot be read.
QString nextDailyNumber(const QString& letter, const QString& table, const QDate& day,
                        QSqlDatabase db = DM().ADOLocal());
// The same by the database's current date; empty when that cannot be read either.
QString nextDailyNumber(const QString& letter, const QString& table, QSqlDatabase db = DM().ADOLocal());

// The database's current local date-time (the day the receipt and payment
// series count by); invalid when it cannot be read.
QDateTime databaseNow(QSqlDatabase db = DM().ADOLocal());

// Draws the next daily number and hands it to write() (which stores the row
// that carries it) inside one transaction holding the series' lock, so that
// two clerks saving at the same moment never get the same number. False when
// no number could be drawn or write() failed; nothing is then stored.
bool drawDailyNumber(const QString& letter, const QString& table, const std::function<bool(const QString&)>& write,
                     QString* error = nullptr, QSqlDatabase db = DM().ADOLocal());

}  // namespace numbering
