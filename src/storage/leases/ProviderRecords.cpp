#include "storage/leases/ProviderRecords.h"

#include "storage/leases/LeaseRecords.h"

#include "storage/DM.h"
#include "storage/NumberSeries.h"
#include "storage/Records.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"
#include "core/Pub.h"

#include <QSqlQuery>

namespace providers {

namespace {
const QString kClassTable = QStringLiteral("TProviderClass");

// The class the provider is filed under, unless it is the one stored.
QList<masterdata::Row> newClass(int providerId, const QString& typeCode, QSqlDatabase db = DM().ADOLocal())
{
    return masterdata::madeAnew({masterdata::classRow(kClassTable, typeCode)},
                                QStringLiteral("SELECT TypeCode FROM TProvider WHERE ID=?"), {providerId}, {kClassTable}, db);
}
}  // namespace

bool loadClasses(QList<ProviderClass>& out) { return classtables::loadClasses(kClassTable, out); }

std::optional<ProviderClass> addClass(const QString& parentCode, const QString& name, QString* error)
{
    return classtables::addClass(kClassTable, leases::nextProviderClassCode(parentCode), parentCode,
                                 parentCode.isEmpty() ? 0 : 1, name, error);
}

bool renameClass(const QString& code, const QString& name)
{
    return classtables::renameClass(kClassTable, code, name);
}

DeleteResult deleteClass(const QString& code, QSqlDatabase db)
{
    return classtables::deleteClass(kClassTable, code,
                                    {{QStringLiteral("Select count(*) from TProvider where TypeCode=?"), {code}}}, db);
}

sql::BoundQuery providerListSql(const QString& classCode, const QString& filter)
{
    sql::BoundQuery q{QStringLiteral("Select TProvider.* from TProvider where 1=1"), {}};
    if (!classCode.isEmpty()) q.add(QStringLiteral(" and TypeCode=?"), {classCode});
    q.andContains({QStringLiteral("ClientName"), QStringLiteral("ClientCode")}, filter);
    return q.add(QStringLiteral(" Order by ClientCode, ID"));
}

namespace {
const RecordMap<Provider>& providerMap()
{
    using records::field;
    static const RecordMap<Provider> map(QStringLiteral("TProvider"), &Provider::id, {
        field("TypeCode", &Provider::typeCode), field("ClientName", &Provider::name),
        field("ClientCode", &Provider::code), field("LinkName", &Provider::linkName), field("Tele", &Provider::tele),
        field("MobileCode", &Provider::mobileCode), field("Fax", &Provider::fax),
        field("Address", &Provider::address), field("PostCode", &Provider::postCode),
        field("HomePage", &Provider::homePage), field("EMail", &Provider::email),
        field("TaxCode", &Provider::taxCode), field("Bank", &Provider::bank), field("BankNo", &Provider::bankNo),
        field("Desp", &Provider::desp), records::fixed<Provider>("PayStyle", QStringLiteral("0")),
    });
    return map;
}
}  // namespace

LoadResult loadProvider(int id, Provider& p) { return records::load(providerMap(), id, p); }

bool saveProvider(Provider& p)
{
    Provider stored = p;
    storage::Transaction transaction;
    if (!transaction.active() || !masterdata::holdRows(newClass(p.id, p.typeCode), nullptr)
        || !records::save(providerMap(), stored) || !transaction.commit())
        return false;
    p = stored;
    return true;
}

DeleteResult deleteProvider(int id, QSqlDatabase db)
{
    return masterdata::deleteUnlessUsed(masterdata::idRow(QStringLiteral("TProvider"), id),
                                        {{QStringLiteral("Select Count(*) from V_PROV where ProvID=?"), {id}}},
                                        {{QStringLiteral("Delete from TProvider where ID=?"), {id}}}, db);
}

bool moveProvider(int id, const QString& typeCode, QSqlDatabase db)
{
    storage::Transaction transaction(db);
    QSqlQuery q(db);
    return transaction.active() && masterdata::holdRows(newClass(id, typeCode, db), nullptr, db)
           && TDM::run(q, QStringLiteral("Update TProvider Set TypeCode=? where ID=?"), {typeCode, id})
           && transaction.commit();
}

}  // namespace providers
