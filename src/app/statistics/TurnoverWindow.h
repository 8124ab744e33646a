#pragma once
// What the three turnover windows share: 登记时间 from a first through a last
// signing day (a year back by default), 统计(&C), the totals grid with 发送Excel
// and 打印, and, for the windows that list them, the contracts behind the
// current row (发生业务单据列表) opened read-only with 查看合同 or a double-click.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/statistics/Turnover.h"

#include <functional>
#include <optional>

class QPushButton;

class TurnoverWindow : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    // The contracts behind the current row of the totals; none when it has none.
    using ContractsQuery = std::function<std::optional<sql::BoundQuery>(const statistics::SigningDays& days)>;

    struct Layout {
        QString caption;
        QList<GridColumn> columns;
        std::function<sql::BoundQuery(const statistics::SigningDays& days)> totals;
        ContractsQuery contracts;          // empty: no contract list
        QList<ListFilter> moreFilters;     // after the days
        std::function<void()> afterRead;   // after every read of the totals
        QString keyField;
    };

    explicit TurnoverWindow(QWidget* parent);
    // Computes with the days shown; false when the totals cannot be read.
    bool ReadyData() override { return read(); }
    statistics::SigningDays days() const { return {signing.from(), signing.to()}; }

    DateRange signing;
    ListGrid* contractsGrid = nullptr;
    QPushButton* viewButton = nullptr;

protected:
    // Lays the window out; each window calls it from its constructor.
    void declareTurnover(Layout layout);

private:
    void addContractList(QBoxLayout* layout);
    // The contracts of the current row; says so when they cannot be read.
    void listContracts();
    void viewContract();

    ContractsQuery contracts_;
    bool following_ = false;  // the contract list follows the current row
};
