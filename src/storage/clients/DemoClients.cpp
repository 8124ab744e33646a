/*
 * Builds the queries for demonstration clients, their listed positions and the client analysis,
 * and writes NeedGLClient and NeedGLClientGGP rows. Adding a client runs its existence check and
 * insert under one writers' lock, deleting a client removes its positions and itself in one
 * transaction, and positions are added and removed by single statements.
 */
#include "storage/clients/DemoClients.h"

#include "storage/DM.h"
#include "storage/MasterData.h"
#include "storage/Transaction.h"

#include <QSqlQuery>

namespace democlients {

namespace {
const QString kDemoLock = QStringLiteral("NeedGLClient");

// Turns a period into a half-open range: the bound after the last day is the next day's start, so
// RecDate<? still takes a contract written late on the last day.
QVariantList period(const QDate& start, const QDate& end) { return {sql::dbDay(start), sql::dbDay(end.addDays(1))}; }
}  // namespace

sql::BoundQuery demoClientsSql()
{
    return {QStringLiteral("select NeedGLClient.* from NeedGLClient order by ClientName, ID"), {}};
}

sql::BoundQuery demoPositionsSql(int clientId)
{
    return {QStringLiteral("select NeedGLClientGGP.*, TGGP.GGPCode, TGGP.MideaType, TGGP.MideaStyle, TGGP.AreaClass,"
                           " TGGP.Address, TGGP.Size as ASize from NeedGLClientGGP"
                           " left join TGGP on TGGP.ID=NeedGLClientGGP.GGPID where NeedGLClientGGP.ClientID=?"
                           " order by NeedGLClientGGP.GGPID, NeedGLClientGGP.ID"),
            {clientId}};
}

AddResult addDemoClient(int clientId, const QString& clientName)
{
    // Checked and written under one lock: two clerks adding the same client make one row.
    bool exists = false;
    const bool added = storage::checkThenWrite(kDemoLock, [&] {
        QSqlQuery q(DM().ADOLocal());
        if (!TDM::run(q, QStringLiteral("SELECT COUNT(*) FROM NeedGLClient WHERE ClientID=?"), {clientId}) || !q.next())
            return false;
        // Kept outside the body so that a false result can tell Exists from Failed; a failed count
        // leaves it false, giving Failed.
        exists = q.value(0).toInt() > 0;
        // An existing client makes body refuse, so checkThenWrite returns false with no database
        // reason and the result falls to exists.
        return !exists && masterdata::write(QStringLiteral("INSERT INTO NeedGLClient (ClientID, ClientName) VALUES (?, ?)"),
                                            {clientId, clientName});
    });
    return added ? AddResult::Added : exists ? AddResult::Exists : AddResult::Failed;
}

bool deleteDemoClient(int clientId)
{
    storage::Transaction transaction;
    // The positions are deleted before the client row, and a failure of either leaves both in
    // place once the guard rolls back.
    return transaction.active()
           && DM().execute(QStringLiteral("DELETE FROM NeedGLClientGGP WHERE ClientID=?"), {clientId})
           && DM().execute(QStringLiteral("DELETE FROM NeedGLClient WHERE ClientID=?"), {clientId})
           && transaction.commit();
}

bool addDemoPosition(int clientId, int positionId)
{
    return masterdata::write(QStringLiteral("INSERT INTO NeedGLClientGGP (ClientID, GGPID) VALUES (?, ?)"),
                             {clientId, positionId});
}

bool deleteDemoPosition(int rowId)
{
    return DM().execute(QStringLiteral("DELETE FROM NeedGLClientGGP WHERE ID=?"), {rowId});
}

sql::BoundQuery clientAnalysisSql(const QDate& start, const QDate& end)
{
    sql::BoundQuery q{QStringLiteral("select TBuy.*, (select sum(Total) from TContract where ClientID=TBuy.ID"
                                     " and RecDate>=? and RecDate<?) as Total from TBuy"
                                     " where ID in (select ClientID from TContract where RecDate>=? and RecDate<?)"
                                     " order by Name, ID"),
                      {}};
    // Four binds in placeholder order: the period of the Total subquery, then the period of the ID
    // filter.
    q.binds << period(start, end) << period(start, end);
    return q;
}

sql::BoundQuery clientContractsSql(const QDate& start, const QDate& end, int clientId)
{
    sql::BoundQuery q{QStringLiteral("select TContract.*, TEmployee.Name as SalerName, TBuy.Name as ClientName"
                                     " from TContract left join TEmployee on TEmployee.ID=TContract.SalerID"
                                     " left join TBuy on TBuy.ID=TContract.ClientID"
                                     " where TContract.RecDate>=? and TContract.RecDate<? and TContract.ClientID=?"
                                     " order by TContract.BillID desc, TContract.ID desc"),
                      period(start, end)};
    // The client ID follows the period's two binds, matching the order of the placeholders.
    q.binds << clientId;
    return q;
}

}  // namespace democlients
