#pragma once
// 电子地图: the positions on a street map in their status colours. It opens
// with the program and stays open (closing it only minimises it). Clicking the
// map places a chosen position, clicking a marker opens the position's
// pop-up, other windows centre it on a position through GMapLocateQueue.
//
// The page (Leaflet, beside the program in Map/) talks back by navigating to
// "http://mapcmd-…" addresses (core/MapProtocol.h); they are queued and
// carried out one per tick of a timer, never inside the browser's callback.
#include "common/WindowRules.h"
#include "core/MapProtocol.h"
#include "storage/positions/MapPositions.h"

#include <QStringList>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineView;
class MapPage;

class TfrmEMap : public ChildWindow {
    Q_OBJECT
public:
    explicit TfrmEMap(QWidget* parent = nullptr);
    bool ReadyData() override;

    positions::MapFilter filter() const;
    emap::MapMode mode() const { return mode_; }
    bool pageReady() const { return pageReady_; }
    QWebEngineView* view() const { return view_; }

    void drawMarkers();       // 刷新地图标注, the filters
    void reloadPage();        // 刷新地图
    void saveStartView();     // 设置当前地图为启动地图
    void placePosition();     // 标注广告位
    void clearFilters();      // 清除条件
    void chooseSaler();       // 业务员
    void savePicture();       // 地图保存为图片

    QLineEdit *codeBox, *salerBox;
    QComboBox *placeBox, *typeBox, *styleBox, *sizeBox, *stateBox, *facingBox, *routeBox;
    QPushButton *queryButton, *clearButton, *salerButton;
    QPushButton *centreButton, *placeButton, *refreshButton, *reloadButton, *pictureButton;
    QLabel* hint;

signals:
    // A drawing has finished with this many markers on the page.
    void markersDrawn(int count);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildFilters();
    QWidget* buildCommands();
    void setReady(bool ready);
    void pageLoaded();
    void pageSetUp(bool mapMade);
    void takeCommand();
    void carryOut(const emap::MapCommand& command);
    void placeAt(const QString& args);
    void saveCentre(const QString& args);
    void takeZoom(const QString& args, bool backToNormal);
    void openPopup(const QString& args);
    void locateNext();
    void sendBatch(int drawing, int from);
    void finishDrawing();
    void runScript(const QString& script);
    emap::PointOrder pointOrder() const;
    void writeSettings();

    QWebEngineView* view_;
    MapPage* page_;
    QWidget *filters_, *commands_;
    QTimer commandTimer_, locateTimer_, sizeTimer_;
    QStringList queue_;             // intercepted addresses, first in first out
    emap::MapMode mode_ = emap::MapMode::Normal;
    emap::MapSettings settings_;
    QString settingsFile_;
    int placingId_ = -1;
    QString placingCode_;
    int currentMarker_ = -1;        // the last marker clicked
    bool loading_ = true;
    bool pageLoading_ = false;
    bool pageReady_ = false;
    bool drawing_ = false;
    bool drawAgain_ = false;
    int drawingNumber_ = 0;
    QList<emap::MapMarker> drawn_;
};

// The map inside the main window, created when missing, brought to the front.
TfrmEMap* ShowMap();
// Centres the map on a position (the board's 地图定位).
void LocateOnMap(int positionId);
// Where the page and Leaflet lie (Map/ beside the program); tests point it
// at the build's copy.
QString mapPageFolder();
void setMapPageFolder(const QString& folder);
// The page as it is loaded: settings, point order and label colours inside.
QString mapPageHtml(const emap::MapSettings& settings, emap::PointOrder order);
