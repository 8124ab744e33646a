#include "storage/leases/ProviderRecords.h"

#include "storage/leases/LeaseRecords.h"

#include "storage/DM.h"
#include "storage/NumberSeries.h"
#include "storage/Records.h"
#include "storage/Sql.h"
#include "core/Pub.h"

#include <QSqlQuery>

namespace providers {

bool loadClasses(QList<ProviderClass>& out)
{
    out.clear();
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(QStringLiteral("Select * from TProviderClass Order by TypeCode"))) return false;
    while (q.next())
        out << ProviderClass{q.value("TypeCode").toString(), q.value("TypeName").toString(),
                             q.value("ParTypeCode").toString(), q.value("nLeveal").toInt()};
    return true;
}

namespace {
// A null QString binds as NULL; main classes store an empty parent code.
QString parentText(const QString& parentCode) { return parentCode.isNull() ? QStringLiteral("") : parentCode; }
}  // namespace

std::optional<ProviderClass> addClass(const QString& parentCode, const QString& name, QString* error)
{
    const positions::CodeResult code = leases::nextProviderClassCode(parentCode);
    if (!code.ok()) {
        if (error) *error = code.error;
        return std::nullopt;
    }
    ProviderClass c{code.code, CutToLength(name, kClassNameLength), parentText(parentCode),
                    parentCode.isEmpty() ? 0 : 1};
    if (!masterdata::write(QStringLiteral("Insert into TProviderClass (TypeCode,TypeName,ParTypeCode,nLeveal) "
                                     "Values(?,?,?,?)"),
                      {c.code, c.name, c.parentCode, c.level})) {
        if (error) error->clear();
        return std::nullopt;
    }
    return c;
}

bool renameClass(const QString& code, const QString& name)
{
    return masterdata::write(QStringLiteral("Update TProviderClass Set TypeName=? Where TypeCode=?"),
                        {CutToLength(name, kClassNameLength), code});
}

InUse classInUse(const QString& code)
{
    return masterdata::countReferences({
        {QStringLiteral("Select count(*) from TProviderClass where ParTypeCode=?"), {code}},
        {QStringLiteral("Select count(*) from TProvider where TypeCode=?"), {code}},
    });
}

bool deleteClass(const QString& code)
{
    return DM().execute(QStringLiteral("Delete from TProviderClass Where TypeCode=?"), {code});
}

QString providerListSql(const QString& classCode, const QString& filter)
{
    QString condition;
    if (!filter.isEmpty())
        condition = QStringLiteral(" and (") + sql::sqlContains(QStringLiteral("ClientName"), filter)
                    + QStringLiteral(" Or ") + sql::sqlContains(QStringLiteral("ClientCode"), filter)
                    + QStringLiteral(")");
    const QString where = classCode.isEmpty() ? QStringLiteral("where 1=1 ")
                                              : QStringLiteral("Where TypeCode=") + sql::sqlText(classCode);
    return QStringLiteral("Select TProvider.* from TProvider ") + where + condition
           + QStringLiteral(" Order by ClientCode, ID");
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

bool saveProvider(Provider& p) { return records::save(providerMap(), p); }

InUse providerInUse(int id)
{
    return masterdata::countReferences({{QStringLiteral("Select Count(*) from V_PROV where ProvID=?"), {id}}});
}

bool deleteProvider(int id)
{
    return DM().execute(QStringLiteral("Delete from TProvider where ID=?"), {id});
}

bool moveProvider(int id, const QString& typeCode)
{
    return DM().execute(QStringLiteral("Update TProvider Set TypeCode=? where ID=?"), {typeCode, id});
}

}  // namespace providers
