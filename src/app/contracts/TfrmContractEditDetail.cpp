/*
 * Edits one contract line in memory and hands it back to the contract editor through
 * EditContractLine. Choosing a position (by the button or by double-clicking the code box) loads
 * that position's facts and rebuilds the line from them. The pick keeps the typed gift flag and
 * the two costs, and keeps the quantity unless the line is new. Leaving the discount, price,
 * quantity or cost boxes recomputes the dependent amounts: price and discount from each other,
 * then the total. line() reads the boxes over the cached line and recalculates it, and SaveData
 * accepts only what inputs->check passes.
 */
#include "contracts/TfrmContractEditDetail.h"

#include "common/AmountEdit.h"
#include "common/Choosers.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "contracts/ContractLines.h"
#include "storage/contracts/ContractRecords.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using contracts::ContractLine;

namespace {
void showAmount(AmountEdit* box, double value) { box->setValue(value); }

// Two columns: the position on the left, quantity and money on the right.
form::Fields<ContractLine> lineFields()
{
    using namespace form;
    // The labels double as keys: the constructor finds its boxes with inputs->box and
    // inputs->button by these texts, so renaming a label here means renaming it there too. The
    // required code is what stops saving a line with no position.
    return {
        text("广告牌编号", &ContractLine::code).noTyping().withButton("选择广告位").required("请选择广告位！"),
        text("广告牌地址", &ContractLine::address).noTyping().newRow(),
        pick("单位", &ContractLine::unit, contracts::kUnitTexts).noTyping(),  // the position's unit
        text("广告牌类别", &ContractLine::type).noTyping(),
        amount("数量", &ContractLine::qty),
        text("广告牌样式", &ContractLine::style).noTyping(),
        amount("发布费", &ContractLine::pubCust),
        amount("原单价", &ContractLine::souPrice).noTyping(),
        amount("制作费", &ContractLine::makeCust),
        amount("折扣", &ContractLine::priceZK),
        pick("赠送", &ContractLine::isZS, {"否", "是"}),
        amount("单价", &ContractLine::price),
        amount("总金额", &ContractLine::total).noTyping(),
    };
}
}  // namespace

// A line counts as new when it arrives without a code. The flag stays fixed for the dialog's life,
// so re-choosing the position of a new line recomputes its quantity from the days again.
TfrmContractEditDetail::TfrmContractEditDetail(int days, const ContractLine& line, QWidget* parent)
    : EditorDialog(parent)
    , days_(days)
    , newLine_(line.code.isEmpty())
    , line_(line)
{
    setWindowTitle(QStringLiteral("新增/修改合同发布广告位明细记录"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<ContractLine>(this, lineFields(), 2);
    layout->addWidget(inputs);
    positionCodeBox = inputs->box<QLineEdit>("广告牌编号");
    codeButton = inputs->button("广告牌编号");
    listPriceBox = inputs->box<AmountEdit>("原单价");
    discountedPriceBox = inputs->box<AmountEdit>("折扣");
    priceBox = inputs->box<AmountEdit>("单价");
    quantityBox = inputs->box<AmountEdit>("数量");
    publishCostBox = inputs->box<AmountEdit>("发布费");
    makeCostBox = inputs->box<AmountEdit>("制作费");
    totalBox = inputs->box<AmountEdit>("总金额");
    giftBox = inputs->box<QComboBox>("赠送");
    okButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});

    connect(codeButton, &QToolButton::clicked, this, &TfrmContractEditDetail::onCodeClicked);
    editorparts::onDoubleClick(positionCodeBox, [this] { onCodeClicked(); });
    // These fire on editingFinished, so values are recomputed when the user leaves a box, not on
    // every keystroke.
    connect(discountedPriceBox, &QLineEdit::editingFinished, this, &TfrmContractEditDetail::EditPriceZKExit);
    connect(priceBox, &QLineEdit::editingFinished, this, &TfrmContractEditDetail::EditPriceExit);
    for (AmountEdit* box : {quantityBox, publishCostBox, makeCostBox})
        connect(box, &QLineEdit::editingFinished, this, &TfrmContractEditDetail::calcTotal);
    connect(okButton, &QPushButton::clicked, this, &TfrmContractEditDetail::SaveData);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    EnterToNextControl::install(this);
    // Filled last, so the boxes show the given line once all wiring is in place.
    inputs->fill(line_);
}

