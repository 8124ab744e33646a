#include "storage/leases/ProviderRecords.h"

#include "storage/leases/LeaseRecords.h"

#include "storage/DM.h"
#include "storage/NumberSeries.h"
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

LoadResult loadProvider(int id, Provider& p)
{
    QSqlRecord r;
    const LoadResult result = masterdata::loadRow(QStringLiteral("Select * from TProvider Where ID=?"), {id}, r);
    if (result != LoadResult::Found) return result;
    p.id = r.value("ID").toInt();
    p.typeCode = r.value("TypeCode").toString();
    p.name = r.value("ClientName").toString();
    p.code = r.value("ClientCode").toString();
    p.linkName = r.value("LinkName").toString();
    p.tele = r.value("Tele").toString();
    p.mobileCode = r.value("MobileCode").toString();
    p.fax = r.value("Fax").toString();
    p.address = r.value("Address").toString();
    p.postCode = r.value("PostCode").toString();
    p.homePage = r.value("HomePage").toString();
    p.email = r.value("EMail").toString();
    p.taxCode = r.value("TaxCode").toString();
    p.bank = r.value("Bank").toString();
    p.bankNo = r.value("BankNo").toString();
    p.desp = r.value("Desp").toString();
    return result;
}

bool saveProvider(Provider& p)
{
    const QVariantList values{p.typeCode, p.name,     p.code,     p.linkName, p.tele,    p.mobileCode,
                              p.fax,      p.address,  p.postCode, p.homePage, p.email,   p.taxCode,
                              p.bank,     p.bankNo,   p.desp,     QStringLiteral("0")};
    if (p.id < 0) {
        const std::optional<int> id = masterdata::insert(
            QStringLiteral("Insert into TProvider (TypeCode,ClientName,ClientCode,LinkName,Tele,MobileCode,Fax,"
                           "Address,PostCode,HomePage,EMail,TaxCode,Bank,BankNo,Desp,PayStyle) "
                           "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            values);
        if (!id) return false;
        p.id = *id;
        return true;
    }
    return masterdata::write(QStringLiteral("Update TProvider Set TypeCode=?,ClientName=?,ClientCode=?,LinkName=?,Tele=?,"
                                       "MobileCode=?,Fax=?,Address=?,PostCode=?,HomePage=?,EMail=?,TaxCode=?,"
                                       "Bank=?,BankNo=?,Desp=?,PayStyle=? Where ID=?"),
                        values + QVariantList{p.id});
}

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
