/*
 * Each function runs one query on the local database and maps its row or rows into the header's
 * small result types. Booking statuses come from the PositionStatus rules: the pop-up uses the
 * booking that ends last, and the marker uses the latest line.
 */
#include "storage/positions/PositionShow.h"

#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/positions/PositionRecords.h"
#include "storage/positions/PositionStatus.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace positions {

LoadResult loadPopupRow(int id, PopupRow& row, const QDate& today)
{
    QSqlRecord r;
    // Only enabled positions (UseStu=1) are found. For a disabled one, loadRow's non-Found result
    // is returned and row stays untouched.
    const LoadResult found = masterdata::loadRow(
        QStringLiteral("SELECT AreaClass, GGPCode, Address, %1 FROM TGGP WHERE UseStu=1 AND ID=?").arg(lastEndingBookingColumn()),
        {id}, r);
    if (found != LoadResult::Found) return found;
    // LastPeriod holds the end, then the start, as 19-character texts. readLastPeriod splits them
    // back and gives two NULLs for a position that was never booked.
    const BookedPeriod last = readLastPeriod(r.value(QStringLiteral("LastPeriod")));
    row.areaClass = sql::readText(r.value(0));
    row.code = sql::readText(r.value(1));
    row.address = sql::readText(r.value(2));
    row.status = latestBookingStatus(last.start, last.end, today);
    return LoadResult::Found;
}

std::optional<int> markerStatus(int id, const QDate& today)
{
    QSqlRecord r;
    // Picks the latest line by highest ID, not the booking that ends last as the pop-up does, so
    // the two can differ when an older line ends later. Any result other than Found becomes
    // nullopt.
    if (masterdata::loadRow(QStringLiteral("SELECT %1 FROM TGGP WHERE ID=?").arg(latestBookingColumns()), {id}, r)
        != LoadResult::Found)
        return std::nullopt;
    return latestBookingStatus(r.value(QStringLiteral("PubStart")), r.value(QStringLiteral("PubEnd")), today);
}

bool unmarkOnMap(int id) { return DM().execute(QStringLiteral("UPDATE TGGP SET HasBZ=0 WHERE ID=?"), {id}); }

// For example, 1 gives "月", while 3 or -1 gives an empty text.
QString priceUnitText(int unit) { return unit >= 0 && unit < kPriceUnits.size() ? kPriceUnits[unit] : QString(); }

std::optional<QList<BookedDays>> bookingsWithin(int id, const QDate& from, const QDate& to)
{
    QSqlQuery q(DM().ADOLocal());
    // Overlap test with both days included: PubEnd at or after from, and PubStart before the day
    // after to. A booking starting at any hour of to still counts.
    if (!TDM::read(q,
                   QStringLiteral("SELECT PubStart, PubEnd FROM %1 WHERE GGPID=? AND PubEnd>=? AND PubStart<? "
                                  "ORDER BY PubStart, PubEnd")
                       .arg(kBookedPeriodsView),
                   {id, sql::dbDay(from), sql::dbDay(to.addDays(1))}))
        return std::nullopt;
    QList<BookedDays> out;
    while (q.next()) {
        // Lines with an unset end are skipped rather than returned as a period.
        if (sql::isUnsetDate(q.value(1))) continue;
        out << BookedDays{sql::readDateTime(q.value(0)).date(), sql::readDateTime(q.value(1)).date()};
    }
    return out;
}

}  // namespace positions