void TfrmContractEditDetail::showEvent(QShowEvent* event)
{
    EditorDialog::showEvent(event);
    // Runs on every show, so the list price and discount reflect the position as it is now rather
    // than as stored in the line. Lines without a position, or whose position cannot be loaded,
    // keep their values.
    refreshListPrice();
}

void TfrmContractEditDetail::onCodeClicked()
{
    if (const std::optional<ChosenPosition> chosen = SelectPosition()) choosePosition(chosen->id);
}

void TfrmContractEditDetail::choosePosition(int positionId)
{
    contracts::PositionFacts facts;
    if (contracts::loadPositionFacts(positionId, facts) != LoadResult::Found) {
        dialogs().warning(QStringLiteral("读取数据库发生错误！"));
        return;
    }
    // The current quantity goes into the new line, and the user's gift flag and two costs are
    // carried over, so picking another position does not wipe what was typed.
    ContractLine chosen = contracts::lineFromPosition(facts, quantityBox->value());
    chosen.isZS = giftBox->currentIndex();
    chosen.pubCust = publishCostBox->value();
    chosen.makeCust = makeCostBox->value();
    if (newLine_ && days_ > 0) chosen.qty = contracts::lineQuantity(days_, chosen.unit);
    contracts::recalcLine(chosen);
    // The rebuilt line takes the old line's id, so an edited line still refers to the same record.
    chosen.id = line_.id;
    line_ = chosen;
    inputs->show(line_);
}

void TfrmContractEditDetail::refreshListPrice()
{
    if (line_.positionId <= 0) return;
    contracts::PositionFacts facts;
    if (contracts::loadPositionFacts(line_.positionId, facts) != LoadResult::Found) return;
    const double listPrice = facts.price.value_or(0);
    showAmount(listPriceBox, listPrice);
    showAmount(discountedPriceBox, contracts::linePriceZK(priceBox->value(), listPrice));
}

void TfrmContractEditDetail::EditPriceZKExit()
{
    // Without a list price a rate has nothing to apply to: the agreed price stays.
    if (listPriceBox->value() > 0) showAmount(priceBox, listPriceBox->value() * discountedPriceBox->value());
    calcTotal();
}

void TfrmContractEditDetail::EditPriceExit()
{
    showAmount(discountedPriceBox, contracts::linePriceZK(priceBox->value(), listPriceBox->value()));
    calcTotal();
}

void TfrmContractEditDetail::calcTotal()
{
    showAmount(totalBox, contracts::lineTotal(priceBox->value(), quantityBox->value(), publishCostBox->value(), makeCostBox->value()));
}

ContractLine TfrmContractEditDetail::line() const
{
    ContractLine l = line_;
    inputs->read(l);
    // For example, with a price of 700 and a list price of 900, the rate is kept as 0.777… rather
    // than the 0.78 the box shows.
    l.priceZK = contracts::linePriceZK(l.price, l.souPrice);  // not the box's two decimals
    contracts::recalcLine(l);
    return l;
}

void TfrmContractEditDetail::SaveData()
{
    if (inputs->check(line())) accept();
}

bool EditContractLine(int days, ContractLine& line)
{
    TfrmContractEditDetail dialog(days, line);
    // A new line opens the position chooser before the dialog is even shown. If that pick is
    // cancelled, the dialog still opens with an empty code, and the required check refuses to save
    // it.
    if (dialog.isNewLine()) dialog.onCodeClicked();
    if (dialog.exec() != QDialog::Accepted) return false;
    line = dialog.line();
    return true;
}
