/*
 * Gives the filter boxes a ChoicesOnUse whose loader reads the distinct stored values of the given
 * columns.
 */
#include "positions/ValueBoxes.h"

#include "common/ChoicesOnUse.h"
#include "storage/positions/PositionRecords.h"

ChoicesOnUse* offerStoredValues(const QList<QComboBox*>& boxes, const QStringList& columns,
                                const QList<QStringList>& builtIn)
{
    return new ChoicesOnUse(boxes, [columns] { return positions::distinctValues(columns); }, builtIn);
}
