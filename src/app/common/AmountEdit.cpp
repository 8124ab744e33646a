/*
 * A line edit for amounts that accepts at most eight integer and two decimal digits and rewrites
 * itself with two decimals when it loses focus.
 */
#include "common/AmountEdit.h"

#include "common/GridFormat.h"
#include "core/Pub.h"

#include <QRegularExpressionValidator>

AmountEdit::AmountEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // The pattern also accepts "" and "." alone, so reads go through TrimNumberText rather than
    // the raw text.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}(\\.[0-9]{0,2})?")), this));
}

QString AmountEdit::numberText() const { return TrimNumberText(text()); }

double AmountEdit::value() const { return numberText().toDouble(); }

void AmountEdit::setValue(double amount) { setText(gridformat::formatFloat(amount, QStringLiteral("0.00"))); }

void AmountEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // For example "12.5" becomes "12.50" and a blank box becomes "0.00"; a read-only box keeps
    // whatever text was set on it.
    if (!isReadOnly()) setValue(value());
}
