#include "storage/Sql.h"

#include "core/Pub.h"
#include "storage/ConnectionTuning.h"
#include "storage/DM.h"
#include "storage/Engine.h"

#include <QSqlQuery>

#include <optional>

namespace sql {

namespace {
QString quoted(const QString& value)
{
    QString text = ReplaceLoneSurrogates(value);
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

BoundQuery& BoundQuery::add(const QString& piece, const QVariantList& values)
{
    text += piece;
    binds += values;
    return *this;
}

BoundQuery& BoundQuery::andContains(const QStringList& columns, const QString& typed)
{
    if (typed.isEmpty()) return *this;
    const QString pattern = QLatin1Char('%') + escapeLike(typed) + QLatin1Char('%');
    QStringList tests;
    for (const QString& c : columns) {
        tests << c + likeOp() + QStringLiteral("? ESCAPE '!'");
        binds << pattern;
    }
    text += QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
    return *this;
}

BoundQuery& BoundQuery::andStartsWith(const QString& column, const QString& typed)
{
    text += QStringLiteral(" and ") + column + likeOp() + QStringLiteral("? ESCAPE '!'");
    binds << escapeLike(typed) + QLatin1Char('%');
    return *this;
}

BoundQuery& BoundQuery::andKeyNamed(const QString& keyColumn, const QString& table, const QString& typed,
                                    const QString& nameColumn)
{
    if (typed.isEmpty()) return *this;
    add(QStringLiteral(" and %1 IN (SELECT ID FROM %2 WHERE 1=1").arg(keyColumn, table));
    return andContains({nameColumn}, typed).add(QStringLiteral(")"));
}

QString sqlDay(const QDate& d) { return quoted(dbDay(d)); }

QString sqlAddDays(const QString& expr, int n) { return engine().addDays(expr, n); }

QString sqlNameOrderKey(const QString& expr, bool textColumn)
{
    return database::nameOrderKey(DM().ADOLocal(), expr, textColumn);
}

QString sqlLeftJoinFirstRow(const QString& table, const QString& alias, const QString& where, const QString& order,
                            const QString& index)
{
    return engine().leftJoinFirstRow(table, alias, where, order, index);
}

QString sqlText(const QString& text)
{
    return quoted(text);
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

void bindAll(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.metaType().id() == QMetaType::QString) q.bindValue(i, ReplaceLoneSurrogates(v.toString()));
        else q.bindValue(i, v);
    }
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

namespace {
QDate unsetDay() { return QDate(1899, 12, 30); }
QDateTime unsetDateTime() { return QDateTime(unsetDay(), QTime(0, 0)); }

// The number written by the count digits at pos, or -1 when one of them is not a digit.
int digitsAt(QStringView text, qsizetype pos, int count)
{
    int value = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Stored dates are always "yyyy-MM-dd HH:mm:ss" (the CHECK of every date column),
// so they are read by position: a format-string parse costs more than reading
// the row it came with. A day alone reads as its midnight; false for anything else.
bool parseStored(QStringView text, QDate& day, QTime& time)
{
    const qsizetype size = text.size();
    if (size != 10 && size != 19) return false;
    if (text.at(4) != u'-' || text.at(7) != u'-') return false;
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), dayOfMonth = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || dayOfMonth < 0) return false;
    day = QDate(year, month, dayOfMonth);
    if (!day.isValid()) return false;
    if (size == 10) {
        time = QTime(0, 0);
        return true;
    }
    const QChar separator = text.at(10);
    if ((separator != u' ' && separator != u'T') || text.at(13) != u':' || text.at(16) != u':') return false;
    time = QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    return time.isValid();
}

QDateTime parseStoredDateTime(const QString& text)
{
    QDate day;
    QTime time;
    return parseStored(text, day, time) ? QDateTime(day, time) : unsetDateTime();
}

}  // namespace

QDateTime readDateTime(const QVariant& v)
{
    if (v.isNull()) return unsetDateTime();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString:
        return parseStoredDateTime(*static_cast<const QString*>(v.constData()));
    }
    return parseStoredDateTime(v.toString());
}

QDate parseDay(QStringView text)
{
    QDate day;
    QTime time;
    return parseStored(text, day, time) ? day : QDate();
}

QDate readDay(const QVariant& v)
{
    if (v.isNull()) return unsetDay();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QDate:
        return v.toDate();
    }
    QDate day;
    QTime time;
    return parseStored(v.toString(), day, time) ? day : unsetDay();
}

bool isUnsetDay(const QDate& day)
{
    // The old database counted days from 1899-12-30 and treated anything below day 100
    // as "no date".
    return !day.isValid() || day < QDate(1900, 4, 9);
}

bool isUnsetDate(const QDateTime& dt) { return !dt.isValid() || isUnsetDay(dt.date()); }

bool isUnsetDate(const QVariant& v) { return isUnsetDate(readDateTime(v)); }

namespace {

// The forms lists show, written digit by digit; nullopt for any other format
// or a year of other than four digits.
std::optional<QString> writtenByDigits(const QDateTime& dt, QStringView format)
{
    const int fields = format == u"yyyy-MM-dd"            ? 3
                       : format == u"yyyy-MM-dd HH:mm"    ? 5
                       : format == u"yyyy-MM-dd HH:mm:ss" ? 6
                                                          : 0;
    const QDate day = dt.date();
    if (fields == 0 || day.year() < 1000 || day.year() > 9999) return std::nullopt;
    const QTime time = dt.time();
    const int values[] = {day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()};
    const char separators[] = {'-', '-', ' ', ':', ':'};
    char text[19];
    int end = 0;
    for (int f = 0; f < fields; ++f) {
        if (f > 0) text[end++] = separators[f - 1];
        const int width = f == 0 ? 4 : 2;
        for (int i = width - 1, v = values[f]; i >= 0; --i, v /= 10) text[end + i] = char('0' + v % 10);
        end += width;
    }
    return QString::fromLatin1(text, end);
}

}  // namespace

QString writeDateTime(const QDateTime& dt, const QString& format)
{
    // QDateTime::toString reads its format again for every value, and a
    // list shows a date in most rows of every screen.
    if (std::optional<QString> written = writtenByDigits(dt, format)) return *written;
    return dt.toString(format);
}

QString showDate(const QVariant& v, const QString& format)
{
    const QDateTime dt = readDateTime(v);
    return isUnsetDate(dt) ? QString() : writeDateTime(dt, format);
}

QString readText(const QSqlQuery& q, int column)
{
    return q.isNull(column) ? QString() : q.value(column).toString();
}

QString readText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace sql
