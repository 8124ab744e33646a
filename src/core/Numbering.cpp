#include "core/Numbering.h"

#include "core/DM.h"
#include "core/Sql.h"

#include <QSqlQuery>

namespace numbering {

namespace {
// Replaces only the first occurrence, as the template language defines.
void replaceFirst(QString& text, const QString& code, const QString& value)
{
    const int at = text.indexOf(code);
    if (at >= 0) text.replace(at, code.size(), value);
}

bool allDigits(const QString& text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}
}  // namespace

QString nextCounter(const QString& prefix, int width, const QString& suffix, const QStringList& existing)
{
    qulonglong highest = 0;
    for (const QString& number : existing) {
        if (!number.startsWith(prefix) || !number.endsWith(suffix)) continue;
        const QString counter = number.mid(prefix.size(), number.size() - prefix.size() - suffix.size());
        if (!allDigits(counter) || counter.size() > 18) continue;
        highest = qMax(highest, counter.toULongLong());
    }
    return QString::number(highest + 1).rightJustified(width, QLatin1Char('0'));
}

std::optional<QStringList> valuesWithPrefix(const QString& table, const QString& column, const QString& prefix)
{
    QStringList out;
    QSqlQuery q(DM().ADOLocal());
    // A range instead of LIKE: the prefix may hold % or _, and the range uses the index.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? AND %1 < ?").arg(column, table));
    q.addBindValue(prefix);
    q.addBindValue(prefix + QString::fromUcs4(U"\U0010FFFF", 1));
    if (!q.exec()) return std::nullopt;
    while (q.next()) {
        const QString value = q.value(0).toString();
        if (value.startsWith(prefix)) out << value;
    }
    return out;
}

BillTemplate parseBillTemplate(const QString& tmpl, const QDate& day)
{
    BillTemplate out;
    const QString t = tmpl.trimmed();
    const int p = t.indexOf(QLatin1String("[I"));
    if (p < 0) return out;
    QString prefix = t.left(p);
    const QString rest = t.mid(p + 1);
    const int q = rest.indexOf(QLatin1String("I]"));
    if (q < 0) return out;
    out.width = q + 1;
    out.suffix = rest.mid(q + 2);
    prefix.remove(QLatin1Char('['));
    prefix.remove(QLatin1Char(']'));
    replaceFirst(prefix, QStringLiteral("YYYY"), day.toString(QStringLiteral("yyyy")));
    replaceFirst(prefix, QStringLiteral("YY"), day.toString(QStringLiteral("yy")));
    replaceFirst(prefix, QStringLiteral("MM"), day.toString(QStringLiteral("MM")));
    replaceFirst(prefix, QStringLiteral("DD"), day.toString(QStringLiteral("dd")));
    out.prefix = prefix;
    out.valid = true;
    return out;
}

QString GetBillID(const QString& tmpl, const QDateTime& now)
{
    const BillTemplate bill = parseBillTemplate(tmpl, now.date());
    if (!bill.valid) return QString();
    const auto existing = valuesWithPrefix(QStringLiteral("TContract"), QStringLiteral("BillID"), bill.prefix);
    if (!existing) return QString();
    return bill.prefix + nextCounter(bill.prefix, bill.width, bill.suffix, *existing) + bill.suffix;
}

QString nextDailyNumber(const QString& letter, const QString& table, const QDate& day)
{
    if (!day.isValid()) return QString();
    const QString prefix = letter + day.toString(QStringLiteral("yyyyMMdd"));
    const auto existing = valuesWithPrefix(table, QStringLiteral("BillID"), prefix);
    if (!existing) return QString();
    return prefix + nextCounter(prefix, 4, QString(), *existing);
}

QString nextDailyNumber(const QString& letter, const QString& table)
{
    const QDateTime now = databaseNow();
    return now.isValid() ? nextDailyNumber(letter, table, now.date()) : QString();
}

QDateTime databaseNow()
{
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(QStringLiteral("SELECT ") + sql::sqlNow()) || !q.next() || q.isNull(0)) return QDateTime();
    const QDateTime now = sql::readDateTime(q.value(0));
    return sql::isUnsetDate(now) ? QDateTime() : now;
}

}  // namespace numbering
