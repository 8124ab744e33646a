#pragma once
// The editable filter drop-downs of the position lists.
#include <QList>
#include <QStringList>

class QComboBox;

// The columns of the usual filter boxes: place, type, style, size, facing, route.
inline const QStringList kFilterValueColumns{QStringLiteral("AreaClass"), QStringLiteral("MideaType"),
                                             QStringLiteral("MideaStyle"), QStringLiteral("Size"),
                                             QStringLiteral("DPosition"), QStringLiteral("DRoute")};

// Fills each box with the stored values of its column (one read for all),
// after its built-in entries when given (a value may then come twice), and
// clears the typed text; the boxes stay quiet meanwhile.
void fillValueBoxes(const QList<QComboBox*>& boxes, const QStringList& columns, const QList<QStringList>& builtIn = {});
