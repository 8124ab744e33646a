#include "common/GridUtils.h"

#include "common/CellGrid.h"
#include "common/ListGrid.h"
#include "core/GbkText.h"

#include <QDir>
#include <QFileInfo>
#include <QVector>

void SaveGridLayout(ListGrid* grid, const QString& fileName)
{
    QStringList lines;
    for (int logical : grid->displayOrder()) lines << grid->columns()[logical].caption;
    // The data folder exists beside a database file, not always beside a server's.
    QDir().mkpath(QFileInfo(fileName).path());
    writeGbkLines(fileName, lines);
}

int FindColumnByCaption(ListGrid* grid, const QString& caption)
{
    for (int logical : grid->displayOrder()) {
        if (grid->columns()[logical].caption == caption) return logical;
    }
    return -1;
}

void LoadGridLayout(ListGrid* grid, const QString& fileName)
{
    const std::optional<QStringList> lines = readGbkLines(fileName);
    const QList<int> before = grid->displayOrder();
    if (!lines || lines->size() != before.size()) return;

    // Position i takes the first column not yet placed whose caption is line i.
    // Skipping placed columns keeps columns with the same caption (the untitled
    // custom columns) from being shown twice while another one disappears.
    const int n = int(before.size());
    QVector<int> after(n, -1);
    QVector<bool> placed(grid->columnCount(), false);
    for (int i = 0; i < n; ++i) {
        for (int logical : before) {
            if (!placed[logical] && grid->columns()[logical].caption == lines->at(i)) {
                after[i] = logical;
                placed[logical] = true;
                break;
            }
        }
    }
    // Unknown captions: the column that was there, if it is still free, else the
    // next free one.
    for (int i = 0; i < n; ++i) {
        if (after[i] < 0 && !placed[before[i]]) {
            after[i] = before[i];
            placed[before[i]] = true;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (after[i] >= 0) continue;
        for (int logical : before) {
            if (!placed[logical]) {
                after[i] = logical;
                placed[logical] = true;
                break;
            }
        }
    }
    grid->setDisplayOrder(QList<int>(after.begin(), after.end()));
}

void ClearAlignGridCells(CellGrid* grid, bool resetColours)
{
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        for (int c = 0; c < grid->cols(); ++c) {
            grid->setCell(r, c, QString());
            if (resetColours) grid->resetCellColor(r, c);
        }
    }
}

void ClearAdvGridCells(CellGrid* grid) { ClearAlignGridCells(grid, false); }
