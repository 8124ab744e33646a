#pragma once
// 换画登记: one agreed picture change of a contract: what is changed, when, and
// whether it was done. Marking it done asks first, as it leaves the reminders.
#include "common/EditorForm.h"
#include "storage/contracts/PictureChanges.h"

class QPlainTextEdit;
class QPushButton;

class TfrmHHHIntEdit : public EditorDialog {
    Q_OBJECT
public:
    // changeId -1: a new change of the contract numbered contractBillId.
    TfrmHHHIntEdit(int changeId, const QString& contractBillId, QWidget* parent = nullptr);
    bool ReadyData() override;
    // The checks, the question on 已执行, the write; true when written.
    bool SaveData();

    form::EditorForm<picturechanges::PictureChange>* inputs;
    QPlainTextEdit* descriptionBox;
    QPushButton *okButton, *cancelButton;

private:
    int changeId_;
    QString contractBillId_;
    picturechanges::PictureChange change_;
};

// The dialog for a new (changeId -1) or an existing change; true when saved.
bool EditPictureChange(int changeId, const QString& contractBillId);
// An existing change by its key alone (the schedule's entries).
void EditPictureChangeById(int changeId);
