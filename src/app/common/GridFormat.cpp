/*
 * Reads the display patterns of grid columns in three directions: number text for the screen, Qt
 * date patterns, and spreadsheet cell formats. sections() splits a number pattern at ";", parse()
 * turns each section into a NumberPattern, and floatFormat caches the parse per thread.
 * applyNumber then renders the digits that roundedDigits produces. walkDate tokenizes date
 * patterns for both qtDateFormat and excelDateFormat, so both read m after h as minutes in the
 * same way.
 */
#include "common/GridFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <optional>

namespace gridformat {

namespace {

// "," and "." count as placeholders so that they fall inside the first-to-last span that parse
// reads as the number, as in "#,##0.00".
bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Splits at ";" outside quotes.
QStringList sections(const QString& format)
{
    // A ";" inside quotes stays in its section: "0;'a;b'" gives "0" and "'a;b'". The quote marks
    // are kept for parse. A format without ";" gives one section.
    QStringList out;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

// Literal text of a pattern piece with its quotes removed.
QString unquote(const QString& piece)
{
    QString out;
    QChar quote;
    for (QChar c : piece) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            else out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

struct NumberPattern {
    QString prefix, suffix;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool grouping = false;
    bool hasPlaceholder = false;
};

// The first pass finds the placeholder span outside quotes; the text before it becomes prefix and
// the text after it becomes suffix. Examples: "#,##0.00" gives grouping, minInt 1 and minDec =
// maxDec = 2; "0.0#" gives minDec 1 and maxDec 2; "合计分0次" gives prefix "合计分" and suffix "次".
NumberPattern parse(const QString& section)
{
    NumberPattern p;
    int first = -1, last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (isPlaceholder(c)) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // A section without placeholders is a fixed text shown for any value.
    if (first < 0) {
        p.prefix = unquote(section);
        return p;
    }
    p.hasPlaceholder = true;
    p.prefix = unquote(section.left(first));
    p.suffix = unquote(section.mid(last + 1));
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint) p.grouping = true;
        } else if (c == QLatin1Char('0')) {
            if (afterPoint) {
                ++p.maxDec;
                p.minDec = p.maxDec;
            } else {
                ++p.minInt;
            }
        } else if (c == QLatin1Char('#')) {
            if (afterPoint) ++p.maxDec;
        }
    }
    return p;
}

// |value| rounded half away from zero to decimals places, as decimal digits. The
// value is first read at 15 significant digits (a tie there rounds up), so 2.675
// rounds to 2.68 as typed. No locale and no QString between the steps: a list
// formats its number columns each time it paints them.
QString roundedDigits(double value, int decimals)
{
    const double scaled = std::fabs(value) * std::pow(10.0, decimals);
    if (!std::isfinite(scaled)) return QString::number(scaled);
    // Printing at 15 digits and reading back turns a product just below a half, such as 2.675 ×
    // 100, into 267.5, which then floors from 268.0.
    const QByteArray typed = QByteArray::number(scaled, 'g', 15);
    double read = scaled;
    std::from_chars(typed.constData(), typed.constData() + typed.size(), read);
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::floor(read + 0.5), std::chars_format::fixed, 0);
    QString digits = QString::fromLatin1(buffer, written.ptr - buffer);
    if (decimals == 0) return digits;
    // Short digit strings are zero-padded first. For 0.05 at 2 decimals the digits are "5", padded
    // to "005" and split as "0.05".
    if (digits.size() <= decimals) digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
    return digits.left(digits.size() - decimals) + QLatin1Char('.') + digits.right(decimals);
}

