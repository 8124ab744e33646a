#pragma once
// The editable filter drop-downs of the position lists.
#include <QList>
#include <QStringList>

class QComboBox;

// Fills each box with the stored values of its column (one read for all),
// after its built-in entries when given (a value may then come twice), and
// clears the typed text; the boxes stay quiet meanwhile.
void fillValueBoxes(const QList<QComboBox*>& boxes, const QStringList& columns, const QList<QStringList>& builtIn = {});
