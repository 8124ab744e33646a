/*
 * Computes Web-Mercator tile covers and tile addresses. tilesAround projects the centre to world
 * pixels at the zoom, places the picture's top-left corner on a whole pixel, and lists every tile
 * the picture overlaps with its offset in the picture. tileAddress fills a tile template, and
 * tileAttribution returns the licence line only for the default tiles.
 */
#include "core/MapTiles.h"

#include <cmath>
#include <numbers>

namespace emap {

std::optional<TileCover> tilesAround(const Degrees& centre, int zoom, const QSize& picture)
{
    if (zoom < 0 || zoom > 22 || picture.isEmpty() || !std::isfinite(centre.wd) || !std::isfinite(centre.jd))
        return std::nullopt;
    // The world is 2^zoom tiles of 256 pixels on each side. At zoom 0, centre (0, 0) lands at px =
    // py = 128.
    const double tiles = std::ldexp(1.0, zoom);
    const double world = tiles * kTilePixels;
    const double lat = centre.wd * std::numbers::pi / 180;
    const double px = (centre.jd + 180) / 360 * world;
    const double py = (1 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2 * world;
    // Near ±90° latitude, tan grows without bound and py is no longer finite.
    if (!std::isfinite(py)) return std::nullopt;
    const double left = std::floor(px - picture.width() / 2.0);
    const double top = std::floor(py - picture.height() / 2.0);
    // Only the vertical edges are checked, because overflow to the left or right wraps around in
    // longitude.
    if (top < 0 || top + picture.height() > world) return std::nullopt;

    TileCover cover;
    cover.point = QPointF(px - left, py - top);
    const long long firstX = static_cast<long long>(std::floor(left / kTilePixels));
    const long long lastX = static_cast<long long>(std::floor((left + picture.width() - 1) / kTilePixels));
    const long long firstY = static_cast<long long>(std::floor(top / kTilePixels));
    const long long lastY = static_cast<long long>(std::floor((top + picture.height() - 1) / kTilePixels));
    const long long count = static_cast<long long>(tiles);
    for (long long ty = firstY; ty <= lastY; ++ty)
        for (long long tx = firstX; tx <= lastX; ++tx) {
            // At zoom 2 (4 tiles), tx = -1 wraps to 3. The position `at` still uses the unwrapped
            // tx, so the tiles stay side by side in the picture.
            const long long wrapped = ((tx % count) + count) % count;
            const QPoint at(int(tx * kTilePixels - left), int(ty * kTilePixels - top));
            cover.tiles.append({TileKey{zoom, int(wrapped), int(ty)}, at});
        }
    return cover;
}

QString tileAddress(const QString& pattern, const TileKey& key)
{
    QString address = pattern;
    address.replace(QStringLiteral("{z}"), QString::number(key.z));
    address.replace(QStringLiteral("{x}"), QString::number(key.x));
    address.replace(QStringLiteral("{y}"), QString::number(key.y));
    address.replace(QStringLiteral("{s}"), QStringLiteral("a"));
    address.replace(QStringLiteral("{r}"), QString());
    return address;
}

QString tileAttribution(const MapSettings& settings)
{
    // The attribution is returned only when the template equals the default address exactly.
    return settings.tiles == MapSettings().tiles ? QStringLiteral("地图数据 © OpenStreetMap 贡献者") : QString();
}

}  // namespace emap
