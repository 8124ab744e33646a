#pragma once
// The editable filter drop-downs of the position lists.
#include <QList>
#include <QStringList>

class ChoicesOnUse;
class QComboBox;

// The columns of the usual filter boxes: place, type, style, size, facing, route.
inline const QStringList kFilterValueColumns{QStringLiteral("AreaClass"), QStringLiteral("MideaType"),
                                             QStringLiteral("MideaStyle"), QStringLiteral("Size"),
                                             QStringLiteral("DPosition"), QStringLiteral("DRoute")};

// Each box offers the stored values of its column from the first use of any
// of the boxes on (one read for all; ChoicesOnUse), after its built-in entries
// when given (a value may then come twice).
ChoicesOnUse* offerStoredValues(const QList<QComboBox*>& boxes, const QStringList& columns,
                                const QList<QStringList>& builtIn = {});
