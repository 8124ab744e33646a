#pragma once
// 销售提案筛选->展示与输出: the salesman filters the positions as on the
// board, moves the ones to offer into the proposal list and shows them full
// screen, writes them as pictures or hands the client a PDF proposal.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/positions/Occupancy.h"

class CellGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmSaleTA : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmSaleTA(QWidget* parent = nullptr);
    // Loads the class tree, the drop-downs and the list; false when the
    // classes cannot be read.
    bool ReadyData() override;
    positions::BoardFilter filter() const;

    void addChosen();            // ↓添加选定, a double-click on the list
    void removeRow();            // 删 除 行
    void startShow();            // 启动展示
    void writePictures();        // 输出图片
    void showOne();              // 单独展示
    void showPosition();         // 广告位详情
    void showLatestContract();   // 广告位最新合同
    void showSchedule();         // 广告位发布排期状态
    void writeDocument();        // 生成提案书
    // The positions of the proposal list in order.
    QList<int> proposedPositions() const;

    QLineEdit *positionCodeBox, *salerBox, *minAreaBox, *clientBox, *proposerBox;
    QComboBox *addressBox, *typeBox, *styleBox, *sizeBox, *facingBox, *routeBox, *businessAreaBox, *holdBox;
    DateRange pubDate;  // 满足发布日期 with pubStartBox 至 pubEndBox
    QCheckBox* withSubClasses;
    QPushButton *addButton, *removeButton, *showButton, *picturesButton, *oneButton, *detailButton, *contractButton,
        *scheduleButton, *documentButton, *exitButton;
    CellGrid* proposal;

private:
    QWidget* buildProposal();
    // The proposal's current position, -1 when its row holds none.
    int currentProposed() const;
    bool hasEntries() const;
    bool writeHandOff();
};

// The proposal inside the main window; an open one comes to the front. False
// when the classes cannot be read.
bool ShowSalesProposal();
