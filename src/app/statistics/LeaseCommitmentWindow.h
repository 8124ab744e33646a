#pragma once
// 租赁承诺: month by month, the landlord instalments due under the leases, what
// is paid of them and what is not, with what is still unpaid from earlier
// months and what falls after the last one; by provider to the end of every
// lease, and a line chart of the months.
#include "statistics/MoneyWindow.h"
#include "storage/statistics/MoneyOverTime.h"

class LeaseCommitmentWindow : public MoneyWindow {
    Q_OBJECT
public:
    explicit LeaseCommitmentWindow(QWidget* parent = nullptr);

    DateRange span;  // the months of its first and its last day

private:
    std::optional<ComputedRows> compute();
};

bool ShowLeaseCommitments();
