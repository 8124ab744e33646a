#include "storage/MasterData.h"

#include "storage/DM.h"

#include <QSqlError>
#include <QSqlQuery>

namespace masterdata {

namespace {
QVariantList withoutNullTexts(QVariantList binds)
{
    for (QVariant& v : binds)
        if (v.typeId() == QMetaType::QString && v.toString().isNull()) v = QStringLiteral("");
    return binds;
}
}  // namespace

bool write(const QString& sql, const QVariantList& binds)
{
    return DM().execute(sql, withoutNullTexts(binds));
}

InUse countReferences(const QList<CountQuery>& counts)
{
    for (const CountQuery& count : counts) {
        QSqlQuery q(DM().ADOLocal());
        if (!TDM::read(q, count.first, count.second) || !q.next()) return InUse::Failed;
        if (q.value(0).toInt() > 0) return InUse::Used;
    }
    return InUse::Free;
}

LoadResult loadRow(const QString& sql, const QVariantList& binds, QSqlRecord& row)
{
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::read(q, sql, binds)) return LoadResult::Failed;
    if (!q.next()) return LoadResult::NotFound;
    row = q.record();
    return LoadResult::Found;
}

std::optional<int> insert(const QString& sql, const QVariantList& binds)
{
    // RETURNING gives the key on every engine (a driver's "last insert id" does not).
    const QString returning = sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive)
                                  ? sql
                                  : sql + QStringLiteral(" RETURNING ID");
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::run(q, returning, withoutNullTexts(binds))) {
        DM().setLastError(q.lastError().text());
        return std::nullopt;
    }
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt();
}

}  // namespace masterdata
