#pragma once
// Picture changes agreed for a contract (换画, TChgRec): the list of contracts
// with their next open change before the notice horizon, and one change's
// reading and writing.
#include "storage/MasterData.h"
#include "storage/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace picturechanges {

struct PictureChange {
    int id = -1;
    QString contractBillId;  // MainBillID
    QDateTime ocrTime;       // when it was registered
    QString content;         // ChgContent, at most kContentLength characters, never empty
    QDateTime chgDate;       // the agreed day of the change
    int dealStu = 0;         // 0 未执行换画, 1 已执行
};
inline constexpr int kContentLength = 200;

LoadResult loadChange(int id, PictureChange& c);
bool saveChange(PictureChange& c);
bool deleteChange(int id);

struct ChangeFilter {
    bool byDate = false;
    QDate start, end;  // RecDate of the contract, both days included
    QString billId, client, trueContractNo;  // client matches a client's name or code
    bool dueOnly = false;  // only contracts with an open change before the horizon
};
// The first day the picture-change notice no longer reaches: today + GChgHintDays.
QDate changeHorizon(const QDate& today);
// TContract.*, SalerName, ClientName, and ChgContent, ChgDate of the contract's
// latest open change dated before horizon (midnight); newest number first.
sql::BoundQuery changeListSql(const ChangeFilter& filter, const QDate& horizon);
// The changes of one contract, latest agreed date first.
sql::BoundQuery changesOfContractSql(const QString& contractBillId);

}  // namespace picturechanges
