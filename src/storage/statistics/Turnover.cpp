/*
 * Builds bound SQL queries for the turnover of contracts signed within a range of days: totals by
 * salesman, by position and by year, quarter and month, plus the contract lists behind a row. Each
 * builder starts from a fixed text ending in "WHERE 1=1", so every later condition can simply be
 * appended with " AND". andSigned adds the signing window to each query. The list queries reuse
 * one base select, then append their own filter and the newest-first order. The queries are only
 * built here and handed back to the caller.
 */
#include "storage/statistics/Turnover.h"

namespace statistics {

namespace {

// " and <column> within the signing days", bound.
sql::BoundQuery& andSigned(sql::BoundQuery& q, const SigningDays& days, const QString& column)
{
    // The window is half-open: the upper bound is the day after last, compared with <, so a
    // contract signed at any time on the last day counts.
    return q.add(QStringLiteral(" AND %1>=? AND %1<?").arg(column),
                 {sql::dbDay(days.first), sql::dbDay(days.last.addDays(1))});
}

// The LEFT JOINs keep a contract whose salesman or client row is missing; its SalerName or
// ClientName is then null.
sql::BoundQuery contractsSql(const SigningDays& days)
{
    sql::BoundQuery q{QStringLiteral(
        "SELECT TContract.*, TEmployee.Name AS SalerName, TBuy.Name AS ClientName FROM TContract "
        "LEFT JOIN TEmployee ON TEmployee.ID = TContract.SalerID "
        "LEFT JOIN TBuy ON TBuy.ID = TContract.ClientID WHERE 1=1"), {}};
    return andSigned(q, days, QStringLiteral("TContract.RecDate"));
}

// ID breaks ties between contracts that share a BillID.
const QString kNewestFirst = QStringLiteral(" ORDER BY TContract.BillID DESC, TContract.ID DESC");

}  // namespace

sql::BoundQuery turnoverBySalerSql(const SigningDays& days)
{
    // The LEFT JOIN keeps the totals of salesmen missing from TEmployee; their name comes back
    // null.
    sql::BoundQuery q{QStringLiteral(
        "SELECT TContract.SalerID, TEmployee.Name AS name, Sum(TContract.Total) AS TotalA FROM TContract "
        "LEFT JOIN TEmployee ON TEmployee.ID = TContract.SalerID WHERE 1=1"), {}};
    andSigned(q, days, QStringLiteral("TContract.RecDate"));
    return q.add(QStringLiteral(" GROUP BY TContract.SalerID, TEmployee.Name ORDER BY TContract.SalerID"));
}

sql::BoundQuery turnoverByPositionSql(const SigningDays& days)
{
    sql::BoundQuery q{QStringLiteral(
        "SELECT TContractDetail.GGPID, TContractDetail.GGPCode, TContractDetail.GGPName, "
        "Sum(TContractDetail.Total) AS Total FROM TContractDetail "
        "JOIN TContract ON TContract.ID = TContractDetail.MainID WHERE 1=1"), {}};
    // TContract is joined only so the lines can be filtered by their contract's signing date.
    andSigned(q, days, QStringLiteral("TContract.RecDate"));
    return q.add(QStringLiteral(
        " GROUP BY TContractDetail.GGPID, TContractDetail.GGPCode, TContractDetail.GGPName"
        " ORDER BY TContractDetail.GGPCode, TContractDetail.GGPID, TContractDetail.GGPName"));
}

sql::BoundQuery turnoverByPeriodSql(const SigningDays& days, bool byQuarter, bool byMonth)
{
    // The same list feeds the SELECT, GROUP BY and ORDER BY, so those clauses always name the same
    // columns.
    QString groups = QStringLiteral("OcrYear");
    if (byQuarter) groups += QStringLiteral(", OcrQuarter");
    if (byMonth) groups += QStringLiteral(", OcrMonth");
    sql::BoundQuery q{QStringLiteral("SELECT %1, Sum(Total) AS TotalA FROM TContract WHERE 1=1").arg(groups), {}};
    andSigned(q, days, QStringLiteral("RecDate"));
    return q.add(QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(groups));
}

sql::BoundQuery contractsOfSalerSql(const SigningDays& days, const QVariant& salerId)
{
    sql::BoundQuery q = contractsSql(days);
    // SalerID=? never matches NULL, so a null id needs IS NULL instead.
    if (salerId.isNull()) q.add(QStringLiteral(" AND TContract.SalerID IS NULL"));
    else q.add(QStringLiteral(" AND TContract.SalerID=?"), {salerId.toInt()});
    return q.add(kNewestFirst);
}

sql::BoundQuery contractsOfPositionSql(const SigningDays& days, int positionId)
{
    sql::BoundQuery q = contractsSql(days);
    // The subquery lists a contract once, even when several of its lines book the position.
    q.add(QStringLiteral(" AND TContract.ID IN (SELECT MainID FROM TContractDetail WHERE GGPID=?)"), {positionId});
    return q.add(kNewestFirst);
}

}  // namespace statistics
