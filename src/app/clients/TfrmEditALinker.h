#pragma once
// 新增/修改联系人信息: one contact of a client, edited in the client editor's
// cache; nothing reaches the database here.
#include "storage/clients/ClientRecords.h"
#include "common/EditorForm.h"

class QLineEdit;
class QPushButton;

class TfrmEditALinker : public EditorDialog {
    Q_OBJECT
public:
    explicit TfrmEditALinker(const clients::Contact& contact, QWidget* parent = nullptr);
    // Checks the boxes; closes as confirmed when the name is there.
    void SaveData();
    // The contact as the boxes give it.
    clients::Contact contact() const;

    form::EditorForm<clients::Contact>* inputs;
    QLineEdit *contactBox, *dutyBox;
    QPushButton *okButton, *cancelButton;

private:
    clients::Contact contact_;
};

// Mode 0 fills a new contact, mode 1 edits the given one; true when confirmed
// (contact then holds the boxes' values, the identity card a blank when empty).
bool EditContact(clients::Contact& contact, int mode);
