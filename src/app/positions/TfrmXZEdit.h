#pragma once
// 新增/修改休整信息: one renovation record of a position.
#include "storage/positions/RenovationRecords.h"
#include "common/EditorForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmXZEdit : public EditorDialog {
    Q_OBJECT
public:
    // id -1 for a new record, for the position defaultPositionId (-1: none yet).
    TfrmXZEdit(int id, int defaultPositionId, QWidget* parent = nullptr);
    bool ReadyData() override;
    // Takes the position for the record.
    void setPosition(int positionId);
    void SaveData();
    const positions::Renovation& record() const { return record_; }

    form::EditorForm<positions::Renovation>* inputs;
    QLineEdit* positionCodeBox;
    QPlainTextEdit* contentBox;
    QPushButton *okButton, *cancelButton;

private:
    int defaultPositionId_;
    positions::Renovation record_;
};

// A new (id -1) or existing renovation record; true when saved.
bool EditRenovation(int id, int defaultPositionId = -1);
