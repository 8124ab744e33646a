#pragma once
// 广告牌状态: the status board of the sales staff. Every enabled position of
// the chosen class with its booking status in colour and its latest
// contract's client and content; from a row, the position, a new contract,
// the latest contract, the day strip, the client, the renovations and the map.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/positions/Occupancy.h"

class QCloseEvent;

class TfrmGGPStu : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmGGPStu(QWidget* parent = nullptr);
    // Loads the class tree, the drop-downs and the list; false when the
    // classes cannot be read.
    bool ReadyData() override;
    positions::BoardFilter filter() const;

    void showPosition();        // 广告位详情
    void newContract();         // 发布新合同
    void showLatestContract();  // 广告位最新合同
    void showSchedule();        // 广告位发布排期状态
    void showSlides();          // 展示
    void showClient();          // 顾客资料
    void showRenovations();     // 休整情况
    void locateOnMap();         // 地图定位

    QLineEdit *codeBox, *salerBox;
    QComboBox *placeBox, *typeBox, *styleBox, *sizeBox, *facingBox, *routeBox, *statusBox, *holdBox;
    QCheckBox* withSubClasses;
    QPushButton *detailButton, *newContractButton, *latestContractButton, *scheduleButton, *clientButton,
        *renovationButton, *mapButton, *slidesButton, *exportButton, *printButton, *exitButton;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The current row's position, -1 on an empty list.
    int currentPosition() const;
    static QString layoutFile();
};

// The board inside the main window; an open one comes to the front. False
// when the classes cannot be read.
bool ShowOccupancyView();
