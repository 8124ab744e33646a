/*
 * Shows the positions on a Leaflet page inside a web view and keeps the window and the page in
 * step. MapPage turns each map-protocol address into commandArrived, and the window queues it.
 * commandTimer_ takes one address per 50 ms tick, and carryOut dispatches it by mode_ and the
 * command's letter. drawMarkers clears the page and sends the filtered markers in batches of
 * kBatchSize, each batch waiting for the previous script's callback; drawingNumber_ makes
 * callbacks from an older drawing or page do nothing. pageReady_, set by pageSetUp, gates drawing
 * and the locateTimer_ that drains GMapLocateQueue.
 */
#include "positions/TfrmEMap.h"

#include "common/ChoicesOnUse.h"
#include "common/Choosers.h"
#include "common/Commands.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/UiRoutines.h"
#include "core/Globals.h"
#include "core/MapTiles.h"
#include "positions/PositionColors.h"
#include "storage/Transaction.h"
#include "storage/positions/PositionStatus.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

// The page's view of the browser: addresses of the map protocol are handed
// over and cancelled, script errors stay silent, no link leaves the page and
// no window opens.
class MapPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

signals:
    // Carries the whole address as it was navigated to; the constructor only queues it, so nothing
    // is parsed inside the browser's callback.
    void commandArrived(const QString& address);

protected:
    // An address containing "mapcmd-" in any letter case is emitted and refused, so the page stays
    // where it is. Any other navigation goes ahead only in the main frame and only when it is not
    // a link click, which still lets setHtml load the page.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        const QString address = url.toString();
        if (address.contains(QStringLiteral("mapcmd-"), Qt::CaseInsensitive)) {
            emit commandArrived(address);
            return false;
        }
        return type != NavigationTypeLinkClicked && isMainFrame;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

namespace {

// Markers per addMarkersScript call. For example, 5000 markers go as three scripts starting at 0,
// 2000 and 4000.
constexpr int kBatchSize = 2000;
// Empty means the default Map folder beside the executable; it is changed only through
// setMapPageFolder.
QString gPageFolder;

// The state box's items in this order. filter() casts the chosen index to MapFilter::State, so 全部
// is State 0.
const QStringList kStates{QStringLiteral("全部"), QStringLiteral("空闲"), QStringLiteral("预定"),
                          QStringLiteral("发布中")};

// The "#…" CSS form of a colour, used both for the label colours in the style sheet and for the
// marker colours in the page config.
QString colorText(const QColor& color) { return u'#' + ColorToRGBHex(color); }

// buildFilters connects to this box's lineEdit(), so the box has to be editable.
QComboBox* dropDown(QWidget* owner)
{
    auto* box = new QComboBox(owner);
    editorparts::makeEditable(box);
    box->setMinimumWidth(90);
    return box;
}

// The label takes box's parent as its own, so box must already have a parent.
void addLabelled(QHBoxLayout* row, const QString& caption, QWidget* box)
{
    row->addWidget(new QLabel(caption, box->parentWidget()));
    row->addWidget(box);
}

}  // namespace

QString mapPageFolder()
{
    return gPageFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Map") : gPageFolder;
}

void setMapPageFolder(const QString& folder) { gPageFolder = folder; }

