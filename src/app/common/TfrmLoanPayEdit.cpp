/*
 * Builds the dialog for one agreed instalment. It holds a three-field form (description with
 * suggested terms, date, amount) labelled in payment or collection wording, a line with the amount
 * still to be divided, and save and cancel buttons. EditPayAgreement runs it modally and reads the
 * form back into the caller's agreement.
 */
#include "common/TfrmLoanPayEdit.h"

#include "common/AmountEdit.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QStringList kDescriptions = {"定金", "首期款", "中期款", "尾款", "第一期", "第二期", "第三期", "第四期", "第五期", "第六期"};

struct Words {
    const char *desp, *date, *total, *remain;
};
Words words(PayWording wording)
{
    // These words serve twice: they are the field captions in agreementFields, and they are the
    // keys the constructor uses to find the labels and boxes again. Both uses must therefore
    // match.
    if (wording == PayWording::Collection) return {"收款说明", "收款日期", "收款金额", "剩余待分解收款金额："};
    return {"支付说明", "支付日期", "支付金额", "剩余待分解支付金额："};
}

form::Fields<PayAgreement> agreementFields(const Words& w)
{
    using namespace form;
    return {
        suggest(QString::fromUtf8(w.desp), &PayAgreement::desp, kDescriptions, 50),
        date(QString::fromUtf8(w.date), &PayAgreement::date, false),
        amount(QString::fromUtf8(w.total), &PayAgreement::amount),
    };
}
}  // namespace

TfrmLoanPayEdit::TfrmLoanPayEdit(PayWording wording, const PayAgreement& agreement, double remaining, QWidget* parent)
    : EditorDialog(parent)
{
    const Words w = words(wording);
    setWindowTitle(wording == PayWording::Payment ? QStringLiteral("新增/修改支付约定") : QString());
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<PayAgreement>(this, agreementFields(w));
    layout->addWidget(inputs);
    inputs->fill(agreement);
    descriptionLabel = inputs->label(QString::fromUtf8(w.desp));
    dateLabel = inputs->label(QString::fromUtf8(w.date));
    totalLabel = inputs->label(QString::fromUtf8(w.total));
    // The boxes are found by their label's text, which is the caption the field was built with.
    payTermsBox = inputs->box<QComboBox>(descriptionLabel->text());
    payTotalBox = inputs->box<AmountEdit>(totalLabel->text());
    // The remaining amount is shown with two decimals; 1234.5 appears as "1234.50".
    remainLabel = new QLabel(QString::fromUtf8(w.remain) + QString::number(remaining, 'f', 2), this);
    layout->addWidget(remainLabel);
    okButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
    EnterToNextControl::install(this);
}

PayAgreement TfrmLoanPayEdit::agreement() const
{
    PayAgreement a;
    inputs->read(a);
    return a;
}

bool EditPayAgreement(PayWording wording, PayAgreement& agreement, double remaining)
{
    TfrmLoanPayEdit dialog(wording, agreement, remaining);
    const bool saved = dialog.exec() == QDialog::Accepted;
    agreement = dialog.agreement();
    return saved;
}
