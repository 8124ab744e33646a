/*
 * Stateless text, number, file and time helpers. MoneyToCapital first turns the amount into a
 * fixed two-decimal string with formatMoney. It then reads that string from the right, one piece
 * per character, choosing each digit's unit by its position and by whether the lower pieces are
 * empty or zero. CutToLength and LeftUtf8Bytes both end their cut at boundaryAtOrBefore, so
 * neither splits a grapheme. RemoveControlChars and ReplaceLoneSurrogates return the input itself
 * when nothing needs changing, while CopyFileStream and MoneyToCapital report failure by throwing
 * the exceptions the header declares.
 */
#include "core/Pub.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace {

// |v| as "####0.00": at least one integer digit, two decimals, rounded half away
// from zero on the shortest decimal form of v, so "1.005" gives 1.01 as typed
// even though the double lies just below it.
QString formatMoney(double v)
{
    // The sign is dropped here; MoneyToCapital adds "欠" from v itself.
    const QString shortest = QString::number(std::fabs(v), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = shortest.indexOf(u'.');
    QString digits = dot < 0 ? shortest : shortest.left(dot);
    QString fraction = dot < 0 ? QString() : shortest.mid(dot + 1);
    // The fraction is padded or cut to three digits so that the third one decides the rounding.
    // For 1.005 the digits are "100" and the fraction "005", so the carry gives "101", which
    // returns "1.01".
    fraction = (fraction + QStringLiteral("000")).left(3);
    digits += fraction.left(2);  // fen as an integer, in decimal digits
    if (fraction[2] >= u'5') {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == u'9') digits[i--] = u'0';
        if (i < 0) digits.prepend(u'1');
        else digits[i] = QChar(digits[i].unicode() + 1);
    }
    while (digits.size() < 3) digits.prepend(u'0');
    // The last two digits are the fen: "101" becomes "1.01".
    return digits.left(digits.size() - 2) + u'.' + digits.right(2);
}

// The last character boundary at or before position (position <= text.size()).
qsizetype boundaryAtOrBefore(const QString& text, qsizetype position)
{
    if (position >= text.size()) return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    // A position inside a grapheme moves back to its start. When there is no earlier boundary, the
    // result is clamped to 0.
    if (finder.isAtBoundary()) return position;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}

}  // namespace

