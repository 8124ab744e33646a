#pragma once
// What the map reads and writes: the marked positions as markers, a
// position's map point, placing a position and the demonstration client's
// positions.
#include "core/MapProtocol.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace positions {

// The map's filters; every text is "contains", empty means any.
struct MapFilter {
    QString code, place, mideaType, mideaStyle, size, saler, dPosition, dRoute;
    enum State { All, Idle, Booked, Publishing } state = All;
    int captionType = 0;                  // GGGPShowMapType
    std::optional<QSet<int>> onlyIds;     // demonstration mode: the client's positions
    QDate today = QDate::currentDate();
};

// The enabled, marked positions that are not bound to another, by ID, with
// their style from the latest booking. nullopt when the reading failed.
std::optional<QList<emap::MapMarker>> mapMarkers(const MapFilter& filter);

// A position's map point; nullopt when it has none (never placed, or gone).
std::optional<emap::Degrees> mapPoint(int positionId);

enum class PlaceResult { Placed, Gone, Failed };
// Marks the position and keeps the point to 7 decimals.
PlaceResult placeOnMap(int positionId, const emap::Degrees& point);

// The positions shown to a demonstration client.
QSet<int> demoPositions(int clientId);

}  // namespace positions
