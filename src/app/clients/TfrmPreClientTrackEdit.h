#pragma once
// One follow-up of a prospect: when, what was done or said, and the next step.
#include "common/EditorForm.h"
#include "storage/clients/PreClientRecords.h"

class QPushButton;

class TfrmPreClientTrackEdit : public EditorDialog {
    Q_OBJECT
public:
    explicit TfrmPreClientTrackEdit(const prospects::FollowUp& followUp, QWidget* parent = nullptr);
    // Giving up needs a reason; then the dialog closes as confirmed.
    void onOkClicked();
    const prospects::FollowUp& followUp() const { return followUp_; }

    form::EditorForm<prospects::FollowUp>* inputs;
    QPushButton *okButton, *cancelButton;

private:
    prospects::FollowUp followUp_;
};

// Edits the follow-up in place (a new one: its date now); true when confirmed.
bool EditFollowUp(prospects::FollowUp& followUp);
