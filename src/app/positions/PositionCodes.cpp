/*
 * Produces the next free codes. A child class code is the parent code plus a four-place counter
 * chosen by numbering::nextCounter against the sibling codes. A position code is the trimmed typed
 * prefix plus a four-place counter chosen against the existing codes that start with that prefix.
 */
#include "positions/PositionCodes.h"

#include "core/DM.h"
#include "core/Numbering.h"
#include "core/Sql.h"

#include <QSqlQuery>

namespace positions {

CodeResult nextChildCode(const QString& table, const QString& parentCode)
{
    QSqlQuery q(DM().ADOLocal());
    q.prepare(QStringLiteral("SELECT TypeCode FROM %1 WHERE ParTypeCode=?").arg(table));
    q.addBindValue(parentCode);
    // On a read error no code is returned, only kClassReadError.
    if (!q.exec()) return {QString(), kClassReadError};
    QStringList siblings;
    while (q.next()) siblings << sql::readText(q, 0);
    const QString group = numbering::nextCounter(parentCode, 4, QString(), siblings);
    // A counter wider than four places cannot fit the code layout, so it is reported as
    // kClassGroupFull instead of a code.
    if (group.size() > 4) return {QString(), kClassGroupFull};
    return {parentCode + group, QString()};
}

CodeResult nextClassCode(const QString& parentCode)
{
    return nextChildCode(QStringLiteral("TGGPClass"), parentCode);
}

QString nextPositionCode(const QString& typedPrefix)
{
    const QString prefix = typedPrefix.trimmed();
    QSqlQuery q(DM().ADOLocal());
    QStringList codes;
    if (q.exec(QStringLiteral("SELECT GGPCode FROM TGGP WHERE ") + sql::sqlStartsWith(QStringLiteral("GGPCode"), prefix))) {
        // LIKE ignores letter case: count "sc0050" in the series of "SC".
        while (q.next()) codes << prefix + sql::readText(q, 0).mid(prefix.size());
    }
    return prefix + numbering::nextCounter(prefix, 4, QString(), codes);
}

}  // namespace positions
