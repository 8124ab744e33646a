#pragma once
// 广告位详情提示: the small see-through window the map opens beside a clicked
// marker: the position's district, code, address and status, with buttons to
// its slide show, record, latest contract, day strip, a new contract and
// taking it off the map. Clicking another marker replaces it.
#include <QTimer>
#include <QWidget>

class QTableWidget;
class QToolButton;

class TfrmGGPView : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGGPView(int positionId, QWidget* parent = nullptr);
    // Reads the row; false (with the message shown) when it cannot be read.
    bool ReadyData();
    int positionId() const { return id_; }

    void showSlides();        // 展示
    void showDetails();       // 资料
    void showContract();      // 合同
    void showSchedule();      // 排期
    void newContract();       // 发布
    void unmark();            // 撤消标注
    void locateOnMap();       // 地图定位, when the map serves it

    // The position whose pop-up is the open one; any other pop-up closes.
    static QString currentId;

    QToolButton *slidesButton, *detailsButton, *contractButton, *scheduleButton, *publishButton, *unmarkButton, *mapButton;
    QTableWidget* grid;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void closeWhenReplaced();

    int id_;
    QTimer watch_;
};

// Opens the pop-up of a position at a point of the screen without waiting. An
// id that is not a whole number opens nothing.
void ShowPositionPopup(const QString& positionId, int x, int y);
