#pragma once
// The SQL dialect helpers. Every date, text and LIKE pattern that goes into SQL
// text passes through here, so the statements stay the same on SQLite and on
// PostgreSQL; the pieces that differ come from the engine of the shared
// connection (storage/Engine.h).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace sql {

// "No date set" as stored: the old desktop database's day zero.
inline constexpr const char* kUnsetDate = "1899-12-30 00:00:00";
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// A list query with the values bound to its "?" marks, in order: whole
// numbers chosen in a window (a department, a position) go here rather than
// into the text.
struct BoundQuery {
    QString text;
    QVariantList binds;

    // Appends piece and the values of its marks.
    BoundQuery& add(const QString& piece, const QVariantList& values = {});
    // " and (" + one "contains text" test per column, joined by or + ")"; the
    // pattern is bound (typed % and _ match themselves). Nothing for an empty text.
    BoundQuery& andContains(const QStringList& columns, const QString& text);
    // " and column starts with text", bound likewise.
    BoundQuery& andStartsWith(const QString& column, const QString& text);
    // " and keyColumn IN (the IDs of table whose nameColumn contains text)",
    // bound likewise (a salesman or a client typed by name). Nothing for an empty text.
    BoundQuery& andKeyNamed(const QString& keyColumn, const QString& table, const QString& text,
                            const QString& nameColumn = QStringLiteral("Name"));
};

// Literals. A day is always midnight in full form, never a bare yyyy-MM-dd.
// Texts lose their lone surrogates (ReplaceLoneSurrogates, core/Pub.h) before
// they are quoted: a lone surrogate would swallow the closing quote.
QString sqlDay(const QDate& d);
// expr shifted by n days, keeping the time of day.
QString sqlAddDays(const QString& expr, int n);
// A left join of the first row of table (as alias) matching where in order,
// per row of the query (storage::Engine::leftJoinFirstRow), read from index
// when one is named.
QString sqlLeftJoinFirstRow(const QString& table, const QString& alias, const QString& where, const QString& order,
                            const QString& index = QString());
// An ORDER BY term for expr in the order names are shown (database::nameOrderKey
// on the shared connection); empty when the engine cannot order names.
QString sqlNameOrderKey(const QString& expr, bool textColumn);
// A quoted text literal: every value typed by a user that is not bound.
QString sqlText(const QString& text);
// The pattern for "contains text": the typed % and _ match themselves, and
// control characters (a NUL pasted into a filter box) are left out.
QString sqlContains(const QString& col, const QString& text);
QString sqlStartsWith(const QString& col, const QString& text);

// Binds values to the "?" marks of the prepared q, in order. Every value
// bound anywhere goes through here (never QSqlQuery::addBindValue or
// bindValue directly): a text is cleaned by ReplaceLoneSurrogates (core/Pub.h)
// like the literals above, so a lone surrogate is stored as U+FFFD instead of
// swallowing the character after it. (storage::RowInserter binds a batch's
// rows the same way.)
void bindAll(QSqlQuery& q, const QVariantList& values);

// Values bound for date columns. An invalid date-time binds the unset date.
QString dbDateTime(const QDateTime& dt);
QString dbDay(const QDate& d);

// Reading. The unset date and anything unreadable come back as the unset date.
QDateTime readDateTime(const QVariant& v);
// The day of readDateTime(v), without making a local date-time (the costly
// part, for a value read in every row of a long list).
QDate readDay(const QVariant& v);
// A day written as stored, "yyyy-MM-dd" with its time or without, read by
// position; an invalid date for anything else.
QDate parseDay(QStringView text);
bool isUnsetDate(const QDateTime& dt);
bool isUnsetDate(const QVariant& v);
bool isUnsetDay(const QDate& day);
// As QDateTime::toString(format) writes it.
QString writeDateTime(const QDateTime& dt, const QString& format);
// A value shown as text in lists: the unset date is blank.
QString showDate(const QVariant& v, const QString& format = QStringLiteral("yyyy-MM-dd"));
// Scalar to text: NULL is the empty text on every engine.
QString readText(const QSqlQuery& q, int column);
QString readText(const QVariant& v);

}  // namespace sql
