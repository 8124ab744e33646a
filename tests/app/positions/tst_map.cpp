// The map as users reach it, offline (no tiles): the page loads, markers come
// in their status styles with their captions intact, a chosen position is
// placed by a click, a marker click opens the pop-up, the board's 地图定位
// centres the map, the start view is saved, and a second drawing requested
// while one runs neither doubles nor loses markers. And the whole way from
// the program's start: the map it opens, the board's 地图定位, a marker's
// pop-up and taking the position off the map. A page without its scripts says
// that it did not load.
#include "common/Commands.h"
#include "core/Globals.h"
#include "core/MapProtocol.h"
#include "positions/TfrmEMap.h"
#include "positions/TfrmGGPMain.h"
#include "positions/TfrmGGPStu.h"
#include "positions/TfrmGGPView.h"
#include "shell/TfrmHWGGMain.h"
#include "shell/Commands.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The date is taken once, so every offset in a case counts from the same day; at() turns an offset
// in days into the database's day text through sql::dbDay.
const QDate kToday = QDate::currentDate();
QString at(int days) { return sql::dbDay(kToday.addDays(days)); }

// Inserts one position of class 0001, area 成都, type 灯箱. marked goes to HasBZ, enabled to UseStu
// and bound to PosBandID. The value insert returns is used as the position's ID. A position added
// with 0, 0 and marked 0 is one that was never placed on the map.
int addPosition(const QString& code, const QString& address, double wd, double jd, int marked = 1, int bound = 0,
                int enabled = 1)
{
    return insert("INSERT INTO TGGP (GGPCode, ClassCode, Address, AreaClass, MideaType, UseStu, SalerID, HasBZ, WD, JD, "
                  "PosBandID) VALUES (?, '0001', ?, '成都', '灯箱', ?, 0, ?, ?, ?, ?)",
                  {code, address, enabled, marked, wd, jd, bound});
}

// Gives the position one booking: a contract recorded yesterday plus one detail line with IsZS 0,
// both running from start to end. The client and saler are 0.
void book(int position, const QString& start, const QString& end)
{
    const int contract = insert("INSERT INTO TContract (BillID, ClientID, SalerID, RecDate, PubStart, PubEnd) "
                                "VALUES ('C', 0, 0, ?, ?, ?)",
                                {at(-1), start, end});
    insert("INSERT INTO TContractDetail (MainID, GGPID, PubStart, PubEnd, IsZS) VALUES (?, ?, ?, ?, 0)",
           {contract, position, start, end});
}

// Linear search by GGPCode; returns -1 when no record has the code.
int recordOf(ListGrid* grid, const QString& code)
{
    for (int r = 0; r < grid->recordCount(); ++r)
        if (grid->value(r, "GGPCode").toString() == code) return r;
    return -1;
}

// Runs a script in the page and waits for its value.
QVariant evaluate(TfrmEMap* map, const QString& script)
{
    // runJavaScript answers asynchronously, so the callback sets done and qWaitFor runs the event
    // loop until then. After ten seconds it only warns and returns a null QVariant, so the
    // comparison that follows fails rather than hanging.
    QVariant result;
    bool done = false;
    map->view()->page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000)) qWarning("script did not answer: %s", qPrintable(script));
    return result;
}

// A map that has loaded its page and drawn its markers once.
std::unique_ptr<TfrmEMap> openMap()
{
    // The page folder is set before the map is built. The spy exists before ReadyData and show, so
    // the first markersDrawn cannot slip past it. A timeout only warns, and the case's own checks
    // then fail.
    setMapPageFolder(QStringLiteral(HZ_BIN_DIR "/Map"));
    auto map = std::make_unique<TfrmEMap>();
    QSignalSpy drawn(map.get(), &TfrmEMap::markersDrawn);
    map->ReadyData();
    map->show();
    if (!drawn.wait(30000)) qWarning("the map did not draw");
    return map;
}

