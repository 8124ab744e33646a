#include "core/GbkText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <atomic>

namespace {

constexpr const char* kCodec = "GBK";

bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// True when the bytes end in a lead byte that has no trail byte.
bool endsInLoneLeadByte(const QByteArray& bytes)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        if (isLeadByte(static_cast<unsigned char>(bytes[i]))) {
            if (i + 1 == n) return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

// The code of every BMP character met so far, by its UTF-16 unit. GBK is
// stateless: a character encodes alone exactly as it does within a text, so
// a text is encoded by looking its characters up instead of opening a
// converter (a look-up of the codec by name) for every text. A converter kept
// for reuse would not do: its error flag stays set from an earlier text until
// it is reset, which decides the Drop policy of every text after it.
// An entry: 0 not yet known; else kKnown, kUnencodable for a character GBK has
// no code for (its bytes then are the Replace policy's), the length in bits
// 16-17 and the bytes in bits 0-15.
constexpr quint32 kKnown = 1u << 31;
constexpr quint32 kUnencodable = 1u << 30;
std::atomic<quint32> gbkCodes[0x10000];

// The entry of c, found with a converter the first time; 0 when it cannot be
// kept (more than two bytes), and the whole text is then encoded as before.
quint32 gbkCode(char16_t c)
{
    std::atomic<quint32>& slot = gbkCodes[c];
    quint32 code = slot.load(std::memory_order_relaxed);
    if (code) return code;
    QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
    const QChar ch(c);
    const QByteArray bytes = encoder.encode(QStringView(&ch, 1));
    if (bytes.size() > 2 || (bytes.isEmpty() && !encoder.hasError())) return 0;
    code = kKnown | (encoder.hasError() ? kUnencodable : 0) | (quint32(bytes.size()) << 16);
    for (qsizetype i = 0; i < bytes.size(); ++i) code |= quint32(static_cast<unsigned char>(bytes[i])) << (8 * i);
    slot.store(code, std::memory_order_relaxed);
    return code;
}

// The text encoded character by character; nullopt when it holds a surrogate
// (left to the converter, which knows pairs) or a character whose code is not kept.
std::optional<QByteArray> gbkByCharacter(QStringView text, GbkUnencodable policy)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);  // at most two bytes a character, written in place
    char* next = out.data();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            *next++ = char(c);
            continue;
        }
        if (ch.isSurrogate()) return std::nullopt;
        const quint32 code = gbkCode(c);
        if (!code) return std::nullopt;
        if ((code & kUnencodable) && policy == GbkUnencodable::Drop) continue;
        const qsizetype length = (code >> 16) & 3;
        for (qsizetype i = 0; i < length; ++i) *next++ = char((code >> (8 * i)) & 0xFF);
    }
    out.truncate(next - out.constData());
    return out;
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; });
}

}  // namespace

int gbkTwoByteCode(QChar c)
{
    if (c.unicode() < 0x80 || c.isSurrogate()) return -1;
    const quint32 code = gbkCode(c.unicode());
    if (!code) return -1;
    if (code & kUnencodable) return 0;
    if (((code >> 16) & 3) != 2) return -1;
    return int(((code & 0xFF) << 8) | ((code >> 8) & 0xFF));
}

QByteArray toGbk(const QString& text, GbkUnencodable policy)
{
    if (std::optional<QByteArray> bytes = gbkByCharacter(text, policy)) return *std::move(bytes);
    QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
    QByteArray whole = encoder.encode(text);
    if (!encoder.hasError() || policy == GbkUnencodable::Replace) return whole;

    // Drop: encode one code point at a time and keep only those GBK knows.
    QByteArray out;
    out.reserve(whole.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QStringEncoder one(kCodec, QStringConverter::Flag::Stateless);
        const QByteArray bytes = one.encode(QStringView(text).mid(i, len));
        if (!one.hasError()) out += bytes;
        i += len;
    }
    return out;
}

QString fromGbk(const QByteArray& bytes)
{
    // GBK's one-byte characters are ASCII. No bytes are an empty text, never
    // a null one (which a database stores as NULL), as the decoder gives.
    if (bytes.isEmpty()) return QStringLiteral("");
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    QStringDecoder decoder(kCodec, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The decoder silently drops a lead byte left over at the end.
    if (endsInLoneLeadByte(bytes)) text += QChar(QChar::ReplacementCharacter);
    return text;
}

namespace {

// Line ends CR LF, LF or CR; a final line end adds no empty line.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines << text.mid(start);
    return lines;
}

std::optional<QByteArray> readAllBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<QStringList> readGbkLines(const QString& path)
{
    const std::optional<QByteArray> bytes = readAllBytes(path);
    if (!bytes) return std::nullopt;
    return splitLines(fromGbk(*bytes));
}

QString fromUtf8OrGbk(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);  // drops a leading byte-order mark
    return utf8.hasError() ? fromGbk(bytes) : text;
}

std::optional<QStringList> readTextLines(const QString& path)
{
    const std::optional<QByteArray> bytes = readAllBytes(path);
    if (!bytes) return std::nullopt;
    return splitLines(fromUtf8OrGbk(*bytes));
}

bool writeGbkLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += toGbk(line);
        bytes += "\r\n";
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
