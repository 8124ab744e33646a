#pragma once
// Rows of the test database as the list grids show them.
#include "common/ListGrid.h"
#include "support/storage/Rows.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStringList>
#include <QStyle>
#include <QTableView>

// A column of a grid as listed, top to bottom.
inline QStringList shown(const ListGrid* grid, const QString& field)
{
    QStringList out;
    for (int r = 0; r < grid->recordCount(); ++r) out << grid->value(grid->model()->recordAt(r), field).toString();
    return out;
}

// Whether a column shows its title whole: the title's lowest row between the
// section's margins, with room for the sort marker beside it.
inline bool titleFits(const ListGrid* grid, int column)
{
    const QHeaderView* header = grid->view()->horizontalHeader();
    const QStyle* style = header->style();
    const int room = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header)
                     + style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const QString title = grid->columns()[column].caption.section(QLatin1Char('|'), -1);
    return header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(title) + room;
}

// Selects exactly the given records (none: a cleared selection).
inline void selectRecords(ListGrid* grid, const QList<int>& records)
{
    QItemSelectionModel* selection = grid->view()->selectionModel();
    selection->clearSelection();
    for (int r : records)
        selection->select(grid->view()->model()->index(grid->model()->displayRowOf(r), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
