#pragma once
// 广告位盈亏: for a period, a class (with its sub-classes) and a salesman, each
// position's revenue, site cost and share of contract costs, its margin and
// margin rate, idle days and release rate; a chart of the twenty best and the
// twenty worst margins. A double-click opens the position's schedule strip.
#include "statistics/MoneyWindow.h"
#include "storage/statistics/MoneyOverTime.h"

class QLineEdit;

class PositionProfitWindow : public MoneyWindow {
    Q_OBJECT
public:
    explicit PositionProfitWindow(QWidget* parent = nullptr);

    moneytime::ProfitFilter filter() const;
    // The schedule strip of the current position (not for the row of no position).
    void showSchedule();

    DateRange period;
    QLineEdit* classBox = nullptr;
    QLineEdit* salerBox = nullptr;
    QString classCode;   // of the class chosen; applies while its name is in the box
    int salerId = -1;    // likewise
    QLabel* summary = nullptr;

    // How many of the best and of the worst margins the chart shows.
    static constexpr int kChartedEachWay = 20;

private:
    std::optional<ComputedRows> compute();
    void showChart(const moneytime::ProfitReport& report);
};

bool ShowPositionProfit();
