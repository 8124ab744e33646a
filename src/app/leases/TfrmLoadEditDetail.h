#pragma once
// 新增/修改租赁广告位明细记录: one rented position of a lease, edited for the
// lease editor's rows; nothing reaches the database here.
#include "common/EditorForm.h"
#include "storage/leases/LeaseStore.h"

class AmountEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmLoadEditDetail : public EditorDialog {
    Q_OBJECT
public:
    // days: the lease's number of days; a new row (no position yet) takes its
    // quantity from them.
    TfrmLoadEditDetail(int days, const leases::LeaseLine& line, QWidget* parent = nullptr);
    // SelectPosition, then the chosen position's data.
    void sbSelCWJBClick();
    // Fills the boxes from the position: its cost price as the rent and, for a
    // new row, the quantity from the days.
    void choosePosition(int positionId);
    void calcTotal();  // 总金额 = 租金 × 数量
    void SaveData();
    // The row as the boxes give it.
    leases::LeaseLine line() const;
    bool isNewLine() const { return newLine_; }

    form::EditorForm<leases::LeaseLine>* inputs;
    QLineEdit* positionCodeBox;
    QToolButton* sbSelCWJB;
    AmountEdit *priceBox, *quantityBox, *totalBox;
    QPushButton *okButton, *cancelButton;

private:
    int days_;
    bool newLine_;
    leases::LeaseLine line_;
};

// Opens the row dialog; a new row (empty code) asks for its position at once.
// line holds the dialog's values afterwards whether or not the user saved;
// true only for 保存.
bool EditLoanLine(int days, leases::LeaseLine& line);
