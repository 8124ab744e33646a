#pragma once
// Web-Mercator tile arithmetic for pictures drawn from the map page's tiles:
// which tiles of a zoom level cover a picture centred on a point, where each
// lands in the picture, and the address of a tile from the address template.
#include "core/MapProtocol.h"

#include <QHashFunctions>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <optional>

namespace emap {

constexpr int kTilePixels = 256;

struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;
    bool operator==(const TileKey&) const = default;
};
inline size_t qHash(const TileKey& key, size_t seed = 0) { return qHashMulti(seed, key.z, key.x, key.y); }

struct PlacedTile {
    TileKey key;
    QPoint at;  // the tile's top-left corner in the picture
};
struct TileCover {
    QList<PlacedTile> tiles;
    QPointF point;  // where the centre point lies in the picture
};
// The tiles a picture of this size centred on the point needs at zoom, the
// longitude wrapping around; nullopt when the picture would reach beyond the
// top or bottom of the world (the poles) or the zoom is out of 0..22.
std::optional<TileCover> tilesAround(const Degrees& centre, int zoom, const QSize& picture);

// The template with {z}, {x} and {y} filled in; {s} takes the first
// sub-domain "a" and {r} (high-resolution tiles) is left out.
QString tileAddress(const QString& pattern, const TileKey& key);

// The attribution line the map shows under its tiles: the public tiles'
// licence asks for it; other tiles carry none.
QString tileAttribution(const MapSettings& settings);

}  // namespace emap