// The config carries the start view, the zoom, the tile source and its attribution, whether points
// are written y first (true for PointOrder::YX), and the marker colours keyed S01 idle, S02
// publishing and S03 booked. The label text and background colours come from the stored GBZ
// settings through %1 and %2, and the JSON goes in as %3.
QString mapPageHtml(const emap::MapSettings& s, emap::PointOrder order)
{
    using positions::bookingStatusColor;
    const QJsonObject config{
        {QStringLiteral("wd"), s.startWD},
        {QStringLiteral("jd"), s.startJD},
        {QStringLiteral("zoom"), s.zoom},
        {QStringLiteral("tiles"), s.tiles},
        {QStringLiteral("attribution"), emap::tileAttribution(s)},
        {QStringLiteral("yFirst"), order == emap::PointOrder::YX},
        {QStringLiteral("colors"),
         QJsonObject{{QStringLiteral("S01"), colorText(bookingStatusColor(positions::Idle))},
                     {QStringLiteral("S02"), colorText(bookingStatusColor(positions::Publishing))},
                     {QStringLiteral("S03"), colorText(bookingStatusColor(positions::Booked))}}},
    };
    // "</" inside a script element would end it.
    QString json = QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact));
    // Inside a JavaScript string "\/" reads as "/", so the config keeps its values while no
    // "</script>" can appear in it.
    json.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    // The relative leaflet/ and emap.js addresses resolve against the base URL that reloadPage
    // passes, which is the page folder. initialize() runs on load, and pageLoaded afterwards
    // checks for a global map object.
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>广告位地图</title>"
               "<link rel=\"stylesheet\" href=\"leaflet/leaflet.css\">"
               "<style>html,body{margin:0;height:100%}"
               "#map_canvas{position:absolute;top:0;bottom:0;left:0;right:0;background:#eef0f2}"
               ".map-label{font:12px sans-serif;color:%1;background-color:%2;border:#56007D 1px solid;"
               "padding:2px 3px;white-space:nowrap;box-shadow:none}"
               "@media print {#map_canvas {height: 950px;}}</style>"
               "<script src=\"leaflet/leaflet.js\"></script>"
               "<script>window.mapConfig=%3;</script>"
               "<script src=\"emap.js\"></script></head>"
               "<body onload=\"initialize()\"><div id=\"map_canvas\"></div></body></html>")
        .arg(colorText(colorFromStored(GBZFontColor)), colorText(colorFromStored(GBZBackColor)), json);
}

// Builds the view, its page, the filter and command rows and the three timers, but starts no timer
// and loads no page; ReadyData does that. The window is sized from MapPara.Ini. Until ReadyData
// clears loading_, resizes are not stored.
TfrmEMap::TfrmEMap(QWidget* parent) : ChildWindow(parent)
{
    setWindowTitle(QStringLiteral("广告位信息在地图上的标注"));
    settingsFile_ = GAppPath + QStringLiteral("MapPara.Ini");
    settings_ = emap::readMapSettings(settingsFile_);
    resize(settings_.formWidth, settings_.formHeight);

    view_ = new QWebEngineView(this);
    page_ = new MapPage(view_);
    // The page is set with a local file base URL; this lets it fetch remote tiles.
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // No browser error page takes the map's place when a load fails or a command address is
    // refused.
    page_->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    view_->setPage(page_);
    connect(page_, &MapPage::commandArrived, this, [this](const QString& address) { queue_.append(address); });
    connect(page_, &QWebEnginePage::loadFinished, this, &TfrmEMap::pageLoaded);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(filters_ = buildFilters());
    offerStoredValues({placeBox, typeBox, styleBox, sizeBox, facingBox, routeBox}, kFilterValueColumns);
    layout->addWidget(view_, 1);
    layout->addWidget(commands_ = buildCommands());
    // The filters and the first three map buttons stay disabled until pageSetUp.
    setReady(false);

    // 50 ms between commands; takeCommand stops the timer while a command is carried out.
    commandTimer_.setInterval(50);
    connect(&commandTimer_, &QTimer::timeout, this, &TfrmEMap::takeCommand);
    // Polls GMapLocateQueue, which LocateOnMap fills, every 100 ms.
    locateTimer_.setInterval(100);
    connect(&locateTimer_, &QTimer::timeout, this, &TfrmEMap::locateNext);
    // Single shot and restarted by every resize, so the size is written once, 500 ms after the
    // last resize.
    sizeTimer_.setSingleShot(true);
    sizeTimer_.setInterval(500);
    connect(&sizeTimer_, &QTimer::timeout, this, &TfrmEMap::writeSettings);
}

