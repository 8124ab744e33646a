#pragma once
// 潜在顾客跟踪: prospects (and the clients they became) with their follow-ups;
// new prospects, following them up, deleting them, and opening a sales
// contract for one.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/clients/PreClientRecords.h"

class QGroupBox;

class TfrmPreClientList : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmPreClientList(QWidget* parent = nullptr);
    bool ReadyData() override { return read(); }
    prospects::ProspectFilter filter() const;
    // 查看/跟踪: the prospect editor for the current row; lists again when saved.
    void trackCurrent();
    // 开销售合同: a new contract with the current party as its client.
    void openContract();

    QLineEdit *salerBox, *clientBox;
    QComboBox *stateBox, *levelBox;
    QCheckBox* needTrackBox;
    DateRange registered;
    QPushButton *addButton, *trackButton, *deleteButton, *contractButton, *exportButton, *exitButton;
    ListGrid* followUpsGrid;
    QPushButton* followUpTrackButton;

private:
    void showFollowUps();
};

// The prospect list inside the main window; an open one comes to the front.
bool ShowProspectList();
// A further prospect list regardless of open ones (the reminders open their own).
bool ShowNewProspectList();
