#include "storage/positions/PositionStatus.h"

#include "storage/DM.h"
#include "storage/Sql.h"


namespace positions {

namespace {
// The body of a scalar sub-select: the position's latest line (highest ID),
// which carries its booking's period; joined by key to its contract, and to
// the contract's client, only for the columns that need them. Left joins: a
// line whose contract is gone gives NULLs, never an older booking.
QString fromLatestLine(const QString& positionTable, const QString& joins = QString())
{
    return QStringLiteral("FROM TContractDetail LatestLine%1 WHERE LatestLine.GGPID=%2.ID ORDER BY LatestLine.ID DESC LIMIT 1")
        .arg(joins, positionTable);
}
}  // namespace

QString setStatusCondition(SetStatus status, const QDate& day, const QString& view)
{
    const QString d = sql::sqlDay(day);
    switch (status) {
    case SetStatus::All:
        return QString();
    case SetStatus::Idle:
        return QStringLiteral(" and ID NOT IN (SELECT GGPID FROM %1 WHERE PubEnd>=%2)").arg(view, d);
    case SetStatus::Booked:
        return QStringLiteral(" and ID IN (SELECT GGPID FROM %1 WHERE PubStart>=%2)").arg(view, d);
    case SetStatus::Publishing:
        // Days, not moments: a booking that starts at 10:30 today is publishing
        // today, as the latest-booking status says.
        return QStringLiteral(" and ID IN (SELECT GGPID FROM %1 WHERE PubStart<%2 AND PubEnd>=%3)")
            .arg(view, sql::sqlDay(day.addDays(1)), d);
    }
    return QString();
}

QString reservedSubSelect(const QDate& day)
{
    return QStringLiteral("SELECT GGPID FROM TPreHoldDetail WHERE DealStu=0 AND PreHoldEnd>=%1").arg(sql::sqlDay(day));
}

QString holdCondition(HoldStatus hold, const QDate& day)
{
    switch (hold) {
    case HoldStatus::IncludeReserved:
        return QString();
    case HoldStatus::ExcludeReserved:
        return QStringLiteral(" and ID NOT IN (%1)").arg(reservedSubSelect(day));
    case HoldStatus::OnlyReserved:
        return QStringLiteral(" and ID IN (%1)").arg(reservedSubSelect(day));
    }
    return QString();
}

bool isReserved(int ggpId, const QDate& day)
{
    return DM().GetDataBySQL(QStringLiteral("SELECT count(*) FROM (%1) AS h WHERE GGPID=?").arg(reservedSubSelect(day)),
                             {ggpId})
               .toInt()
           > 0;
}

QString latestBookingColumns(const QString& positionTable)
{
    const QString contract = QStringLiteral(" LEFT JOIN TContract LatestContract ON LatestContract.ID=LatestLine.MainID");
    const QString client = contract + QStringLiteral(" LEFT JOIN TBuy LatestClient ON LatestClient.ID=LatestContract.ClientID");
    QStringList columns;
    for (const char* column : {"PubStart", "PubEnd"})
        columns << QStringLiteral("(SELECT LatestLine.%1 %2) AS %1").arg(QLatin1String(column), fromLatestLine(positionTable));
    for (const char* column : {"PubContent", "ClientID"})
        columns << QStringLiteral("(SELECT LatestContract.%1 %2) AS %1")
                       .arg(QLatin1String(column), fromLatestLine(positionTable, contract));
    columns << QStringLiteral("(SELECT LatestClient.Name %1) AS ClientName").arg(fromLatestLine(positionTable, client));
    return columns.join(QStringLiteral(", "));
}

QString latestBookingJoins(const QString& positionTable)
{
    // The latest-line index holds every column the lists read from the line:
    // the lines' own pages (all over the file) are never read.
    return sql::sqlLeftJoinFirstRow(QStringLiteral("TContractDetail"), QStringLiteral("LatestLine"),
                                    QStringLiteral("LatestLine.GGPID=%1.ID").arg(positionTable),
                                    QStringLiteral("LatestLine.ID DESC"), QStringLiteral("IX_TContractDetail_LatestLine"))
           + QStringLiteral(" LEFT JOIN TContract LatestContract ON LatestContract.ID=LatestLine.MainID"
                            " LEFT JOIN TBuy LatestClient ON LatestClient.ID=LatestContract.ClientID");
}

QString latestBookingJoinColumns()
{
    return QStringLiteral("LatestLine.PubStart AS PubStart, LatestLine.PubEnd AS PubEnd, "
                          "LatestContract.PubContent AS PubContent, LatestContract.ClientID AS ClientID, "
                          "LatestClient.Name AS ClientName");
}

QString lastEndingBookingColumn(const QString& positionTable)
{
    // End and start of the one picked booking travel together as fixed-width
    // texts: end first, so that the pick and the reading agree. The index on
    // position and end answers it without reading the lines.
    return QStringLiteral("(SELECT d.PubEnd || d.PubStart FROM TContractDetail d "
                          "WHERE d.GGPID=%1.ID AND d.PubEnd IS NOT NULL AND d.PubStart IS NOT NULL "
                          "ORDER BY d.PubEnd DESC, d.ID DESC LIMIT 1) AS LastPeriod")
        .arg(positionTable);
}

BookedPeriod readLastPeriod(const QVariant& lastPeriod)
{
    const QString text = sql::readText(lastPeriod);
    if (text.size() < 2 * 19) return {};
    return {text.mid(19, 19), text.left(19)};
}

int latestBookingStatus(const QVariant& pubStart, const QVariant& pubEnd, const QDate& today)
{
    const QDateTime start = sql::readDateTime(pubStart);
    const QDateTime end = sql::readDateTime(pubEnd);
    if (start.date() > today) return Booked;
    if (!sql::isUnsetDate(end) && end.date() >= today) return Publishing;
    return Idle;
}

QString bookingStatusText(int status)
{
    switch (status) {
    case Idle: return QStringLiteral("空闲");
    case Booked: return QStringLiteral("预定");
    case Publishing: return QStringLiteral("发布中");
    }
    return QString();
}


QString bookingMapStyle(int status)
{
    switch (status) {
    case Booked: return QStringLiteral("S03");
    case Publishing: return QStringLiteral("S02");
    }
    return QStringLiteral("S01");
}

}  // namespace positions