// Builds two rows: code, place, type, style and size in the first; state, salesman, facing, route
// and the two buttons in the second. Enter in any text field, choosing a drop-down item or a
// state, and 过滤 all redraw the markers. salerBox is read-only; it is set only through chooseSaler,
// reached by the … button or by a double-click caught in eventFilter.
QWidget* TfrmEMap::buildFilters()
{
    auto* panel = new QWidget(this);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);
    codeBox = new QLineEdit(panel);
    placeBox = dropDown(panel);
    typeBox = dropDown(panel);
    styleBox = dropDown(panel);
    sizeBox = dropDown(panel);
    stateBox = new QComboBox(panel);
    stateBox->addItems(kStates);
    salerBox = new QLineEdit(panel);
    salerBox->setReadOnly(true);
    salerBox->setToolTip(QStringLiteral("双击选择业务员"));
    salerBox->installEventFilter(this);
    salerButton = new QPushButton(QStringLiteral("…"), panel);
    salerButton->setFixedWidth(28);
    facingBox = dropDown(panel);
    routeBox = dropDown(panel);
    queryButton = new QPushButton(QStringLiteral("过滤(&F)"), panel);
    clearButton = new QPushButton(QStringLiteral("清除条件"), panel);
    addLabelled(first, QStringLiteral("编码"), codeBox);
    addLabelled(first, QStringLiteral("位置"), placeBox);
    addLabelled(first, QStringLiteral("类型"), typeBox);
    addLabelled(first, QStringLiteral("样式"), styleBox);
    addLabelled(first, QStringLiteral("尺寸"), sizeBox);
    first->addStretch();
    addLabelled(second, QStringLiteral("状态"), stateBox);
    addLabelled(second, QStringLiteral("业务员"), salerBox);
    second->addWidget(salerButton);
    addLabelled(second, QStringLiteral("方位"), facingBox);
    addLabelled(second, QStringLiteral("线路"), routeBox);
    second->addWidget(queryButton);
    second->addWidget(clearButton);
    second->addStretch();

    connect(codeBox, &QLineEdit::returnPressed, this, &TfrmEMap::drawMarkers);
    for (QComboBox* box : {placeBox, typeBox, styleBox, sizeBox, facingBox, routeBox}) {
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, &TfrmEMap::drawMarkers);
        connect(box, &QComboBox::activated, this, &TfrmEMap::drawMarkers);
    }
    connect(stateBox, &QComboBox::activated, this, &TfrmEMap::drawMarkers);
    connect(salerButton, &QPushButton::clicked, this, &TfrmEMap::chooseSaler);
    connect(queryButton, &QPushButton::clicked, this, &TfrmEMap::drawMarkers);
    connect(clearButton, &QPushButton::clicked, this, &TfrmEMap::clearFilters);
    return panel;
}

// reloadButton and pictureButton are left out of setReady, so they work while the page is not
// ready.
QWidget* TfrmEMap::buildCommands()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    centreButton = new QPushButton(QStringLiteral("设置当前地图为启动地图"), panel);
    centreButton->setToolTip(QStringLiteral("将地图拖动到您的城市所在地，点本按钮，设置后，下次启动的时候，自动以当前地图为启动地图"));
    placeButton = new QPushButton(QStringLiteral("标注广告位"), panel);
    refreshButton = new QPushButton(QStringLiteral("刷新地图标注"), panel);
    reloadButton = new QPushButton(QStringLiteral("刷新地图"), panel);
    pictureButton = new QPushButton(QStringLiteral("地图保存为图片"), panel);
    hint = new QLabel(panel);
    for (QPushButton* b : {centreButton, placeButton, refreshButton, reloadButton, pictureButton}) row->addWidget(b);
    row->addWidget(hint, 1);
    connect(centreButton, &QPushButton::clicked, this, &TfrmEMap::saveStartView);
    connect(placeButton, &QPushButton::clicked, this, &TfrmEMap::placePosition);
    connect(refreshButton, &QPushButton::clicked, this, &TfrmEMap::drawMarkers);
    connect(reloadButton, &QPushButton::clicked, this, &TfrmEMap::reloadPage);
    connect(pictureButton, &QPushButton::clicked, this, &TfrmEMap::savePicture);
    return panel;
}

// Starts both polling timers and the first page load. Clearing loading_ from here on lets
// resizeEvent store the size.
bool TfrmEMap::ReadyData()
{
    commandTimer_.start();
    locateTimer_.start();
    reloadPage();
    loading_ = false;
    return true;
}

// Reads the boxes as they stand. An empty state box (index -1) counts as 全部. With
// GClientFilterMode 1, the markers are limited to the positions of GDemoClientID.
positions::MapFilter TfrmEMap::filter() const
{
    positions::MapFilter f;
    f.code = codeBox->text();
    f.place = placeBox->currentText();
    f.mideaType = typeBox->currentText();
    f.mideaStyle = styleBox->currentText();
    f.size = sizeBox->currentText();
    f.saler = salerBox->text();
    f.dPosition = facingBox->currentText();
    f.dRoute = routeBox->currentText();
    f.state = positions::MapFilter::State(std::max(0, stateBox->currentIndex()));
    f.captionType = GGGPShowMapType;
    if (GClientFilterMode == 1) f.onlyIds = positions::demoPositions(GDemoClientID);
    return f;
}