// Finds every top-level map, including those opened by commands rather than by openMap.
QList<TfrmEMap*> openMaps()
{
    QList<TfrmEMap*> maps;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* map = qobject_cast<TfrmEMap*>(w)) maps << map;
    return maps;
}

}  // namespace

class TestMap : public QObject {
    Q_OBJECT
private slots:
    // Resets the globals each case touches: the caption mode, the map version, the client filter
    // and the locate queue, so that no earlier case's request reaches this one.
    void init() { GGGPShowMapType = 0; GMapVer = 1; GClientFilterMode = 0; GMapLocateQueue.clear(); }
    // A map ignores closing, so one opened by a command outlives its case; left
    // open, its timer would take the next case's locate requests.
    void cleanup() { qDeleteAll(openMaps()); }
    void markersInStatusStylesWithIntactCaptions();
    void placingByClickIgnoresMarkerClicks();
    void markerClickOpensPopup();
    void locatingFromTheBoard();
    void startViewIsSaved();
    void secondDrawingWaitsForTheFirst();
    void fromTheProgramsStart();
    void pageWithoutItsScriptsSaysSo();
};

void TestMap::markersInStatusStylesWithIntactCaptions()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // Holds quotes, backslashes written out as text, a script-closing tag and an img whose onerror
    // would set the title to 'hit' if the caption were injected as markup. It also holds one real
    // line feed and one CR+LF pair.
    const QString hostile = QStringLiteral("路\"口'\\n\\\\ </script><img src=x onerror=\"document.title='hit'\">\n二\r\n三");
    // Near the start view's centre, so that the captions show as labels.
    const int idle = addPosition("IDLE", hostile, 30.657, 104.065);
    const int busy = addPosition("BUSY", "二环", 30.658, 104.066);
    const int ahead = addPosition("AHEAD", "三环", 30.659, 104.067);
    // BOUND is tied to IDLE through PosBandID, OFF is disabled and NOWHERE was never placed. None
    // of the three gets a marker, which is why MarkerCount is 3.
    const int bound = addPosition("BOUND", "绑定", 30.656, 104.064, 1, idle);
    const int off = addPosition("OFF", "停用", 30.655, 104.063, 1, 0, 0);
    const int unmarked = addPosition("NOWHERE", "未标注", 0, 0, 0);
    // BUSY is booked from three days ago, so it is publishing (S02). AHEAD starts in five days, so
    // it is booked (S03). IDLE has no booking, so it is S01.
    book(busy, at(-3), at(10));
    book(ahead, at(5), at(30));

    auto map = openMap();
    // An empty hint means the page loaded.
    QCOMPARE(map->hint->text(), QString());
    QCOMPARE(evaluate(map.get(), "MarkerCount()").toInt(), 3);
    QCOMPARE(evaluate(map.get(), QString("MarkerStyle(%1)").arg(idle)).toString(), QString("S01"));
    QCOMPARE(evaluate(map.get(), QString("MarkerStyle(%1)").arg(busy)).toString(), QString("S02"));
    QCOMPARE(evaluate(map.get(), QString("MarkerStyle(%1)").arg(ahead)).toString(), QString("S03"));
    for (int absent : {bound, off, unmarked})
        QVERIFY(evaluate(map.get(), QString("MarkerCaption(%1)").arg(absent)).isNull());
    // Only the first line feed and carriage return become blanks.
    QString expected = "IDLE>成都>" + hostile;
    // The caption is code>area>address. In hostile, "\\n" is a backslash followed by n, so the
    // first real '\n' is the one before 二 and the first '\r' is the one before the last '\n'. The
    // expected text therefore ends "… 二 \n三".
    expected[expected.indexOf('\n')] = ' ';
    expected[expected.indexOf('\r')] = ' ';
    QCOMPARE(evaluate(map.get(), QString("MarkerCaption(%1)").arg(idle)).toString(), expected);
    // Labels exist because the markers sit near the start view's centre. The unchanged title shows
    // the onerror never ran.
    QVERIFY(evaluate(map.get(), "LabelCount()").toInt() > 0);
    QVERIFY(evaluate(map.get(), "document.title").toString() != "hit");

    // Index 2 narrows the drawing to booked positions. Only AHEAD stays, still S03.
    map->stateBox->setCurrentIndex(2);  // 预定
    QSignalSpy drawn(map.get(), &TfrmEMap::markersDrawn);
    map->queryButton->click();
    QVERIFY(drawn.wait(10000));
    QCOMPARE(evaluate(map.get(), "MarkerCount()").toInt(), 1);
    QCOMPARE(evaluate(map.get(), QString("MarkerStyle(%1)").arg(ahead)).toString(), QString("S03"));

    // With caption mode 1, clearFilters redraws and the caption is the code alone. With mode 2,
    // captions are empty and no labels are drawn. Each wait uses the same spy and waits for a new
    // signal.
    GGGPShowMapType = 1;
    map->clearFilters();
    QVERIFY(drawn.wait(10000));
    QCOMPARE(evaluate(map.get(), QString("MarkerCaption(%1)").arg(busy)).toString(), QString("BUSY"));
    GGGPShowMapType = 2;
    map->drawMarkers();
    QVERIFY(drawn.wait(10000));
    QCOMPARE(evaluate(map.get(), QString("MarkerCaption(%1)").arg(busy)).toString(), QString());
    QCOMPARE(evaluate(map.get(), "LabelCount()").toInt(), 0);
}

