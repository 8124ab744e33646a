#pragma once
// 修整情况表: the renovation records of positions, filtered by position,
// registration period and content; new records, changes and deletes.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/positions/RenovationRecords.h"

class TfrmXZList : public ListDialog, public ListWindow {
    Q_OBJECT
public:
    // positionId: the position the list is opened for (-1: none).
    explicit TfrmXZList(int positionId = -1, QWidget* parent = nullptr);
    bool ReadyData() override;
    positions::RenovationFilter filter() const;

    QLineEdit *positionBox, *contentBox;
    DateRange registered;
    QPushButton *addButton, *editButton, *deleteButton;

private:
    int positionId_;
    QString positionCode_;  // shown in 广告位编码/名称 while the list is of that position
};

// The renovation records of a position (-1: of all positions).
bool ShowRenovationList(int positionId = -1);
