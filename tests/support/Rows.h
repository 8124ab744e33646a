#pragma once
// Rows for and from the test database and the list grids.
#include "common/ListGrid.h"
#include "common/MasterData.h"
#include "core/DM.h"

#include <QDebug>
#include <QSqlQuery>
#include <QStringList>

// Inserts a fixture row; its key, or -1 (with a warning) when refused.
inline int insert(const QString& sql, const QVariantList& binds = {})
{
    const std::optional<int> id = masterdata::insert(sql, binds);
    if (!id) qWarning() << sql << DM().lastError();
    return id.value_or(-1);
}

// One column of every row of a query; "<failed>" when it does not run.
inline QStringList column(const QString& sql, const QString& name = QStringLiteral("Name"))
{
    QStringList out;
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(sql)) return {QStringLiteral("<failed>")};
    while (q.next()) out << q.value(name).toString();
    return out;
}

// A column of a grid as listed, top to bottom.
inline QStringList shown(const ListGrid* grid, const QString& field)
{
    QStringList out;
    for (int r = 0; r < grid->recordCount(); ++r) out << grid->value(grid->model()->recordAt(r), field).toString();
    return out;
}
