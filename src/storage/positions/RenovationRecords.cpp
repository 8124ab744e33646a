/*
 * Builds and runs the TXZDetail queries. kSelect supplies every record column plus the position's
 * code, district and address and the recorder's name. The list and single-record reads append
 * their where clauses to it. renovationMap ties the stored columns to Renovation fields for
 * reading and saving; the position columns are filled in separately.
 */
#include "storage/positions/RenovationRecords.h"

#include "core/Pub.h"
#include "storage/DM.h"
#include "storage/Records.h"
#include "storage/Sql.h"

#include <QSqlQuery>

namespace positions {

namespace {
// Each added column is its own scalar sub-select, so a record whose position or recorder is gone
// still appears, with NULLs. The trailing space lets callers append "where" directly.
const QString kSelect = QStringLiteral(
    "select TXZDetail.*,(Select GGPCode from TGGP where ID=TXZDetail.GGPID) as GGPCode,"
    "(Select AreaClass from TGGP where ID=TXZDetail.GGPID) as AreaClass,"
    "(Select Address from TGGP where ID=TXZDetail.GGPID) as Address,"
    "(Select Name from TEmployee where ID=TXZDetail.Recorder) as OpName from TXZDetail ");

const RecordMap<Renovation>& renovationMap()
{
    using records::field;
    // Built once on first use. The position's code, district and address are not mapped, since
    // they are not stored in TXZDetail.
    static const RecordMap<Renovation> map(QStringLiteral("TXZDetail"), &Renovation::id, {
        field("GGPID", &Renovation::positionId), field("OcrTime", &Renovation::ocrTime),
        field("Recorder", &Renovation::recorder), field("XZContent", &Renovation::content)});
    return map;
}
}  // namespace

sql::BoundQuery renovationListSql(const RenovationFilter& f)
{
    sql::BoundQuery q{kSelect + QStringLiteral("where 1=1 "), {}};
    // A positive positionId wins, and the typed text is then ignored.
    if (f.positionId > 0) {
        q.add(QStringLiteral(" and GGPID=?"), {f.positionId});
    } else if (!f.position.isEmpty()) {
        // The text matches code or address through a sub-select of position IDs, which the ")"
        // added after andContains closes.
        q.add(QStringLiteral(" and GGPID in (Select ID from TGGP where 1=1"));
        q.andContains({QStringLiteral("GGPCode"), QStringLiteral("Address")}, f.position).add(QStringLiteral(")"));
    }
    q.andContains({QStringLiteral("XZContent")}, f.content);
    // Half-open on whole days: the bound is end plus one day, so records at any hour of the end
    // day are included.
    if (f.byDate)
        q.add(QStringLiteral(" And OcrTime>=? And OcrTime<?"), {sql::dbDay(f.start), sql::dbDay(f.end.addDays(1))});
    // Newest first; the ID orders records with equal times.
    return q.add(QStringLiteral(" Order by OcrTime Desc, TXZDetail.ID Desc"));
}

LoadResult loadRenovation(int id, Renovation& r)
{
    QSqlRecord row;
    const LoadResult result = masterdata::loadRow(kSelect + QStringLiteral("where TXZDetail.ID=?"), {id}, row);
    if (result != LoadResult::Found) return result;
    renovationMap().read(row, r);
    // Read by name, because kSelect places these after TXZDetail.*.
    r.positionCode = sql::readText(row.value("GGPCode"));
    r.areaClass = sql::readText(row.value("AreaClass"));
    r.address = sql::readText(row.value("Address"));
    return result;
}

bool describePosition(int positionId, Renovation& r)
{
    QSqlRecord row;
    if (masterdata::loadRow(QStringLiteral("Select GGPCode, AreaClass, Address from TGGP where ID=?"), {positionId}, row)
        != LoadResult::Found)
        return false;
    // Only the position fields are set; id, time, recorder and content keep their values.
    r.positionId = positionId;
    r.positionCode = sql::readText(row.value(0));
    r.areaClass = sql::readText(row.value(1));
    r.address = sql::readText(row.value(2));
    return true;
}

bool saveRenovation(Renovation& r)
{
    // Working on a copy leaves r unchanged when the save fails. On success, r takes the stored
    // values, including the cut content.
    Renovation stored = r;
    stored.content = CutToLength(r.content, kRenovationContentLength);
    if (!records::save(renovationMap(), stored)) return false;
    r = stored;
    return true;
}

bool deleteRenovation(int id)
{
    return DM().execute(QStringLiteral("Delete from TXZDetail where ID=?"), {id});
}

}  // namespace positions
