#pragma once
// The small number prompt of the contract editor's batch tools: the prompt in
// the caption and beside one number box.
#include "common/Choosers.h"
#include "common/WindowRules.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmInputAFloat : public ModalDialog {
    Q_OBJECT
public:
    // mask gives the digits the box takes ("9999999.99", "9.99"): before the
    // point the count of 9s, after it the number of decimals.
    TfrmInputAFloat(const QString& prompt, const QString& mask, double value, QWidget* parent = nullptr);
    // The box read through TrimNumberText (a blank box is 0).
    double value() const;

    QLabel* promptLabel;
    QLineEdit* valueBox;
    QPushButton *okButton, *cancelButton;
};

// InputAFloat, the entry operation, is declared in common/Choosers.h.
