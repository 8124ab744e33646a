#pragma once
// What the occupancy windows read: the status board of the enabled positions
// with their latest booking, a position's latest contract, the contracts that
// ever booked a position, and how a booking lies on the one-year day strip.
// Status values come from PositionStatus alone.
#include "storage/Sql.h"
#include "storage/positions/PositionStatus.h"

#include <QDate>
#include <QString>
#include <optional>

namespace positions {

// The board's filters; an empty text adds no condition, typed texts match literally.
struct BoardFilter {
    QString classCode;           // empty: the node "全部"
    bool withSubClasses = true;  // 含下级; unticked with "全部": positions without a class
    QString code;                // 编码
    QString place;               // 位置: address, district or the first letters of either
    QString mideaType;           // 类型
    QString mideaStyle;          // 样式
    QString size;                // 尺寸
    QString dPosition;           // 方位
    QString dRoute;              // 线路
    QString saler;               // 业务员: part of the salesman's name
    QString sq;                  // 商圈
    double minArea = 0;          // 面积>=: 0 adds no condition
    QDate freeFrom;              // 满足发布日期: no booking ending on or after this day; invalid: none
    SetStatus status = SetStatus::All;
    HoldStatus hold = HoldStatus::IncludeReserved;
    QDate today = QDate::currentDate();
};
// The enabled positions with the columns the board shows, the latest booking's
// PubStart, PubEnd, PubContent, ClientID, ClientName and IsZS, and SalerName;
// ordered by ID. ActStu is left to latestBookingStatus.
sql::BoundQuery boardSql(const BoardFilter& filter);
// The same positions read plainly, the references the board's speed is held
// to: every column of the positions (the position lists' reference), or only
// the columns the board takes from them.
sql::BoundQuery boardPlainSql(const BoardFilter& filter, bool everyColumn = true);

// The contract of the position's latest line. None when the position has no
// line or that line's contract is gone (as the board shows it); failed when
// the lines could not be read.
struct LatestContract {
    bool failed = false;
    std::optional<int> id;
};
LatestContract latestContractOf(int positionId);

// Every contract with a line for the position, once each, with SalerName and
// ClientName; newest number first.
sql::BoundQuery positionContractsSql(int positionId);

// The day strip: kStripDays columns, today in column kStripToday, the first
// column 180 days back, the last 184 days ahead.
inline constexpr int kStripDays = 365;
inline constexpr int kStripToday = 180;
QDate stripDay(int column, const QDate& today);
// The columns a booking from start to end (both days included) covers; none
// when it lies wholly outside the strip or has no end.
struct StripSpan {
    int first = 0;
    int last = 0;
    bool operator==(const StripSpan&) const = default;
};
std::optional<StripSpan> stripColumns(const QVariant& pubStart, const QVariant& pubEnd, const QDate& today);

}  // namespace positions
