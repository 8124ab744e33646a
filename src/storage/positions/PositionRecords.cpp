/*
 * Reads and writes positions (TGGP) and their attachments (TGGPFJ) through record maps, and builds
 * the browser list query. It also supplies the picklists, column lengths, binding, class changes
 * and selection marks. positionMap describes the stored columns once: loadPosition, savePosition
 * and the sheet import all go through it. Writes that name a salesman or class first hold those
 * rows through masterdata inside a transaction. Deletion goes through
 * masterdata::deleteUnlessUsed, with a count of the contract lines that name the position.
 */
#include "storage/positions/PositionRecords.h"

#include "storage/DM.h"
#include "storage/leases/LeaseStore.h"
#include "storage/Records.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"
#include "storage/positions/PositionCodes.h"

#include <QSet>
#include <algorithm>
#include <QSqlQuery>
#include <QSqlRecord>

namespace positions {

namespace {
masterdata::Row classRow(const QString& code) { return masterdata::classRow(QStringLiteral("TGGPClass"), code); }

// A column of the description: what may be named in the suggestion queries.
bool isPositionColumn(const QString& column)
{
    // Column names are pasted into the SQL text, so only names the schema lists for TGGP get that
    // far; any other name yields an empty result.
    return schema::table(QStringLiteral("TGGP")).column(column) != nullptr;
}

const RecordMap<Attachment>& attachmentMap()
{
    using records::field;
    // Attachments are keyed by ID and tied to their position through MainID.
    static const RecordMap<Attachment> map(QStringLiteral("TGGPFJ"), &Attachment::id, {
        field("MainID", &Attachment::mainId), field("FJName", &Attachment::name), field("FJType", &Attachment::type),
        field("FileName", &Attachment::fileName), field("MapType", &Attachment::mapType)});
    return map;
}
}  // namespace

const RecordMap<Position>& positionMap()
{
    static const RecordMap<Position> map = [] {
        using records::field;
        using records::insertOnly;
        // The first letters follow the texts they are taken from.
        const auto letters = [](const Position& p) { return firstLetters(p.areaClass, p.address); };
        // AreaClassPY and AddressPY have no member of their own: they are computed from areaClass
        // and address each time the map writes, so they follow those texts. SelectStu is given 0
        // through onInsert.
        return RecordMap<Position>(QStringLiteral("TGGP"), &Position::id, {
            field("ClassCode", &Position::classCode), field("GGPCode", &Position::code),
            field("MideaType", &Position::mideaType), field("MideaStyle", &Position::mideaStyle),
            field("AreaClass", &Position::areaClass), field("Address", &Position::address),
            {QStringLiteral("AreaClassPY"), [letters](const Position& p) { return QVariant(letters(p).AreaClassPY); }, {}},
            {QStringLiteral("AddressPY"), [letters](const Position& p) { return QVariant(letters(p).AddressPY); }, {}},
            field("Size", &Position::size), field("GWidth", &Position::gWidth), field("GHeight", &Position::gHeight),
            field("AreaCount", &Position::areaCount), field("Price", &Position::price), field("Unit", &Position::unit),
            field("CBPrice", &Position::cbPrice), field("UseStu", &Position::useStu),
            field("SalerID", &Position::salerId), field("Desp", &Position::desp),
            field("DPosition", &Position::dPosition), field("DRoute", &Position::dRoute),
            field("ZMStyle", &Position::zmStyle), field("SQ", &Position::sq), field("RLL", &Position::rll),
            field("CLL", &Position::cll), field("ZSTime", &Position::zsTime), field("ViewStep", &Position::viewStep),
            field("MultiPrice", &Position::multiPrice), field("JS", &Position::js),
            field("Province", &Position::province), field("City", &Position::city), field("Area", &Position::area),
            field("YXStart", &Position::yxStart), field("YXEnd", &Position::yxEnd),
            field("PermitNo", &Position::permitNo), field("PermitOffice", &Position::permitOffice),
            field("PermitEnd", &Position::permitEnd),
            field("SelfDField1", &Position::custom1), field("SelfDField2", &Position::custom2),
            field("SelfDField3", &Position::custom3), field("SelfDField4", &Position::custom4),
            field("SelfDField5", &Position::custom5), field("PosBandID", &Position::posBandId),
            insertOnly("HasBZ", &Position::hasBZ), insertOnly("WD", &Position::wd), insertOnly("JD", &Position::jd),
            records::onInsert<Position>("SelectStu", [] { return QVariant(0); }),
        });
    }();
    return map;
}

sql::BoundQuery browserListSql(const BrowserFilter& f)
{
    // The subselects give NULL for a missing employee or bound position instead of dropping the
    // row. The "where 1=1" lets every following condition begin with " and".
    sql::BoundQuery q{QStringLiteral("Select TGGP.*,(Select Name from TEmployee where ID=TGGP.SalerID) as SalerName,"
                                     "(Select Address from TGGP B where B.ID=TGGP.PosBandID) as PosBandName, ")
                          + leases::holdingLeaseColumn(f.today) + QStringLiteral(" from TGGP where 1=1"),
                      {}};
    // A prefix match on ClassCode also takes in positions of the sub-classes, since a child code
    // begins with its parent's code.
    if (!f.classCode.isEmpty()) q.andStartsWith(QStringLiteral("ClassCode"), f.classCode);
    q.andContains({QStringLiteral("GGPCode")}, f.code);
    q.andContains({QStringLiteral("MideaType")}, f.mideaType);
    q.andContains({QStringLiteral("MideaStyle")}, f.mideaStyle);
    q.andContains({QStringLiteral("DPosition")}, f.dPosition);
    q.andContains({QStringLiteral("AreaClass")}, f.areaClass);
    q.andContains({QStringLiteral("DRoute")}, f.dRoute);
    // The place text is searched in the address, the district and both first-letter columns, so
    // typing initials also finds a position.
    q.andContains({QStringLiteral("Address"), QStringLiteral("AreaClass"), QStringLiteral("AreaClassPY"),
                   QStringLiteral("AddressPY")},
                  f.address);
    q.andContains({QStringLiteral("Size")}, f.size);
    if (f.enabledOnly) q.add(QStringLiteral(" and UseStu=1 "));
    q.add(setStatusCondition(f.status, f.today));
    q.add(holdCondition(f.hold, f.today));
    if (f.noLease) q.add(leases::noLeaseCondition(f.today));
    // The order the positions were entered in, as before on a file, and the
    // same on a server.
    return q.add(QStringLiteral(" Order by TGGP.ID"));
}

QStringList distinctValues(const QString& column, const QString& classCode)
{
    QStringList out;
    if (!isPositionColumn(column)) return out;
    QSqlQuery q(DM().ADOLocal());
    // A null classCode lists the values of every position, while an empty but non-null one adds
    // the condition and so matches only positions whose ClassCode equals that empty text.
    const QString where = classCode.isNull() ? QString() : QStringLiteral(" where ClassCode=?");
    if (!TDM::read(q,
                   QStringLiteral("Select Distinct %1 from TGGP%2 Order by %1").arg(column, where),
                   classCode.isNull() ? QVariantList{} : QVariantList{classCode}))
        return out;
    while (q.next()) {
        const QString v = sql::readText(q, 0);
        // Values made only of blanks are left out; the values that are kept are not trimmed.
        if (!v.trimmed().isEmpty()) out << v;
    }
    return out;
}

// Reads all the columns in one pass over TGGP and removes duplicates in memory, with one set per
// column, instead of running one Distinct query per column.
QList<QStringList> distinctValues(const QStringList& columns)
{
    // The result always has one list per requested column, and every list is empty when the query
    // fails.
    QList<QStringList> out(columns.size());
    for (const QString& column : columns)
        if (!isPositionColumn(column)) return out;
    QSqlQuery q(DM().ADOLocal());
    // Each row is read once, in order, so no scrollable result needs to be kept.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("Select %1 from TGGP").arg(columns.join(QStringLiteral(", "))))) return out;
    QList<QSet<QString>> seen(columns.size());
    while (q.next())
        for (int i = 0; i < columns.size(); ++i) {
            const QString v = sql::readText(q, i);
            if (!v.trimmed().isEmpty()) seen[i].insert(v);
        }
    // Stored order, as "Order by" gives it (texts compare by code point on both engines).
    for (int i = 0; i < columns.size(); ++i) {
        out[i] = QStringList(seen[i].begin(), seen[i].end());
        std::sort(out[i].begin(), out[i].end());
    }
    return out;
}

int columnLength(const QString& column)
{
    static const QHash<QString, int> lengths = {
        {"Desp", 100},        {"SelfDField1", 100}, {"SelfDField2", 100}, {"SelfDField3", 100},
        {"SelfDField4", 100}, {"SelfDField5", 100}, {"MultiPrice", 250},  {"JS", 1000},
    };
    // Each listed column has its own length, and every other column gets 50; for example, JS gives
    // 1000 and Address gives 50.
    return lengths.value(column, 50);
}

LoadResult loadPosition(int id, Position& position)
{
    QSqlRecord r;
    // SalerName is added to the mapped columns as an extra select, because the map has no field
    // for it.
    const LoadResult result = masterdata::loadRow(
        positionMap().selectSql(QStringLiteral("WHERE ID=?"),
                                {QStringLiteral("(Select Name from TEmployee where ID=TGGP.SalerID) as SalerName")}),
        {id}, r);
    // When the row is not found or the read fails, position is left untouched.
    if (result != LoadResult::Found) return result;
    // Resetting first means no value from an earlier load survives in a member that this read does
    // not set.
    position = Position();
    positionMap().read(r, position);
    position.salerName = sql::readText(r.value(QStringLiteral("SalerName")));
    return result;
}

bool loadAttachments(int positionId, QList<Attachment>& out)
{
    return records::loadAll(attachmentMap(), QStringLiteral("WHERE MainID=? ORDER BY ID"), {positionId}, out);
}

namespace {
bool writeAttachments(int positionId, QList<Attachment>& attachments, const QList<int>& removedIds)
{
    // The delete also names MainID, so the ID of another position's attachment removes nothing.
    for (int removed : removedIds)
        if (!DM().execute(QStringLiteral("Delete from TGGPFJ where ID=? and MainID=?"), {removed, positionId}))
            return false;
    for (Attachment& a : attachments) {
        // New attachments get their MainID here, which is needed because the position's ID may
        // have just been assigned by the save.
        a.mainId = positionId;
        if (!records::save(attachmentMap(), a)) return false;
    }
    return true;
}

// The salesman and class the position names and its stored version did not.
QList<masterdata::Row> newReferences(const Position& p)
{
    return masterdata::madeAnew({masterdata::idRow(QStringLiteral("TEmployee"), p.salerId), classRow(p.classCode)},
                                QStringLiteral("SELECT SalerID, ClassCode FROM TGGP WHERE ID=?"), {p.id},
                                {QStringLiteral("TEmployee"), QStringLiteral("TGGPClass")});
}
}  // namespace

bool savePosition(Position& position, QList<Attachment>& attachments, const QList<int>& removedIds)
{
    // Copies, so that a rolled-back save leaves no keys the database does not have.
    Position written = position;
    QList<Attachment> writtenAttachments = attachments;
    storage::Transaction transaction;
    // The referenced salesman and class are held before anything is written. The position is saved
    // before its attachments so that written.id exists for them. Any failing step returns before
    // the commit.
    if (!transaction.active() || !masterdata::holdRows(newReferences(written), nullptr)
        || !records::save(positionMap(), written) || !writeAttachments(written.id, writtenAttachments, removedIds)
        || !transaction.commit())
        return false;
    position = written;
    attachments = writtenAttachments;
    return true;
}

DeleteResult deletePosition(int id, QStringList* attachmentFiles, QSqlDatabase db)
{
    QStringList files;
    // The count of contract lines decides whether the delete callback runs, and both callbacks use
    // db.
    const DeleteResult result = masterdata::deleteUnlessUsed(
        masterdata::idRow(QStringLiteral("TGGP"), id),
        [&] {
            return masterdata::countReferences(
                {{QStringLiteral("Select count(*) from TContractDetail where GGPID=?"), {id}}}, db);
        },
        [&] {
            QSqlQuery q(db);
            // File names are collected before their rows go; they reach attachmentFiles only when
            // the result is Deleted, so the caller removes files only for a committed delete.
            if (!TDM::run(q, QStringLiteral("Select FileName from TGGPFJ where MainID=?"), {id})) return false;
            while (q.next()) files << sql::readText(q.value(0));
            // Rows of other tables that name the position are deleted first, and the position
            // itself last.
            for (const char* sql : {"Delete from TGGPFJ where MainID=?", "Delete from TPreHoldDetail where GGPID=?",
                                    "Delete from TXZDetail where GGPID=?", "Delete from NeedGLClientGGP where GGPID=?",
                                    "Delete from TGGP where ID=?"})
                if (!TDM::run(q, QString::fromLatin1(sql), {id})) return false;
            // By this point q holds the TGGP delete, so exactly one affected row means the
            // position existed.
            return q.numRowsAffected() == 1;
        },
        db);
    if (result == DeleteResult::Deleted && attachmentFiles) *attachmentFiles = files;
    return result;
}

bool changeClass(int id, const QString& classCode, QSqlDatabase db)
{
    storage::Transaction transaction(db);
    QSqlQuery q(db);
    // Only a class that differs from the stored one is held; the check, the hold and the update
    // share one transaction on db.
    return transaction.active() && masterdata::holdRows(masterdata::madeAnew({classRow(classCode)},
                                                                   QStringLiteral("SELECT ClassCode FROM TGGP WHERE ID=?"),
                                                                   {id}, {QStringLiteral("TGGPClass")}, db),
                                              nullptr, db)
           && TDM::run(q, QStringLiteral("Update TGGP Set ClassCode=? where ID=?"), {classCode, id})
           && transaction.commit();
}

BindResult bindPosition(int id, int targetId)
{
    if (id == targetId) return BindResult::ToItself;
    QSqlQuery q(DM().ADOLocal());
    // A missing target gives Failed.
    if (!TDM::run(q, QStringLiteral("Select PosBandID from TGGP where ID=?"), {targetId}) || !q.next())
        return BindResult::Failed;
    // A PosBandID of 0 or NULL means unbound, since unbindPosition stores 0. For example, binding
    // 5 to 7 while 7 has PosBandID 3 gives TargetBound.
    if (q.value(0).toInt() > 0) return BindResult::TargetBound;
    return DM().execute(QStringLiteral("Update TGGP Set PosBandID=? where ID=?"), {targetId, id}) ? BindResult::Bound
                                                                                                 : BindResult::Failed;
}

bool unbindPosition(int id)
{
    return DM().execute(QStringLiteral("Update TGGP Set PosBandID=0 where ID=?"), {id});
}

bool markSelected(const QList<int>& ids)
{
    storage::Transaction transaction;
    if (!transaction.active()) return false;
    // The first failed update returns before the commit, so either all of the marks are committed
    // or none of them are.
    for (int id : ids)
        if (!DM().execute(QStringLiteral("Update TGGP Set SelectStu=1 where ID=?"), {id})) return false;
    return transaction.commit();
}

bool clearSelectedMarks()
{
    // This clears the mark on every position, not only the ones that were listed.
    return DM().execute(QStringLiteral("Update TGGP Set SelectStu=0"));
}

QList<int> markedPositions()
{
    QList<int> out;
    QSqlQuery q(DM().ADOLocal());
    // Positions are ordered by code, and ID settles the order of equal codes.
    if (!q.exec(QStringLiteral("Select ID from TGGP where SelectStu=1 Order by GGPCode, ID"))) return out;
    while (q.next()) out << q.value(0).toInt();
    return out;
}

}  // namespace positions