void TestMap::placingByClickIgnoresMarkerClicks()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int other = addPosition("OTHER", "一环", 30.6, 104.0);
    const int target = addPosition("TARGET", "新址", 0, 0, 0);
    auto map = openMap();
    // Placing is offered once the page has loaded.
    QVERIFY(map->placeButton->isEnabled());

    // Registered before the click that shows the browser. It searches for TARGET among all
    // statuses and activates its record, which picks the position to place.
    whenShown<TfrmGGPMain>([](TfrmGGPMain* w) {
        w->statusBox->setCurrentIndex(0);
        w->codeBox->setText("TARGET");
        w->read();
        w->grid->setCurrentRecord(recordOf(w->grid, "TARGET"));
        emit w->grid->recordActivated(w->grid->currentRecord());
    });
    map->placeButton->click();
    QCOMPARE(map->mode(), emap::MapMode::Placing);

    int popups = 0;
    // Counts pop-ups. In placing mode, a click on a marker must neither end the placing nor open a
    // pop-up. The 300 ms wait gives the asynchronous path time to act.
    commands::bindForKey("ShowPositionPopup", [&](int) { ++popups; });
    evaluate(map.get(), QString("ClickMarker(%1)").arg(other));
    QTest::qWait(300);
    QCOMPARE(map->mode(), emap::MapMode::Placing);
    QCOMPARE(popups, 0);

    QSignalSpy drawn(map.get(), &TfrmEMap::markersDrawn);
    evaluate(map.get(), "ClickMap(30.1234567, 104.7654321)");
    QVERIFY(drawn.wait(10000));
    QCOMPARE(map->mode(), emap::MapMode::Normal);
    QCOMPARE(ui->lastMessage(), QString("选定的广告位标注成功！"));
    // The page sends whole map units: five decimals of a degree, stored with seven.
    QCOMPARE(DM().GetDataBySQL(QString("SELECT HasBZ FROM TGGP WHERE ID=%1").arg(target)), QString("1"));
    // 30.1234567 becomes 30.12346 and 104.7654321 becomes 104.76543.
    QCOMPARE(DM().GetDataBySQL(QString("SELECT WD FROM TGGP WHERE ID=%1").arg(target)).toDouble(), 30.12346);
    QCOMPARE(DM().GetDataBySQL(QString("SELECT JD FROM TGGP WHERE ID=%1").arg(target)).toDouble(), 104.76543);
    // The redrawn map shows the newly placed position, unbooked, as S01.
    QCOMPARE(evaluate(map.get(), QString("MarkerStyle(%1)").arg(target)).toString(), QString("S01"));

    // A click while nothing is being placed changes nothing.
    evaluate(map.get(), "ClickMap(31, 105)");
    QTest::qWait(300);
    QCOMPARE(DM().GetDataBySQL(QString("SELECT WD FROM TGGP WHERE ID=%1").arg(target)).toDouble(), 30.12346);
}

