#pragma once
// 合同回款历程: receipts across contracts, by date, with their contract and
// client; a receipt is shown and printed from here, its contract opened.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/contracts/Collections.h"

#include <functional>

class TfrmContractHKList : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmContractHKList(QWidget* parent = nullptr);
    bool ReadyData() override { return read(); }
    collections::ReceiptFilter filter() const;
    void viewContract();
    void viewReceipt();

    // The contract editor (ID of the contract written, -1 when none) and the
    // receipt view, replaceable by tests.
    std::function<int(int, int, const QString&)> contractEditor;
    std::function<void(int receiptId)> receiptView;

    DateRange received;
    QLineEdit *contractBox, *clientBox;
};

// The receipt list in the main window; an open one comes to the front.
bool ShowContractReceiptList();
