/*
 * Generic operations on a class table whose name the caller gives. Loading reads the four columns
 * by position, in code order. Adding takes a code already drawn, holds the parent row and inserts
 * inside one transaction. Renaming updates the name alone. Deleting counts sub-classes together
 * with the caller's references and deletes only through masterdata::deleteUnlessUsed. The table
 * name is spliced into the SQL text, while every value goes as a bound parameter.
 */
#include "storage/ClassTables.h"

#include "core/Pub.h"
#include "storage/DM.h"
#include "storage/MasterData.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QSqlQuery>

namespace classtables {

bool loadClasses(const QString& table, QList<ClassRow>& out)
{
    // out is cleared first, so when the query fails the caller gets an empty list, not stale rows.
    out.clear();
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    // By position: a value by name describes every column of the row again, on
    // a server for each value (a class tree opens with every list of positions).
    if (!q.exec(QStringLiteral("Select TypeCode, TypeName, ParTypeCode, nLeveal from %1 Order by TypeCode").arg(table)))
        return false;
    while (q.next())
        out << ClassRow{sql::readText(q.value(0)), sql::readText(q.value(1)), sql::readText(q.value(2)), q.value(3).toInt()};
    return true;
}

std::optional<ClassRow> addClass(const QString& table, const positions::CodeResult& code, const QString& parentCode,
                                 int level, const QString& name, QString* error)
{
    if (error) error->clear();
    // A failed code draw returns its own message before any transaction starts.
    if (!code.ok()) {
        if (error) *error = code.error;
        return std::nullopt;
    }
    // Top classes keep an empty parent code, never NULL.
    ClassRow c{code.code, CutToLength(name, kClassNameLength), parentCode.isNull() ? QStringLiteral("") : parentCode,
               level};
    storage::Transaction transaction;
    // The parent row is held before the insert, so an add under a parent that is gone stops here.
    // If any step fails, the function returns nullopt and the transaction is not committed.
    if (!transaction.active() || !masterdata::holdRows({masterdata::classRow(table, c.parentCode)}, error)
        || !masterdata::write(
            QStringLiteral("Insert into %1 (TypeCode,TypeName,ParTypeCode,nLeveal) Values(?,?,?,?)").arg(table),
            {c.code, c.name, c.parentCode, c.level})
        || !transaction.commit())
        return std::nullopt;
    return c;
}

bool renameClass(const QString& table, const QString& code, const QString& name)
{
    // The name is cut to the same length as in addClass, so a rename cannot store a longer name
    // than an add.
    return masterdata::write(QStringLiteral("Update %1 Set TypeName=? Where TypeCode=?").arg(table),
                             {CutToLength(name, kClassNameLength), code});
}

DeleteResult deleteClass(const QString& table, const QString& code, const QList<masterdata::CountQuery>& references,
                         QSqlDatabase db)
{
    // Sub-classes count as a use alongside the caller's references. For example, a class with two
    // children is not deleted even when no reference counts a single row.
    QList<masterdata::CountQuery> counts{{QStringLiteral("Select count(*) from %1 where ParTypeCode=?").arg(table), {code}}};
    counts << references;
    return masterdata::deleteUnlessUsed(masterdata::classRow(table, code), counts,
                                        {{QStringLiteral("Delete from %1 Where TypeCode=?").arg(table), {code}}}, db);
}

}  // namespace classtables
