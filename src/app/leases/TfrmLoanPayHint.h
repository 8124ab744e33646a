#pragma once
// 付款提醒与登记: the leases with what is paid, what is still to pay and their
// next instalment, filtered to those with an instalment due within the notice
// (需要马上付款); below, the payments of the current lease, recorded,
// corrected and deleted here.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/leases/LeaseStore.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

class TfrmLoanPayHint : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmLoanPayHint(bool payNow = false, QWidget* parent = nullptr);
    bool ReadyData() override { return read(); }
    leases::LeaseListFilter filter() const;

    // The lease's payments below, and the group's caption.
    void showPayments();
    void addPayment();
    void editPayment();
    void deletePayment();
    void deleteLease();

    // The payment dialog (payment, lease number); the list reads again after it.
    std::function<bool(int, const QString&)> editPaymentDialog;

    DateRange registered;
    QLineEdit *billBox, *clientBox;
    QComboBox* financeStateBox;
    QCheckBox* payNowOnly;
    QGroupBox* paymentsBox;
    ListGrid* paymentsGrid;
    QPushButton *editButton, *deleteButton, *addPaymentButton, *editPaymentButton, *deletePaymentButton;

private:
    // Reads the leases again and returns to the lease.
    void readBackTo(int leaseId);
};

// From the menu: the open reminder comes to the front. From the combined
// reminder (payNow): always a new window with 需要马上付款 ticked.
bool ShowLoanPayHint(bool payNow);