void TestMap::markerClickOpensPopup()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int id = addPosition("P1", "一环", 30.6, 104.0);
    auto map = openMap();
    QList<int> opened;
    commands::bindForKey("ShowPositionPopup", [&](int key) { opened << key; });
    evaluate(map.get(), QString("ClickMarker(%1)").arg(id));
    // The pop-up command receives the position's ID as its key. It is polled because the page
    // reaches the program asynchronously.
    QTRY_COMPARE_WITH_TIMEOUT(opened, QList<int>{id}, 30000);
}

void TestMap::locatingFromTheBoard()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int far = addPosition("FAR", "远处", 39.9, 116.4);
    const int unmarked = addPosition("NOWHERE", "未标注", 0, 0, 0);
    setMapPageFolder(QStringLiteral(HZ_BIN_DIR "/Map"));
    // Registered so that triggerForKey finds the MapLocate handler.
    commands::registerCommands();
    // The board's 地图定位 opens the map when it is not open yet.
    QVERIFY(commands::triggerForKey("MapLocate", far));
    QCOMPARE(openMaps().size(), 1);
    TfrmEMap* map = openMaps().constFirst();
    // The empty queue shows the map took the request. The centre is then compared at three
    // decimals: 39.9 × 1000 = 39900.
    QTRY_VERIFY_WITH_TIMEOUT(GMapLocateQueue.isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(map, "Math.round(map.getCenter().lat * 1000)").toInt(), 39900, 30000);
    QCOMPARE(evaluate(map, "Math.round(map.getCenter().lng * 1000)").toInt(), 116400);

    // A position never placed leaves the map where it is and says so.
    QVERIFY(commands::triggerForKey("MapLocate", unmarked));
    QTRY_COMPARE_WITH_TIMEOUT(ui->lastMessage(), QString("该广告位尚未在地图上标注！"), 30000);
    QCOMPARE(evaluate(map, "Math.round(map.getCenter().lat * 1000)").toInt(), 39900);
}

void TestMap::startViewIsSaved()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    auto map = openMap();
    // The view is moved inside the page. The 中心 button reads it back, reports it with five
    // decimals and writes it to MapPara.Ini in the app's folder.
    evaluate(map.get(), "map.setView([31.23456, 121.47654], 12)");
    map->centreButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(map->mode(), emap::MapMode::Normal, 30000);
    QCOMPARE(ui->lastMessage(), QString("当前中心位置已经保存：31.23456,121.47654"));
    const emap::MapSettings saved = emap::readMapSettings(app.file("MapPara.Ini"));
    QCOMPARE(saved.startWD, 31.23456);
    QCOMPARE(saved.startJD, 121.47654);
    QCOMPARE(saved.zoom, 12);
}

void TestMap::secondDrawingWaitsForTheFirst()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // A recursive query adds 5000 marked, enabled, unbound positions at latitudes 30.0001 to 30.5.
    // That makes a drawing slow enough that the later requests arrive while the first still runs.
    QVERIFY(DM().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                         "INSERT INTO TGGP (GGPCode, UseStu, HasBZ, WD, JD, PosBandID) "
                         "SELECT 'G' || i, 1, 1, 30 + i * 0.0001, 104.0, 0 FROM n"));
    auto map = openMap();
    QSignalSpy drawn(map.get(), &TfrmEMap::markersDrawn);
    map->drawMarkers();
    map->drawMarkers();
    map->drawMarkers();
    // openMap's first drawing came before the spy. Three requests must give exactly two drawings:
    // the one running and one for the requests that came during it. The extra 200 ms checks that
    // no third follows.
    QTRY_COMPARE_WITH_TIMEOUT(drawn.count(), 2, 30000);
    QTest::qWait(200);
    QCOMPARE(drawn.count(), 2);
    // 5000 layers means no marker was drawn twice and none was lost.
    QCOMPARE(evaluate(map.get(), "markers.getLayers().length").toInt(), 5000);
}

