#pragma once
// Small routines shared by many windows: money in capital numerals, cleaning of
// masked number text, codes and file names, and hand-offs to the desktop.
// None keeps state between calls.
#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Raised by MoneyToCapital for a text that is not a number.
class NumberConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by CopyFileStream; what() names the file and the reason.
class FileCopyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The amount written in capital numerals for receipts ("壹仟零伍元", "元伍角",
// "欠伍元"), rounded to fen. Throws NumberConversionError for a non-number.
QString MoneyToCapital(const QString& amount);

// The text of a masked number box made ready for conversion: blanks removed,
// "." or ".0" -> "0.0", a trailing "." dropped, empty -> "0".
QString TrimNumberText(const QString& text);

// The start of text at most maxLength UTF-16 units long, cut only between two
// characters: never inside a surrogate pair (an emoji) or between a letter and
// its combining marks, so a cut text never stores a broken character.
QString CutToLength(const QString& text, qsizetype maxLength);

// text with "0"s in front up to width characters; never shortened.
QString PadZeroLeft(const QString& text, int width);

// An optional leading "+" or "-" followed only by digits 0-9. A sign alone
// counts as an integer text; the empty text does not.
bool IsIntegerText(const QString& text);

// Non-overlapping occurrences of sub in text, counted from the left; 0 for an
// empty sub.
int CountOccurrences(const QString& sub, const QString& text);

// A free name for a new file in folder: the moment "yyyyMMddhhmmss" followed by
// ext (".JPG"); when a file of that name exists, or the name is among taken
// (chosen already but not written yet), "_2", "_3" … goes before ext.
QString NewStampedFileName(const QString& folder, const QString& ext, const QStringList& taken = {});

// The type part of a file name as attachments store it: of the name without its
// folder, everything up to and including the first "." is dropped, three times
// over ("report.doc" -> "doc", "a.b.c.d.e" -> "d.e", "readme" -> "readme").
QString FileExtOf(const QString& path);

// 0 = Monday ... 6 = Sunday, counted from Monday 7 January 1980. Dates up to
// 6 January 1980 give negative values (the count truncates toward zero).
int WeekdayIndex(const QDate& date);

// Index of the first entry equal to text (byPrefix false) or starting with text
// (byPrefix true; an empty text then matches nothing); -1 when none.
int IndexOfText(const QStringList& list, const QString& text, bool byPrefix);

// The longest start of text that is at most maxBytes bytes in UTF-8 (the
// length of a file name on Linux), cut between two characters like CutToLength.
QString LeftUtf8Bytes(const QString& text, qsizetype maxBytes);

// text without control characters (U+0000-U+001F, U+007F-U+009F); keepTabAndNewline
// keeps tab, line feed and carriage return.
QString RemoveControlChars(const QString& text, bool keepTabAndNewline);

// text with every unpaired UTF-16 surrogate replaced by U+FFFD; valid pairs
// (emoji) stay. The database drivers pass texts on as UTF-16, where a lone
// surrogate swallows the unit after it (a letter, or the quote that closes a
// literal), so every text bound or quoted for SQL goes through here.
QString ReplaceLoneSurrogates(const QString& text);

// Copies all bytes of source to destination, creating or truncating it. The
// copy is written beside the destination and renamed over it at the end, so a
// failed copy leaves the destination as it was. Throws FileCopyError, naming the
// file and the reason, when the source cannot be read or the destination's
// folder cannot take the new file (a read-only folder refuses even a writable
// destination).
void CopyFileStream(const QString& source, const QString& destination);

// Makes the C library read the system's time zone once. Without TZ it looks
// at /etc/localtime again for every local time it works out, which is most of
// the cost of showing or exporting a column of dates. Call at program start.
void PinLocalTimeZone();
