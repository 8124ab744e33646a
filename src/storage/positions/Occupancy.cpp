/*
 * Builds the SQL of the occupancy board and its helpers. boardRows applies every board filter to
 * the enabled positions. boardSql wraps that in the latest-booking joins and the saler's name,
 * while boardPlainSql only orders it, so the two lists always agree on which positions they hold.
 * The file also finds a position's latest and complete contracts, and maps between days and the
 * columns of the day strip, where column kStripToday is today.
 */
#include "storage/positions/Occupancy.h"

#include "storage/DM.h"

#include <QSqlQuery>

namespace positions {

namespace {
// The position columns the board shows or its buttons use.
const QString kBoardColumns = QStringLiteral(
    "TGGP.ID, TGGP.ClassCode, TGGP.GGPCode, TGGP.MideaType, TGGP.MideaStyle, TGGP.AreaClass, TGGP.Address, "
    "TGGP.Size, TGGP.DPosition, TGGP.DRoute, TGGP.XZDesp, TGGP.SelfDField1, TGGP.SelfDField2, TGGP.SelfDField3, "
    "TGGP.SelfDField4, TGGP.SelfDField5, TGGP.SalerID, TGGP.SQ, TGGP.AreaCount");

// The enabled positions the filters leave, with columns, unordered.
sql::BoundQuery boardRows(const QString& columns, const BoardFilter& f)
{
    sql::BoundQuery q{QStringLiteral("SELECT %1 FROM TGGP WHERE UseStu=1").arg(columns), {}};
    // The class filter has four cases. Without subclasses, an empty code keeps only positions that
    // have no class and a code keeps exactly that class. With subclasses, a code keeps every class
    // starting with it and an empty code adds no condition.
    if (!f.withSubClasses && f.classCode.isEmpty())
        q.add(QStringLiteral(" and (ClassCode IS NULL or ClassCode='')"));
    else if (!f.withSubClasses)
        q.add(QStringLiteral(" and ClassCode=?"), {f.classCode});
    else if (!f.classCode.isEmpty())
        q.andStartsWith(QStringLiteral("ClassCode"), f.classCode);
    q.andContains({QStringLiteral("GGPCode")}, f.code);
    q.andContains({QStringLiteral("Address"), QStringLiteral("AreaClass"), QStringLiteral("AreaClassPY"),
                   QStringLiteral("AddressPY")},
                  f.place);
    q.andContains({QStringLiteral("MideaType")}, f.mideaType);
    q.andContains({QStringLiteral("MideaStyle")}, f.mideaStyle);
    q.andContains({QStringLiteral("DPosition")}, f.dPosition);
    q.andContains({QStringLiteral("DRoute")}, f.dRoute);
    q.andContains({QStringLiteral("Size")}, f.size);
    q.andContains({QStringLiteral("SQ")}, f.sq);
    q.andKeyNamed(QStringLiteral("SalerID"), QStringLiteral("TEmployee"), f.saler);
    // A minimum area of 0 or less adds no condition.
    if (f.minArea > 0) q.add(QStringLiteral(" and AreaCount>=?"), {f.minArea});
    // freeFrom requires the position to be idle on that day, in addition to the status condition
    // below, which is judged on f.today.
    if (f.freeFrom.isValid()) q.add(setStatusCondition(SetStatus::Idle, f.freeFrom));
    q.add(setStatusCondition(f.status, f.today));
    return q.add(holdCondition(f.hold, f.today));
}
}  // namespace

sql::BoundQuery boardSql(const BoardFilter& f)
{
    // The filters name the position table's columns unqualified: they run
    // inside, the booking joins outside.
    const sql::BoundQuery positions = boardRows(kBoardColumns, f);
    // The constant ActStu column and the saler join sit outside P, next to the booking columns;
    // ordering uses P.ID because the joined tables carry their own IDs.
    return {QStringLiteral("SELECT P.*, 0 AS ActStu, %1, LatestLine.IsZS AS IsZS, Saler.Name AS SalerName FROM (%2) P%3"
                           " LEFT JOIN TEmployee Saler ON Saler.ID=P.SalerID ORDER BY P.ID")
                .arg(latestBookingJoinColumns(), positions.text, latestBookingJoins(QStringLiteral("P"))),
            positions.binds};
}

sql::BoundQuery boardPlainSql(const BoardFilter& f, bool everyColumn)
{
    // There are no joins here, so the unqualified ORDER BY ID refers to TGGP.
    return boardRows(everyColumn ? QStringLiteral("*") : kBoardColumns, f).add(QStringLiteral(" ORDER BY ID"));
}

LatestContract latestContractOf(int positionId)
{
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::read(q,
                   QStringLiteral("SELECT c.ID FROM TContractDetail d LEFT JOIN TContract c ON c.ID=d.MainID "
                                  "WHERE d.GGPID=? ORDER BY d.ID DESC LIMIT 1"),
                   {positionId}))
        return {.failed = true};
    // Three results are possible. No detail line, or a line whose contract row is missing (null
    // from the LEFT JOIN), gives an empty result; a failed read gives failed; otherwise the latest
    // line's contract ID is returned.
    if (!q.next() || q.isNull(0)) return {};
    return {.id = q.value(0).toInt()};
}

sql::BoundQuery positionContractsSql(int positionId)
{
    // The IN subquery lists each contract once, even when the position appears on several of its
    // detail lines.
    return {QStringLiteral("SELECT TContract.*, (SELECT Name FROM TEmployee WHERE ID=TContract.SalerID) AS SalerName, "
                           "(SELECT Name FROM TBuy WHERE ID=TContract.ClientID) AS ClientName FROM TContract "
                           "WHERE ID IN (SELECT MainID FROM TContractDetail WHERE GGPID=?) "
                           "ORDER BY TContract.BillID DESC, TContract.ID DESC"),
            {positionId}};
}

// For example, column kStripToday + 3 is three days after today, and column 0 is kStripToday days
// before it.
QDate stripDay(int column, const QDate& today) { return today.addDays(column - kStripToday); }

std::optional<StripSpan> stripColumns(const QVariant& pubStart, const QVariant& pubEnd, const QDate& today)
{
    // A booking without an end date has no span on the strip.
    if (sql::isUnsetDate(pubEnd)) return std::nullopt;
    // Whole days: a booking covers its first day whatever the hour it starts.
    const qint64 first = kStripToday + today.daysTo(sql::readDateTime(pubStart).date());
    const qint64 last = kStripToday + today.daysTo(sql::readDateTime(pubEnd).date());
    // The offsets stay qint64 until clamped, so far-off dates cannot overflow int. A booking
    // wholly before the strip, wholly after it, or ending before it starts is dropped. Otherwise
    // it is clipped: a booking from yesterday to tomorrow gives kStripToday - 1 to kStripToday +
    // 1, and one that started long ago starts at column 0.
    if (last < 0 || first > kStripDays - 1 || first > last) return std::nullopt;
    return StripSpan{int(qMax<qint64>(first, 0)), int(qMin<qint64>(last, kStripDays - 1))};
}

}  // namespace positions
