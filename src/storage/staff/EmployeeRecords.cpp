#include "storage/staff/EmployeeRecords.h"

#include "storage/DM.h"

namespace staff {

QString departListSql()
{
    return QStringLiteral("select * from TDepart Order by DepartName, ID");
}

QString employeeListSql(int departId, bool onDutyOnly)
{
    return QStringLiteral("select * from TEmployee where DepartID=") + QString::number(departId)
           + (onDutyOnly ? QStringLiteral(" and WorkStu=1 ") : QString()) + QStringLiteral(" Order by Code, ID");
}

LoadResult loadEmployee(int id, Employee& e)
{
    QSqlRecord r;
    const LoadResult result = masterdata::loadRow(QStringLiteral("Select * from TEmployee Where ID=?"), {id}, r);
    if (result != LoadResult::Found) return result;
    e.id = r.value("ID").toInt();
    e.name = r.value("Name").toString();
    e.code = r.value("Code").toString();
    e.sex = r.value("Sex").toInt();
    e.tel = r.value("Tel").toString();
    e.address = r.value("Address").toString();
    e.postCode = r.value("PostCode").toString();
    e.email = r.value("EMail").toString();
    e.isSystemUser = r.value("IsSystemUser").toInt();
    e.workStu = r.value("WorkStu").toInt();
    e.desp = r.value("Desp").toString();
    e.pass = r.value("Pass").toString();
    e.departId = r.value("DepartID").toInt();
    return result;
}

bool saveEmployee(Employee& e)
{
    e.isSystemUser = 0;
    const QVariantList values{e.name, e.code, e.sex, e.tel, e.address, e.postCode, e.email, e.isSystemUser,
                              e.workStu, e.desp, e.pass, e.departId};
    if (e.id < 0) {
        const std::optional<int> id = masterdata::insert(
            QStringLiteral("Insert into TEmployee (Name,Code,Sex,Tel,Address,PostCode,EMail,IsSystemUser,"
                           "WorkStu,Desp,Pass,DepartID) Values (?,?,?,?,?,?,?,?,?,?,?,?)"),
            values);
        if (!id) return false;
        e.id = *id;
        return true;
    }
    return masterdata::write(QStringLiteral("Update TEmployee Set Name=?,Code=?,Sex=?,Tel=?,Address=?,PostCode=?,"
                                       "EMail=?,IsSystemUser=?,WorkStu=?,Desp=?,Pass=?,DepartID=? Where ID=?"),
                        values + QVariantList{e.id});
}

InUse codeInUse(const QString& code, int exceptId)
{
    return masterdata::countReferences(
        {{QStringLiteral("Select count(*) from TEmployee where Code=? and ID<>?"), {code, exceptId}}});
}

InUse employeeInUse(int id)
{
    return masterdata::countReferences({
        {QStringLiteral("Select count(*) from TContract where SalerID=?"), {id}},
        {QStringLiteral("Select count(*) from TGGP where SalerID=?"), {id}},
    });
}

bool deleteEmployee(int id)
{
    return DM().execute(QStringLiteral("Delete from TEmployee where ID=?"), {id});
}

bool moveEmployee(int id, int departId)
{
    return DM().execute(QStringLiteral("Update TEmployee Set DepartID=? where ID=?"), {departId, id});
}

std::optional<int> addDepart(const QString& name)
{
    return masterdata::insert(QStringLiteral("Insert into TDepart (DepartName) Values (?)"), {name});
}

bool renameDepart(int id, const QString& name)
{
    return masterdata::write(QStringLiteral("Update TDepart Set DepartName=? where ID=?"), {name, id});
}

InUse departInUse(int id)
{
    return masterdata::countReferences({{QStringLiteral("Select count(*) from TEmployee where DepartID=?"), {id}}});
}

bool deleteDepart(int id)
{
    return DM().execute(QStringLiteral("Delete from TDepart where ID=?"), {id});
}

}  // namespace staff
