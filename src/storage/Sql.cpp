#include "storage/Sql.h"

#include "core/Pub.h"
#include "storage/DM.h"
#include "storage/Engine.h"

#include <QSqlQuery>

namespace sql {

namespace {
QString quoted(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Escapes LIKE wildcards typed by the user; '!' is the escape character.
// Control characters are dropped: a NUL would end the statement text early,
// and nobody types one into a filter box on purpose.
QString escapeLike(QString text)
{
    text = RemoveControlChars(text, false);
    text.replace(QLatin1Char('!'), QLatin1String("!!"));
    text.replace(QLatin1Char('%'), QLatin1String("!%"));
    text.replace(QLatin1Char('_'), QLatin1String("!_"));
    return text;
}

// The engine of the shared connection decides the few pieces that differ.
const storage::Engine& engine() { return storage::Engine::of(DM().ADOLocal()); }

QString likeOp() { return engine().likeOperator(); }
}  // namespace

QString sqlDay(const QDate& d) { return quoted(dbDay(d)); }

QString sqlDateTime(const QDateTime& dt) { return quoted(dbDateTime(dt)); }

QString sqlAddDays(const QString& expr, int n) { return engine().addDays(expr, n); }

QString sqlNow() { return engine().now(); }

QString sqlText(const QString& text)
{
    return quoted(text);
}

QString sqlLike(const QString& col, const QString& pattern)
{
    return col + likeOp() + quoted(engine().likePattern(pattern));
}

QString sqlContains(const QString& col, const QString& text)
{
    return col + likeOp() + quoted(QLatin1Char('%') + escapeLike(text) + QLatin1Char('%'))
           + QStringLiteral(" ESCAPE '!'");
}

QString sqlStartsWith(const QString& col, const QString& text)
{
    return col + likeOp() + quoted(escapeLike(text) + QLatin1Char('%')) + QStringLiteral(" ESCAPE '!'");
}

QString dbDateTime(const QDateTime& dt)
{
    if (!dt.isValid()) return QString::fromLatin1(kUnsetDate);
    return dt.toString(QString::fromLatin1(kDateTimeFormat));
}

QString dbDay(const QDate& d)
{
    if (!d.isValid()) return QString::fromLatin1(kUnsetDate);
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QDateTime readDateTime(const QVariant& v)
{
    static const QDateTime unset = QDateTime::fromString(QString::fromLatin1(kUnsetDate),
                                                         QString::fromLatin1(kDateTimeFormat));
    if (v.isNull()) return unset;
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s.left(19), QString::fromLatin1(kDateTimeFormat));
    if (!dt.isValid()) dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
    return dt.isValid() ? dt : unset;
}

bool isUnsetDate(const QDateTime& dt)
{
    // The old database counted days from 1899-12-30 and treated anything below day 100
    // as "no date".
    return !dt.isValid() || dt.date() < QDate(1900, 4, 9);
}

bool isUnsetDate(const QVariant& v) { return isUnsetDate(readDateTime(v)); }

QString showDate(const QVariant& v, const QString& format)
{
    const QDateTime dt = readDateTime(v);
    return isUnsetDate(dt) ? QString() : dt.toString(format);
}

QString readText(const QSqlQuery& q, int column)
{
    return q.isNull(column) ? QString() : q.value(column).toString();
}

QString readText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace sql