QString MoneyToCapital(const QString& amount)
{
    bool ok = false;
    const double v = amount.toDouble(&ok);
    // Texts such as "inf" or "nan" parse as doubles, so the finiteness check is what rejects them.
    if (!ok || !std::isfinite(v))
        throw NumberConversionError(QStringLiteral("'%1' is not a valid number").arg(amount).toStdString());

    static const QString capitals[] = {
        QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
        QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
        QStringLiteral("捌"), QStringLiteral("玖")};
    const QString zero = capitals[0];

    const QString s = formatMoney(v);
    const int length = static_cast<int>(s.size());
    // piece[n]: the text for the n-th character counted from the right (1-based).
    QStringList piece(length + 1);
    auto emptyOrZero = [&](int n) { return piece[n].isEmpty() || piece[n] == zero; };
    // A zero is written only right after a non-zero piece; runs of zeros collapse.
    auto zeroRule = [&](int n) { return emptyOrZero(n - 1) ? QString() : zero; };

    for (int n = 1; n <= length; ++n) {
        const QChar ch = s[length - n];
        // formatMoney always writes two decimals, so the third character from the right is the
        // point. For 0.5 ("0.50") this gives "元伍角".
        if (n == 3) {  // the decimal point
            piece[n] = QStringLiteral("元");
            continue;
        }
        const int digit = ch.digitValue();
        if (digit == 0) {
            // A zero is never written for fen or yuan units, is always written at 17 digits and
            // above, and elsewhere follows zeroRule. For 1005.00 the tens give "零", the hundreds
            // nothing and the thousands "壹仟", so the result is "壹仟零伍元".
            if (n == 1 || n == 4) piece[n].clear();
            else if (n >= 17) piece[n] = zero;
            else piece[n] = zeroRule(n);
            continue;
        }
        QString unit;
        switch (n) {
        case 1: unit = QStringLiteral("分"); break;
        case 2: unit = QStringLiteral("角"); break;
        case 5: unit = QStringLiteral("拾"); break;
        case 6: unit = QStringLiteral("佰"); break;
        case 7: unit = QStringLiteral("仟"); break;
        case 8: unit = QStringLiteral("万"); break;
        // When the 万 digit is empty or zero, the next digit up carries "万" itself: 100000.00 gives
        // "壹拾万元".
        case 9: unit = emptyOrZero(8) ? QStringLiteral("拾万") : QStringLiteral("拾"); break;
        case 10:
            unit = emptyOrZero(9) && emptyOrZero(8) ? QStringLiteral("佰万") : QStringLiteral("佰");
            break;
        case 11:
            unit = emptyOrZero(10) && emptyOrZero(9) && emptyOrZero(8) ? QStringLiteral("仟万")
                                                                        : QStringLiteral("仟");
            break;
        // 亿 positions repeat the 万 pattern four places higher.
        case 12: unit = QStringLiteral("亿"); break;
        case 13: unit = emptyOrZero(12) ? QStringLiteral("拾亿") : QStringLiteral("拾"); break;
        case 14:
            unit = emptyOrZero(13) && emptyOrZero(12) ? QStringLiteral("佰亿") : QStringLiteral("佰");
            break;
        case 15:
            unit = emptyOrZero(14) && emptyOrZero(13) && emptyOrZero(12) ? QStringLiteral("仟亿")
                                                                          : QStringLiteral("仟");
            break;
        case 16:
            unit = emptyOrZero(15) && emptyOrZero(14) && emptyOrZero(13) ? QStringLiteral("万亿")
                                                                          : QStringLiteral("万");
            break;
        default: break;  // units (n = 4) and 17 digits and more: the bare capital
        }
        piece[n] = capitals[digit] + unit;
    }

    QString result;
    for (int n = length; n >= 1; --n) result += piece[n];
    // The sign comes from v, not from the rounded text.
    if (v < 0) result.prepend(QStringLiteral("欠"));
    return result;
}

QString TrimNumberText(const QString& text)
{
    QString s = text;
    s.remove(u' ');
    // This runs before the trailing dot is dropped, so "." becomes "0.0" and not "0".
    if (s == QLatin1String(".") || s == QLatin1String(".0")) s = QStringLiteral("0.0");
    if (s.endsWith(u'.')) s.chop(1);
    if (s.isEmpty()) s = QStringLiteral("0");
    return s;
}

QString CutToLength(const QString& text, qsizetype maxLength)
{
    if (text.size() <= maxLength) return text;
    // A negative maxLength is treated as 0 and gives an empty text.
    return text.left(boundaryAtOrBefore(text, std::max<qsizetype>(maxLength, 0)));
}

QString PadZeroLeft(const QString& text, int width)
{
    if (width <= text.size()) return text;
    return QString(width - text.size(), u'0') + text;
}

bool IsIntegerText(const QString& text)
{
    if (text.isEmpty()) return false;
    // With only a sign, the loop below does not run and the result is true.
    const qsizetype start = (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
    }
    return true;
}

int CountOccurrences(const QString& sub, const QString& text)
{
    if (sub.isEmpty()) return 0;
    int count = 0;
    // The search resumes after each match, so "aa" occurs twice in "aaaa", not three times.
    for (qsizetype at = text.indexOf(sub); at >= 0; at = text.indexOf(sub, at + sub.size())) ++count;
    return count;
}

QString NewStampedFileName(const QString& folder, const QString& ext, const QStringList& taken)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QDir dir(folder);
    QString name = stamp + ext;
    // The stamp has one-second resolution, so names made within the same second differ only by the
    // "_n" suffix.
    for (int n = 2; taken.contains(name) || dir.exists(name); ++n) name = stamp + QStringLiteral("_%1").arg(n) + ext;
    return name;
}