QString applyNumber(double value, const NumberPattern& p)
{
    if (!p.hasPlaceholder) return p.prefix;
    QString digits = roundedDigits(value, p.maxDec);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString intPart = point < 0 ? digits : digits.left(point);
    // The fraction is then trimmed of trailing zeros down to minDec, so "0.0#" on 1.5 turns "1.50"
    // into "1.5".
    QString decPart = point < 0 ? QString() : digits.mid(point + 1);
    while (decPart.size() > p.minDec && decPart.endsWith(QLatin1Char('0'))) decPart.chop(1);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0'))) intPart.remove(0, 1);
    // An integer part of "0" is dropped when the pattern has no 0 before the point, so "#.00" on
    // 0.5 gives ".50". Grouping then inserts from the right: "1234567" becomes "1,234,567".
    if (intPart == QLatin1String("0") && p.minInt == 0) intPart.clear();
    if (intPart.size() < p.minInt) intPart = QString(p.minInt - intPart.size(), QLatin1Char('0')) + intPart;
    if (p.grouping) {
        for (int i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, QLatin1Char(','));
    }
    QString out = intPart;
    if (!decPart.isEmpty()) out += QLatin1Char('.') + decPart;
    return p.prefix + out + p.suffix;
}

// Returns true when the value rounds to zero at the given decimals: -0.004 at 2 decimals gives
// "0.00", so formatFloat does not show it as "-0.00".
bool isZeroAt(double value, int decimals)
{
    const QString digits = roundedDigits(value, decimals);
    for (QChar c : digits) {
        if (c != QLatin1Char('0') && c != QLatin1Char('.')) return false;
    }
    return true;
}

// Walks a date pattern and hands each token (a run of one letter, or a literal).
template <class Emit>
void walkDate(const QString& format, Emit sink)
{
    // The sink receives a letter (null for a literal), the literal text, the run length and
    // whether the run means minutes. Literal tokens leave lastWasHour alone, so in "hh:mm" the mm
    // still follows the hour. In "yyyy-mm" the mm stays a month.
    bool lastWasHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? format.size() : end;
            sink(QChar(), format.mid(i + 1, stop - i - 1), 0, false);
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        if (QStringLiteral("ymdhnsz").contains(lower)) {
            int n = 1;
            while (i + n < format.size() && format[i + n].toLower() == lower) ++n;
            const bool minutes = lower == QLatin1Char('n') || (lower == QLatin1Char('m') && lastWasHour);
            sink(minutes ? QChar(QLatin1Char('n')) : lower, QString(), n, minutes);
            lastWasHour = lower == QLatin1Char('h');
            i += n;
            continue;
        }
        sink(QChar(), QString(c), 0, false);
        ++i;
    }
}

}  // namespace

bool isDateFormat(const QString& format)
{
    // Quote marks are removed but their contents are kept. A lone m does not make a date pattern,
    // so "mm" is not one.
    const QString plain = unquote(format).toLower();
    if (plain.contains(QLatin1Char('0')) || plain.contains(QLatin1Char('#'))) return false;
    for (QChar c : QStringLiteral("ydhns")) {
        if (plain.contains(c)) return true;
    }
    return false;
}

namespace {

// A number format's sections as parsed: the positive (and default), the
// negative and the zero one.
struct FloatFormat {
    NumberPattern positive;
    std::optional<NumberPattern> negative;
    std::optional<NumberPattern> zero;
};

// Parsed once per format: a grid formats its number columns each time it paints.
const FloatFormat& floatFormat(const QString& format)
{
    // Each thread has its own cache, so no lock is needed. formatFloat uses the returned reference
    // at once, because a later call may clear the hash or grow it.
    thread_local QHash<QString, FloatFormat> parsed;
    if (const auto found = parsed.constFind(format); found != parsed.cend()) return *found;
    if (parsed.size() >= 256) parsed.clear();  // formats come from declarations; this bounds any other
    const QStringList parts = sections(format);
    FloatFormat f{parse(parts.value(0)), std::nullopt, std::nullopt};
    // An empty negative section keeps the default minus handling. A zero section counts even when
    // empty: "0;-0;" shows zero as empty text.
    if (parts.size() >= 2 && !parts[1].isEmpty()) f.negative = parse(parts[1]);
    if (parts.size() >= 3) f.zero = parse(parts[2]);
    return *parsed.insert(format, f);
}

}  // namespace

