#pragma once
// Rows of the test database as the list grids show them.
#include "common/ListGrid.h"
#include "support/storage/Rows.h"

#include <QStringList>

// A column of a grid as listed, top to bottom.
inline QStringList shown(const ListGrid* grid, const QString& field)
{
    QStringList out;
    for (int r = 0; r < grid->recordCount(); ++r) out << grid->value(grid->model()->recordAt(r), field).toString();
    return out;
}
