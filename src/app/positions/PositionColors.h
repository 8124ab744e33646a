#pragma once
// How the lists colour a position by its booking status.
#include <QColor>

namespace positions {

// List colours: white, the tooltip background, sky blue.
QColor bookingStatusColor(int status);

}  // namespace positions

class ListGrid;

// A list of positions read with their latest booking's PubStart and PubEnd:
// its rows painted by their ActStu, and ActStu filled from that booking after
// each read.
void colorByBookingStatus(ListGrid* grid);
void markBookingStatus(ListGrid* grid);

namespace positions {

}  // namespace positions
