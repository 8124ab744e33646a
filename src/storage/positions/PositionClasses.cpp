/*
 * Binds the shared class-table routines to the position class table TGGPClass. Loading, adding,
 * renaming and deleting all go through classtables. New codes come from nextClassCode. A class is
 * deleted only when no position's ClassCode starts with its code, which covers positions filed
 * under its sub-classes too.
 */
#include "storage/positions/PositionClasses.h"

#include "storage/Sql.h"
#include "storage/positions/PositionCodes.h"


namespace positions {

namespace {
const QString kTable = QStringLiteral("TGGPClass");
}  // namespace

bool loadClasses(QList<PositionClass>& out) { return classtables::loadClasses(kTable, out); }

std::optional<PositionClass> addClass(const QString& parentCode, int level, const QString& name, QString* error)
{
    return classtables::addClass(kTable, nextClassCode(parentCode), parentCode, level, name, error);
}

bool renameClass(const QString& code, const QString& name) { return classtables::renameClass(kTable, code, name); }

DeleteResult deleteClass(const QString& code, QSqlDatabase db)
{
    return classtables::deleteClass(
        kTable, code,
        {{QStringLiteral("Select count(*) from TGGP where ") + sql::sqlStartsWith(QStringLiteral("ClassCode"), code), {}}},
        db);
}

}  // namespace positions
