/*
 * Shows a modal prompt with one line edit whose input is limited by a digit mask, and returns the
 * typed number. The box starts with the value printed to two decimals and fully selected, so
 * typing replaces it. InputAFloat runs the dialog and copies value() back into the caller's
 * variable.
 */
#include "contracts/TfrmInputAFloat.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "core/Pub.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// "9999999.99" takes up to seven digits, a point and up to two decimals.
QValidator* maskValidator(const QString& mask, QObject* parent)
{
    // Example: "9999999.99" has its point at index 7, which gives whole 7 and decimals 2 and the
    // pattern [0-9]{0,7}(\.[0-9]{0,2})?; a mask with no point allows only up to its length in
    // digits.
    const int point = mask.indexOf(QLatin1Char('.'));
    const int whole = point < 0 ? int(mask.size()) : point;
    const int decimals = point < 0 ? 0 : int(mask.size()) - point - 1;
    QString pattern = QStringLiteral("[0-9]{0,%1}").arg(whole);
    if (decimals > 0) pattern += QStringLiteral("(\\.[0-9]{0,%1})?").arg(decimals);
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}
}  // namespace

TfrmInputAFloat::TfrmInputAFloat(const QString& prompt, const QString& mask, double value, QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(prompt);
    auto* layout = new QVBoxLayout(this);
    promptLabel = new QLabel(prompt, this);
    promptLabel->setWordWrap(true);
    valueBox = new QLineEdit(QString::number(value, 'f', 2), this);
    valueBox->setValidator(maskValidator(mask, valueBox));
    layout->addWidget(promptLabel);
    layout->addWidget(valueBox);
    okButton = new QPushButton(QStringLiteral("确认"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    okButton->setDefault(true);
    editorparts::buttonRow(layout, {okButton, cancelButton});
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog is at least 320 wide, and wider when the prompt's caption needs more room.
    setMinimumWidth(qMax(320, captionWidth(this, prompt)));
    valueBox->selectAll();
}

double TfrmInputAFloat::value() const { return TrimNumberText(valueBox->text()).toDouble(); }

bool InputAFloat(const QString& prompt, const QString& mask, double& value)
{
    TfrmInputAFloat dialog(prompt, mask, value);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // value is written back even when the dialog was cancelled, so only the returned flag tells
    // the caller whether the user confirmed.
    value = dialog.value();
    return confirmed;
}
