#pragma once
// 租赁付款历程: every payment made under the leases, by date, with the lease
// and the payment to look at.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/leases/LeaseStore.h"

class TfrmLoanFKList : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmLoanFKList(QWidget* parent = nullptr);
    bool ReadyData() override { return read(); }
    leases::PaymentListFilter filter() const;
    void viewLease();
    void viewPayment();

    DateRange paid;
    QLineEdit *billBox, *clientBox;
};

bool ShowLoanPayList();
