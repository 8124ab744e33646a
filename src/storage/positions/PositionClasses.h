#pragma once
// The class tree of positions (TGGPClass): reading it, adding, renaming and
// deleting classes. Codes come from nextClassCode (PositionCodes.h).
#include "storage/ClassTables.h"
#include "storage/MasterData.h"

#include <QList>
#include <QString>
#include <optional>

namespace positions {

using classtables::kClassNameLength;
// Level 2 (grandchildren) is the deepest level.
inline constexpr int kDeepestClassLevel = 2;

using PositionClass = classtables::ClassRow;

// Every class in code order: a parent precedes its children.
bool loadClasses(QList<PositionClass>& out);
// Adds a class under parentCode (empty: a root); the name is cut to 30
// characters. nullopt when no code is left (error receives why) or the row
// could not be written (error empty).
std::optional<PositionClass> addClass(const QString& parentCode, int level, const QString& name,
                                      QString* error = nullptr);
bool renameClass(const QString& code, const QString& name);
// A class with sub-classes, or with positions filed under it or below it, stays:
// a freed code would hand those positions to the next class given that code.
DeleteResult deleteClass(const QString& code, QSqlDatabase db = DM().ADOLocal());

}  // namespace positions
