/*
 * Times how long the map takes to put every marker on its page, against building the same marker
 * list in C++ alone, and prints both medians with their ratio. run first points the program folder
 * at a fresh temporary directory. It opens the map and waits for its first drawing before timing
 * anything. It then takes the map's own filter, so the reference builds the markers the page
 * draws. Drawing ends on the map's markersDrawn signal, so drawAndWait waits for it in a local
 * event loop.
 */
#include "MapBench.h"

#include "core/Globals.h"
#include "positions/TfrmEMap.h"
#include "storage/positions/MapPositions.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace mapbench {

namespace {
double medianWallMs(int runs, const std::function<void()>& fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        fn();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // Picks the upper median of the sorted times: with 4 runs of 1, 2, 3 and 9 ms it takes index
    // 2, that is 3 ms.
    return times[times.size() / 2];
}

// Runs fn and waits for the map's next finished drawing; false after 60 s.
bool drawAndWait(TfrmEMap& map, const std::function<void()>& fn)
{
    QEventLoop loop;
    bool drawn = false;
    const auto connection = QObject::connect(&map, &TfrmEMap::markersDrawn, &loop, [&] {
        drawn = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    fn();
    // The signal may already have fired inside fn; entering the loop after quit had been called
    // would then wait the whole 60 s.
    if (!drawn) loop.exec();
    QObject::disconnect(connection);
    return drawn;
}
}  // namespace

void run(QTextStream& out, int runs)
{
    QTemporaryDir folder;  // MapPara.Ini
    GAppPath = folder.path() + QLatin1Char('/');
    GClientFilterMode = 0;
    TfrmEMap map;
    if (!drawAndWait(map, [&] {
            map.ReadyData();
            map.show();
        })) {
        out << "map: the page did not load\n";
        return;
    }
    const positions::MapFilter filter = map.filter();
    qsizetype count = 0;
    const double build = medianWallMs(runs, [&] { count = positions::mapMarkers(filter).value_or(QList<emap::MapMarker>()).size(); });
    bool allDrawn = true;
    // allDrawn is carried across runs, so one unfinished drawing marks the whole figure, while
    // that run's time still enters the median.
    const double draw = medianWallMs(runs, [&] { allDrawn = drawAndWait(map, [&] { map.drawMarkers(); }) && allDrawn; });
    out << QStringLiteral("map: building the marker list in C++ alone (reference): %1 markers, %2 ms wall\n")
               .arg(count)
               .arg(build, 0, 'f', 1);
    out << QStringLiteral("map: drawing them on the page (list, batches, page): %1 ms wall, %2x; goal <= 3x%3\n")
               .arg(draw, 0, 'f', 1)
               .arg(build > 0 ? draw / build : 0, 0, 'f', 2)
               .arg(allDrawn ? QString() : QStringLiteral(" (a drawing did not finish)"));
    out.flush();
}

}  // namespace mapbench