// pageReady_ gates drawMarkers and locateNext, and the filters and buttons follow it.
void TfrmEMap::setReady(bool ready)
{
    pageReady_ = ready;
    filters_->setEnabled(ready);
    for (QPushButton* b : {centreButton, placeButton, refreshButton}) b->setEnabled(ready);
}

// GMapVer 0 means points are written y first, and every other value x first. The same order goes
// into the page config and into parsePoint.
emap::PointOrder TfrmEMap::pointOrder() const
{
    return GMapVer == 0 ? emap::PointOrder::YX : emap::PointOrder::XY;
}

// pageLoading_ lets only the loadFinished of this load lead to pageSetUp.
void TfrmEMap::reloadPage()
{
    setReady(false);
    // A reload ends a drawing: its batches would land in the old page.
    ++drawingNumber_;
    drawing_ = false;
    pageLoading_ = true;
    page_->setHtml(mapPageHtml(settings_, pointOrder()), QUrl::fromLocalFile(mapPageFolder() + u'/'));
}

// The drawing number taken here drops the answer when a reload came in between, and the QPointer
// drops it when the window is gone.
void TfrmEMap::pageLoaded()
{
    if (!pageLoading_) return;
    // A command address the page sends while it loads (the first one comes from
    // its onload) is refused, and that ends the page's own load as failed,
    // although the map is set up: so the page is asked, not the load's result.
    QPointer<TfrmEMap> self(this);
    const int drawing = drawingNumber_;
    page_->runJavaScript(QStringLiteral("typeof map === 'object' && map !== null"), [self, drawing](const QVariant& set) {
        if (self && self->pageLoading_ && self->drawingNumber_ == drawing) self->pageSetUp(set.toBool());
    });
}

// Runs once per load, whether or not the map was made. The window becomes usable either way. The
// hint shows the failure text when no map exists and is cleared later only if it still shows that
// text. Markers are drawn in both cases.
void TfrmEMap::pageSetUp(bool mapMade)
{
    pageLoading_ = false;
    setReady(true);
    const QString failed = QStringLiteral("地图页面未能完整载入，请点击“刷新地图”。");
    if (!mapMade) hint->setText(failed);
    else if (hint->text() == failed) hint->clear();
    drawMarkers();
}

void TfrmEMap::runScript(const QString& script) { page_->runJavaScript(script); }

// drawn_ keeps the full list until the last batch is sent. When reading fails it is empty, so the
// page is only cleared and markersDrawn reports 0.
void TfrmEMap::drawMarkers()
{
    if (!pageReady_) return;
    // One drawing at a time: a request meanwhile draws again when it ends.
    if (drawing_) {
        drawAgain_ = true;
        return;
    }
    drawing_ = true;
    runScript(QStringLiteral("ClearAllData();"));
    const std::optional<QList<emap::MapMarker>> markers = positions::mapMarkers(filter());
    drawn_ = markers.value_or(QList<emap::MapMarker>());
    if (!markers) hint->setText(QStringLiteral("读取数据发生错误！"));
    sendBatch(drawingNumber_, 0);
}

// from steps by kBatchSize. With 4500 markers, the scripts start at 0, 2000 and 4000, and the
// fourth call, at 6000, finishes the drawing. A callback with a stale drawing number ends the
// chain; reloadPage has already reset drawing_ in that case.
void TfrmEMap::sendBatch(int drawing, int from)
{
    if (from >= drawn_.size()) return finishDrawing();
    // The next batch goes once the page has taken this one, so the window
    // answers between batches.
    QPointer<TfrmEMap> self(this);
    page_->runJavaScript(emap::addMarkersScript(drawn_, from, kBatchSize), [self, drawing, from](const QVariant&) {
        if (self && self->drawingNumber_ == drawing) self->sendBatch(drawing, from + kBatchSize);
    });
}

// count is taken before a queued redraw starts, because drawMarkers replaces drawn_. markersDrawn
// therefore reports the finished drawing's count even when a new drawing is already under way.
void TfrmEMap::finishDrawing()
{
    drawing_ = false;
    const int count = int(drawn_.size());
    if (drawAgain_) {
        drawAgain_ = false;
        drawMarkers();
    }
    emit markersDrawn(count);
}

