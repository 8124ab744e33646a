/*
 * Maps picture-change rows (TChgRec) to PictureChange records for loading, saving and deleting by
 * ID, and builds the two list queries over them. changeListSql adds to each contract the content
 * and date of its latest open change dated before the horizon. It does this with two correlated
 * subqueries, each of which takes one bound horizon value. The horizon is therefore bound twice at
 * the head of the statement and once more when dueOnly is set, and the values must be added in the
 * same order as their placeholders appear.
 */
#include "storage/contracts/PictureChanges.h"

#include "core/Globals.h"
#include "storage/Records.h"

namespace picturechanges {

namespace {
const RecordMap<PictureChange>& changeMap()
{
    using records::field;
    // Built once on the first call and shared by every later load and save.
    static const RecordMap<PictureChange> map(QStringLiteral("TChgRec"), &PictureChange::id, {
        field("MainBillID", &PictureChange::contractBillId), field("OcrTime", &PictureChange::ocrTime),
        field("ChgContent", &PictureChange::content), field("ChgDate", &PictureChange::chgDate),
        field("DealStu", &PictureChange::dealStu),
    });
    return map;
}

// The latest open change of the contract before the horizon, one column of it.
QString latestOpen(const QString& column)
{
    // The horizon is compared with "<", so a change agreed exactly on the horizon day is not
    // shown. Among changes on the same date, the highest ID wins.
    return QStringLiteral("(SELECT g.%1 FROM TChgRec g WHERE g.DealStu=0 AND g.MainBillID = TContract.BillID"
                          " AND g.ChgDate<? ORDER BY g.ChgDate DESC, g.ID DESC LIMIT 1) AS %1")
        .arg(column);
}
}  // namespace

LoadResult loadChange(int id, PictureChange& c) { return records::load(changeMap(), id, c); }

bool saveChange(PictureChange& c) { return records::save(changeMap(), c); }

bool deleteChange(int id) { return DM().execute(QStringLiteral("DELETE FROM TChgRec WHERE ID=?"), {id}); }

// With a hint of 7 days, a change due today + 6 is still before the horizon and is shown, while
// one due today + 7 is not.
QDate changeHorizon(const QDate& today) { return today.addDays(GChgHintDays); }

sql::BoundQuery changeListSql(const ChangeFilter& f, const QDate& horizon)
{
    // One value serves both select-list subqueries. Their two placeholders come before any WHERE
    // placeholder, so they are bound first.
    const QVariant h = sql::dbDay(horizon);
    sql::BoundQuery q{QStringLiteral("SELECT TContract.*, TEmployee.Name AS SalerName, TBuy.Name AS ClientName, ")
                          + latestOpen(QStringLiteral("ChgContent")) + QStringLiteral(", ")
                          + latestOpen(QStringLiteral("ChgDate"))
                          + QStringLiteral(" FROM TContract LEFT JOIN TEmployee ON TEmployee.ID = TContract.SalerID"
                                           " LEFT JOIN TBuy ON TBuy.ID = TContract.ClientID WHERE 1=1"),
                      {h, h}};
    // The end day is moved on by one and compared with "<", so records made at any time on the end
    // day are still included.
    if (f.byDate)
        q.add(QStringLiteral(" AND TContract.RecDate>=? AND TContract.RecDate<?"),
              {sql::dbDay(f.start), sql::dbDay(f.end.addDays(1))});
    q.andContains({QStringLiteral("TContract.BillID")}, f.billId);
    q.andContains({QStringLiteral("TContract.TrueContractNo")}, f.trueContractNo);
    // The subquery is left open so that andContains can add its Name and Code conditions; the
    // closing ")" is appended after them.
    if (!f.client.isEmpty()) {
        q.add(QStringLiteral(" AND TContract.ClientID IN (SELECT ID FROM TBuy WHERE 1=1"));
        q.andContains({QStringLiteral("Name"), QStringLiteral("Code")}, f.client).add(QStringLiteral(")"));
    }
    // This is the same test as latestOpen, so with dueOnly set every listed contract has non-null
    // ChgContent and ChgDate columns. It binds the horizon a third time.
    if (f.dueOnly)
        q.add(QStringLiteral(" AND EXISTS (SELECT 1 FROM TChgRec g WHERE g.DealStu=0 AND g.MainBillID = TContract.BillID"
                             " AND g.ChgDate<?)"),
              {h});
    // Rows are ordered by number, newest first; rows sharing a number are ordered by ID.
    return q.add(QStringLiteral(" ORDER BY TContract.BillID DESC, TContract.ID DESC"));
}

sql::BoundQuery changesOfContractSql(const QString& contractBillId)
{
    return {QStringLiteral("SELECT * FROM TChgRec WHERE MainBillID=? ORDER BY ChgDate DESC, ID DESC"), {contractBillId}};
}

}  // namespace picturechanges
