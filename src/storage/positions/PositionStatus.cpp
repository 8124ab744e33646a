#include "storage/positions/PositionStatus.h"

#include "storage/DM.h"
#include "storage/Sql.h"


namespace positions {

namespace {
// The contract of the position's latest line, as a scalar sub-select.
QString latestContractId(const QString& positionTable)
{
    return QStringLiteral("(SELECT MainID FROM TContractDetail WHERE GGPID=%1.ID ORDER BY ID DESC LIMIT 1)")
        .arg(positionTable);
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
    const QString contract = latestContractId(positionTable);
    QStringList columns;
    for (const char* column : {"PubStart", "PubEnd", "PubContent", "ClientID"})
        columns << QStringLiteral("(SELECT %1 FROM TContract WHERE ID=%2) AS %1").arg(QLatin1String(column), contract);
    columns << QStringLiteral("(SELECT Name FROM TBuy WHERE ID=(SELECT ClientID FROM TContract WHERE ID=%1)) AS ClientName")
                   .arg(contract);
    return columns.join(QStringLiteral(", "));
}

QString lastEndingBookingColumns(const QString& positionTable)
{
    QStringList columns;
    for (const char* column : {"PubStart", "PubEnd"})
        columns << QStringLiteral("(SELECT %1 FROM %2 WHERE GGPID=%3.ID ORDER BY PubEnd DESC, ID DESC LIMIT 1) AS %1")
                       .arg(QLatin1String(column), kBookedPeriodsView, positionTable);
    return columns.join(QStringLiteral(", "));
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
