#pragma once
// The prospect editor: the party, its follow-ups and the positions held for
// it, saved together.
#include "common/EditorForm.h"
#include "storage/clients/PreClientRecords.h"

class ListGrid;
class QLineEdit;
class QComboBox;
class QPushButton;

class TfrmClientTrackEdit : public EditorDialog {
    Q_OBJECT
public:
    // id of the party (-1: a new prospect of clientType).
    explicit TfrmClientTrackEdit(int id, int clientType = 0, QWidget* parent = nullptr);
    bool ReadyData() override;
    // Checks, then writes the party, its follow-ups and its holds in one transaction.
    void SaveData();
    // Leaving the name of a new record: offers to take over a party of that name.
    void EditNameExit();
    // 从正式顾客中选择: takes over a formal client.
    void chooseFormalClient();

    void addFollowUpClick();
    void editFollowUpClick();
    void deleteFollowUpClick();
    void addHoldClick();
    void addMarkedHoldsClick();
    void deleteHoldClick();

    const QList<prospects::FollowUp>& followUps() const { return followUps_; }
    const QList<prospects::Hold>& holds() const { return holds_; }
    int prospectId() const { return prospect_.id; }

    form::EditorForm<prospects::Prospect>* inputs;
    form::EditorForm<prospects::Prospect>* holdPeriod;
    QLineEdit *nameBox, *codeBox, *mobileBox;
    QComboBox* trackStateBox;
    ListGrid *followUpsGrid, *holdsGrid;
    QPushButton *addFollowUpButton, *editFollowUpButton, *deleteFollowUpButton;
    QPushButton *addHoldButton, *addMarkedHoldsButton, *deleteHoldButton;
    QPushButton *saveButton, *cancelButton;

private:
    bool load(int id);
    // A party taken over is followed up again as a prospect.
    void takeOver(int id);
    void showFollowUps(int current);
    void showHolds(int current);
    void setState(int state);
    // Appends a hold of the position unless it is held already (then says so).
    void addHold(const prospects::Hold& hold);

    int id_;
    int clientType_;
    QString declinedName_;
    prospects::Prospect prospect_;
    QList<prospects::FollowUp> followUps_;
    QList<prospects::Hold> holds_;
};

// The prospect editor for a party (-1: a new prospect of clientType); true when saved.
bool EditProspect(int id, int clientType = 0);
