#pragma once
// What the two release-rate windows share: 统计期间 with its two days, 统计(&C),
// 发送Excel and 退出(&X), and the inventory of positions in use as 总面积 and
// 总块数. A window computes in compute() and names the grid it exports.
#include "common/WindowRules.h"
#include "storage/statistics/ReleaseRate.h"

#include <QDate>

class CellGrid;
class DateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class ReleaseWindow : public ChildWindow {
    Q_OBJECT
public:
    ReleaseWindow(QWidget* parent, const QString& caption);
    // Computes with the days shown; false when the data cannot be read.
    bool ReadyData() override { return compute(); }
    virtual bool compute() = 0;

    DateEdit* startBox;
    DateEdit* endBox;
    QPushButton* statButton;
    QPushButton* exportButton;
    QPushButton* exitButton;
    QLabel* areaLabel;
    QLabel* blocksLabel;

protected:
    void showInventory(const statistics::Inventory& inventory);
    // The grid 发送Excel sends.
    virtual CellGrid* shownGrid() const = 0;
    // Says that the data could not be read; false.
    bool readFailed();

    QHBoxLayout* bar;         // the days, then a window's own boxes, then the buttons
    QVBoxLayout* body;        // below the bar
    QHBoxLayout* commandRow;  // the buttons
};

// A rate as the day rows show it ("0.0"; "0" without inventory) and as the
// roll-ups show it ("0.00" in both cases).
QString dayRateText(const std::optional<double>& rate);
QString rollUpRateText(const std::optional<double>& rate);
// An area or a sum as the database would give it: no trailing zeros.
QString figureText(double value);
