#pragma once
// Departments and employees (the salesmen of every other window): list
// queries, one employee's row, and the changes the staff window makes.
#include "storage/Sql.h"
#include "storage/MasterData.h"

#include <QString>
#include <optional>

namespace staff {

sql::BoundQuery departListSql();
// The employees of a department; a chooser lists only those on duty.
sql::BoundQuery employeeListSql(int departId, bool onDutyOnly);

struct Employee {
    int id = -1;
    QString name;
    QString code;
    int sex = 0;  // 0 男, 1 女
    QString tel;
    QString address;
    QString postCode;
    QString email;
    int isSystemUser = 0;
    int workStu = 1;  // 0 离职, 1 在职
    QString desp;
    QString pass;  // carried through unchanged
    int departId = -1;
};

LoadResult loadEmployee(int id, Employee& e);
// Inserts (id < 0, then sets id) or updates the row. The editor never makes
// administrators, so IsSystemUser is written 0. False on any database refusal,
// a duplicate code being the usual one.
bool saveEmployee(Employee& e);

// Whether another employee than exceptId already has code: what tells a
// refused save's duplicate code from any other database refusal.
InUse codeInUse(const QString& code, int exceptId);

// Contracts and positions keep their salesman; prospects and leases do not
// stop the delete.
InUse employeeInUse(int id);
bool deleteEmployee(int id);
bool moveEmployee(int id, int departId);

// The new department's ID; nullopt when the database refused the row.
std::optional<int> addDepart(const QString& name);
bool renameDepart(int id, const QString& name);
// A department that still has employees (on duty or not) stays.
InUse departInUse(int id);
bool deleteDepart(int id);

}  // namespace staff