// Takes one address per tick; an address that cannot be parsed is dropped. The timer stops while
// the command runs, so no tick starts another command while this one waits, for example on a
// message box.
void TfrmEMap::takeCommand()
{
    if (queue_.isEmpty()) return;
    commandTimer_.stop();
    if (const std::optional<emap::MapCommand> command = emap::parseCommand(queue_.takeFirst())) carryOut(*command);
    commandTimer_.start();
}

// emap::actionFor picks the action from mode_ and the letter; Drop leaves the command unused.
void TfrmEMap::carryOut(const emap::MapCommand& command)
{
    switch (emap::actionFor(mode_, command.letter)) {
    case emap::MapAction::SaveCentre: return saveCentre(command.args);
    case emap::MapAction::TakeZoomAndReturn: return takeZoom(command.args, true);
    case emap::MapAction::PlaceAt: return placeAt(command.args);
    case emap::MapAction::OpenPopup: return openPopup(command.args);
    case emap::MapAction::FollowZoom: return takeZoom(command.args, false);
    case emap::MapAction::Drop: return;
    }
}

// Answers GetCenterPos(). It stores and writes the centre, then asks the page for its zoom with
// GetZoomA(). After a readable centre, mode_ stays as it is until a zoom answer reaches takeZoom
// with backToNormal.
void TfrmEMap::saveCentre(const QString& args)
{
    const std::optional<emap::Degrees> centre = emap::parsePoint(args, pointOrder());
    if (!centre) {
        mode_ = emap::MapMode::Normal;  // an unreadable answer must not leave marker clicks dropped
        return;
    }
    settings_.startWD = centre->wd;
    settings_.startJD = centre->jd;
    writeSettings();
    dialogs().information(QStringLiteral("当前中心位置已经保存：%1,%2")
                              .arg(QString::number(centre->wd, 'f', 5), QString::number(centre->jd, 'f', 5)));
    runScript(QStringLiteral("GetZoomA();"));
}

// mode_ goes back to Normal even when the zoom cannot be read. An unchanged zoom writes nothing.
void TfrmEMap::takeZoom(const QString& args, bool backToNormal)
{
    if (backToNormal) mode_ = emap::MapMode::Normal;
    const std::optional<int> zoom = emap::parseWholeNumber(args);
    if (!zoom || *zoom == settings_.zoom) return;
    // Markers do not depend on the zoom on this page: kept, not drawn again.
    settings_.zoom = *zoom;
    writeSettings();
}

// placingId_ comes from placePosition. An unreadable point keeps Placing mode, and only a
// successful placing redraws the markers.
void TfrmEMap::placeAt(const QString& args)
{
    const std::optional<emap::Degrees> point = emap::parsePoint(args, pointOrder());
    if (!point) return;  // still waiting for a readable click
    mode_ = emap::MapMode::Normal;
    hint->clear();
    switch (positions::placeOnMap(placingId_, *point)) {
    case positions::PlaceResult::Placed:
        dialogs().information(QStringLiteral("选定的广告位标注成功！"));
        drawMarkers();
        return;
    case positions::PlaceResult::Gone:
        dialogs().warning(QStringLiteral("该广告位已被删除，未能标注！"));
        return;
    case positions::PlaceResult::Failed:
        dialogs().warning(storage::withReason(QStringLiteral("存储数据发生错误！")));
        return;
    }
}

// Ids at or below 0 are ignored. The marker is remembered even when no command is bound to
// ShowPositionPopup.
void TfrmEMap::openPopup(const QString& args)
{
    const std::optional<int> id = emap::parseWholeNumber(args);
    if (!id || *id <= 0) return;
    currentMarker_ = *id;
    const QString popup = QStringLiteral("ShowPositionPopup");
    if (commands::isBound(popup)) commands::triggerForKey(popup, *id);
}

// Ignored unless the mode is Normal, so a click while a request is pending or while placing does
// nothing.
void TfrmEMap::saveStartView()
{
    if (mode_ != emap::MapMode::Normal) return;
    mode_ = emap::MapMode::AwaitingView;
    runScript(QStringLiteral("GetCenterPos();"));
}

// From here on, a map click is taken as the chosen position's place. The hint stays until placeAt
// reads a point.
void TfrmEMap::placePosition()
{
    const std::optional<ChosenPosition> chosen = SelectPosition();
    if (!chosen) return;
    placingId_ = chosen->id;
    placingCode_ = chosen->code;
    mode_ = emap::MapMode::Placing;
    hint->setText(QStringLiteral("请在地图上点击广告位 %1（%2）所在的位置").arg(chosen->code, chosen->address));
}

