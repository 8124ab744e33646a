#include "storage/clients/ClientRecords.h"

#include "storage/DM.h"
#include "storage/Sql.h"

#include <QDateTime>
#include <QSqlQuery>

namespace clients {

QString clientListSql(const ClientFilter& filter)
{
    QString sql = QStringLiteral("select * from TBuy where ClientType=1 and UserType=0 ");
    if (!filter.text.isEmpty())
        sql += QStringLiteral(" and (") + sql::sqlContains(QStringLiteral("Name"), filter.text) + QStringLiteral(" or ")
               + sql::sqlContains(QStringLiteral("Code"), filter.text) + QStringLiteral(")");
    if (filter.areaClass >= 0) sql += QStringLiteral(" and AreaClass=") + QString::number(filter.areaClass);
    if (filter.useFor >= 0) sql += QStringLiteral(" and ClientUseFor=") + QString::number(filter.useFor);
    return sql + QStringLiteral(" Order by Code, ID");
}

LoadResult loadClient(int id, Client& c, QList<Contact>& contacts)
{
    QSqlRecord r;
    const LoadResult result = masterdata::loadRow(QStringLiteral("Select * from TBuy Where ID=?"), {id}, r);
    if (result == LoadResult::Failed) return result;
    contacts.clear();
    if (result == LoadResult::NotFound) return result;
    c.id = r.value("ID").toInt();
    c.name = r.value("Name").toString();
    c.code = r.value("Code").toString();
    c.useFor = r.value("ClientUseFor").toInt();
    c.areaClass = r.value("AreaClass").toInt();
    c.city = r.value("City").toString();
    c.address = r.value("Address").toString();
    c.postCode = r.value("PostCode").toString();
    c.homePage = r.value("HomePage").toString();
    c.linkName = r.value("LinkName").toString();
    c.tel = r.value("Tel").toString();
    c.mobile = r.value("Mobile").toString();
    c.email = r.value("EMail").toString();
    c.desp = r.value("Desp").toString();

    QSqlQuery q(DM().ADOLocal());
    q.prepare(QStringLiteral("Select * from TBuyLinker where MainID=? Order by ID"));
    q.addBindValue(id);
    if (!q.exec()) return LoadResult::Failed;
    while (q.next()) {
        Contact k;
        k.id = q.value("ID").toInt();
        k.mainId = q.value("MainID").toInt();
        k.name = q.value("Name").toString();
        k.duty = q.value("Duty").toString();
        k.email = q.value("Email").toString();
        k.workTel = q.value("WorkTel").toString();
        k.mobile = q.value("Mobile").toString();
        k.fax = q.value("Fax").toString();
        k.sfCode = q.value("SFCode").toString();
        contacts << k;
    }
    return result;
}

namespace {
bool writeClient(Client& c)
{
    const QVariantList values{c.name,     c.code,     c.city, c.address, c.postCode, c.areaClass, c.homePage,
                              c.linkName, c.tel,      c.mobile, c.email, c.desp,     0 /*UserType*/,
                              1 /*ClientType*/,       c.useFor, QStringLiteral(" ") /*SFCode*/};
    if (c.id >= 0)
        return masterdata::write(QStringLiteral("Update TBuy Set Name=?,Code=?,City=?,Address=?,PostCode=?,AreaClass=?,"
                                           "HomePage=?,LinkName=?,Tel=?,Mobile=?,EMail=?,Desp=?,UserType=?,"
                                           "ClientType=?,ClientUseFor=?,SFCode=? Where ID=?"),
                            values + QVariantList{c.id});
    // The prospect columns get values that keep a new client out of the
    // follow-up reminders: TrackStu stays NULL (not "正在跟踪"), no salesman,
    // dates unset except TrackDate, which records the creation.
    const QString unset = QString::fromLatin1(sql::kUnsetDate);
    const std::optional<int> id = masterdata::insert(
        QStringLiteral("Insert into TBuy (Name,Code,City,Address,PostCode,AreaClass,HomePage,LinkName,Tel,Mobile,"
                       "EMail,Desp,UserType,ClientType,ClientUseFor,SFCode,TrackDate,SalerID,RecordDate,"
                       "PreHoldStart,PreHoldEnd) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        values + QVariantList{sql::dbDateTime(QDateTime::currentDateTime()), -1, unset, unset, unset});
    if (!id) return false;
    c.id = *id;
    return true;
}

bool writeContact(Contact& k, int mainId)
{
    if (k.sfCode.isEmpty()) k.sfCode = QStringLiteral(" ");
    const QVariantList values{mainId, k.name, k.duty, k.email, k.workTel, k.mobile, k.fax, k.sfCode};
    if (k.id >= 0)
        return masterdata::write(QStringLiteral("Update TBuyLinker Set MainID=?,Name=?,Duty=?,Email=?,WorkTel=?,"
                                           "Mobile=?,Fax=?,SFCode=? Where ID=?"),
                            values + QVariantList{k.id});
    const std::optional<int> id = masterdata::insert(
        QStringLiteral("Insert into TBuyLinker (MainID,Name,Duty,Email,WorkTel,Mobile,Fax,SFCode) "
                       "Values (?,?,?,?,?,?,?,?)"),
        values);
    if (!id) return false;
    k.id = *id;
    return true;
}
}  // namespace

bool saveClient(Client& client, QList<Contact>& contacts, const QList<int>& removedContactIds)
{
    // Work on copies so that a rolled-back save leaves no IDs behind that the
    // database does not have.
    Client c = client;
    QList<Contact> rows = contacts;
    const bool saved = DM().inTransaction([&] {
        if (!writeClient(c)) return false;
        for (int removed : removedContactIds)
            if (removed >= 0
                && !DM().execute(QStringLiteral("Delete from TBuyLinker where ID=? and MainID=?"), {removed, c.id}))
                return false;
        for (Contact& k : rows) {
            if (!writeContact(k, c.id)) return false;
            k.mainId = c.id;
        }
        return true;
    });
    if (!saved) return false;
    client = c;
    contacts = rows;
    return true;
}

InUse clientInUse(int id)
{
    return masterdata::countReferences({{QStringLiteral("Select count(*) from TContract where ClientID=?"), {id}}});
}

bool deleteClient(int id)
{
    return DM().inTransaction([id] {
        return DM().execute(QStringLiteral("Delete from TBuyLinker where MainID=?"), {id})
               && DM().execute(QStringLiteral("Delete from TBuy where ID=?"), {id});
    });
}

}  // namespace clients
