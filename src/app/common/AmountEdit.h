#pragma once
// The amount box of every editor: up to eight integer digits, a point and up to
// two decimals, every digit optional. The text is read through TrimNumberText,
// so a blank box is 0. It shows its amount with two decimals ("0.00") once the
// focus leaves it.
#include <QLineEdit>

class AmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountEdit(QWidget* parent = nullptr);

    // The cleaned text ("0" for a blank box) and its value.
    QString numberText() const;
    double value() const;
    // Shows the amount with two decimals ("12.50", "0.00").
    void setValue(double amount);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
