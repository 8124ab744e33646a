#pragma once
// 客户对账单: one client's account over a period: the balance carried in, each
// contract signed and each receipt received in the period with the balance
// after it, and what is owed at the end; printed or sent to a spreadsheet.
#include "common/WindowRules.h"
#include "storage/contracts/Collections.h"

class DateEdit;
class ListGrid;
class QLabel;
class QPushButton;

class TfrmClientStatement : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmClientStatement(int clientId, QWidget* parent = nullptr);
    // Reads the statement of the period in the date boxes.
    bool ReadyData() override;
    void onPrintClicked();
    void onExcelClicked();
    const collections::Statement& statement() const { return s_; }

    DateEdit *fromBox, *toBox;
    ListGrid* grid;
    QLabel* summaryLabel;
    QPushButton *queryButton, *printButton, *excelButton, *closeButton;

private:
    void showStatement();
    QString title() const;

    int clientId_;
    collections::Statement s_;
};

// The statement of the client, from the start of this year to today.
void ShowClientStatement(int clientId);
