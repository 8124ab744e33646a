#pragma once
#include <QString>

// Puts a copy of source at target so that target is at every moment either the
// old file or the complete new one: the bytes go to a temporary file beside
// target, reach the disk, and are renamed over it. An existing target keeps its
// permissions (the run bit of a program); a new file takes the source's, plus
// the run bit when it is a program (an ELF image or a script with "#!").
// Missing folders of target are made. On failure target is untouched, nothing
// is left beside it, and error says why.
bool replaceFile(const QString& source, const QString& target, QString* error);
