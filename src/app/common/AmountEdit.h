#pragma once
// The amount box of every editor: up to eight integer digits, a point and up to
// two decimals, every digit optional. The text is read through TrimNumberText,
// so a blank box is 0.
#include <QLineEdit>

class AmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountEdit(QWidget* parent = nullptr);

    // The cleaned text ("0" for a blank box) and its value.
    QString numberText() const;
    double value() const;
    // Shows the amount with at most two decimals ("12.5", "0").
    void setValue(double amount);
};
