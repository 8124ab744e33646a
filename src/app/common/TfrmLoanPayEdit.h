#pragma once
// 新增/修改支付约定: one agreed instalment of a plan, in the wording of whoever
// asks: payments (a lease's schedule, a contract's plan in the editor) or
// collections (the collection plan, whose window caption is left empty).
#include "common/EditorForm.h"

#include <QDateTime>

class AmountEdit;
class QComboBox;
class QLabel;
class QPushButton;

enum class PayWording { Payment, Collection };

// What the dialog edits; amount is read back through TrimNumberText.
struct PayAgreement {
    QString desp;
    QDateTime date;
    double amount = 0;
};

class TfrmLoanPayEdit : public EditorDialog {
    Q_OBJECT
public:
    // remaining: the part of the total the plan does not cover yet.
    TfrmLoanPayEdit(PayWording wording, const PayAgreement& agreement, double remaining, QWidget* parent = nullptr);
    PayAgreement agreement() const;

    QLabel *descriptionLabel, *dateLabel, *totalLabel, *remainLabel;
    form::EditorForm<PayAgreement>* inputs;
    QComboBox* payTermsBox;
    AmountEdit* payTotalBox;
    QPushButton *okButton, *cancelButton;
};

// Runs the dialog; agreement holds the boxes' values afterwards whether or not
// the user saved. True only for 保存.
bool EditPayAgreement(PayWording wording, PayAgreement& agreement, double remaining);
