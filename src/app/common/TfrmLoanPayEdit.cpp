#include "common/TfrmLoanPayEdit.h"

#include "common/AmountEdit.h"
#include "common/DateEdit.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"

#include <QComboBox>
#include <QFormLayout>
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
    if (wording == PayWording::Collection) return {"收款说明", "收款日期", "收款金额", "剩余待分解收款金额："};
    return {"支付说明", "支付日期", "支付金额", "剩余待分解支付金额："};
}
}  // namespace

TfrmLoanPayEdit::TfrmLoanPayEdit(PayWording wording, const PayAgreement& agreement, double remaining, QWidget* parent)
    : ModalDialog(parent)
{
    const Words w = words(wording);
    setWindowTitle(wording == PayWording::Payment ? QStringLiteral("新增/修改支付约定") : QString());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cmbPayDesp = new QComboBox(this);
    cmbPayDesp->setEditable(true);
    cmbPayDesp->setLineEdit(editorparts::textBox(cmbPayDesp, 50));
    cmbPayDesp->setInsertPolicy(QComboBox::NoInsert);
    cmbPayDesp->addItems(kDescriptions);
    cmbPayDesp->setEditText(agreement.desp);
    dtPay = new DateEdit(this, false);
    dtPay->setDateTime(agreement.date.isValid() ? agreement.date : QDateTime(QDate::currentDate(), QTime(0, 0)));
    EditPayTotal = new AmountEdit(this);
    EditPayTotal->setText(QString::number(agreement.amount, 'f', 2));
    lblDesp = new QLabel(QString::fromUtf8(w.desp), this);
    lblDate = new QLabel(QString::fromUtf8(w.date), this);
    lblTotal = new QLabel(QString::fromUtf8(w.total), this);
    form->addRow(lblDesp, cmbPayDesp);
    form->addRow(lblDate, dtPay);
    form->addRow(lblTotal, EditPayTotal);
    layout->addLayout(form);
    lblRemain = new QLabel(QString::fromUtf8(w.remain) + QString::number(remaining, 'f', 2), this);
    layout->addWidget(lblRemain);
    cmdOK = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {cmdOK, cmdCancel});
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
    EnterToNextControl::install(this);
}

PayAgreement TfrmLoanPayEdit::agreement() const
{
    return {cmbPayDesp->currentText(), dtPay->dateTime(), EditPayTotal->value()};
}

bool EditPayAgreement(PayWording wording, PayAgreement& agreement, double remaining)
{
    TfrmLoanPayEdit dialog(wording, agreement, remaining);
    const bool saved = dialog.exec() == QDialog::Accepted;
    agreement = dialog.agreement();
    return saved;
}
