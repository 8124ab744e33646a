/*
 * Fills the position filter drop-downs, by position in the list, with the distinct stored values
 * of six fields, leaving each edit text blank.
 */
#include "positions/PositionDropDowns.h"

#include "storage/positions/PositionRecords.h"

#include <QComboBox>

namespace positions {

void fillFilterDropDowns(const QList<QComboBox*>& boxes)
{
    const QList<QStringList> values = distinctValues(
        {QStringLiteral("AreaClass"), QStringLiteral("MideaType"), QStringLiteral("MideaStyle"), QStringLiteral("Size"),
         QStringLiteral("DPosition"), QStringLiteral("DRoute")});
    for (int i = 0; i < boxes.size(); ++i) {
        // Signals are blocked so that clearing and refilling does not trigger filtering.
        const QSignalBlocker quiet(boxes[i]);
        boxes[i]->clear();
        // values.value(i) gives an empty list past the sixth field, so any extra box is simply
        // cleared.
        boxes[i]->addItems(values.value(i));
        boxes[i]->setEditText(QString());
    }
}

}  // namespace positions
