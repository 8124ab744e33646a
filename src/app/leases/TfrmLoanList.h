#pragma once
// 租赁管理: the site leases with a few filters; adding, changing, copying,
// renewing and deleting them. Leases that end within the expiry notice and
// that no later lease renews are shown in red (the site is lost otherwise).
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/leases/LeaseStore.h"

#include <functional>

class QCheckBox;

class TfrmLoanList : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmLoanList(QWidget* parent = nullptr);
    bool ReadyData() override { return read(); }
    leases::LeaseListFilter filter() const;

    // The editor the list opens (lease, number to copy); the ID it saved or -1.
    std::function<int(int, const QString&)> editLoan;
    // The renewal editor (lease renewed); the ID of the new lease or -1.
    std::function<int(int)> renewLoan;

    void deleteLease();
    void renewLease();

    DateRange registered;
    QLineEdit *billBox, *clientBox;
    QCheckBox* endingOnly;
    QPushButton *addButton, *editButton, *copyButton, *renewButton, *deleteButton, *exportButton, *exitButton;

private:
    void edit(int leaseId, const QString& copyFrom);
};

// The lease list inside the main window; an open one comes to the front.
bool ShowLoanList();

// Deletes the current lease of a lease grid by the one rule of both lease
// windows: refused when finished, otherwise after the question the lease with
// its positions, schedule and payments goes, or nothing does. True when deleted.
bool deleteLeaseAsked(int leaseId, int finStu);
