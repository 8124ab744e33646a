#include "positions/PositionColors.h"

#include "storage/positions/PositionStatus.h"

#include <QGuiApplication>
#include <QPalette>

namespace positions {

QColor bookingStatusColor(int status)
{
    switch (status) {
    case Booked: return QGuiApplication::palette().color(QPalette::ToolTipBase);
    case Publishing: return QColor(166, 202, 240);
    }
    return QColor(Qt::white);
}

}  // namespace positions
