/*
 * Edits one contract's seven costs and its remark, with the total cost shown as the boxes change.
 * ReadyData must run before the dialog is shown: it loads the costs into cost_, fills the form,
 * shows the total and marks the form as saved. Each text change of a cost box recomputes the total
 * from the boxes. Saving reads the boxes over a copy of cost_ and keeps that copy only when the
 * store accepted it.
 */
#include "contracts/TfrmContractCBEdit.h"

#include "common/AmountEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The captions double as keys: the constructor finds each amount box by its caption, so they must
// match the fields costFields builds from them.
const QStringList kCostCaptions = {"租    金", "画面制作", "业务开支", "佣金计提", "交通费用", "税    款", "其他成本"};

namespace {
using collections::ContractCost;

form::Fields<ContractCost> costFields()
{
    using namespace form;
    // Kept in the same order as kCostCaptions; the loop below pairs the two by index.
    double ContractCost::*members[] = {&ContractCost::rent,       &ContractCost::making,    &ContractCost::business,
                                       &ContractCost::commission, &ContractCost::transport, &ContractCost::tax,
                                       &ContractCost::other};
    // The business number is shown but cannot be typed.
    Fields<ContractCost> fields{text("业 务 号", &ContractCost::billId).noTyping()};
    for (int i = 0; i < 7; ++i) fields << amount(kCostCaptions[i], members[i]).after(QStringLiteral("元"));
    // 成本合计 is a display field with no member behind it; showTotal writes it.
    fields << shown<ContractCost>("成本合计") << text("备    注", &ContractCost::desp, 100);
    return fields;
}
}  // namespace

TfrmContractCBEdit::TfrmContractCBEdit(int contractId, QWidget* parent) : EditorDialog(parent), contractId_(contractId)
{
    setWindowTitle(QStringLiteral("合同成本设定"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<ContractCost>(this, costFields());
    layout->addWidget(inputs);
    // Found by caption, so it must match the caption given in costFields.
    costTotalBox = inputs->box<QLineEdit>(QStringLiteral("成本合计"));
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {saveButton, cancelButton});
    for (const QString& caption : kCostCaptions)
        connect(inputs->box<AmountEdit>(caption), &QLineEdit::textChanged, this, &TfrmContractCBEdit::showTotal);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (SaveData()) accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    EnterToNextControl::install(this);
}

bool TfrmContractCBEdit::ReadyData()
{
    if (collections::loadContractCost(contractId_, cost_) != LoadResult::Found) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return false;
    }
    inputs->fill(cost_);
    // The total is shown before markSaved, so the state counted as saved already includes it.
    showTotal();
    inputs->markSaved();
    return true;
}

void TfrmContractCBEdit::showTotal()
{
    ContractCost c;
    // Reads the boxes as they stand, so the total follows unsaved edits.
    inputs->read(c);
    costTotalBox->setText(QString::number(c.total(), 'f', 2));
}

bool TfrmContractCBEdit::SaveData()
{
    // Starting from cost_ keeps the members the form does not read.
    ContractCost c = cost_;
    inputs->read(c);
    if (!collections::saveContractCost(c)) {
        dialogs().warning(QStringLiteral("存储数据库发生错误！"));
        return false;
    }
    // cost_ changes only after the store accepted the costs, so a failed save leaves the loaded
    // values for another try.
    cost_ = c;
    return true;
}

bool EditContractCost(int contractId) { return windows::RunDialog<TfrmContractCBEdit>(contractId); }
