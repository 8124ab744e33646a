#include "storage/positions/PositionRecords.h"

#include "storage/DM.h"
#include "storage/Records.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QSet>
#include <algorithm>
#include <QSqlQuery>
#include <QSqlRecord>

namespace positions {

namespace {
QString like(const QString& column, const QString& text)
{
    return QStringLiteral(" and ") + sql::sqlContains(column, text);
}

// A null QString binds as NULL; stored texts are never NULL.
QVariant storedValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QStringLiteral("");
    return v;
}

const RecordMap<Attachment>& attachmentMap()
{
    using records::field;
    static const RecordMap<Attachment> map(QStringLiteral("TGGPFJ"), &Attachment::id, {
        field("MainID", &Attachment::mainId), field("FJName", &Attachment::name), field("FJType", &Attachment::type),
        field("FileName", &Attachment::fileName), field("MapType", &Attachment::mapType)});
    return map;
}
}  // namespace

namespace {
// Every column the editor writes is in the table's description.
QStringList checkedColumns(const QStringList& columns)
{
    const schema::Table& table = schema::table(QStringLiteral("TGGP"));
    for (const QString& c : columns)
        if (!table.column(c)) qFatal("column %s is not in the description of TGGP", qPrintable(c));
    return columns;
}
}  // namespace

QString browserListSql(const BrowserFilter& f)
{
    QString conditions;
    if (!f.code.isEmpty()) conditions += like(QStringLiteral("GGPCode"), f.code);
    if (!f.mideaType.isEmpty()) conditions += like(QStringLiteral("MideaType"), f.mideaType);
    if (!f.mideaStyle.isEmpty()) conditions += like(QStringLiteral("MideaStyle"), f.mideaStyle);
    if (!f.dPosition.isEmpty()) conditions += like(QStringLiteral("DPosition"), f.dPosition);
    if (!f.areaClass.isEmpty()) conditions += like(QStringLiteral("AreaClass"), f.areaClass);
    if (!f.dRoute.isEmpty()) conditions += like(QStringLiteral("DRoute"), f.dRoute);
    if (!f.address.isEmpty()) {
        conditions += QStringLiteral(" and ((") + sql::sqlContains(QStringLiteral("Address"), f.address)
                      + QStringLiteral(") Or (") + sql::sqlContains(QStringLiteral("AreaClass"), f.address)
                      + QStringLiteral(") OR (") + sql::sqlContains(QStringLiteral("AreaClassPY"), f.address)
                      + QStringLiteral(") OR (") + sql::sqlContains(QStringLiteral("AddressPY"), f.address)
                      + QStringLiteral("))");
    }
    if (!f.size.isEmpty()) conditions += like(QStringLiteral("Size"), f.size);
    if (f.enabledOnly) conditions += QStringLiteral(" and UseStu=1 ");
    conditions += setStatusCondition(f.status, f.today);
    conditions += holdCondition(f.hold, f.today);
    const QString where = f.classCode.isEmpty()
                              ? QStringLiteral("where 1=1 ")
                              : QStringLiteral("where ") + sql::sqlStartsWith(QStringLiteral("ClassCode"), f.classCode);
    return QStringLiteral("Select TGGP.*,(Select Name from TEmployee where ID=TGGP.SalerID) as SalerName,"
                          "(Select Address from TGGP B where B.ID=TGGP.PosBandID) as PosBandName from TGGP ")
           + where + conditions;
}

QStringList distinctValues(const QString& column, const QString& classCode)
{
    QStringList out;
    if (!editableColumns().contains(column)) return out;
    QSqlQuery q(DM().ADOLocal());
    const QString where = classCode.isNull() ? QString() : QStringLiteral(" where ClassCode=?");
    if (!TDM::read(q,
                   QStringLiteral("Select Distinct %1 from TGGP%2 Order by %1").arg(column, where),
                   classCode.isNull() ? QVariantList{} : QVariantList{classCode}))
        return out;
    while (q.next()) {
        const QString v = sql::readText(q, 0);
        if (!v.trimmed().isEmpty()) out << v;
    }
    return out;
}