QString FileExtOf(const QString& path)
{
    // With no separator both searches give -1, and mid(0) keeps the whole path.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(slash + 1);
    // Once no dot is left, further passes change nothing.
    for (int step = 0; step < 3; ++step) {
        const qsizetype dot = name.indexOf(u'.');
        if (dot >= 0) name = name.mid(dot + 1);
    }
    return name;
}

int WeekdayIndex(const QDate& date)
{
    // 7 January 1980 is 1 day later, giving 0. Dates before it give a negative remainder.
    return static_cast<int>((QDate(1980, 1, 6).daysTo(date) - 1) % 7);
}

int IndexOfText(const QStringList& list, const QString& text, bool byPrefix)
{
    if (byPrefix && text.isEmpty()) return -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (byPrefix ? list[i].startsWith(text) : list[i] == text) return static_cast<int>(i);
    }
    return -1;
}

QString LeftUtf8Bytes(const QString& text, qsizetype maxBytes)
{
    qsizetype bytes = 0, end = 0;
    while (end < text.size()) {
        // A valid pair is read as one code point. A lone surrogate is sized by its own value,
        // which is 3 bytes.
        const char32_t c = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(text[end], text[end + 1])
                               : text[end].unicode();
        const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // Cutting at the grapheme boundary drops a whole base letter when its combining mark does
        // not fit.
        if (bytes + size > maxBytes) return text.left(boundaryAtOrBefore(text, end));
        bytes += size;
        // A pair advances two UTF-16 units.
        end += c >= 0x10000 ? 2 : 1;
    }
    return text;
}

QString RemoveControlChars(const QString& text, bool keepTabAndNewline)
{
    auto isControl = [keepTabAndNewline](QChar ch) {
        const char16_t c = ch.unicode();
        if (keepTabAndNewline && (c == u'\t' || c == u'\n' || c == u'\r')) return false;
        return c < 0x20 || (c >= 0x7f && c <= 0x9f);
    };
    // Most texts have none: hand back the same text without a copy.
    if (std::none_of(text.begin(), text.end(), isControl)) return text;
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        if (!isControl(ch)) out += ch;
    }
    return out;
}

namespace {
// Index of the first surrogate in text that has no partner, or -1.
qsizetype firstLoneSurrogate(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate()) continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}
}  // namespace

QString ReplaceLoneSurrogates(const QString& text)
{
    qsizetype i = firstLoneSurrogate(text, 0);
    // Nearly every text has none: hand back the same text without a copy.
    if (i < 0) return text;
    QString out = text;
    do {
        // The replacement keeps the length, so i stays valid and the search resumes just after it.
        out[i] = QChar::ReplacementCharacter;
        i = firstLoneSurrogate(out, i + 1);
    } while (i >= 0);
    return out;
}

void CopyFileStream(const QString& source, const QString& destination)
{
    auto fail = [](const QString& what, const QString& path, const QString& reason) {
        throw FileCopyError(QStringLiteral("%1 %2: %3").arg(what, path, reason).toStdString());
    };
    QFile in(source);
    // fail throws, so each following step runs only after the previous one succeeded.
    if (!in.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read"), source, in.errorString());
    // Written aside and renamed at the end, so a failed copy never leaves a
    // half-written file in place of a good one (nor empties a file copied onto
    // itself). Never in place: a folder that cannot take the new file fails here.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot write"), destination, out.errorString());
    QByteArray chunk;
    // The file is read in 64 KiB chunks. An empty read means either end of file or an error, which
    // is told apart after the loop.
    while (!(chunk = in.read(1 << 16)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            fail(QStringLiteral("cannot write"), destination, out.errorString());
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        fail(QStringLiteral("cannot read"), source, in.errorString());
    }
    // commit renames the finished copy over the destination; if it fails, the destination stays as
    // it was.
    if (!out.commit()) fail(QStringLiteral("cannot write"), destination, out.errorString());
}

void PinLocalTimeZone()
{
    // An existing TZ is respected, and without /etc/localtime nothing is pinned.
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime"))) return;
    qputenv("TZ", ":/etc/localtime");
}
