#pragma once
// What the money windows share: the filters and the main grid of a list
// declaration whose rows are computed, a second grid and a chart on tabs
// beside it, the notes under them (periods that could not be counted), and
// 统计(&C), 发送Excel, 打印 and 退出(&X) acting on the grid shown.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/statistics/MoneyOverTime.h"

#include <functional>

class MoneyChart;
class QLabel;
class QTabWidget;

class MoneyWindow : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    explicit MoneyWindow(QWidget* parent);
    bool ReadyData() override { return read(); }

    QTabWidget* tabs = nullptr;
    ListGrid* secondGrid = nullptr;  // none when the window has one table
    MoneyChart* chart = nullptr;
    QLabel* notes = nullptr;

    // The grid on the tab shown (the main one while the chart is shown).
    ListGrid* shownGrid() const;

protected:
    struct Layout {
        QString caption;
        QString mainTab;
        QList<ListFilter> filters;
        QList<GridColumn> columns;
        std::function<std::optional<ComputedRows>()> rows;
        QString secondTab;                 // empty: no second grid
        QList<GridColumn> secondColumns;
        QString chartTab;
        QString chartTitle;
        QList<ListCommand> commands;       // before 发送Excel
    };
    // Lays the window out; each window calls it from its constructor.
    void declareMoney(Layout layout);
    // The notes under the tables; hidden when there are none.
    void showNotes(const QStringList& lines);
};

// The whole months from the month of the range's first day through that of its last.
moneytime::Months monthsOf(const DateRange& range);
// Cents as the grids hold them: yuan.
QVariant yuanValue(qint64 cents);
// A percentage or nothing (a blank cell).
QVariant rateValue(const std::optional<double>& rate);
