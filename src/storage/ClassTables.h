#pragma once
// The two class trees kept in tables of one shape (TGGPClass for positions,
// TProviderClass for providers: TypeCode, TypeName, ParTypeCode, nLeveal):
// reading, adding, renaming and deleting a class. Each tree's own rules (how a
// code is drawn, what keeps a class in use) stay with its records.
#include "storage/MasterData.h"
#include "storage/positions/PositionCodes.h"

#include <QList>
#include <QString>
#include <optional>

namespace classtables {

inline constexpr int kClassNameLength = 30;

struct ClassRow {
    QString code;        // four digits per level
    QString name;
    QString parentCode;  // empty for a top class
    int level = 0;       // 0 top class, 1 child, 2 grandchild
};

// Every class of table in code order: a parent precedes its children.
bool loadClasses(const QString& table, QList<ClassRow>& out);
// Stores a class with the code drawn for it under parentCode (empty: a top
// class), holding the parent (masterdata::holdRows); the name is cut to
// kClassNameLength characters. nullopt when no code was drawn or the parent is
// gone (error receives why) or the row could not be written (error left empty).
std::optional<ClassRow> addClass(const QString& table, const positions::CodeResult& code, const QString& parentCode,
                                 int level, const QString& name, QString* error);
bool renameClass(const QString& table, const QString& code, const QString& name);
// Deletes the class unless it has sub-classes or one of references counts a
// row that uses it, all under the class's lock.
DeleteResult deleteClass(const QString& table, const QString& code, const QList<masterdata::CountQuery>& references,
                         QSqlDatabase db = DM().ADOLocal());

}  // namespace classtables
