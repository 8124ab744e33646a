#include "storage/staff/EmployeeRecords.h"

#include "storage/DM.h"
#include "storage/Records.h"
#include "storage/Transaction.h"

#include <QSqlQuery>

namespace staff {

sql::BoundQuery departListSql()
{
    return {QStringLiteral("select * from TDepart Order by DepartName, ID"), {}};
}

sql::BoundQuery employeeListSql(int departId, bool onDutyOnly)
{
    return {QStringLiteral("select * from TEmployee where DepartID=?")
                + (onDutyOnly ? QStringLiteral(" and WorkStu=1 ") : QString()) + QStringLiteral(" Order by Code, ID"),
            {departId}};
}

namespace {
masterdata::Row departRow(int id) { return masterdata::idRow(QStringLiteral("TDepart"), id); }

// The department the employee is moved into, unless it is the one stored.
QList<masterdata::Row> newDepart(int employeeId, int departId, QSqlDatabase db = DM().ADOLocal())
{
    return masterdata::madeAnew({departRow(departId)}, QStringLiteral("SELECT DepartID FROM TEmployee WHERE ID=?"),
                                {employeeId}, {QStringLiteral("TDepart")}, db);
}

const RecordMap<Employee>& employeeMap()
{
    using records::field;
    static const RecordMap<Employee> map(QStringLiteral("TEmployee"), &Employee::id, {
        field("Name", &Employee::name), field("Code", &Employee::code), field("Sex", &Employee::sex),
        field("Tel", &Employee::tel), field("Address", &Employee::address), field("PostCode", &Employee::postCode),
        field("EMail", &Employee::email), field("IsSystemUser", &Employee::isSystemUser),
        field("WorkStu", &Employee::workStu), field("Desp", &Employee::desp), field("Pass", &Employee::pass),
        field("DepartID", &Employee::departId),
    });
    return map;
}
}  // namespace

LoadResult loadEmployee(int id, Employee& e) { return records::load(employeeMap(), id, e); }

bool saveEmployee(Employee& e)
{
    Employee stored = e;
    stored.isSystemUser = 0;
    storage::Transaction transaction;
    if (!transaction.active() || !masterdata::holdRows(newDepart(e.id, e.departId), nullptr)
        || !records::save(employeeMap(), stored) || !transaction.commit())
        return false;
    e = stored;
    return true;
}

InUse codeInUse(const QString& code, int exceptId)
{
    return masterdata::countReferences(
        {{QStringLiteral("Select count(*) from TEmployee where Code=? and ID<>?"), {code, exceptId}}});
}

DeleteResult deleteEmployee(int id, QSqlDatabase db)
{
    return masterdata::deleteUnlessUsed(masterdata::idRow(QStringLiteral("TEmployee"), id),
                                        {
                                            {QStringLiteral("Select count(*) from TContract where SalerID=?"), {id}},
                                            {QStringLiteral("Select count(*) from TGGP where SalerID=?"), {id}},
                                        },
                                        {{QStringLiteral("Delete from TEmployee where ID=?"), {id}}}, db);
}

bool moveEmployee(int id, int departId, QSqlDatabase db)
{
    storage::Transaction transaction(db);
    QSqlQuery q(db);
    return transaction.active() && masterdata::holdRows(newDepart(id, departId, db), nullptr, db)
           && TDM::run(q, QStringLiteral("Update TEmployee Set DepartID=? where ID=?"), {departId, id})
           && transaction.commit();
}

std::optional<int> addDepart(const QString& name)
{
    return masterdata::insert(QStringLiteral("Insert into TDepart (DepartName) Values (?)"), {name});
}

bool renameDepart(int id, const QString& name)
{
    return masterdata::write(QStringLiteral("Update TDepart Set DepartName=? where ID=?"), {name, id});
}

DeleteResult deleteDepart(int id, QSqlDatabase db)
{
    return masterdata::deleteUnlessUsed(departRow(id),
                                        {{QStringLiteral("Select count(*) from TEmployee where DepartID=?"), {id}}},
                                        {{QStringLiteral("Delete from TDepart where ID=?"), {id}}}, db);
}

}  // namespace staff
