#pragma once
// Texts outside the database (layout files, hand-off files, pinyin codes) are in
// GBK (code page 936), as they always were. Every conversion goes through here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What toGbk does with a character GBK has no code for.
enum class GbkUnencodable {
    Replace,  // write "?" in its place, as an ANSI conversion does
    Drop,     // leave it out
};

QByteArray toGbk(const QString& text, GbkUnencodable policy = GbkUnencodable::Replace);
// A character outside ASCII as toGbk encodes it, for reading texts a
// character at a time: its two bytes (the first in the high byte), 0 when GBK
// has no code for it, -1 for anything else (a surrogate, one byte).
int gbkTwoByteCode(QChar c);
// Invalid or truncated byte sequences come back as U+FFFD, never dropped.
QString fromGbk(const QByteArray& bytes);

// Lines of a GBK text file; line ends CR LF, LF or CR, and a final line end adds
// no empty line. nullopt when the file cannot be read.
std::optional<QStringList> readGbkLines(const QString& path);
// Text written by hand, by us or by today's editors: UTF-8 (a leading byte-order
// mark dropped) when the bytes are valid UTF-8, GBK otherwise. GBK text with
// Chinese characters is practically never valid UTF-8.
QString fromUtf8OrGbk(const QByteArray& bytes);
// Lines as readGbkLines, decoded by fromUtf8OrGbk.
std::optional<QStringList> readTextLines(const QString& path);
// Writes every line followed by CR LF (unencodable characters become "?"); the
// file is replaced only once everything is written. False on any error, and the
// old file is then left as it was.
bool writeGbkLines(const QString& path, const QStringList& lines);
