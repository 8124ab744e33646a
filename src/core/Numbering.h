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

// A contract-number template parsed for a day: "C[YYYY][MM][DD][IIII]" on
// 2024-03-05 gives prefix "C20240305", width 4, no suffix.
struct BillTemplate {
    bool valid = false;  // false when the template has no counter field "[I…I]"
    QString prefix;
    int width = 0;
    QString suffix;
};
BillTemplate parseBillTemplate(const QString& tmpl, const QDate& day);

}  // namespace numbering