// Redraws straight away with the cleared filters.
void TfrmEMap::clearFilters()
{
    codeBox->clear();
    for (QComboBox* box : {placeBox, typeBox, styleBox, sizeBox}) box->setEditText(QString());
    stateBox->setCurrentIndex(0);
    drawMarkers();
}

// Cancelling the chooser leaves the salesman and the markers as they are.
void TfrmEMap::chooseSaler()
{
    if (const std::optional<QString> name = SelectSalerName()) {
        salerBox->setText(*name);
        drawMarkers();
    }
}

// A name that does not end in .jpg or .jpeg, in any letter case, gets .jpg added. The view is
// grabbed as it is shown and saved as JPEG at quality 80.
void TfrmEMap::savePicture()
{
    QString file = dialogs().saveFileName(QStringLiteral("选择地图存储位置"), GAppPath,
                                          QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (file.isEmpty()) return;
    if (!file.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) && !file.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive))
        file += QStringLiteral(".jpg");
    WaitWithMessages(200);
    if (!view_->grab().toImage().save(file, "JPG", 80)) dialogs().warning(QStringLiteral("地图图片保存失败：") + file);
}

// Takes one queued id per tick, and only while the page is ready, so ids queued during a load
// wait. An entry that cannot be parsed is dropped silently, while a position without a point tells
// the user. GoToPos receives the longitude first, then the latitude, in map units. Inside the MDI
// area the window is restored and activated; otherwise it is raised.
void TfrmEMap::locateNext()
{
    if (!pageReady_ || GMapLocateQueue.isEmpty()) return;
    const std::optional<int> id = emap::parseWholeNumber(GMapLocateQueue.dequeue());
    if (!id) return;
    const std::optional<emap::Degrees> point = positions::mapPoint(*id);
    if (!point) {
        dialogs().information(QStringLiteral("该广告位尚未在地图上标注！"));
        return;
    }
    runScript(QStringLiteral("GoToPos(%1,%2);").arg(emap::mapUnits(point->jd)).arg(emap::mapUnits(point->wd)));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (sub->isMinimized()) sub->showNormal();
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        raise();
    }
}

void TfrmEMap::writeSettings() { emap::writeMapSettings(settingsFile_, settings_); }

// keptPageSize turns the window size into the stored size; the write waits for sizeTimer_.
void TfrmEMap::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    if (loading_) return;
    const QSize kept = emap::keptPageSize(size());
    settings_.formWidth = kept.width();
    settings_.formHeight = kept.height();
    sizeTimer_.start();
}

// A double-click on the read-only salerBox opens the chooser and is consumed.
bool TfrmEMap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == salerBox && event->type() == QEvent::MouseButtonDblClick) {
        chooseSaler();
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

// Because the event is ignored, the window is never destroyed, and its page and queues live on.
void TfrmEMap::closeEvent(QCloseEvent* event)
{
    // The map stays open for the whole run; closing it only puts it aside.
    event->ignore();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMinimized();
    else showMinimized();
}

// existed has to be known before ShowChild, which creates the map when it is missing. An already
// open map keeps its place and its flags.
TfrmEMap* ShowMap()
{
    const bool existed = [] {
        if (QMdiArea* area = windows::childArea())
            for (QMdiSubWindow* sub : area->subWindowList())
                if (qobject_cast<TfrmEMap*>(sub->widget())) return true;
        return false;
    }();
    TfrmEMap* map = windows::ShowChild<TfrmEMap>();
    if (!map || existed) return map;
    // A new map: at the top-left corner, without a close box.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(map->parentWidget())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowMinMaxButtonsHint);
        const emap::MapSettings s = emap::readMapSettings(GAppPath + QStringLiteral("MapPara.Ini"));
        sub->setGeometry(0, 0, s.formWidth, s.formHeight);
        sub->show();
    }
    return map;
}

// Only queues the id. The map's locateTimer_ centres it once the page is ready, so this also works
// for a map that is just being created.
void LocateOnMap(int positionId)
{
    GMapLocateQueue.enqueue(QString::number(positionId));
    ShowMap();
}

#include "TfrmEMap.moc"
