/*
 * Reads and writes the one row of TSelfDataField that holds the five custom position columns,
 * addressed through numbered column names ShowFieldN, FieldNameN and FieldWidthN with N from 1 to
 * 5. Loading reads the row with the lowest ID. Saving updates the min(ID) row inside a transaction
 * and first inserts a row when the table has none.
 */
#include "storage/positions/CustomColumns.h"

#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QSqlQuery>

namespace positions {

CustomColumns loadCustomColumns()
{
    CustomColumns s;
    // The default names are set before the query, so a failed read or an empty table still returns
    // "自定义1" … "自定义5".
    for (int n = 0; n < kCustomColumnCount; ++n) s.columns[n].name = QStringLiteral("自定义%1").arg(n + 1);
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(QStringLiteral("Select * from TSelfDataField Order by ID")) || !q.next()) return s;
    s.stored = true;
    for (int n = 0; n < kCustomColumnCount; ++n) {
        CustomColumn& c = s.columns[n];
        const QString digit = QString::number(n + 1);
        c.shown = q.value(QStringLiteral("ShowField") + digit).toInt() != 0;
        c.name = sql::readText(q.value(QStringLiteral("FieldName") + digit));
        const int width = q.value(QStringLiteral("FieldWidth") + digit).toInt();
        // A null or non-numeric width reads as 0 and, like any value of 0 or less, falls back to
        // 66.
        c.width = width > 0 ? width : kDefaultCustomWidth;
    }
    return s;
}

bool saveCustomColumns(const CustomColumns& settings)
{
    QStringList assignments;
    QVariantList values;
    for (int n = 0; n < kCustomColumnCount; ++n) {
        const CustomColumn& c = settings.columns[n];
        const QString digit = QString::number(n + 1);
        assignments << QStringLiteral("ShowField") + digit + QStringLiteral("=?")
                    << QStringLiteral("FieldName") + digit + QStringLiteral("=?")
                    << QStringLiteral("FieldWidth") + digit + QStringLiteral("=?");
        // A null name is bound as an empty string rather than a null QString.
        values << (c.shown ? 1 : 0) << (c.name.isNull() ? QStringLiteral("") : c.name)
               << (c.width > 0 ? c.width : kDefaultCustomWidth);
    }
    storage::Transaction transaction;
    if (!transaction.active()) return false;
    const QString id = DM().GetDataBySQL(QStringLiteral("Select ID from TSelfDataField Order by ID LIMIT 1"));
    // The insert only creates the row; the update below then sets all fifteen values, three per
    // column.
    if (id.isEmpty() && !DM().execute(QStringLiteral("Insert into TSelfDataField (ShowField1) Values (0)"))) return false;
    return DM().execute(QStringLiteral("Update TSelfDataField Set ") + assignments.join(',')
                            + QStringLiteral(" Where ID=(Select min(ID) from TSelfDataField)"),
                        values)
           && transaction.commit();
}

}  // namespace positions
