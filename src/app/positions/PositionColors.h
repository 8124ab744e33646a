#pragma once
// How the lists colour a position by its booking status.
#include <QColor>

namespace positions {

// List colours: white, the tooltip background, sky blue.
QColor bookingStatusColor(int status);

}  // namespace positions
