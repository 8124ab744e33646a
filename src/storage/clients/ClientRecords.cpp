/*
 * Maps formal clients to TBuy and their contacts to TBuyLinker through two record maps built once,
 * and builds the client list query from a filter. A save writes the client first so that its ID
 * can be stamped into every contact row, all inside one transaction; the caller's objects receive
 * the new IDs only after the commit succeeds.
 */
#include "storage/clients/ClientRecords.h"

#include "storage/DM.h"
#include "storage/Records.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QDateTime>
#include <QSqlQuery>

namespace clients {

sql::BoundQuery clientListSql(const ClientFilter& filter)
{
    // Formal clients are ClientType 1 with UserType 0; ID after Code keeps rows with the same code
    // in a stable order.
    sql::BoundQuery q{QStringLiteral("select * from TBuy where ClientType=1 and UserType=0 "), {}};
    q.andContains({QStringLiteral("Name"), QStringLiteral("Code")}, filter.text);
    if (filter.areaClass >= 0) q.add(QStringLiteral(" and AreaClass=?"), {filter.areaClass});
    if (filter.useFor >= 0) q.add(QStringLiteral(" and ClientUseFor=?"), {filter.useFor});
    return q.add(QStringLiteral(" Order by Code, ID"));
}

namespace {
const RecordMap<Client>& clientMap()
{
    using records::field;
    using records::fixed;
    // The prospect columns of a new client get values that keep it out of the
    // follow-up reminders: TrackStu stays NULL (not "正在跟踪"), no salesman,
    // dates unset except TrackDate, which records the creation.
    const auto unset = [] { return QString::fromLatin1(sql::kUnsetDate); };
    // UserType, ClientType and SFCode take their values from the map rather than from a Client
    // member.
    static const RecordMap<Client> map(QStringLiteral("TBuy"), &Client::id, {
        field("Name", &Client::name), field("Code", &Client::code), field("City", &Client::city),
        field("Address", &Client::address), field("PostCode", &Client::postCode),
        field("AreaClass", &Client::areaClass), field("HomePage", &Client::homePage),
        field("LinkName", &Client::linkName), field("Tel", &Client::tel), field("Mobile", &Client::mobile),
        field("EMail", &Client::email), field("Desp", &Client::desp), fixed<Client>("UserType", 0),
        fixed<Client>("ClientType", 1), field("ClientUseFor", &Client::useFor),
        fixed<Client>("SFCode", QStringLiteral(" ")),
        records::onInsert<Client>("TrackDate", [] { return sql::dbDateTime(QDateTime::currentDateTime()); }),
        records::onInsert<Client>("SalerID", [] { return -1; }), records::onInsert<Client>("RecordDate", unset),
        records::onInsert<Client>("PreHoldStart", unset), records::onInsert<Client>("PreHoldEnd", unset),
    });
    return map;
}

const RecordMap<Contact>& contactMap()
{
    using records::field;
    static const RecordMap<Contact> map(QStringLiteral("TBuyLinker"), &Contact::id, {
        field("MainID", &Contact::mainId), field("Name", &Contact::name), field("Duty", &Contact::duty),
        field("Email", &Contact::email), field("WorkTel", &Contact::workTel), field("Mobile", &Contact::mobile),
        field("Fax", &Contact::fax), field("SFCode", &Contact::sfCode),
    });
    return map;
}
}  // namespace

LoadResult loadClient(int id, Client& c, QList<Contact>& contacts)
{
    const LoadResult result = records::load(clientMap(), id, c);
    // Cleared even when the client is not found or fails to load, so stale contacts never remain.
    contacts.clear();
    if (result != LoadResult::Found) return result;
    return records::loadAll(contactMap(), QStringLiteral("WHERE MainID=? ORDER BY ID"), {id}, contacts)
               ? result
               : LoadResult::Failed;
}

bool saveClient(Client& client, QList<Contact>& contacts, const QList<int>& removedContactIds)
{
    // Work on copies so that a rolled-back save leaves no IDs behind that the
    // database does not have.
    Client c = client;
    QList<Contact> rows = contacts;
    storage::Transaction transaction;
    if (!transaction.active() || !records::save(clientMap(), c)) return false;
    for (int removed : removedContactIds)
        if (removed >= 0 && !DM().execute(QStringLiteral("Delete from TBuyLinker where ID=? and MainID=?"), {removed, c.id}))
            return false;
    for (Contact& k : rows) {
        k.mainId = c.id;
        if (k.sfCode.isEmpty()) k.sfCode = QStringLiteral(" ");
        // Any false return here leaves the transaction guard to roll back the client and contacts
        // written so far.
        if (!records::save(contactMap(), k)) return false;
    }
    if (!transaction.commit()) return false;
    client = c;
    contacts = rows;
    return true;
}

InUse clientInUse(int id)
{
    // Only TContract rows are counted as references to the client.
    return masterdata::countReferences({{QStringLiteral("Select count(*) from TContract where ClientID=?"), {id}}});
}

bool deleteClient(int id)
{
    storage::Transaction transaction;
    // Contacts go first, then the client, and both are undone unless the commit succeeds.
    return transaction.active() && DM().execute(QStringLiteral("Delete from TBuyLinker where MainID=?"), {id})
           && DM().execute(QStringLiteral("Delete from TBuy where ID=?"), {id}) && transaction.commit();
}

}  // namespace clients
