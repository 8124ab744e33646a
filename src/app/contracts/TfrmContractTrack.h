#pragma once
// 合同回款跟踪: contracts with what was received and what is still owed and
// their next open instalment; below, the receipts of the current contract.
// Receipts are added, changed and deleted here, the plan confirmed, and a
// client's statement opened.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/contracts/Collections.h"

#include <functional>

class QComboBox;
class QGroupBox;

class TfrmContractTrack : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    // payNow: 需要马上收款 ticked from the start.
    explicit TfrmContractTrack(bool payNow = false, QWidget* parent = nullptr);
    bool ReadyData() override { return read(); }
    collections::TrackFilter filter() const;

    void editContract();
    void deleteContract();
    void editPlan();
    void addReceipt();
    void editReceipt();
    void deleteReceipt();
    void showStatement();
    // The receipts of the current contract in the lower grid.
    void showReceipts();

    // The windows this one opens, replaceable by tests: the contract editor
    // (ID of the contract written, -1 when none), the receipt dialog (receipt,
    // contract number; true when saved), the plan and the statement.
    std::function<int(int, int, const QString&)> contractEditor;
    std::function<bool(int, const QString&)> receiptEditor;
    std::function<void(int contractId)> planEditor;
    std::function<void(int clientId)> statement;

    DateRange registered;
    QLineEdit *salerBox, *billBox, *clientBox;
    QComboBox* stateBox;
    QCheckBox* payNowBox;
    QGroupBox* receiptsBox;
    ListGrid* receiptsGrid;
    QPushButton *addReceiptButton, *editReceiptButton, *deleteReceiptButton;

private:
    // After a receipt changed: the list again, at the same contract.
    void rereadAt(int contractId);
};

// The collection list in the main window; an open one comes to the front.
bool ShowContractTrack();
// A further collection list with 需要马上收款 ticked (the combined reminder's).
bool ShowContractTrackPayNow();
