#pragma once
// The conversation between the map page and the program, without the page.
//
// The page reports to the program by navigating to "http://mapcmd-" + a letter
// + arguments (after a "/" from our page); the program queues those addresses and carries them out one by
// one, depending on the map's mode. The page works in map units (degrees x
// 100000, x the longitude JD, y the latitude WD); the database and the
// settings file keep degrees.
#include <QChar>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>

namespace emap {

struct MapCommand {
    QChar letter;   // upper case
    QString args;   // without a trailing "/"
};
// The command in an intercepted address; nullopt for an address that is not one
// (or carries no letter).
std::optional<MapCommand> parseCommand(const QString& address);

// The order of the two numbers of a clicked or centre point: x then y, or
// (the older page) y then x.
enum class PointOrder { XY, YX };
struct Degrees {
    double wd = 0;  // latitude
    double jd = 0;  // longitude
};
// Two numbers in map units separated by a comma, as degrees; nullopt when
// either is missing or not a finite number.
std::optional<Degrees> parsePoint(const QString& args, PointOrder order);
// A zoom level or a position ID: a whole number only.
std::optional<int> parseWholeNumber(const QString& args);

// Degrees as stored (7 decimals) and as the page's whole map units.
double storedDegrees(double degrees);
long long mapUnits(double degrees);

enum class MapMode { Normal = 0, AwaitingView = 1, Placing = 2 };
enum class MapAction {
    Drop,              // the command does not belong to this mode
    SaveCentre,        // C: keep the centre as the start view, then ask for the zoom
    TakeZoomAndReturn, // D: take over the zoom, back to normal mode
    PlaceAt,           // A: put the position being placed at the point
    OpenPopup,         // B: the position's pop-up
    FollowZoom,        // E: take over a changed zoom
};
MapAction actionFor(MapMode mode, QChar letter);

// MapPara.Ini, section SYSPARA.
struct MapSettings {
    double startWD = 30.65788;
    double startJD = 104.06576;
    int zoom = 14;
    int formWidth = 1000;
    int formHeight = 660;
    // The tile address with {z}, {x} and {y}; blank tiles when unreachable.
    QString tiles = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
};
MapSettings readMapSettings(const QString& file);
bool writeMapSettings(const QString& file, const MapSettings& settings);
// The page size kept for a window size: at least 800 x 300.
QSize keptPageSize(const QSize& window);

// A marker as the page draws it.
struct MapMarker {
    int id = 0;
    double wd = 0;
    double jd = 0;
    QString caption;
    QString style;  // "S01" idle, "S02" publishing, "S03" booked
};
// The caption by the caption setting: 0 code > district > address, 1 code, 2 none.
// The first line feed and the first carriage return become blanks; trimmed.
QString markerCaption(int captionType, const QString& code, const QString& district, const QString& address);
// The script that adds markers[from, from + count) in one call. Every text
// travels as JSON, so no quote, backslash or line break in a caption can end
// the call or run as script.
QString addMarkersScript(const QList<MapMarker>& markers, qsizetype from, qsizetype count);

}  // namespace emap
