#include "core/Pinyin.h"

#include "core/GbkText.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

#include "core/PinyinTable.inc"

// GB2312 level 1 (0xB0A1..0xD7F9) is ordered by pinyin, so a letter is a range.
// The bounds of Y and K differ between the routines (see each routine).
struct LetterFrom {
    char letter;
    int from;
};

constexpr int kLevel1First = 0xB0A1;
constexpr int kLevel1Last = 0xD7F9;

// Letter of a level-1 code, with the given Y and K bounds; 0 outside level 1.
// Looked up in a table made when the program is built: the import works it
// out for every character of two columns of every row.
template <int kFrom, int yFrom>
char level1Letter(int code)
{
    if (code < kLevel1First || code > kLevel1Last) return 0;
    static constexpr auto letters = [] {
        constexpr std::array<LetterFrom, 23> ranges = {{
            {'A', 0xB0A1}, {'B', 0xB0C5}, {'C', 0xB2C1}, {'D', 0xB4EE}, {'E', 0xB6EA}, {'F', 0xB7A2},
            {'G', 0xB8C1}, {'H', 0xB9FE}, {'J', 0xBBF7}, {'K', kFrom},  {'L', 0xC0AC}, {'M', 0xC2E8},
            {'N', 0xC4C3}, {'O', 0xC5B6}, {'P', 0xC5BE}, {'Q', 0xC6DA}, {'R', 0xC8BB}, {'S', 0xC8F6},
            {'T', 0xCBFA}, {'W', 0xCDDA}, {'X', 0xCEF4}, {'Y', yFrom},  {'Z', 0xD4D1},
        }};
        std::array<char, kLevel1Last - kLevel1First + 1> table{};
        // Each code's letter is that of the last range starting at or before it.
        size_t range = 0;
        for (int c = kLevel1First; c <= kLevel1Last; ++c) {
            while (range + 1 < ranges.size() && ranges[range + 1].from <= c) ++range;
            table[size_t(c - kLevel1First)] = ranges[range].letter;
        }
        return table;
    }();
    return letters[size_t(code - kLevel1First)];
}

unsigned char byteAt(const QByteArray& bytes, qsizetype i) { return static_cast<unsigned char>(bytes[i]); }

// The initials of GBK text, a character at a time to put: an ASCII byte as it
// is, a two-byte character as its letter or ' ' (K and Y begin at 0xBFA6 and
// 0xD189 here). Every character put is ASCII.
template <class Put>
void forEachInitial(const QByteArray& gbk, Put put)
{
    const qsizetype n = gbk.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = byteAt(gbk, i);
        if (b < 0x80) {
            put(char(b));
            ++i;
            continue;
        }
        const char letter = i + 1 < n ? level1Letter<0xBFA6, 0xD189>(b * 256 + byteAt(gbk, i + 1)) : 0;
        put(letter ? letter : ' ');
        i += 2;
    }
}

}  // namespace

QByteArray PinyinInitialsBytes(const QByteArray& gbk)
{
    QByteArray out;
    forEachInitial(gbk, [&out](char c) { out += c; });
    return out;
}

QByteArray PinyinCodeBytes(const QByteArray& gbk)
{
    QByteArray out;
    const qsizetype n = gbk.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = byteAt(gbk, i);
        const bool leadByte = b >= 0x81 && b <= 0xFE;
        if (!leadByte) {
            out += static_cast<char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
            ++i;
            continue;
        }
        if (i + 1 >= n) break;  // a lead byte without its trail byte
        const int code = b * 256 + byteAt(gbk, i + 1);
        i += 2;
        // Symbols below level 1 count as A and everything above it as Z; K begins
        // at 0xBFA8 and Y at 0xD1B9 here.
        out += code < kLevel1First ? 'A' : code > kLevel1Last ? 'Z' : level1Letter<0xBFA8, 0xD1B9>(code);
    }
    return out;
}

QByteArray PinyinInitialsFullBytes(const QByteArray& gbk)
{
    QByteArray out;
    const qsizetype n = gbk.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = byteAt(gbk, i);
        if (lead < 0xA0 || i + 1 >= n) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        const unsigned char trail = byteAt(gbk, i + 1);
        i += 2;
        const int code = lead * 256 + trail;
        char letter = 0;
        if (code == 0xB2CE) {
            letter = 'S';  // 参, read shēn here
        } else if (lead >= 0xD8 && lead <= 0xF7) {
            if (trail >= 0xA1 && trail <= 0xFE) letter = kLevel2Initials[lead - 0xD8][trail - 0xA1];
        } else {
            letter = level1Letter<0xBFA6, 0xD1B9>(code);
        }
        if (letter && letter != ' ') out += letter;
    }
    return out;
}

namespace {

// PinyinInitials read a character at a time, for a text whose every
// character is ASCII, two bytes in GBK or none (nearly every text): then each
// character's bytes are its own pair. nullopt for any other text.
std::optional<QString> initialsByCharacter(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* next = out.data();
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            *next++ = ch;
            continue;
        }
        const int code = gbkTwoByteCode(ch);
        if (code < 0) return std::nullopt;
        if (code == 0) continue;  // no GBK code: left out, as toGbk leaves it
        const char letter = level1Letter<0xBFA6, 0xD189>(code);
        *next++ = QLatin1Char(letter ? letter : ' ');
    }
    out.truncate(next - out.constData());
    return out;
}

}  // namespace

QString PinyinInitials(const QString& text)
{
    // Written straight into the text: the import works it out for two columns of every row.
    if (std::optional<QString> initials = initialsByCharacter(text))
        return initials->isEmpty() ? QStringLiteral("") : *std::move(initials);
    const QByteArray gbk = toGbk(text, GbkUnencodable::Drop);
    QString out(gbk.size(), Qt::Uninitialized);
    QChar* next = out.data();
    forEachInitial(gbk, [&next](char c) { *next++ = QLatin1Char(c); });
    out.truncate(next - out.constData());
    return out.isEmpty() ? QStringLiteral("") : out;  // never a null text, which is stored as NULL
}

QString PinyinCode(const QString& text)
{
    return fromGbk(PinyinCodeBytes(toGbk(text, GbkUnencodable::Drop)));
}

QString PinyinInitialsFull(const QString& text)
{
    return fromGbk(PinyinInitialsFullBytes(toGbk(text, GbkUnencodable::Drop)));
}