QString formatFloat(double value, const QString& format)
{
    if (format.isEmpty()) return QString::number(value, 'g', 15);
    const FloatFormat& f = floatFormat(format);
    // The zero test uses the positive section's decimals whichever section then renders.
    if (f.zero && isZeroAt(value, f.positive.maxDec)) return applyNumber(0, *f.zero);
    // applyNumber formats the absolute value, so a negative section must show the sign itself:
    // "0;(0)" renders -5 as "(5)". Without that section the minus goes before the prefix: "0条"
    // renders -5 as "-5条".
    if (value < 0 && !isZeroAt(value, f.positive.maxDec)) {
        if (f.negative) return applyNumber(value, *f.negative);
        return QLatin1Char('-') + applyNumber(value, f.positive);
    }
    return applyNumber(value, f.positive);
}

QString qtDateFormat(const QString& format)
{
    QString out;
    // ASCII letters in literals are quoted so that toString does not read them as fields. Months
    // become M and minutes become m, so "yyyy-mm-dd hh:mm" gives "yyyy-MM-dd HH:mm".
    walkDate(format, [&out](QChar letter, const QString& literal, int n, bool) {
        if (letter.isNull()) {
            for (QChar c : literal) {
                if (c.isLetter() && c.unicode() < 128) out += QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
                else if (c == QLatin1Char('\'')) out += QLatin1String("''");
                else out += c;
            }
            return;
        }
        switch (letter.unicode()) {
        case 'y': out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case 'm': out += QString(std::min(n, 4), QLatin1Char('M')); break;
        case 'n': out += QString(std::min(n, 2), QLatin1Char('m')); break;
        case 'd': out += QString(std::min(n, 4), QLatin1Char('d')); break;
        case 'h': out += QString(std::min(n, 2), QLatin1Char('H')); break;
        case 's': out += QString(std::min(n, 2), QLatin1Char('s')); break;
        case 'z': out += QStringLiteral("zzz"); break;
        }
    });
    return out;
}

QString excelDateFormat(const QString& format)
{
    QString out;
    // Only - / : space and . pass bare; each other literal character is quoted alone. Months and
    // minutes both become m, since the spreadsheet reads an m next to h as minutes.
    walkDate(format, [&out](QChar letter, const QString& literal, int n, bool) {
        if (letter.isNull()) {
            for (QChar c : literal) {
                if (c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char(' ')
                    || c == QLatin1Char('.'))
                    out += c;
                else
                    out += QLatin1Char('"') + QString(c) + QLatin1Char('"');
            }
            return;
        }
        switch (letter.unicode()) {
        case 'y': out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case 'm': out += QString(std::min(n, 4), QLatin1Char('m')); break;
        case 'n': out += QString(std::min(n, 2), QLatin1Char('m')); break;
        case 'd': out += QString(std::min(n, 4), QLatin1Char('d')); break;
        case 'h': out += QString(std::min(n, 2), QLatin1Char('h')); break;
        case 's': out += QString(std::min(n, 2), QLatin1Char('s')); break;
        case 'z': out += QStringLiteral(".000"); break;
        }
    });
    return out;
}

QString excelNumberFormat(const QString& format)
{
    if (format.isEmpty()) return {};
    QStringList out;
    // Each unquoted non-placeholder character is quoted on its own, and the replace below joins
    // neighbouring quotes: "合计分0次" becomes "\"合计分\"0\"次\"". Sections are rejoined with ";".
    for (const QString& section : sections(format)) {
        QString piece;
        QChar quote;
        for (QChar c : section) {
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                else piece += c == QLatin1Char('"') ? QStringLiteral("\\\"") : QString(c);
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
                continue;
            }
            if (isPlaceholder(c) || c == QLatin1Char('-') || c == QLatin1Char(' ')) piece += c;
            else piece += QLatin1Char('"') + QString(c) + QLatin1Char('"');
        }
        out << piece.replace(QLatin1String("\"\""), QString());
    }
    return out.join(QLatin1Char(';'));
}

bool isStoredDateTime(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate) return true;
    if (type != QMetaType::QString) return false;
    const QString s = value.toString();
    if (s.size() != 19) return false;
    static const QString shape = QStringLiteral("dddd-dd-dd dd:dd:dd");
    for (int i = 0; i < 19; ++i) {
        // Only the shape is checked: any digits fit the d positions.
        if (shape[i] == QLatin1Char('d') ? !s[i].isDigit() : s[i] != shape[i]) return false;
    }
    return true;
}

bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

}  // namespace gridformat
