/*
 * Stores provider classes in TProviderClass and providers in TProvider. The class operations hand
 * the table name to the shared classtables helpers, and new class codes come from
 * leases::nextProviderClassCode. A provider's row is read and written through a RecordMap that
 * ties its columns to the Provider fields. The in-use checks count references through
 * masterdata::countReferences, while deleting and moving a provider each run a single statement
 * through DM().
 */
#include "storage/leases/ProviderRecords.h"

#include "storage/leases/LeaseRecords.h"

#include "storage/DM.h"
#include "storage/NumberSeries.h"
#include "storage/Records.h"
#include "storage/Sql.h"
#include "core/Pub.h"

#include <QSqlQuery>

namespace providers {

namespace {
const QString kClassTable = QStringLiteral("TProviderClass");
}  // namespace

bool loadClasses(QList<ProviderClass>& out) { return classtables::loadClasses(kClassTable, out); }

std::optional<ProviderClass> addClass(const QString& parentCode, const QString& name, QString* error)
{
    // The code is drawn under parentCode before the insert; the level passed is 0 for a main class
    // (empty parent) and 1 for a sub-class.
    return classtables::addClass(kClassTable, leases::nextProviderClassCode(parentCode), parentCode,
                                 parentCode.isEmpty() ? 0 : 1, name, error);
}

bool renameClass(const QString& code, const QString& name)
{
    return classtables::renameClass(kClassTable, code, name);
}

InUse classInUse(const QString& code)
{
    // Two counts: the sub-classes whose ParTypeCode is code, and the providers filed under it;
    // either one keeps the class.
    return masterdata::countReferences({
        {QStringLiteral("Select count(*) from TProviderClass where ParTypeCode=?"), {code}},
        {QStringLiteral("Select count(*) from TProvider where TypeCode=?"), {code}},
    });
}

bool deleteClass(const QString& code) { return classtables::deleteClass(kClassTable, code); }

sql::BoundQuery providerListSql(const QString& classCode, const QString& filter)
{
    // The "where 1=1" lets each filter append its own " and …" whether or not an earlier one was
    // added.
    sql::BoundQuery q{QStringLiteral("Select TProvider.* from TProvider where 1=1"), {}};
    if (!classCode.isEmpty()) q.add(QStringLiteral(" and TypeCode=?"), {classCode});
    q.andContains({QStringLiteral("ClientName"), QStringLiteral("ClientCode")}, filter);
    // ID breaks ties between providers with the same code, so the order stays stable.
    return q.add(QStringLiteral(" Order by ClientCode, ID"));
}

namespace {
const RecordMap<Provider>& providerMap()
{
    using records::field;
    // Built once on first use; the fixed PayStyle column writes "0" on every save, whatever the
    // struct holds.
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

bool saveProvider(Provider& p) { return records::save(providerMap(), p); }

InUse providerInUse(int id)
{
    // Any row of V_PROV naming the provider counts as a use.
    return masterdata::countReferences({{QStringLiteral("Select Count(*) from V_PROV where ProvID=?"), {id}}});
}

bool deleteProvider(int id)
{
    // Makes no in-use check of its own; providerInUse is a separate call.
    return DM().execute(QStringLiteral("Delete from TProvider where ID=?"), {id});
}

bool moveProvider(int id, const QString& typeCode)
{
    return DM().execute(QStringLiteral("Update TProvider Set TypeCode=? where ID=?"), {typeCode, id});
}

}  // namespace providers
