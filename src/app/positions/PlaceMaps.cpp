/*
 * Builds one print picture per place. For every place it works out the tiles covering the picture
 * around its point and gathers the distinct tile keys of all places, so a tile shared by several
 * places is fetched once. fetchTiles requests them all together under one time budget. compose
 * then draws each picture from the fetched tiles and adds the marker and the attribution line; a
 * place without a cover or with any tile missing gets a null image.
 */
#include "positions/PlaceMaps.h"

#include "core/MapTiles.h"
#include "core/Version.h"

#include <QEventLoop>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <optional>

namespace {

using emap::TileKey;

// The progress callback runs at this period while waiting, so a stop request takes effect within
// about 100 ms.
constexpr int kProgressTickMs = 100;

QNetworkRequest tileRequest(const QString& pattern, const TileKey& key, int budgetMs)
{
    QNetworkRequest request(QUrl(emap::tileAddress(pattern, key)));
    // Public tile servers refuse clients that do not name themselves.
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("AdDesk/" HZ_CLIENT_VERSION));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Each request also gets the whole budget as its transfer timeout, so a stalled transfer ends
    // by itself.
    request.setTransferTimeout(budgetMs);
    return request;
}

// Every tile at once; what has not arrived when the budget ends (or when
// progress says stop) is dropped.
QHash<TileKey, QImage> fetchTiles(const QSet<TileKey>& keys, const QString& pattern, const PlaceMapOptions& options)
{
    QHash<TileKey, QImage> tiles;
    // With no keys, no network manager or event loop is created.
    if (keys.isEmpty()) return tiles;
    QNetworkAccessManager network;
    QEventLoop loop;
    QList<QPointer<QNetworkReply>> replies;
    int done = 0;
    const int total = int(keys.size());
    for (const TileKey& key : keys) {
        QNetworkReply* reply = network.get(tileRequest(pattern, key, options.budgetMs));
        replies << reply;
        // Every finished reply is counted, failed or not, so done reaches total only when every
        // reply has ended, and the last one quits the loop. A body that does not load as an image
        // is dropped like a failed reply.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, key] {
            QImage tile;
            if (reply->error() == QNetworkReply::NoError && tile.loadFromData(reply->readAll()))
                tiles.insert(key, tile);
            reply->deleteLater();
            if (++done == total) loop.quit();
        });
    }
    // The deadline runs once from here for all tiles together: with the default 2500 ms the wait
    // is bounded by that, however many tiles there are.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(options.budgetMs);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (options.progress && !options.progress(done, total)) loop.quit();
    });
    tick.start(kProgressTickMs);
    // If every reply has already finished there is nothing to wait for.
    if (done < total) loop.exec();
    // A reply still running is disconnected before the abort, so its finished handler cannot run
    // against the locals of this function once they are gone. QPointer skips replies already
    // deleted.
    for (const QPointer<QNetworkReply>& reply : replies)
        if (reply && reply->isRunning()) {
            reply->disconnect();
            reply->abort();
        }
    return tiles;
}

void drawMarker(QPainter& painter, const QPointF& at, const QColor& fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.5));
    painter.setBrush(fill);
    painter.drawEllipse(at, 8, 8);
}

void drawAttribution(QPainter& painter, const QSize& size, const QString& text)
{
    if (text.isEmpty()) return;
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
    // The label sits in the bottom-right corner, padded 4 px left and right and 2 px top and
    // bottom.
    const QRect placed(size.width() - box.width(), size.height() - box.height(), box.width(), box.height());
    // An alpha of 204 out of 255 makes the backing 80% opaque, so the map shows faintly through
    // it.
    painter.fillRect(placed, QColor(255, 255, 255, 204));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(placed, Qt::AlignCenter, text);
}

QImage compose(const emap::TileCover& cover, const QHash<TileKey, QImage>& tiles, const PlaceMapRequest& place,
               const PlaceMapOptions& options, const QString& attribution)
{
    QImage picture(options.size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (const emap::PlacedTile& placed : cover.tiles) {
        const auto tile = tiles.constFind(placed.key);
        // A single missing tile makes the whole picture null, so no partial map is ever returned.
        if (tile == tiles.cend()) return {};
        painter.drawImage(QRect(placed.at, QSize(emap::kTilePixels, emap::kTilePixels)), *tile);
    }
    drawMarker(painter, cover.point, place.marker);
    drawAttribution(painter, options.size, attribution);
    return picture;
}

}  // namespace

QList<QImage> drawPlaceMaps(const QList<PlaceMapRequest>& places, const emap::MapSettings& settings,
                            const PlaceMapOptions& options)
{
    QList<std::optional<emap::TileCover>> covers;
    QSet<TileKey> keys;
    for (const PlaceMapRequest& place : places) {
        // covers stays index-aligned with places; a place for which tilesAround gives no cover
        // keeps an empty entry and gets a null image below.
        covers << emap::tilesAround(place.point, options.zoom, options.size);
        if (covers.last())
            for (const emap::PlacedTile& placed : covers.last()->tiles) keys.insert(placed.key);
    }
    // All places share one fetch, so every key is requested only once.
    const QHash<TileKey, QImage> tiles = fetchTiles(keys, settings.tiles, options);
    const QString attribution = emap::tileAttribution(settings);
    QList<QImage> pictures;
    for (qsizetype i = 0; i < places.size(); ++i)
        pictures << (covers[i] ? compose(*covers[i], tiles, places[i], options, attribution) : QImage());
    return pictures;
}
