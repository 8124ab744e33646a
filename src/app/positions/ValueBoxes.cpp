#include "positions/ValueBoxes.h"

#include "storage/positions/PositionRecords.h"

#include <QComboBox>
#include <QSignalBlocker>

void fillValueBoxes(const QList<QComboBox*>& boxes, const QStringList& columns, const QList<QStringList>& builtIn)
{
    const QList<QStringList> values = positions::distinctValues(columns);
    for (int i = 0; i < boxes.size(); ++i) {
        const QSignalBlocker quiet(boxes[i]);
        boxes[i]->clear();
        boxes[i]->addItems(builtIn.value(i) + values.value(i));
        boxes[i]->setEditText(QString());
    }
}
