#pragma once
// 新增/修改合同发布广告位明细记录: one position line of a contract, edited for
// the contract editor's cache; nothing reaches the database here.
#include "common/EditorForm.h"
#include "storage/contracts/ContractStore.h"

class AmountEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmContractEditDetail : public EditorDialog {
    Q_OBJECT
public:
    // days: the contract's number of days; a new line (no position yet) takes
    // its quantity from them.
    TfrmContractEditDetail(int days, const contracts::ContractLine& line, QWidget* parent = nullptr);
    // SelectPosition, then the chosen position's data.
    void onCodeClicked();
    // Fills the boxes from the position (and, for a new line, the quantity).
    void choosePosition(int positionId);
    // 原单价 again from the position, 折扣 from it and 单价.
    void refreshListPrice();
    void EditPriceZKExit();  // 单价 = 原单价 × 折扣
    void EditPriceExit();    // 折扣 = 单价 / 原单价
    void calcTotal();
    void SaveData();
    // The line as the boxes give it.
    contracts::ContractLine line() const;
    bool isNewLine() const { return newLine_; }

    form::EditorForm<contracts::ContractLine>* inputs;
    QLineEdit* positionCodeBox;
    QToolButton* codeButton;
    AmountEdit *listPriceBox, *discountedPriceBox, *priceBox, *quantityBox, *publishCostBox, *makeCostBox, *totalBox;
    QComboBox* giftBox;
    QPushButton *okButton, *cancelButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int days_;
    bool newLine_;
    contracts::ContractLine line_;
};

// Opens the line dialog; a new line (empty code) asks for its position at
// once. line holds the dialog's values when the user saved; true then.
bool EditContractLine(int days, contracts::ContractLine& line);
