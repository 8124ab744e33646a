// The printed proposal's small maps: drawn from the tiles a local server
// gives, every tile asked for once however many pages share it, the marker
// in its colour at its point; a place whose tiles do not all come in time
// gets no picture at all, within the time allowed.
#include "core/MapTiles.h"
#include "positions/PlaceMaps.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A tile painted in a colour that names it.
QColor tileColor(int x, int y) { return QColor(x % 251, y % 251, 0x40); }

QByteArray tilePng(int x, int y)
{
    QImage tile(emap::kTilePixels, emap::kTilePixels, QImage::Format_RGB32);
    tile.fill(tileColor(x, y));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

// A loopback tile server: it answers what it holds, 404 for the rest, and
// never answers the paths it is told to keep back.
class TileServer : public QTcpServer {
public:
    TileServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }
    QString pattern() const { return QString("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(serverPort()); }
    static QString path(int x, int y) { return QString("/16/%1/%2.png").arg(x).arg(y); }
    void offer(int firstX, int lastX, int firstY, int lastY)
    {
        for (int x = firstX; x <= lastX; ++x)
            for (int y = firstY; y <= lastY; ++y) bodies[path(x, y)] = tilePng(x, y);
    }

    QHash<QString, QByteArray> bodies;
    QSet<QString> keptBack;
    QHash<QString, int> asked;

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& in = pending_[socket];
        in += socket->readAll();
        for (qsizetype end = in.indexOf("\r\n\r\n"); end >= 0; end = in.indexOf("\r\n\r\n")) {
            const QString path = QString::fromLatin1(in.left(in.indexOf("\r\n")).split(' ').value(1));
            in.remove(0, end + 4);
            ++asked[path];
            if (keptBack.contains(path)) continue;
            const bool found = bodies.contains(path);
            const QByteArray body = bodies.value(path, "not here");
            socket->write((found ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n" : "HTTP/1.1 404 Not Found\r\n")
                          + QByteArray("Content-Length: ") + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
    }
    QHash<QTcpSocket*, QByteArray> pending_;
};

// Chengdu at zoom 16: tiles 51711..51713 x 26898..26900 cover the picture,
// the point lies at (256.7, 192.2) in it (see the core test of the tile maths).
const emap::Degrees kChengdu{30.6598765, 104.0657123};
const emap::Degrees kBesideIt{30.6598765, 104.0659};  // 20 m east: the same tiles
// Hangzhou at zoom 16.
const emap::Degrees kHangzhou{30.25, 120.17};
const QColor kMarker(255, 0, 0);

emap::MapSettings tilesFrom(const QString& pattern)
{
    emap::MapSettings s;
    s.tiles = pattern;
    return s;
}

void offerHangzhou(TileServer& server)
{
    const auto cover = emap::tilesAround(kHangzhou, 16, QSize(512, 384));
    for (const emap::PlacedTile& t : cover->tiles) server.bodies[TileServer::path(t.key.x, t.key.y)] = tilePng(t.key.x, t.key.y);
}

}  // namespace

class TestPlaceMaps : public QObject {
    Q_OBJECT
private slots:
    void pictureFromTheTiles();
    void noPictureWithoutAllItsTiles_data();
    void noPictureWithoutAllItsTiles();
    void unreachableTilesGiveNoPictures();
};

void TestPlaceMaps::pictureFromTheTiles()
{
    TileServer server;
    server.offer(51711, 51713, 26898, 26900);
    const QList<QImage> pictures =
        drawPlaceMaps({{kChengdu, kMarker}, {kBesideIt, Qt::white}}, tilesFrom(server.pattern()));
    QCOMPARE(pictures.size(), 2);
    const QImage& picture = pictures[0];
    QCOMPARE(picture.size(), QSize(512, 384));
    QCOMPARE(picture.pixelColor(5, 5), tileColor(51711, 26898));
    QCOMPARE(picture.pixelColor(300, 192), tileColor(51712, 26899));
    QCOMPARE(picture.pixelColor(506, 378), tileColor(51713, 26900));
    QCOMPARE(picture.pixelColor(256, 192), kMarker);
    QCOMPARE(pictures[1].pixelColor(259, 192), QColor(Qt::white));
    // Both pages stand on the same nine tiles: each was asked for once.
    QCOMPARE(server.asked.size(), 9);
    for (auto it = server.asked.cbegin(); it != server.asked.cend(); ++it) QCOMPARE(it.value(), 1);
}

void TestPlaceMaps::noPictureWithoutAllItsTiles_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a tile missing") << "missing";
    QTest::newRow("a tile never answered") << "late";
    QTest::newRow("a tile that is no picture") << "garbage";
}

void TestPlaceMaps::noPictureWithoutAllItsTiles()
{
    QFETCH(QString, fault);
    TileServer server;
    server.offer(51711, 51713, 26898, 26900);
    offerHangzhou(server);
    const QString centre = TileServer::path(51712, 26899);
    if (fault == "missing") server.bodies.remove(centre);
    if (fault == "late") server.keptBack << centre;
    if (fault == "garbage") server.bodies[centre] = QByteArray(600, 'x');
    PlaceMapOptions options;
    options.budgetMs = 800;
    QElapsedTimer timer;
    timer.start();
    const QList<QImage> pictures = drawPlaceMaps({{kChengdu, kMarker}, {kHangzhou, kMarker}}, tilesFrom(server.pattern()), options);
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(pictures[0].isNull());
    QVERIFY(!pictures[1].isNull());
    QCOMPARE(pictures[1].size(), QSize(512, 384));
}

void TestPlaceMaps::unreachableTilesGiveNoPictures()
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    for (const QString& pattern : {QString("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port),
                                   QString("file:///nonexistent-tiles/{z}/{x}/{y}.png")}) {
        QElapsedTimer timer;
        timer.start();
        const QList<QImage> pictures = drawPlaceMaps({{kChengdu, kMarker}, {kHangzhou, kMarker}}, tilesFrom(pattern));
        QVERIFY2(timer.elapsed() < 4000, qPrintable(pattern));
        QCOMPARE(pictures.size(), 2);
        QVERIFY2(pictures[0].isNull() && pictures[1].isNull(), qPrintable(pattern));
    }
}

QTEST_MAIN(TestPlaceMaps)
#include "tst_placemaps.moc"
