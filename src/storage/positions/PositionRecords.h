#pragma once
// Positions (TGGP) with their attachments (TGGPFJ): the browser's list query,
// reading and saving one position with its attachment rows as one unit, the
// delete with its in-use check, and the browser's small row updates.
#include "storage/Sql.h"
#include "storage/MasterData.h"
#include "storage/Records.h"
#include "storage/positions/PositionStatus.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <optional>

namespace positions {

// The price units of TGGP.Unit by index (the lines that book or rent a
// position copy the position's unit).
inline const QStringList kPriceUnits{QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年")};

// The browser's filters; an empty text adds no condition.
struct BrowserFilter {
    QString classCode;    // the class and every class below it; empty: all
    QString code;         // 广告位编码
    QString mideaType;    // 类别
    QString mideaStyle;   // 样式
    QString dPosition;    // 方位
    QString areaClass;    // 区域
    QString dRoute;       // 线路
    QString address;      // 地址: address, district or the first letters of either
    QString size;         // 尺寸
    bool enabledOnly = false;  // the choosers list enabled positions only
    SetStatus status = SetStatus::All;
    HoldStatus hold = HoldStatus::IncludeReserved;
    bool noLease = false;  // only positions whose site no lease holds today
    QDate today = QDate::currentDate();
};
// Every column of TGGP with SalerName, PosBandName (the address of the
// position it is bound to) and LeaseBillID (the lease holding its site today),
// filtered; typed texts match literally.
sql::BoundQuery browserListSql(const BrowserFilter& filter);

// The distinct stored values of a column, sorted, blanks left out (the
// suggestions of the filter and editor drop-downs). classCode limits them to
// positions filed directly in that class.
QStringList distinctValues(const QString& column, const QString& classCode = QString());
// The same for several columns of every position at once, in one read.
QList<QStringList> distinctValues(const QStringList& columns);

// How many characters a text column of TGGP holds (0: no limit known).
int columnLength(const QString& column);

// A position (TGGP) as the editor and the import write it.
struct Position {
    int id = -1;
    QString classCode;
    QString code;  // GGPCode
    QString mideaType;
    QString mideaStyle;
    QString areaClass;
    QString address;
    QString size;
    std::optional<double> gWidth;
    std::optional<double> gHeight;
    std::optional<double> areaCount;
    std::optional<double> price;  // none: no list price
    int unit = 0;  // kPriceUnits
    double cbPrice = 0;
    int useStu = 1;  // 0 disabled, 1 enabled
    int salerId = 0;
    QString salerName;  // read with the position, not stored
    QString desp;
    QString dPosition;
    QString dRoute;
    QString zmStyle;
    QString sq;
    QString rll;
    QString cll;
    QString zsTime;
    QString viewStep;
    QString multiPrice;
    QString js;
    QString province;
    QString city;
    QString area;
    QDateTime yxStart;  // invalid: no date
    QDateTime yxEnd;
    // The permit the board stands on.
    QString permitNo;       // 许可证号
    QString permitOffice;   // 审批单位
    QDateTime permitEnd;    // 许可到期, the last valid day; invalid: none
    QString custom1;  // SelfDField1..5: named in the custom-column settings
    QString custom2;
    QString custom3;
    QString custom4;
    QString custom5;
    int posBandId = 0;
    // Written when the position is made; later the map and binding change them.
    int hasBZ = 0;
    std::optional<double> wd = 0.0;
    std::optional<double> jd = 0.0;
};
const RecordMap<Position>& positionMap();
LoadResult loadPosition(int id, Position& position);

struct Attachment {
    int id = -1;  // -1 until saved
    int mainId = -1;  // the position
    QString name;
    int type = 0;  // 0 picture, 1 document
    QString fileName;
    int mapType = 0;  // pictures: 0 other, 1 site photo, 2 location map
};
bool loadAttachments(int positionId, QList<Attachment>& out);

// Writes the position (inserting it when id < 0) and its attachments in one
// transaction holding its class and salesman (masterdata::holdRows): removedIds
// are deleted, the others inserted or updated under the position. Nothing is
// written when any statement fails or the class or salesman is gone; on success
// the IDs are filled in. Empty texts of the columns the lists join are stored as a blank,
// the first letters of area and address with them.
bool savePosition(Position& position, QList<Attachment>& attachments, const QList<int>& removedIds);

// Deletes the position with its attachment rows, holds, renovation records and
// demonstration entries in one transaction; positions named by a contract line
// stay. A position that is no longer there is Failed. attachmentFiles receives
// the file names of the deleted attachments (the caller removes them from the folder).
DeleteResult deletePosition(int id, QStringList* attachmentFiles = nullptr, QSqlDatabase db = DM().ADOLocal());

// False also when the class is gone.
bool changeClass(int id, const QString& classCode, QSqlDatabase db = DM().ADOLocal());
// Binding a position to itself, or to a position that is itself bound, would
// take it off the map: refused.
enum class BindResult { Bound, ToItself, TargetBound, Failed };
BindResult bindPosition(int id, int targetId);
bool unbindPosition(int id);
// The multi-select protocol: marks the positions with SelectStu=1.
bool markSelected(const QList<int>& ids);
bool clearSelectedMarks();
// The marked positions ordered by code.
QList<int> markedPositions();

}  // namespace positions
