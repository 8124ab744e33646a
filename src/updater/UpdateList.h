#pragma once
// The update list "UpdateCnt.txt": one entry per line, a 10-character version
// followed by "[" kind "]" local name TAB remote name, optionally followed by
// TAB and the SHA-256 of the file in hexadecimal. Versions compare as texts.
#include <QString>
#include <QStringList>

namespace updatelist {

inline constexpr int kVersionWidth = 10;

enum class Kind { Client, Sql, Other };

struct Entry {
    Kind kind = Kind::Other;
    QString localName;   // relative to the program folder (files) or the SQL folder (scripts)
    QString remoteName;  // below the server's CLIENT or SQL folder
    QString sha256;      // lower-case hex; empty when the list gives none
};

// The entries to apply and the newest version of the whole list.
struct Selection {
    // Entries (the line without its version) newer than the installed version,
    // each once, in reverse file order: an entry listed under several versions
    // keeps the place of its lowest line. Downloads walk it from the start,
    // scripts and files from the end, that is in file order.
    QStringList entries;
    // The highest version in the list, also when its line was not selected;
    // the installed version when the list holds nothing higher.
    QString newest;
};

Selection select(const QStringList& lines, const QString& installedVersion);

// Splits an entry text ("[CLIENT]AdDesk\tAdDesk.bin"); the kind is compared
// without regard to letter case. Unknown kinds and entries without a TAB give
// Kind::Other.
Entry parse(const QString& entryText);

// A local name may only name a file inside its folder: not empty, not absolute
// (no leading "/" or "\", no drive letter), no ".." part, no empty or "." part
// that would make two texts name the same file.
bool isSafeLocalName(const QString& name);

// A remote name may only name a file below the server's update folder: the
// rules of a local name, and nothing the server or the address could read as
// something else: no "%" (an encoded "..", "/" or "\"), no "?" or "#", no
// control characters.
bool isSafeRemoteName(const QString& name);

// True when the hash is either absent or 64 hexadecimal digits.
bool isWellFormedHash(const QString& sha256);

}  // namespace updatelist
