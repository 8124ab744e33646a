#pragma once
// 换画登记提醒: contracts with their latest open picture change due within the
// notice period; below, every change of the current contract, added, changed
// and deleted there.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/contracts/PictureChanges.h"

#include <functional>

class QGroupBox;

class TfrmHHHint : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    // dueOnly: 即将换画 ticked from the start.
    explicit TfrmHHHint(bool dueOnly = false, QWidget* parent = nullptr);
    bool ReadyData() override { return read(); }
    picturechanges::ChangeFilter filter() const;

    void showChanges();
    void addChange();
    void editChange();
    void deleteChange();

    // The contract editor (ID written, -1 when none) and the change dialog
    // (change, contract number; true when saved), replaceable by tests.
    std::function<int(int, int, const QString&)> contractEditor;
    std::function<bool(int, const QString&)> changeEditor;

    DateRange registered;
    QLineEdit *billBox, *clientBox, *approvalBox;
    QCheckBox* dueBox;
    QGroupBox* changesBox;
    ListGrid* changesGrid;
    QPushButton *addButton, *editButton, *deleteButton;
};

// The picture-change list in the main window; an open one comes to the front.
bool ShowPictureChangeList();
// A further list with 即将换画 ticked (the combined reminder's).
bool ShowPictureChangesDue();
