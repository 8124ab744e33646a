// The map's side of the page conversation: reading the addresses the page
// sends, which command each mode carries out, coordinates as stored and sent,
// the settings file and the marker script the page receives; the tiles a
// printed map picture is drawn from.
#include "core/MapProtocol.h"
#include "core/MapTiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace emap;
Q_DECLARE_METATYPE(std::optional<emap::MapCommand>)

class TestMapProtocol : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void points_data();
    void points();
    void wholeNumbers();
    void modeMatrix();
    void rounding();
    void settingsDefaultsAndRoundTrip();
    void pageSize();
    void captions_data();
    void captions();
    void markerScriptKeepsTexts();
    void tilesAroundAPoint_data();
    void tilesAroundAPoint();
    void tileAddresses();
};

void TestMapProtocol::commands_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isCommand");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("args");
    QTest::newRow("as written") << "http://mapcmd-A10406576,3065788" << true << "A" << "10406576,3065788";
    // A lower-case letter comes back upper-case, and the prefix matches in any case.
    QTest::newRow("lower case from the browser") << "http://mapcmd-b12" << true << "B" << "12";
    QTest::newRow("upper-case prefix") << "HTTP://MAPCMD-C1,2" << true << "C" << "1,2";
    QTest::newRow("trailing slash") << "http://mapcmd-e14/" << true << "E" << "14";
    // Arguments may follow a slash after the letter, and an escaped comma %2C is decoded.
    QTest::newRow("arguments after a slash") << "http://mapcmd-a/3065788,10406576" << true << "A" << "3065788,10406576";
    QTest::newRow("escaped comma") << "http://mapcmd-a/1%2C2" << true << "A" << "1,2";
    QTest::newRow("letter alone") << "http://mapcmd-e/" << true << "E" << "";
    QTest::newRow("no letter") << "http://mapcmd-" << false << "" << "";
    QTest::newRow("another page") << "https://tile.openstreetmap.org/1/2/3.png" << false << "" << "";
    // The prefix has to start the address; found anywhere later, it does not count.
    QTest::newRow("prefix not at the start") << "about:blank#http://mapcmd-B1" << false << "" << "";
    QTest::newRow("empty") << "" << false << "" << "";
}

void TestMapProtocol::commands()
{
    QFETCH(QString, address);
    QFETCH(bool, isCommand);
    const std::optional<MapCommand> command = parseCommand(address);
    QCOMPARE(command.has_value(), isCommand);
    if (!command) return;
    // letter is a QChar, wrapped in a QString so QTEST can compare it with the data column.
    QTEST(QString(command->letter), "letter");
    QTEST(command->args, "args");
}

void TestMapProtocol::points_data()
{
    QTest::addColumn<QString>("args");
    QTest::addColumn<bool>("yFirst");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("wd");
    QTest::addColumn<double>("jd");
    // Each number is divided by 100000: x 10406576 gives jd 104.06576, and y 3065788 gives wd
    // 30.65788. YX order reads the same pair swapped.
    QTest::newRow("x then y") << "10406576,3065788" << false << true << 30.65788 << 104.06576;
    QTest::newRow("y then x") << "3065788,10406576" << true << true << 30.65788 << 104.06576;
    // Blanks around the numbers are allowed and fractions are kept: 3065788.25 / 100000 =
    // 30.6578825.
    QTest::newRow("fractions and blanks") << " 10406576.5 , 3065788.25" << false << true << 30.6578825 << 104.065765;
    QTest::newRow("west and south") << "-7400000,-3300000" << false << true << -33.0 << -74.0;
    QTest::newRow("one number") << "10406576" << false << false << 0.0 << 0.0;
    QTest::newRow("junk") << "x,y" << false << false << 0.0 << 0.0;
    // Junk after either number refuses the whole point instead of reading the part before it.
    QTest::newRow("half junk") << "10406576,3065788abc" << false << false << 0.0 << 0.0;
    QTest::newRow("not finite") << "inf,1" << false << false << 0.0 << 0.0;
    QTest::newRow("empty") << "" << false << false << 0.0 << 0.0;
}

void TestMapProtocol::points()
{
    QFETCH(QString, args);
    QFETCH(bool, yFirst);
    QFETCH(bool, readable);
    const std::optional<Degrees> point = parsePoint(args, yFirst ? PointOrder::YX : PointOrder::XY);
    QCOMPARE(point.has_value(), readable);
    if (!point) return;
    QFETCH(double, wd);
    QFETCH(double, jd);
    QCOMPARE(point->wd, wd);
    QCOMPARE(point->jd, jd);
}

void TestMapProtocol::wholeNumbers()
{
    QCOMPARE(parseWholeNumber("14"), std::optional<int>(14));
    QCOMPARE(parseWholeNumber(" 7 "), std::optional<int>(7));
    // Each of these is refused: a fraction, trailing text, and 99999999999, which is beyond the
    // int maximum of 2147483647.
    for (const char* junk : {"", "1.5", "12abc", "1;alert(1)", "99999999999"})
        QVERIFY2(!parseWholeNumber(junk), junk);
}