template <class W>
W* childOf(TfrmHWGGMain& main)
{
    // Returns the first MDI child of type W, or nullptr.
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (auto* w = qobject_cast<W*>(sub->widget())) return w;
    return nullptr;
}

void TestMap::fromTheProgramsStart()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    QFile(app.file("NotFirst.txt")).open(QIODevice::WriteOnly);
    // Class 0001 is the ClassCode every added position carries.
    insert("INSERT INTO TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) VALUES ('0001', '市区', '', 0)");
    const int idle = addPosition("IDLE", "一环", 30.657, 104.065);
    const int busy = addPosition("BUSY", "二环", 39.9, 116.4);
    book(busy, at(-3), at(10));
    setMapPageFolder(QStringLiteral(HZ_BIN_DIR "/Map"));
    commands::registerCommands();
    TfrmHWGGMain main;
    main.show();
    // What the program does once the login has passed.
    QVERIFY(main.FormShow());
    commands::trigger("EMap");
    // The EMap command opens the map as an MDI child, not as a top-level window.
    TfrmEMap* map = childOf<TfrmEMap>(main);
    QVERIFY(map);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(map, "MarkerCount()").toInt(), 2, 30000);
    QCOMPARE(evaluate(map, QString("MarkerStyle(%1)").arg(idle)).toString(), QString("S01"));
    QCOMPARE(evaluate(map, QString("MarkerStyle(%1)").arg(busy)).toString(), QString("S02"));
    // Offline the page itself still loads: no word of a failed load.
    QCOMPARE(map->hint->text(), QString());

    main.findChild<QAction*>("mnuGGPStu")->trigger();
    TfrmGGPStu* board = childOf<TfrmGGPStu>(main);
    QVERIFY(board);
    // Locating from the board centres the map on BUSY's 39.9.
    board->grid->setCurrentRecord(recordOf(board->grid, "BUSY"));
    board->mapButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(map, "Math.round(map.getCenter().lat * 1000)").toInt(), 39900, 30000);

    evaluate(map, QString("ClickMarker(%1)").arg(busy));
    TfrmGGPView* popup = nullptr;
    // Polled until the pop-up exists and is visible. It must be the pop-up for the clicked
    // position.
    QTRY_VERIFY_WITH_TIMEOUT((popup = main.findChild<TfrmGGPView*>()) && popup->isVisible(), 30000);
    QCOMPARE(popup->positionId(), busy);
    // Answers yes to the confirmation that the unmark button asks for.
    ui->confirms << true;
    popup->unmarkButton->click();
    QCOMPARE(DM().GetDataBySQL(QString("SELECT HasBZ FROM TGGP WHERE ID=%1").arg(busy)), QString("0"));
    map->refreshButton->click();
    // After the refresh only IDLE is drawn, and BUSY no longer has a marker.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(map, "MarkerCount()").toInt(), 1, 30000);
    QVERIFY(evaluate(map, QString("MarkerStyle(%1)").arg(busy)).isNull());
}

void TestMap::pageWithoutItsScriptsSaysSo()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // An empty temporary folder gives the map no page files to load.
    QTemporaryDir empty;
    setMapPageFolder(empty.path());
    TfrmEMap map;
    map.ReadyData();
    map.show();
    QTRY_COMPARE_WITH_TIMEOUT(map.hint->text(), QString("地图页面未能完整载入，请点击“刷新地图”。"), 30000);
    QVERIFY(map.refreshButton->isEnabled());
    // Restores the real page folder for the cases that follow.
    setMapPageFolder(QStringLiteral(HZ_BIN_DIR "/Map"));
}

QTEST_MAIN(TestMap)
#include "tst_map.moc"
