#pragma once
// 修整情况表: the renovation records of positions, filtered by position,
// registration period and content; new records, changes and deletes.
#include "storage/positions/RenovationRecords.h"
#include "common/WindowRules.h"

class DateEdit;
class ListGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmXZList : public ModalDialog {
    Q_OBJECT
public:
    // positionId: the position the list is opened for (-1: none).
    explicit TfrmXZList(int positionId = -1, QWidget* parent = nullptr);
    bool ReadyData() override;
    // Runs the query; false (with a message) when it fails.
    bool ReadyList();
    positions::RenovationFilter filter() const;
    void cmdYSClick();
    void cmdEditClick();
    void cmdDelClick();

    QLineEdit *EditGGp, *EditXDDesp;
    QCheckBox* chkDate;
    DateEdit *dtStart, *dtEnd;
    QPushButton* cmdQuery;
    ListGrid* DBGridEh1;
    QPushButton *Button3, *cmdDel, *cmdEdit, *cmdYS, *Button2, *Button4;

private:
    int positionId_;
    QString positionCode_;  // shown in 广告位编码/名称 while the list is of that position
};

// The renovation records of a position (-1: of all positions).
bool ShowRenovationList(int positionId = -1);
