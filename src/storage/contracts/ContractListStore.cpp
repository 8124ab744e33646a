/*
 * Reads the highest key in TContract on the local connection, giving nullopt when the query fails
 * or the table is empty.
 */
#include "storage/contracts/ContractListStore.h"

#include "storage/DM.h"

#include <QSqlQuery>

namespace contracts {

std::optional<int> newestContractId()
{
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::run(q, QStringLiteral("select max(ID) from TContract"), {}) || !q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toInt();
}

}  // namespace contracts
