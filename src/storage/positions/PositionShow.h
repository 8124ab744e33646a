#pragma once
// What the position pop-up, the slide show and the proposal document read of a
// position beyond its record: the pop-up's one row with its status, taking a
// position off the map, the text of a price unit and the bookings that fall
// into a proposed period.
#include "storage/MasterData.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace positions {

// The pop-up's row of an enabled position; status from the booking that ends last.
struct PopupRow {
    QString areaClass;
    QString code;
    QString address;
    int status = 0;  // BookingStatus
};
LoadResult loadPopupRow(int id, PopupRow& row, const QDate& today = QDate::currentDate());

// The status the map colours the position's marker by (from its latest
// booking, as the map reads it); nullopt when it cannot be read.
std::optional<int> markerStatus(int id, const QDate& today = QDate::currentDate());

// 撤消标注: the position leaves the map (HasBZ=0).
bool unmarkOnMap(int id);

// "天", "月", "年"; empty for a unit outside the list (a value written by
// another program or an older import).
QString priceUnitText(int unit);

// The bookings of a position that overlap from..to (days, both included),
// in the order they start; nullopt when they cannot be read.
struct BookedDays {
    QDate start;
    QDate end;
    bool operator==(const BookedDays&) const = default;
};
std::optional<QList<BookedDays>> bookingsWithin(int id, const QDate& from, const QDate& to);

}  // namespace positions
