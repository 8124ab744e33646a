#pragma once
// The client editor: a formal client with its contacts, saved together.
#include "storage/clients/ClientRecords.h"
#include "common/EditorForm.h"

class ListGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmCLient : public EditorDialog {
    Q_OBJECT
public:
    // id of the client; a new client when no row has it (callers pass -1).
    explicit TfrmCLient(int id, QWidget* parent = nullptr);
    bool ReadyData() override;
    // Checks, then writes the client and its contacts in one transaction.
    void SaveData();
    void onAddClicked();
    void onEditClicked();
    void onDeleteClicked();
    void sbCustCityClick();
    const QList<clients::Contact>& contacts() const { return contacts_; }

    form::EditorForm<clients::Client>* inputs;
    QLineEdit *nameBox, *codeBox, *cityBox;
    QComboBox* districtBox;
    QToolButton* sbCustCity;
    ListGrid* contactsGrid;  // the contacts, as edited so far
    QPushButton *addButton, *editButton, *deleteButton, *okButton, *cancelButton;

private:
    void showContacts(int current);
    void updateAreaButton();

    int id_;
    clients::Client client_;
    QList<clients::Contact> contacts_;
    QList<int> removedContacts_;
};

// The client editor; true when saved.
bool EditClient(int id);
