/*
 * Hands out the codes of class-tree tables and of positions, and keeps the first-letter search
 * columns of positions in step with their district and address. Both code functions read the
 * existing codes and let numbering::nextCounter pick the 4-digit counter that follows them.
 * refreshFirstLetters rereads each listed position and rewrites its two letter columns inside one
 * transaction, so a single failure commits none of them.
 */
#include "storage/positions/PositionCodes.h"

#include "storage/DM.h"
#include "storage/NumberSeries.h"
#include "core/Pinyin.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QSqlQuery>

namespace positions {

CodeResult nextChildCode(const QString& table, const QString& parentCode)
{
    QSqlQuery q(DM().ADOLocal());
    // A top class has an empty parent code; a null QString would bind as NULL and
    // find no siblings.
    q.prepare(QStringLiteral("SELECT TypeCode FROM %1 WHERE coalesce(ParTypeCode,'')=?").arg(table));
    sql::bindAll(q, {parentCode.isNull() ? QStringLiteral("") : parentCode});
    // Without the full list of siblings, any proposed code could clash with an existing one, so no
    // code is proposed.
    if (!q.exec()) return {QString(), kClassReadError};
    QStringList siblings;
    while (q.next()) siblings << sql::readText(q, 0);
    const QString group = numbering::nextCounter(parentCode, 4, QString(), siblings);
    // A counter wider than four digits means the groups up to 9999 are used up; a last sibling at
    // 9999 would give 10000.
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

FirstLetters firstLetters(const QString& areaClass, const QString& address)
{
    return {PinyinInitials(areaClass), PinyinInitials(address)};
}

bool refreshFirstLetters(const QList<int>& positionIds)
{
    storage::Transaction transaction;
    QSqlQuery read(DM().ADOLocal()), write(DM().ADOLocal());
    bool ok = transaction.active() && read.prepare(QStringLiteral("SELECT AreaClass, Address FROM TGGP WHERE ID=?"))
              && write.prepare(QStringLiteral("UPDATE TGGP SET AreaClassPY=?, AddressPY=? WHERE ID=?"));
    for (int i = 0; ok && i < positionIds.size(); ++i) {
        sql::bindAll(read, {positionIds[i]});
        ok = read.exec();
        // An ID with no stored position is passed over and leaves ok true; a failed read ends the
        // loop with ok false.
        if (!ok || !read.next()) continue;
        const FirstLetters letters = firstLetters(sql::readText(read, 0), sql::readText(read, 1));
        // The read's result is released before the update runs on the same connection.
        read.finish();
        sql::bindAll(write, {letters.AreaClassPY, letters.AddressPY, positionIds[i]});
        ok = write.exec();
    }
    read.finish();
    return ok && transaction.commit();
}

}  // namespace positions
