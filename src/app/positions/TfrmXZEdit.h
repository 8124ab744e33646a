#pragma once
// 新增/修改休整信息: one renovation record of a position.
#include "storage/positions/RenovationRecords.h"
#include "common/WindowRules.h"

class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TfrmXZEdit : public ModalDialog {
    Q_OBJECT
public:
    // id -1 for a new record, for the position defaultPositionId (-1: none yet).
    TfrmXZEdit(int id, int defaultPositionId, QWidget* parent = nullptr);
    bool ReadyData() override;
    void SpeedButton1Click();
    // Takes the position for the record.
    void setPosition(int positionId);
    void SaveData();
    const positions::Renovation& record() const { return record_; }

    QDateTimeEdit* dtOcrTime;
    QLineEdit *EditGGPCode, *EditAreaClass, *EditAddress;
    QToolButton* SpeedButton1;
    QPlainTextEdit* EditXZContent;
    QPushButton *cmdEnsure, *cmdCancel;

private:
    void showPosition();

    int defaultPositionId_;
    positions::Renovation record_;
};

// A new (id -1) or existing renovation record; true when saved.
bool EditRenovation(int id, int defaultPositionId = -1);
