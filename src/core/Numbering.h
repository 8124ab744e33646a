#pragma once
// Document number series: a fixed prefix, a zero-padded counter, an optional
// suffix. The next counter is one above the largest counter already used
// under the prefix, compared as a number, so a series passes 9999 → 10000 →
// 10001 without ever handing out a number twice.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace numbering {

// The counter after the largest one found among `existing` (numbers that are
// exactly prefix + digits + suffix; anything else is ignored), padded to width.
QString nextCounter(const QString& prefix, int width, const QString& suffix, const QStringList& existing);

// Every value of table.column that starts with prefix (table and column are
// program constants, the prefix is bound); nullopt when the table cannot be read.
std::optional<QStringList> valuesWithPrefix(const QString& table, const QString& column, const QString& prefix);

// A contract-number template parsed for a day: "C[YYYY][MM][DD][IIII]" on
// 2024-03-05 gives prefix "C20240305", width 4, no suffix.
struct BillTemplate {
    bool valid = false;  // false when the template has no counter field "[I…I]"
    QString prefix;
    int width = 0;
    QString suffix;
};
BillTemplate parseBillTemplate(const QString& tmpl, const QDate& day);

// The next contract number for the template at the given moment; empty when
// the template has no counter field or the database cannot be read.
QString GetBillID(const QString& tmpl, const QDateTime& now);

// Shown by the windows when a daily number cannot be drawn (the number stays empty).
inline const QString kNumberReadError = QStringLiteral("单号生成过程中，发生数据读取错误！");

// The daily series of receipts, leases and lease payments: letter + yyyyMMdd
// of day + a counter of at least four digits, one above the day's largest in
// table.BillID. Empty when the table cannot be read.
QString nextDailyNumber(const QString& letter, const QString& table, const QDate& day);
// The same by the database's current date; empty when that cannot be read either.
QString nextDailyNumber(const QString& letter, const QString& table);

// The database's current local date-time (the day the receipt and payment
// series count by); invalid when it cannot be read.
QDateTime databaseNow();

}  // namespace numbering