QList<QStringList> distinctValues(const QStringList& columns)
{
    QList<QStringList> out(columns.size());
    for (const QString& column : columns)
        if (!editableColumns().contains(column)) return out;
    QSqlQuery q(DM().ADOLocal());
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

const QStringList& editableColumns()
{
    static const QStringList columns = checkedColumns({
        "GGPCode", "ClassCode", "MideaType", "MideaStyle", "AreaClass", "AreaClassPY", "Address", "AddressPY",
        "SQ", "JS", "RLL", "CLL", "ZSTime", "ViewStep", "MultiPrice", "Province", "City", "Area", "YXStart",
        "YXEnd", "SelfDField1", "SelfDField2", "SelfDField3", "SelfDField4", "SelfDField5", "Size", "GWidth",
        "GHeight", "AreaCount", "Price", "CBPrice", "UseStu", "SalerID", "Desp", "Unit", "DPosition", "DRoute",
        "ZMStyle", "PosBandID"});
    return columns;
}

int columnLength(const QString& column)
{
    static const QHash<QString, int> lengths = {
        {"Desp", 100},        {"SelfDField1", 100}, {"SelfDField2", 100}, {"SelfDField3", 100},
        {"SelfDField4", 100}, {"SelfDField5", 100}, {"MultiPrice", 250},  {"JS", 1000},
    };
    return lengths.value(column, 50);
}

LoadResult loadPosition(int id, PositionRow& row)
{
    QSqlRecord r;
    const LoadResult result = masterdata::loadRow(
        QStringLiteral("Select TGGP.*,(Select Name from TEmployee where ID=TGGP.SalerID) as SalerName "
                       "from TGGP Where ID=?"),
        {id}, r);
    if (result != LoadResult::Found) return result;
    // Keyed by the names of the description: PostgreSQL reports them in lower case.
    const schema::Table& table = schema::table(QStringLiteral("TGGP"));
    row.clear();
    for (const schema::Column& c : table.columns) row.insert(c.name, r.value(c.name));
    row.insert(QStringLiteral("SalerName"), r.value(QStringLiteral("SalerName")));
    return result;
}

bool loadAttachments(int positionId, QList<Attachment>& out)
{
    return records::loadAll(attachmentMap(), QStringLiteral("WHERE MainID=? ORDER BY ID"), {positionId}, out);
}

namespace {
bool writePositionRow(int& id, const PositionRow& row)
{
    const QStringList& columns = editableColumns();
    QVariantList values;
    for (const QString& c : columns) values << storedValue(row.value(c));
    if (id < 0) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        // A new position is on no map yet and not marked.
        const std::optional<int> key = masterdata::insert(
            QStringLiteral("Insert into TGGP (%1,HasBZ,WD,JD,SelectStu) Values (%2,0,0,0,0)")
                .arg(columns.join(','), marks.join(',')),
            values);
        if (!key) return false;
        id = *key;
        return true;
    }
    return masterdata::write(QStringLiteral("Update TGGP Set %1=? Where ID=?").arg(columns.join(QStringLiteral("=?,"))),
                             values << id);
}

bool writeAttachments(int positionId, QList<Attachment>& attachments, const QList<int>& removedIds)
{
    for (int removed : removedIds)
        if (!DM().execute(QStringLiteral("Delete from TGGPFJ where ID=? and MainID=?"), {removed, positionId}))
            return false;
    for (Attachment& a : attachments) {
        a.mainId = positionId;
        if (!records::save(attachmentMap(), a)) return false;
    }
    return true;
}
}  // namespace

bool savePosition(int& id, const PositionRow& row, QList<Attachment>& attachments, const QList<int>& removedIds)
{
    // Copies, so that a rolled-back save leaves no keys the database does not have.
    int newId = id;
    QList<Attachment> written = attachments;
    storage::Transaction transaction;
    if (!transaction.active() || !writePositionRow(newId, row) || !writeAttachments(newId, written, removedIds)
        || !transaction.commit())
        return false;
    id = newId;
    attachments = written;
    return true;
}

InUse positionInUse(int id)
{
    return masterdata::countReferences({{QStringLiteral("Select count(*) from TContractDetail where GGPID=?"), {id}}});
}

bool deletePosition(int id, QStringList* attachmentFiles)
{
    QList<Attachment> attachments;
    if (!loadAttachments(id, attachments)) return false;
    storage::Transaction transaction;
    if (!transaction.active()) return false;
    QSqlQuery q(DM().ADOLocal());
    for (const char* sql : {"Delete from TGGPFJ where MainID=?", "Delete from TPreHoldDetail where GGPID=?",
                            "Delete from TXZDetail where GGPID=?", "Delete from NeedGLClientGGP where GGPID=?",
                            "Delete from TGGP where ID=?"})
        if (!TDM::run(q, QString::fromLatin1(sql), {id})) return false;
    if (q.numRowsAffected() != 1 || !transaction.commit()) return false;
    if (attachmentFiles) {
        attachmentFiles->clear();
        for (const Attachment& a : attachments) *attachmentFiles << a.fileName;
    }
    return true;
}

bool changeClass(int id, const QString& classCode)
{
    return masterdata::write(QStringLiteral("Update TGGP Set ClassCode=? where ID=?"), {classCode, id});
}

BindResult bindPosition(int id, int targetId)
{
    if (id == targetId) return BindResult::ToItself;
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::run(q, QStringLiteral("Select PosBandID from TGGP where ID=?"), {targetId}) || !q.next())
        return BindResult::Failed;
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
    for (int id : ids)
        if (!DM().execute(QStringLiteral("Update TGGP Set SelectStu=1 where ID=?"), {id})) return false;
    return transaction.commit();
}

bool clearSelectedMarks()
{
    return DM().execute(QStringLiteral("Update TGGP Set SelectStu=0"));
}

QList<int> markedPositions()
{
    QList<int> out;
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(QStringLiteral("Select ID from TGGP where SelectStu=1 Order by GGPCode, ID"))) return out;
    while (q.next()) out << q.value(0).toInt();
    return out;
}

}  // namespace positions
