/*
 * Serves the map. It builds a query for marked positions with the text filters, joins each
 * position's latest booking to derive an idle, booked or publishing status, and turns the rows
 * into markers. It also reads and writes a position's coordinates and loads a demonstration
 * client's position IDs. The demonstration set and the state filter are applied in C++ while
 * reading, not in SQL.
 */
#include "storage/positions/MapPositions.h"

#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/positions/PositionStatus.h"

#include <QSqlQuery>

namespace positions {

namespace {
sql::BoundQuery markedPositionsSql(const MapFilter& f)
{
    // The base conditions keep only positions that are marked, enabled and not bound to another
    // (PosBandID null or 0 or less). The column order matters: mapMarkers reads ID, code, area,
    // address, WD and JD by index 0 to 5 through P.*.
    sql::BoundQuery q{QStringLiteral("SELECT ID, GGPCode, AreaClass, Address, WD, JD FROM TGGP "
                                     "WHERE HasBZ=1 AND UseStu=1 AND (PosBandID IS NULL OR PosBandID<=0)"),
                      {}};
    q.andContains({QStringLiteral("GGPCode")}, f.code);
    q.andContains({QStringLiteral("Address"), QStringLiteral("AreaClass"), QStringLiteral("AreaClassPY"),
                   QStringLiteral("AddressPY")},
                  f.place);
    q.andContains({QStringLiteral("MideaType")}, f.mideaType);
    q.andContains({QStringLiteral("DPosition")}, f.dPosition);
    q.andContains({QStringLiteral("DRoute")}, f.dRoute);
    q.andContains({QStringLiteral("MideaStyle")}, f.mideaStyle);
    q.andContains({QStringLiteral("Size")}, f.size);
    q.andKeyNamed(QStringLiteral("SalerID"), QStringLiteral("TEmployee"), f.saler);
    return q;
}

bool stateShows(MapFilter::State state, int status)
{
    switch (state) {
    case MapFilter::All: return true;
    case MapFilter::Idle: return status == Idle;
    case MapFilter::Booked: return status == Booked;
    case MapFilter::Publishing: return status == Publishing;
    }
    // This is reached only for a value outside the enum, which hides the marker.
    return false;
}
}  // namespace

std::optional<QList<emap::MapMarker>> mapMarkers(const MapFilter& f)
{
    const sql::BoundQuery positions = markedPositionsSql(f);
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    // The position query becomes subquery P, so its filters use unqualified column names while the
    // booking joins add their columns after P.*. Indexes 0 to 5 therefore still hold the position
    // columns.
    const QString text = QStringLiteral("SELECT P.*, %1 FROM (%2) P%3 ORDER BY P.ID")
                             .arg(latestBookingJoinColumns(), positions.text, latestBookingJoins(QStringLiteral("P")));
    if (!TDM::read(q, text, positions.binds)) return std::nullopt;
    QList<emap::MapMarker> markers;
    while (q.next()) {
        const int id = q.value(0).toInt();
        if (f.onlyIds && !f.onlyIds->contains(id)) continue;
        // The status comes from the latest booking's PubStart and PubEnd compared with f.today
        // rather than the clock, so a filter can fix the day.
        const int status = latestBookingStatus(q.value(QStringLiteral("PubStart")), q.value(QStringLiteral("PubEnd")), f.today);
        if (!stateShows(f.state, status)) continue;
        markers.append({id, q.value(4).toDouble(), q.value(5).toDouble(),
                        emap::markerCaption(f.captionType, sql::readText(q, 1), sql::readText(q, 2), sql::readText(q, 3)),
                        bookingMapStyle(status)});
    }
    return markers;
}

std::optional<emap::Degrees> mapPoint(int positionId)
{
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::read(q, QStringLiteral("SELECT WD, JD FROM TGGP WHERE ID=? AND HasBZ=1"), {positionId}) || !q.next())
        return std::nullopt;
    return emap::Degrees{q.value(0).toDouble(), q.value(1).toDouble()};
}

PlaceResult placeOnMap(int positionId, const emap::Degrees& point)
{
    QSqlQuery q(DM().ADOLocal());
    // HasBZ is set together with the point, so the position then shows in mapPoint and mapMarkers.
    // The point is stored through storedDegrees.
    if (!TDM::run(q, QStringLiteral("UPDATE TGGP SET HasBZ=1, WD=?, JD=? WHERE ID=?"),
                  {emap::storedDegrees(point.wd), emap::storedDegrees(point.jd), positionId}))
        return PlaceResult::Failed;
    // A successful update that touches no row means no position has that ID; it is reported as
    // Gone, apart from Failed.
    return q.numRowsAffected() > 0 ? PlaceResult::Placed : PlaceResult::Gone;
}

QSet<int> demoPositions(int clientId)
{
    QStringList ids;
    // The IDs come back as text; a non-numeric one becomes 0 in the set.
    DM().GetItemsBySQL(QStringLiteral("SELECT GGPID FROM NeedGLClientGGP WHERE ClientID=%1").arg(clientId), ids);
    QSet<int> out;
    for (const QString& id : ids) out.insert(id.toInt());
    return out;
}

}  // namespace positions
