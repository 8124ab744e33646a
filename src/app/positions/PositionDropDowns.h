#pragma once
// The position filters' drop-downs (board, map): the stored values as suggestions.
#include <QList>

class QComboBox;

namespace positions {

// Fills place, type, style, size, facing and route (in that order) with the
// distinct stored values, each left blank.
void fillFilterDropDowns(const QList<QComboBox*>& placeTypeStyleSizeFacingRoute);

}  // namespace positions
