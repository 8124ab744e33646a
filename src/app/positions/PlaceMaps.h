#pragma once
// Small street maps of positions' surroundings for print, drawn from the tiles
// the map page shows (the tile address of MapPara.Ini): the tiles around each
// point, the position's marker in its status colour at the point and the
// map's attribution line.
#include "core/MapProtocol.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <functional>

struct PlaceMapRequest {
    emap::Degrees point;
    QColor marker;  // the marker's fill, as the map page colours it
};

struct PlaceMapOptions {
    int zoom = 16;                // streets and their names
    QSize size = QSize(512, 384);  // pixels, about 150 dpi in its printed box
    int budgetMs = 2500;          // for all tiles together, from the first request
    // Called as tiles arrive (and between); false stops waiting.
    std::function<bool(int done, int total)> progress;
};

// One picture per place, in order. Every tile is requested once, all at the
// start; a place whose tiles did not all arrive within the budget (failed,
// late, stopped, not a picture) gets a null picture, never a partial one.
QList<QImage> drawPlaceMaps(const QList<PlaceMapRequest>& places, const emap::MapSettings& settings,
                            const PlaceMapOptions& options = {});
