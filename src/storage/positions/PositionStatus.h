#pragma once
// The one status rule of positions. Nothing stores a position's status: it is
// derived from contract lines (through the booked-periods view) and from open
// holds whenever a list is built. Browser, occupancy view, map, proposal and
// reminders all take their SQL pieces and their single status value from here.
#include <QDate>
#include <QString>
#include <QVariant>

namespace positions {

// One row per contract line: GGPID with its contract's PubStart and PubEnd.
inline const QString kBookedPeriodsView = QStringLiteral("V_GGPDate");

// The set filters at a day. They are not exclusive: a booking starting that day
// is booked and publishing; idle excludes the other two.
enum class SetStatus { All, Idle, Booked, Publishing };
// The hold filters; IncludeReserved adds nothing.
enum class HoldStatus { IncludeReserved, ExcludeReserved, OnlyReserved };

// The piece appended to a where clause on TGGP (" and ID ..."); empty for All.
// view is the booked-periods view the caller uses (GGGPDateView).
QString setStatusCondition(SetStatus status, const QDate& day, const QString& view = kBookedPeriodsView);
QString holdCondition(HoldStatus hold, const QDate& day);

// The reserved rule as a sub-select of GGPIDs: an open hold (DealStu 0) whose
// PreHoldEnd is on or after the day's midnight; a hold not yet begun counts.
QString reservedSubSelect(const QDate& day);
// Whether the position is reserved at day; false when the holds cannot be read.
bool isReserved(int ggpId, const QDate& day);

// Select-list columns PubStart, PubEnd (the line's copy of its contract's
// period), PubContent, ClientID and ClientName (its contract's) of the
// position's latest line (highest TContractDetail.ID).
// positionTable is the name or alias of TGGP in the outer query.
QString latestBookingColumns(const QString& positionTable = QStringLiteral("TGGP"));
// The same latest booking as joins, for lists of many positions (one look-up
// of the latest line per position instead of one per column). Appended after
// the position table in a FROM clause, it names the latest line LatestLine,
// its contract LatestContract and that contract's client LatestClient (NULL
// columns when there is none); latestBookingJoinColumns() reads the columns of
// latestBookingColumns from them.
QString latestBookingJoins(const QString& positionTable = QStringLiteral("TGGP"));
QString latestBookingJoinColumns();
// The period of the booking that ends last (the map popup), as one select-list
// column LastPeriod (of two bookings ending together, the newer line's);
// read it with readLastPeriod. One pick per position instead of two.
QString lastEndingBookingColumn(const QString& positionTable = QStringLiteral("TGGP"));
struct BookedPeriod {
    QVariant start;  // both NULL when the position was never booked
    QVariant end;
};
BookedPeriod readLastPeriod(const QVariant& lastPeriod);

// The single status value of a row, from its latest booking.
enum BookingStatus { Idle = 0, Booked = 1, Publishing = 2 };
// Compares days, not moments: a booking ending today publishes all of today,
// one starting later than today is booked. A missing or unset end is idle.
int latestBookingStatus(const QVariant& pubStart, const QVariant& pubEnd, const QDate& today);
// "空闲", "预定", "发布中"; empty for any other value.
QString bookingStatusText(int status);
// Map marker styles: "S01" idle, "S03" booked, "S02" publishing.
QString bookingMapStyle(int status);

}  // namespace positions
