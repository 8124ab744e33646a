/*
 * Measures the sales proposal, first its filter query against a plain read of the same filtered
 * positions. It then takes the wall time of building a 50-position proposal PDF with small maps
 * and scaled pictures. Before the clock starts, document writes a synthetic photo and locally
 * served map tiles into a temporary folder. It then times reading the pages, drawing their small
 * maps, scaling two pictures per page and writing the PDF. The first reading of pages only tells
 * writeTiles which tiles to make.
 */
#include "ProposalBench.h"

#include "BenchTiming.h"

#include "core/MapTiles.h"
#include "positions/ProposalDocument.h"
#include "storage/DM.h"
#include "storage/positions/Occupancy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <algorithm>

namespace proposalbench {

namespace {
using benchtiming::median;
using benchtiming::readAll;

using benchtiming::printFigure;

// A camera-sized picture that does not compress to nothing.
QString writePhoto(const QTemporaryDir& dir)
{
    QImage photo(3000, 2000, QImage::Format_RGB32);
    // A fixed seed makes every run write the same picture, so the scaling and PDF work stay alike
    // between runs.
    QRandomGenerator random(7);
    QPainter painter(&photo);
    for (int i = 0; i < 4000; ++i)
        painter.fillRect(random.bounded(3000), random.bounded(2000), 60, 40, QColor::fromRgb(random.generate()));
    painter.end();
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    photo.save(path, "JPG", 90);
    return path;
}

// Street-map-like tiles for every tile the pages' small maps need, in a
// folder the tile address points at (served locally, as no network is here).
QString writeTiles(const QTemporaryDir& dir, const QList<ProposalPage>& pages)
{
    QImage tile(emap::kTilePixels, emap::kTilePixels, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (const ProposalPage& page : pages) {
        const positions::Position& p = page.position;
        // Only positions with hasBZ 1 get a small map; a missing coordinate is taken as 0.
        if (p.hasBZ != 1) continue;
        const auto cover = emap::tilesAround({p.wd.value_or(0), p.jd.value_or(0)}, PlaceMapOptions().zoom, PlaceMapOptions().size);
        // When tilesAround gives no cover, the position adds no tiles.
        for (const emap::PlacedTile& t : cover ? cover->tiles : QList<emap::PlacedTile>()) {
            const QString folder = dir.filePath(QStringLiteral("tiles/%1/%2").arg(t.key.z).arg(t.key.x));
            const QString file = folder + QStringLiteral("/%1.png").arg(t.key.y);
            // Neighbouring positions share tiles, so an existing file is kept and each tile is
            // drawn once.
            if (QFileInfo::exists(file)) continue;
            tile.fill(QColor(242, 239, 233));
            QPainter painter(&tile);
            for (int i = 0; i < 40; ++i)
                painter.fillRect(random.bounded(256), random.bounded(256), random.bounded(8, 80), random.bounded(8, 80),
                                 QColor::fromRgb(random.generate()));
            painter.end();
            QDir().mkpath(folder);
            tile.save(file, "PNG");
        }
    }
    // The URL is a file address with {z}/{x}/{y} placeholders, laid out as the tiles/z/x/y.png
    // files written above.
    return QUrl::fromLocalFile(dir.filePath(QStringLiteral("tiles"))).toString() + QStringLiteral("/{z}/{x}/{y}.png");
}

void filterQuery(QTextStream& out, int runs, const QDate& today)
{
    positions::BoardFilter filter;
    filter.today = today;
    filter.hold = positions::HoldStatus::ExcludeReserved;
    filter.freeFrom = today.addDays(1);
    qint64 plainRows = 0, rows = 0;
    // Passing false reads the same filtered positions without the booking columns the board query
    // adds.
    const double plain = median(runs, [&] { plainRows = readAll(positions::boardPlainSql(filter, false)); });
    printFigure(out, "the filtered positions without bookings (reference)", plainRows, plain, plain);
    const double query = median(runs, [&] { rows = readAll(positions::boardSql(filter)); });
    printFigure(out, "the proposal's filter query (goal 2x)", rows, query, plain);
}

void document(QTextStream& out)
{
    QList<int> ids;
    QSqlQuery q(DM().ADOLocal());
    // Reads up to 50 enabled positions in ID order; if the read fails, ids stays empty.
    if (TDM::read(q, QStringLiteral("SELECT ID FROM TGGP WHERE UseStu=1 ORDER BY ID LIMIT 50")))
        while (q.next()) ids << q.value(0).toInt();
    QTemporaryDir dir;
    const QString photoFile = writePhoto(dir);
    const ProposalCover cover{.client = QStringLiteral("成都示范广告有限公司"), .saler = QStringLiteral("李明"),
                              .date = QDate::currentDate(), .start = QDate::currentDate().addDays(1),
                              .end = QDate::currentDate().addDays(31)};
    const QString pdf = dir.filePath(QStringLiteral("proposal.pdf"));
    emap::MapSettings map;
    // The pages are read here only to name the tiles, so this read and the tile writing stay
    // outside the timed span.
    map.tiles = writeTiles(dir, readProposalPages(ids, cover.start, cover.end));
    QElapsedTimer wall;
    wall.start();
    QList<ProposalPage> pages = readProposalPages(ids, cover.start, cover.end);
    addPlaceMaps(pages, map);
    // The time up to here covers reading and map drawing; it is printed on its own below.
    const qint64 mapsMs = wall.elapsed();
    // Every page carries two camera pictures, read and scaled as the pages' own would be.
    for (ProposalPage& page : pages) {
        page.photo = QImage(photoFile).scaledToWidth(1000, Qt::SmoothTransformation);
        page.map = QImage(photoFile).scaledToWidth(1000, Qt::SmoothTransformation);
    }
    const bool written = writeProposalPdf(pdf, cover, pages);
    // The total wall time includes reading, maps, picture scaling and writing the PDF.
    const double ms = double(wall.elapsed());
    printFigure(out, QStringLiteral("a %1-position proposal PDF, wall ms (goal < 5000)").arg(pages.size()), pages.size(), ms, 0);
    // A page with a null place got no small map, so withMap against placed shows how many placed
    // positions were drawn.
    const auto withMap = std::count_if(pages.cbegin(), pages.cend(), [](const ProposalPage& p) { return !p.place.isNull(); });
    const auto placed = std::count_if(pages.cbegin(), pages.cend(), [](const ProposalPage& p) { return p.position.hasBZ == 1; });
    out << "  PDF " << (written ? QString::number(QFileInfo(pdf).size() / 1024) + " KiB" : QStringLiteral("NOT written"))
        << ", small maps on " << withMap << " of " << placed << " placed positions (read and maps drawn after "
        << mapsMs << " ms)\n";
    // Setting HZ_BENCH_KEEP_PDF to a path keeps a copy, since dir and the PDF in it are removed
    // when dir goes out of scope.
    if (!qEnvironmentVariableIsEmpty("HZ_BENCH_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("HZ_BENCH_KEEP_PDF"));
}
}  // namespace

void run(QTextStream& out, int runs, const QDate& today)
{
    out << "sales proposal:\n";
    filterQuery(out, runs, today);
    document(out);
}

}  // namespace proposalbench
