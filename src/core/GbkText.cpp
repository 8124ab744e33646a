#include "core/GbkText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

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

}  // namespace

QByteArray toGbk(const QString& text, GbkUnencodable policy)
{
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
