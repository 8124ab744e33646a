/*
 * Builds the department and employee list queries and carries out the staff window's writes. An
 * employee row loads and saves through one field map keyed on ID. The other changes are single
 * bound statements. The in-use checks count referring rows through masterdata::countReferences and
 * are meant to run before the matching delete, which removes the row without checking.
 */
#include "storage/staff/EmployeeRecords.h"

#include "storage/DM.h"
#include "storage/Records.h"

namespace staff {

sql::BoundQuery departListSql()
{
    return {QStringLiteral("select * from TDepart Order by DepartName, ID"), {}};
}

sql::BoundQuery employeeListSql(int departId, bool onDutyOnly)
{
    // WorkStu 1 marks those on duty, so onDutyOnly keeps only them; rows come ordered by code,
    // then by ID to settle equal codes.
    return {QStringLiteral("select * from TEmployee where DepartID=?")
                + (onDutyOnly ? QStringLiteral(" and WorkStu=1 ") : QString()) + QStringLiteral(" Order by Code, ID"),
            {departId}};
}

namespace {
const RecordMap<Employee>& employeeMap()
{
    using records::field;
    // Built once, on first use, and shared by load and save: each Employee member is tied to its
    // TEmployee column, with ID as the key.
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
    // This is written into the caller's struct before the save, so an existing row saved here has
    // its IsSystemUser set to 0 as well.
    e.isSystemUser = 0;
    return records::save(employeeMap(), e);
}

InUse codeInUse(const QString& code, int exceptId)
{
    // A new employee passes an exceptId that no row has, such as -1, so every row with the code
    // counts.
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
    // Removes the row whatever refers to it; employeeInUse is the check that tells whether
    // anything still does.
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