void TestMapProtocol::modeMatrix()
{
    // Rows: normal, awaiting the view, placing; columns A to E.
    using A = MapAction;
    // Only five cells act. Normal mode opens a popup on B and follows the zoom on E; awaiting the
    // view saves the centre on C and takes the zoom on D; placing places on A. Every other cell
    // drops the command.
    const QList<QList<MapAction>> expected = {
        {A::Drop, A::OpenPopup, A::Drop, A::Drop, A::FollowZoom},
        {A::Drop, A::Drop, A::SaveCentre, A::TakeZoomAndReturn, A::Drop},
        {A::PlaceAt, A::Drop, A::Drop, A::Drop, A::Drop},
    };
    const QList<MapMode> modes{MapMode::Normal, MapMode::AwaitingView, MapMode::Placing};
    for (int m = 0; m < modes.size(); ++m) {
        for (int l = 0; l < 5; ++l) QCOMPARE(actionFor(modes[m], QChar(u'A' + l)), expected[m][l]);
        // A letter outside A to E is dropped in each of the three modes.
        QCOMPARE(actionFor(modes[m], u'Z'), A::Drop);
    }
}

void TestMapProtocol::rounding()
{
    // Degrees are stored to seven decimals: 30.123456789 becomes 30.1234568, and -104.00000004
    // becomes -104.0.
    QCOMPARE(storedDegrees(30.123456789), 30.1234568);
    QCOMPARE(storedDegrees(-104.00000004), -104.0);
    // Map units are degrees times 100000, rounded to the nearest: 3065788.6 gives 3065789,
    // 10406576.4 gives 10406576, and -0.6 gives -1.
    QCOMPARE(mapUnits(30.657886), 3065789LL);
    QCOMPARE(mapUnits(104.065764), 10406576LL);
    QCOMPARE(mapUnits(-0.000006), -1LL);
}

void TestMapProtocol::settingsDefaultsAndRoundTrip()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("MapPara.Ini");
    // A file that does not exist yet gives the defaults checked below.
    const MapSettings fresh = readMapSettings(file);
    QCOMPARE(fresh.startWD, 30.65788);
    QCOMPARE(fresh.startJD, 104.06576);
    QCOMPARE(fresh.zoom, 14);
    QCOMPARE(fresh.formWidth, 1000);
    QCOMPARE(fresh.formHeight, 660);
    QVERIFY(fresh.tiles.contains("{z}"));

    MapSettings s;
    s.startWD = 39.9087243;
    s.startJD = 116.3974752;
    s.zoom = 11;
    s.formWidth = 1200;
    s.formHeight = 700;
    s.tiles = "http://tiles.lan/{z}/{x}/{y}.png";
    QVERIFY(writeMapSettings(file, s));
    const MapSettings back = readMapSettings(file);
    QCOMPARE(back.startWD, s.startWD);
    QCOMPARE(back.startJD, s.startJD);
    QCOMPARE(back.zoom, 11);
    QCOMPARE(back.formWidth, 1200);
    QCOMPARE(back.formHeight, 700);
    QCOMPARE(back.tiles, s.tiles);

    // A hand-edited file with junk keeps the defaults for what it spoils.
    QFile edited(file);
    QVERIFY(edited.open(QIODevice::WriteOnly));
    // StartWD is not a number and StartZoom is not a whole number, so both keep their defaults,
    // while FormWidth=900 is taken.
    edited.write("[SYSPARA]\nStartWD=abc\nStartZoom=1.5\nFormWidth=900\n");
    edited.close();
    const MapSettings spoiled = readMapSettings(file);
    QCOMPARE(spoiled.startWD, 30.65788);
    QCOMPARE(spoiled.zoom, 14);
    QCOMPARE(spoiled.formWidth, 900);
}

void TestMapProtocol::pageSize()
{
    // A side below its lower bound is raised (640 to 800, 200 to 300); 1280 by 720 is kept as it
    // is.
    QCOMPARE(keptPageSize(QSize(640, 200)), QSize(800, 300));
    QCOMPARE(keptPageSize(QSize(1280, 720)), QSize(1280, 720));
}

void TestMapProtocol::captions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("caption");
    // Type 0 joins code, district and address with '>'; type 1 gives the code alone; type 2 gives
    // nothing.
    QTest::newRow("code, district, address") << 0 << "人民路1号" << "A01>成都>人民路1号";
    QTest::newRow("code only") << 1 << "人民路1号" << "A01";
    QTest::newRow("none") << 2 << "人民路1号" << "";
    // Here "\r\n" turns into two blanks, the later "\n" stays, and the trailing blank is trimmed.
    QTest::newRow("first breaks become blanks") << 0 << "一\r\n二\n三 " << "A01>成都>一  二\n三";
}

void TestMapProtocol::captions()
{
    QFETCH(int, type);
    QFETCH(QString, address);
    QTEST(markerCaption(type, "A01", "成都", address), "caption");
}

