/*
 * Works out a document series' next number. parseBillTemplate splits a template into a prefix with
 * the date filled in, a counter width and a suffix. nextCounter then finds the largest counter
 * already used under that prefix and suffix.
 */
#include "core/Numbering.h"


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
    // When nothing matches, highest stays 0, so with width 4 the first number is "0001".
    qulonglong highest = 0;
    for (const QString& number : existing) {
        if (!number.startsWith(prefix) || !number.endsWith(suffix)) continue;
        const QString counter = number.mid(prefix.size(), number.size() - prefix.size() - suffix.size());
        // Limiting counters to 18 digits keeps toULongLong and the later +1 from overflowing.
        if (!allDigits(counter) || counter.size() > 18) continue;
        highest = qMax(highest, counter.toULongLong());
    }
    // rightJustified pads but never truncates, so counter 10000 at width 4 stays five digits.
    return QString::number(highest + 1).rightJustified(width, QLatin1Char('0'));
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
    // In "C[YYYY][MM][DD][IIII]", rest is "IIII]" and "I]" sits at 3, so the width is 4 and the
    // suffix is empty.
    out.width = q + 1;
    out.suffix = rest.mid(q + 2);
    prefix.remove(QLatin1Char('['));
    prefix.remove(QLatin1Char(']'));
    replaceFirst(prefix, QStringLiteral("YYYY"), day.toString(QStringLiteral("yyyy")));
    // YY is replaced after YYYY. The other way round, "YYYY" would turn into "24YY" and the
    // four-digit year would be lost.
    replaceFirst(prefix, QStringLiteral("YY"), day.toString(QStringLiteral("yy")));
    replaceFirst(prefix, QStringLiteral("MM"), day.toString(QStringLiteral("MM")));
    replaceFirst(prefix, QStringLiteral("DD"), day.toString(QStringLiteral("dd")));
    out.prefix = prefix;
    out.valid = true;
    return out;
}

}  // namespace numbering
