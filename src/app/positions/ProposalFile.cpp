/*
 * Writes and reads ZS.Txt through the grid text routines. Writing keeps kProposalIdColumn + 1
 * columns. Reading skips the title row and keeps each later row's ID that parses as a whole number
 * above 0.
 */
#include "positions/ProposalFile.h"

#include "core/Globals.h"
#include "core/GridTextFile.h"

QString proposalFilePath() { return GAppPath + QStringLiteral("ZS.Txt"); }

bool writeProposalFile(const QList<QStringList>& rows, const QList<int>& widths)
{
    GridText grid;
    grid.columns = kProposalIdColumn + 1;
    grid.widths = widths;
    grid.rows = rows;
    return writeGridText(proposalFilePath(), grid);
}

QList<int> readProposalPositions()
{
    const std::optional<GridText> grid = readGridText(proposalFilePath());
    QList<int> ids;
    if (!grid || grid->columns <= kProposalIdColumn) return ids;
    for (int r = 1; r < grid->rows.size(); ++r) {
        bool ok = false;
        const int id = grid->rows[r][kProposalIdColumn].trimmed().toInt(&ok);
        if (ok && id > 0) ids << id;
    }
    return ids;
}
