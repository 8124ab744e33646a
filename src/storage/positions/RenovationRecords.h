#pragma once
// Renovation records of positions (TXZDetail): the list query, one record,
// saving and deleting. The position is always named by its ID: codes repeat.
#include "storage/Sql.h"
#include "storage/MasterData.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace positions {

inline constexpr int kRenovationContentLength = 100;

struct RenovationFilter {
    int positionId = -1;  // the position the list was opened for; -1 none
    QString position;     // otherwise: part of a position's code or address
    bool byDate = true;
    QDate start, end;     // both days included
    QString content;      // part of the content
};
sql::BoundQuery renovationListSql(const RenovationFilter& filter);

struct Renovation {
    int id = -1;
    int positionId = -1;
    QString positionCode, areaClass, address;
    QDateTime ocrTime;
    int recorder = -1;
    QString content;
};
LoadResult loadRenovation(int id, Renovation& r);
// The code, district and address of a position; false when there is none.
bool describePosition(int positionId, Renovation& r);
// Inserts (id < 0, then sets id) or updates, holding the position
// (masterdata::holdRows); false also when the position is gone.
bool saveRenovation(Renovation& r);
bool deleteRenovation(int id);

}  // namespace positions