void TestMapProtocol::markerScriptKeepsTexts()
{
    const QString hostile = "路\"口'\\n\\ );alert(1);//\n</script>\u2028";
    const QList<MapMarker> markers{{1, 30.5, 104.5, hostile, "S01"}, {2, 31, 105, "二", "S02"}, {3, 32, 106, "三", "S03"}};
    // Starting from index 1 with room for 5, only markers 2 and 3 are left, so the batch holds
    // two.
    const QString script = addMarkersScript(markers, 1, 5);
    QVERIFY(script.startsWith("AddLabels(") && script.endsWith(");"));
    // Cutting off "AddLabels(" (10 characters) and ");" (2) leaves the JSON array of marker
    // arrays.
    const QJsonArray batch = QJsonDocument::fromJson(script.mid(10, script.size() - 12).toUtf8()).array();
    QCOMPARE(batch.size(), 2);
    // Within a marker array, index 0 is the number, 1 the first coordinate, 3 the text and 4 the
    // code.
    QCOMPARE(batch[0].toArray()[0].toInt(), 2);
    QCOMPARE(batch[1].toArray()[4].toString(), QString("S03"));

    const QJsonArray first = QJsonDocument::fromJson(addMarkersScript(markers, 0, 1).mid(10).chopped(2).toUtf8()).array();
    QCOMPARE(first.size(), 1);
    // Quotes, backslashes, a script end tag and U+2028 come back unchanged after JSON parsing, so
    // none of them ended the string early.
    QCOMPARE(first[0].toArray()[3].toString(), hostile);
    QCOMPARE(first[0].toArray()[1].toDouble(), 30.5);
}

// Reference tile numbers and offsets worked out apart from the program
// (the public tile servers' formula).
void TestMapProtocol::tilesAroundAPoint_data()
{
    QTest::addColumn<double>("wd");
    QTest::addColumn<double>("jd");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("count");      // -1: no picture
    QTest::addColumn<QList<int>>("first");  // x, y, at.x, at.y
    QTest::addColumn<QList<int>>("last");
    QTest::addColumn<QPointF>("point");
    // The 512 by 384 picture takes 3 by 3 tiles of 256. The last tile sits 512 pixels right of and
    // below the first (-149 + 512 = 363, -154 + 512 = 358), and the point lands near the picture's
    // centre at 256, 192.
    QTest::newRow("street zoom") << 30.6598765 << 104.0657123 << 16 << 9 << QList<int>{51711, 26898, -149, -154}
                                 << QList<int>{51713, 26900, 363, 358} << QPointF(256.704, 192.171);
    // At zoom 2 tile columns run 0 to 3, so the cover starts at column 2 and wraps past 3 back to
    // 0.
    QTest::newRow("across the date line") << 0.0 << 179.9999 << 2 << 6 << QList<int>{2, 1, -255, -64}
                                          << QList<int>{0, 2, 257, 192} << QPointF(256.9997, 192);
    QTest::newRow("beyond the top of the world") << 85.0 << 10.0 << 2 << -1 << QList<int>{} << QList<int>{} << QPointF();
    // Zoom 23 is out of range and gives no picture.
    QTest::newRow("zoom out of range") << 30.0 << 104.0 << 23 << -1 << QList<int>{} << QList<int>{} << QPointF();
}

void TestMapProtocol::tilesAroundAPoint()
{
    QFETCH(double, wd);
    QFETCH(double, jd);
    QFETCH(int, zoom);
    QFETCH(int, count);
    const std::optional<TileCover> cover = tilesAround({wd, jd}, zoom, QSize(512, 384));
    QCOMPARE(cover.has_value(), count >= 0);
    if (!cover) return;
    QCOMPARE(cover->tiles.size(), count);
    const auto asList = [](const PlacedTile& t) { return QList<int>{t.key.x, t.key.y, t.at.x(), t.at.y()}; };
    QTEST(asList(cover->tiles.first()), "first");
    QTEST(asList(cover->tiles.last()), "last");
    QFETCH(QPointF, point);
    // The point may differ from the reference by less than 0.01 pixel on each axis.
    QVERIFY2(qAbs(cover->point.x() - point.x()) < 0.01 && qAbs(cover->point.y() - point.y()) < 0.01,
             qPrintable(QString("%1,%2").arg(cover->point.x()).arg(cover->point.y())));
    // Every tile is at the zoom asked for.
    for (const PlacedTile& t : cover->tiles) QCOMPARE(t.key.z, zoom);
}

void TestMapProtocol::tileAddresses()
{
    const TileKey key{16, 51712, 26899};
    // {z}, {x} and {y} are replaced by the key's numbers.
    QCOMPARE(tileAddress("https://tile.openstreetmap.org/{z}/{x}/{y}.png", key),
             QString("https://tile.openstreetmap.org/16/51712/26899.png"));
    // {s} becomes "a" and {r} vanishes; with {y} before {x} in the template, that order is kept.
    QCOMPARE(tileAddress("http://{s}.tiles.lan/{z}/{y}/{x}{r}.png", key), QString("http://a.tiles.lan/16/26899/51712.png"));
    // A file address is filled in the same way.
    QCOMPARE(tileAddress("file:///srv/tiles/{z}/{x}/{y}.png", key), QString("file:///srv/tiles/16/51712/26899.png"));
}

QTEST_GUILESS_MAIN(TestMapProtocol)
#include "tst_mapprotocol.moc"
