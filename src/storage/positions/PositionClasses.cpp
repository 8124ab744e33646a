#include "storage/positions/PositionClasses.h"

#include "core/Pub.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/positions/PositionCodes.h"

#include <QSqlQuery>

namespace positions {

bool loadClasses(QList<PositionClass>& out)
{
    out.clear();
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(QStringLiteral("Select * from TGGPClass Order by TypeCode"))) return false;
    while (q.next())
        out << PositionClass{sql::readText(q.value("TypeCode")), sql::readText(q.value("TypeName")),
                             sql::readText(q.value("ParTypeCode")), q.value("nLeveal").toInt()};
    return true;
}

std::optional<PositionClass> addClass(const QString& parentCode, int level, const QString& name, QString* error)
{
    if (error) error->clear();
    const CodeResult code = nextClassCode(parentCode);
    if (!code.ok()) {
        if (error) *error = code.error;
        return std::nullopt;
    }
    PositionClass c{code.code, CutToLength(name, kClassNameLength), parentCode.isNull() ? QStringLiteral("") : parentCode,
                    level};
    if (!masterdata::write(QStringLiteral("Insert into TGGPClass (TypeCode,TypeName,ParTypeCode,nLeveal) Values(?,?,?,?)"),
                           {c.code, c.name, c.parentCode, c.level}))
        return std::nullopt;
    return c;
}

bool renameClass(const QString& code, const QString& name)
{
    return masterdata::write(QStringLiteral("Update TGGPClass Set TypeName=? Where TypeCode=?"),
                             {CutToLength(name, kClassNameLength), code});
}

InUse classInUse(const QString& code)
{
    return masterdata::countReferences({
        {QStringLiteral("Select count(*) from TGGPClass where ParTypeCode=?"), {code}},
        {QStringLiteral("Select count(*) from TGGP where ") + sql::sqlStartsWith(QStringLiteral("ClassCode"), code), {}},
    });
}

bool deleteClass(const QString& code)
{
    return DM().execute(QStringLiteral("Delete from TGGPClass Where TypeCode=?"), {code});
}

}  // namespace positions
