/*
 * Maps a booking status to a list colour: Booked uses the palette's tooltip background, Publishing
 * a light blue, and any other value white. colorByBookingStatus paints each row from its ActStu
 * value, and markBookingStatus computes ActStu from the row's PubStart and PubEnd measured against
 * today.
 */
#include "positions/PositionColors.h"

#include "common/ListGrid.h"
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

void colorByBookingStatus(ListGrid* grid)
{
    grid->setRowColors([](const ListGridModel& model, int record, QColor& background, QColor&) {
        background = positions::bookingStatusColor(model.value(record, QStringLiteral("ActStu")).toInt());
    });
}

void markBookingStatus(ListGrid* grid)
{
    ListGridModel* model = grid->model();
    const int start = model->fieldIndex(QStringLiteral("PubStart"));
    const int end = model->fieldIndex(QStringLiteral("PubEnd"));
    // Today is taken once, when markBookingStatus is called, so rows worked out later still use
    // that day.
    const QDate today = QDate::currentDate();
    // A long list keeps the function to work out the rows it fetches later.
    model->fillField(QStringLiteral("ActStu"), [model, start, end, today](int record) {
        return positions::latestBookingStatus(model->value(record, start), model->value(record, end), today);
    });
}
