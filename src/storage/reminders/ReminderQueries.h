#pragma once
// What the reminders read: the position lists (idle, painting-up, expiry,
// permits), the counts of the combined reminder and the entries of the month
// schedule. Every day and day count is bound; the windows only show the rows.
#include "storage/Sql.h"
#include "storage/positions/PositionStatus.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace reminders {

// The position lists. Idle and permit rows are positions (key ID); painting-up
// and expiry rows are a position with the contract that makes it due (key
// LineID, the contract in ContractID), so a position booked twice in the
// window shows both contracts and 上画执行 marks the one on its row.
enum class ListKind { Idle, PaintingUp, Expiry, Permit };

struct ListFilter {
    QString code;        // 编码
    QString address;     // 位置: matched inside the address
    QString mideaType;   // 类型
    QString mideaStyle;  // 样式
    QString size;        // 尺寸
    QString salerName;   // 业务员
    QString dPosition;   // 方位
    QString dRoute;      // 线路
    positions::HoldStatus hold = positions::HoldStatus::IncludeReserved;  // idle only
    QDate today = QDate::currentDate();
    int days = 0;  // the look-ahead of painting-up, expiry and permits
};

// Enabled positions only; typed texts are bound and match literally.
sql::BoundQuery listSql(ListKind kind, const ListFilter& filter);
// The key field of a list's rows.
QString keyField(ListKind kind);

// 上画执行: the contract's pictures are up; it leaves the painting-up reminder.
bool markPaintedUp(int contractId);
// The contract of the position's latest line; nullopt when it has none.
std::optional<int> latestContractOf(int positionId);

// The counts of the combined reminder, in the order they are shown.
enum class Count { Collections, FollowUps, Idle, Expiring, PaintingUp, PictureChanges, LeasePayments, Permits };
inline constexpr int kCountKinds = 8;

struct LookAhead {
    int collections = 0;     // GSKHintDays
    int expiry = 0;          // GDQHintDays
    int paintingUp = 0;      // GSHHintDays
    int pictureChanges = 0;  // GChgHintDays
    int leasePayments = 0;   // GFKHintDays
    int permits = 0;         // GPermitHintDays
};
// The look-ahead of the program's parameters.
LookAhead currentLookAhead();

// The number due at today; nullopt when it cannot be read. A day window of
// zero days is empty. Position counts consider enabled positions only, as the
// lists they open.
std::optional<int> countDue(Count count, const QDate& today, const LookAhead& days);

// The month schedule: what falls due on each day of a month.
struct ScheduleEntry {
    enum Kind { FollowUp, Collection, LeasePayment, PictureChange, PaintingUp, Expiry, Permit };
    QDate day;
    Kind kind = FollowUp;
    int id = -1;   // the prospect, contract, lease, picture change or position
    QString line;  // the line in the day's cell: "收款:" + client, …
    QString text;  // the menu text: the line, for a picture change with its content
};
inline constexpr int kScheduleKinds = 7;
// The entries of the month ordered by day, kind and key. Picture changes,
// painting-up and expiry sit on their reminder day (the event less its day
// count); painting-up and expiry only for contracts that start, or end, today
// or later; a contract's collection on its earliest open planned date; a
// lease's payment on its earliest open date from the first of the month on;
// permits on their expiry day. ok (when given) is false when a kind could not
// be read; the other kinds are still listed.
QList<ScheduleEntry> monthEntries(int year, int month, const QDate& today, const LookAhead& days, bool* ok = nullptr);

// The calendar of a month: six week rows of seven days, Sunday first.
struct DayCell {
    int row = 0;      // 1..6
    int weekday = 0;  // 0 Sunday .. 6 Saturday
};
DayCell dayCell(const QDate& day);

}  // namespace reminders
