#pragma once
// 客户分析: what each client signed in a period, with those contracts.
#include "common/WindowRules.h"

class DateEdit;
class ListGrid;
class QPushButton;

class TfrmClientAly : public ChildWindow {
    Q_OBJECT
public:
    explicit TfrmClientAly(QWidget* parent = nullptr);
    bool ReadyData() override { return count(); }
    // 统计: the clients of the period; false when they cannot be read.
    bool count();
    // The contracts of the current client in the period.
    void showContracts();
    void viewContract();
    void editClient();

    DateEdit *startBox, *endBox;
    ListGrid *clientsGrid, *contractsGrid;
    QPushButton *countButton, *clientButton, *exitButton, *viewButton;
};

// The client analysis inside the main window; an open one comes to the front.
bool ShowClientAnalysis();
