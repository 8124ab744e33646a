#pragma once
// 收入与回款预测: month by month over the coming twelve months (or the months
// chosen), the revenue booked, the instalments of the payment plans due, those
// already received and those overdue today; by salesman and in total, with a
// line chart of the months.
#include "statistics/MoneyWindow.h"
#include "storage/statistics/MoneyOverTime.h"

class QLineEdit;

class RevenueForecastWindow : public MoneyWindow {
    Q_OBJECT
public:
    explicit RevenueForecastWindow(QWidget* parent = nullptr);

    DateRange span;             // the months of its first and its last day
    QLineEdit* salerBox = nullptr;
    int salerId = -1;           // applies while the salesman's name is in the box

private:
    std::optional<ComputedRows> compute();
};

bool ShowRevenueForecast();
