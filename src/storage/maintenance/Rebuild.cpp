/*
 * Empties the data entered while trying the program out: tablesToClear names the tables, and clear
 * deletes every row of each, in list order, inside one storage::Transaction on DM().ADOLocal(). It
 * commits only when the transaction started and every statement went through, so either every
 * table is emptied or none is.
 */
#include "storage/maintenance/Rebuild.h"

#include "storage/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace rebuild {

QStringList tablesToClear(bool basicInformation)
{
    // Plan rows and picture changes hang on a contract by its number: left
    // behind, they would reappear on the next contract drawing that number.
    QStringList tables = {QStringLiteral("TContract"),         QStringLiteral("TContractDetail"),
                          QStringLiteral("TContractDetailSK"), QStringLiteral("TContractFJ"),
                          QStringLiteral("TContractHK"),       QStringLiteral("TChgRec"),
                          QStringLiteral("TPreClientDetail"),  QStringLiteral("TPreHoldDetail"),
                          QStringLiteral("NeedGLClient"),      QStringLiteral("NeedGLClientGGP"),
                          QStringLiteral("TXZDetail")};
    // The basic-information tables come after the business ones, so they are emptied last.
    if (basicInformation)
        tables << QStringLiteral("TBuy") << QStringLiteral("TBuyLinker") << QStringLiteral("TDepart")
               << QStringLiteral("TEmployee") << QStringLiteral("TGGP") << QStringLiteral("TGGPClass")
               << QStringLiteral("TGGPFJ");
    return tables;
}

bool clear(bool basicInformation, QString* error)
{
    storage::Transaction transaction;
    bool ok = transaction.active();
    for (const QString& table : tablesToClear(basicInformation)) {
        // After the first failed statement the loop stops and the remaining tables are left alone.
        if (!ok) break;
        QSqlQuery q(DM().ADOLocal());
        // The statement has no WHERE clause, so every row goes. Table names come only from the
        // fixed list above.
        ok = q.exec(QStringLiteral("DELETE FROM ") + table) || transaction.fail(q.lastError().text());
    }
    ok = ok && transaction.commit();
    // The reason comes from the transaction, whether it failed to start, failed to commit, or was
    // handed the failing statement's text through fail.
    if (!ok && error) *error = transaction.error();
    return ok;
}

}  // namespace rebuild
