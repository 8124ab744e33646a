#pragma once
// 合同成本登记与核算: contracts with their turnover, seven costs, total cost
// and gross margin (毛利), with sums; the costs of one are set in the cost dialog.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/contracts/Collections.h"

#include <functional>

class TfrmContractCB : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmContractCB(QWidget* parent = nullptr);
    bool ReadyData() override { return read(); }
    collections::CostFilter filter() const;

    // The contract editor (ID written, -1 when none) and the cost dialog
    // (true when saved), replaceable by tests.
    std::function<int(int, int, const QString&)> contractEditor;
    std::function<bool(int contractId)> costEditor;

    DateRange registered;
    QLineEdit *salerBox, *billBox, *clientBox;
};

// The cost list in the main window; an open one comes to the front.
bool ShowContractCostList();
