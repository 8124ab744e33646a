/*
 * Turns the map page's addresses into commands, picks the action for a command letter by the map's
 * mode, reads and writes the map settings file, and builds marker captions and the script that
 * adds markers. Callers parse an address with parseCommand, decide with actionFor, then read the
 * arguments with parsePoint or parseWholeNumber. The page's map units are divided by 100000 into
 * degrees, and mapUnits converts back.
 */
#include "core/MapProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QUrl>
#include <cmath>

namespace emap {

namespace {
const QString kCommandPrefix = QStringLiteral("http://mapcmd-");
constexpr double kUnitsPerDegree = 100000.0;

std::optional<double> finiteNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace

std::optional<MapCommand> parseCommand(const QString& address)
{
    if (!address.startsWith(kCommandPrefix, Qt::CaseInsensitive)) return std::nullopt;
    // The browser may have escaped the comma of a point.
    QString rest = QUrl::fromPercentEncoding(address.mid(kCommandPrefix.size()).toUtf8());
    if (rest.isEmpty()) return std::nullopt;
    QString args = rest.mid(1);
    // The page puts the arguments after a "/" (a host name takes no comma);
    // the browser may add one at the end.
    if (args.startsWith(u'/')) args.remove(0, 1);
    if (args.endsWith(u'/')) args.chop(1);
    return MapCommand{rest.at(0).toUpper(), args};
}

std::optional<Degrees> parsePoint(const QString& args, PointOrder order)
{
    const qsizetype comma = args.indexOf(u',');
    if (comma < 0) return std::nullopt;
    const auto first = finiteNumber(args.left(comma));
    const auto second = finiteNumber(args.mid(comma + 1));
    if (!first || !second) return std::nullopt;
    // With XY order, "10406576,3065788" gives x = 10406576 and y = 3065788, which become wd
    // 30.65788 and jd 104.06576. With YX order the two numbers swap roles.
    const double x = order == PointOrder::XY ? *first : *second;
    const double y = order == PointOrder::XY ? *second : *first;
    return Degrees{y / kUnitsPerDegree, x / kUnitsPerDegree};
}

std::optional<int> parseWholeNumber(const QString& args)
{
    bool ok = false;
    // toInt accepts only whole numbers, so a zoom such as "14.5" is refused.
    const int value = args.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Rounds to 7 decimals, so 30.657881234 becomes 30.6578812. mapUnits turns 104.06576 into
// 10406576.
double storedDegrees(double degrees) { return std::round(degrees * 1e7) / 1e7; }

long long mapUnits(double degrees) { return std::llround(degrees * kUnitsPerDegree); }

// Any letter not listed for the current mode is dropped, so 'A' in Normal mode or 'B' while
// placing gives Drop.
MapAction actionFor(MapMode mode, QChar letter)
{
    switch (mode) {
    case MapMode::AwaitingView:
        if (letter == u'C') return MapAction::SaveCentre;
        if (letter == u'D') return MapAction::TakeZoomAndReturn;
        break;
    case MapMode::Placing:
        if (letter == u'A') return MapAction::PlaceAt;
        break;
    case MapMode::Normal:
        if (letter == u'B') return MapAction::OpenPopup;
        if (letter == u'E') return MapAction::FollowZoom;
        break;
    }
    return MapAction::Drop;
}

MapSettings readMapSettings(const QString& file)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SYSPARA"));
    const MapSettings defaults;
    MapSettings s;
    // A key that is missing or does not parse as a finite number (or, for whole, as a whole
    // number) takes its default. A blank TileUrl keeps the default address.
    auto number = [&ini](const char* key, double fallback) {
        return finiteNumber(ini.value(QLatin1String(key)).toString()).value_or(fallback);
    };
    auto whole = [&ini](const char* key, int fallback) {
        return parseWholeNumber(ini.value(QLatin1String(key)).toString()).value_or(fallback);
    };
    s.startWD = number("StartWD", defaults.startWD);
    s.startJD = number("StartJD", defaults.startJD);
    s.zoom = whole("StartZoom", defaults.zoom);
    s.formWidth = whole("FormWidth", defaults.formWidth);
    s.formHeight = whole("FormHeight", defaults.formHeight);
    const QString tiles = ini.value(QStringLiteral("TileUrl")).toString().trimmed();
    if (!tiles.isEmpty()) s.tiles = tiles;
    return s;
}

bool writeMapSettings(const QString& file, const MapSettings& s)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SYSPARA"));
    // Degrees are written as text with 7 decimals, the same precision as storedDegrees. They are
    // read back through finiteNumber.
    ini.setValue(QStringLiteral("StartWD"), QString::number(s.startWD, 'f', 7));
    ini.setValue(QStringLiteral("StartJD"), QString::number(s.startJD, 'f', 7));
    ini.setValue(QStringLiteral("StartZoom"), s.zoom);
    ini.setValue(QStringLiteral("FormWidth"), s.formWidth);
    ini.setValue(QStringLiteral("FormHeight"), s.formHeight);
    ini.setValue(QStringLiteral("TileUrl"), s.tiles);
    ini.endGroup();
    // Flushes to disk so that status() reports a failed write.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

// A window of 640 × 900 keeps a page of 800 × 900.
QSize keptPageSize(const QSize& window) { return {std::max(window.width(), 800), std::max(window.height(), 300)}; }

QString markerCaption(int captionType, const QString& code, const QString& district, const QString& address)
{
    QString caption;
    // Any other captionType, 2 included, leaves the caption empty.
    if (captionType == 0) caption = code + u'>' + district + u'>' + address;
    else if (captionType == 1) caption = code;
    // Only the first line feed and the first carriage return become blanks. A caption with two
    // line feeds keeps its second one.
    for (QChar lineBreak : {QChar(u'\n'), QChar(u'\r')}) {
        const qsizetype at = caption.indexOf(lineBreak);
        if (at >= 0) caption[at] = u' ';
    }
    return caption.trimmed();
}

QString addMarkersScript(const QList<MapMarker>& markers, qsizetype from, qsizetype count)
{
    QJsonArray batch;
    // A negative from starts at 0, and the end stops at the list size. A range with no markers in
    // it yields "AddLabels([]);". Each marker travels as the array [id, wd, jd, caption, style].
    const qsizetype end = std::min(markers.size(), from + count);
    for (qsizetype i = std::max<qsizetype>(from, 0); i < end; ++i) {
        const MapMarker& m = markers.at(i);
        batch.append(QJsonArray{m.id, m.wd, m.jd, m.caption, m.style});
    }
    return QStringLiteral("AddLabels(%1);").arg(QString::fromUtf8(QJsonDocument(batch).toJson(QJsonDocument::Compact)));
}

}  // namespace emap
