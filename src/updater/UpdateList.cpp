/*
 * Reads the update list. select picks the entries newer than the installed version and finds the
 * highest version, and parse splits one entry into its kind, names and hash. The three checks
 * decide whether the names and hashes from a list may be used at all.
 */
#include "updater/UpdateList.h"

#include "core/Pub.h"

#include <QRegularExpression>

namespace updatelist {

Selection select(const QStringList& lines, const QString& installedVersion)
{
    Selection s;
    s.newest = installedVersion;
    // Walking from the last line keeps the bottom-most copy of a repeated entry, and any copy
    // already in entries is skipped.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString version = lines[i].left(kVersionWidth);
        const QString entry = lines[i].mid(kVersionWidth);
        // Versions compare as texts of equal width, so "0000000012" > "0000000009". A line shorter
        // than ten characters gives a short version and an empty entry text.
        if (version > installedVersion && IndexOfText(s.entries, entry, false) < 0) s.entries << entry;
        if (s.newest < version) s.newest = version;
    }
    return s;
}

Entry parse(const QString& entryText)
{
    Entry e;
    // The groups are the kind in brackets, the local name up to the first TAB, the remote name up
    // to the next TAB, and the rest as the hash; an entry with no TAB does not match.
    static const QRegularExpression form(QStringLiteral("^\\[([^\\]]*)\\]([^\\t]*)\\t([^\\t]*)(?:\\t(.*))?$"));
    const QRegularExpressionMatch m = form.match(entryText);
    if (!m.hasMatch()) return e;
    const QString kind = m.captured(1);
    if (kind.compare(QLatin1String("CLIENT"), Qt::CaseInsensitive) == 0) e.kind = Kind::Client;
    else if (kind.compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0) e.kind = Kind::Sql;
    else return e;
    // Lists written on Windows separate folders with "\".
    e.localName = m.captured(2).trimmed().replace(u'\\', u'/');
    e.remoteName = m.captured(3).trimmed().replace(u'\\', u'/');
    // An absent fourth group gives an empty string, so an entry without a hash has an empty
    // sha256.
    e.sha256 = m.captured(4).trimmed().toLower();
    return e;
}

bool isSafeLocalName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\')) return false;
    // A name like "C:x" is refused even on systems without drive letters.
    if (name.size() >= 2 && name[1] == u':') return false;  // "C:..." on any system
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Splitting on both separators refuses "a\..\b" on every system, and "a//b" yields an empty
    // part.
    for (const QString& part : name.split(separators))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    return true;
}

bool isSafeRemoteName(const QString& name)
{
    // \x00-\x1f and \x7f are the control characters.
    static const QRegularExpression special(QStringLiteral("[%?#\\x00-\\x1f\\x7f]"));
    return isSafeLocalName(name) && !special.match(name).hasMatch();
}

bool isWellFormedHash(const QString& sha256)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    // Only lower-case digits pass; parse has already lowered the text.
    return sha256.isEmpty() || hex.match(sha256).hasMatch();
}

}  // namespace updatelist
