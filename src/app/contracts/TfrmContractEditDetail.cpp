#include "contracts/TfrmContractEditDetail.h"

#include "common/AmountEdit.h"
#include "common/Choosers.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "contracts/ContractLines.h"
#include "storage/contracts/ContractRecords.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
void showAmount(AmountEdit* box, double value) { box->setText(QString::number(value, 'f', 2)); }

AmountEdit* amountBox(QWidget* parent, bool readOnly = false)
{
    auto* box = new AmountEdit(parent);
    box->setReadOnly(readOnly);
    return box;
}
}  // namespace

TfrmContractEditDetail::TfrmContractEditDetail(int days, const contracts::ContractLine& line, QWidget* parent)
    : ModalDialog(parent)
    , days_(days)
    , newLine_(line.code.isEmpty())
    , line_(line)
{
    setWindowTitle(QStringLiteral("新增/修改合同发布广告位明细记录"));
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    EditGGPCode = editorparts::readOnlyBox(this);
    SBGetCode = editorparts::pickButton(this, QStringLiteral("选择广告位"));
    EditGGPName = editorparts::readOnlyBox(this);
    EditGGPType = editorparts::readOnlyBox(this);
    EditGGPStyle = editorparts::readOnlyBox(this);
    EditSouPrice = amountBox(this, true);
    EditPriceZK = amountBox(this);
    EditPrice = amountBox(this);
    cmbUnit = new QComboBox(this);
    cmbUnit->addItems(contracts::kUnitTexts);
    cmbUnit->setEnabled(false);  // the position's unit
    EditQty = amountBox(this);
    EditPubCust = amountBox(this);
    EditMakeCust = amountBox(this);
    cmbIsZS = new QComboBox(this);
    cmbIsZS->addItems({QStringLiteral("否"), QStringLiteral("是")});
    EditTotal = amountBox(this, true);

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(EditGGPCode);
    codeRow->addWidget(SBGetCode);
    const QList<std::pair<QString, QWidget*>> left = {
        {"广告牌编号", nullptr}, {"广告牌地址", EditGGPName}, {"广告牌类别", EditGGPType}, {"广告牌样式", EditGGPStyle},
        {"原单价", EditSouPrice}, {"折扣", EditPriceZK}, {"单价", EditPrice}};
    const QList<std::pair<QString, QWidget*>> right = {{"单位", cmbUnit},         {"数量", EditQty},    {"发布费", EditPubCust},
                                                      {"制作费", EditMakeCust}, {"赠送", cmbIsZS},    {"总金额", EditTotal}};
    for (int r = 0; r < left.size(); ++r) {
        g->addWidget(new QLabel(left[r].first, this), r, 0);
        if (left[r].second) g->addWidget(left[r].second, r, 1);
        else g->addLayout(codeRow, r, 1);
    }
    for (int r = 0; r < right.size(); ++r) {
        g->addWidget(new QLabel(right[r].first, this), r + 1, 2);
        g->addWidget(right[r].second, r + 1, 3);
    }
    layout->addLayout(g);
    cmdOK = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {cmdOK, cmdCancel});

    connect(SBGetCode, &QToolButton::clicked, this, &TfrmContractEditDetail::SBGetCodeClick);
    editorparts::onDoubleClick(EditGGPCode, [this] { SBGetCodeClick(); });
    connect(EditPriceZK, &QLineEdit::editingFinished, this, &TfrmContractEditDetail::EditPriceZKExit);
    connect(EditPrice, &QLineEdit::editingFinished, this, &TfrmContractEditDetail::EditPriceExit);
    for (AmountEdit* box : {EditQty, EditPubCust, EditMakeCust})
        connect(box, &QLineEdit::editingFinished, this, &TfrmContractEditDetail::calcTotal);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmContractEditDetail::SaveData);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    EnterToNextControl::install(this);
    showLine();
}

void TfrmContractEditDetail::showLine()
{
    EditGGPCode->setText(line_.code);
    EditGGPName->setText(line_.address);
    EditGGPType->setText(line_.type);
    EditGGPStyle->setText(line_.style);
    cmbUnit->setCurrentIndex(qBound(0, line_.unit, 2));
    cmbIsZS->setCurrentIndex(line_.isZS ? 1 : 0);
    showAmount(EditSouPrice, line_.souPrice);
    showAmount(EditPriceZK, line_.priceZK);
    showAmount(EditPrice, line_.price);
    showAmount(EditQty, line_.qty);
    showAmount(EditPubCust, line_.pubCust);
    showAmount(EditMakeCust, line_.makeCust);
    showAmount(EditTotal, line_.total);
}

void TfrmContractEditDetail::showEvent(QShowEvent* event)
{
    ModalDialog::showEvent(event);
    refreshListPrice();
}

void TfrmContractEditDetail::SBGetCodeClick()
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
    contracts::ContractLine chosen = contracts::lineFromPosition(facts, EditQty->value());
    chosen.isZS = cmbIsZS->currentIndex();
    chosen.pubCust = EditPubCust->value();
    chosen.makeCust = EditMakeCust->value();
    if (newLine_ && days_ > 0) chosen.qty = contracts::lineQuantity(days_, chosen.unit);
    contracts::recalcLine(chosen);
    chosen.id = line_.id;
    line_ = chosen;
    showLine();
}

void TfrmContractEditDetail::refreshListPrice()
{
    if (line_.positionId <= 0) return;
    contracts::PositionFacts facts;
    if (contracts::loadPositionFacts(line_.positionId, facts) != LoadResult::Found) return;
    const double listPrice = facts.price.value_or(0);
    showAmount(EditSouPrice, listPrice);
    showAmount(EditPriceZK, contracts::linePriceZK(EditPrice->value(), listPrice));
}

void TfrmContractEditDetail::EditPriceZKExit()
{
    // Without a list price a rate has nothing to apply to: the agreed price stays.
    if (EditSouPrice->value() > 0) showAmount(EditPrice, EditSouPrice->value() * EditPriceZK->value());
    calcTotal();
}

void TfrmContractEditDetail::EditPriceExit()
{
    showAmount(EditPriceZK, contracts::linePriceZK(EditPrice->value(), EditSouPrice->value()));
    calcTotal();
}

void TfrmContractEditDetail::calcTotal()
{
    showAmount(EditTotal, contracts::lineTotal(EditPrice->value(), EditQty->value(), EditPubCust->value(), EditMakeCust->value()));
}

contracts::ContractLine TfrmContractEditDetail::line() const
{
    contracts::ContractLine l = line_;
    l.souPrice = EditSouPrice->value();
    l.price = EditPrice->value();
    l.priceZK = contracts::linePriceZK(l.price, l.souPrice);  // not the box's two decimals
    l.qty = EditQty->value();
    l.pubCust = EditPubCust->value();
    l.makeCust = EditMakeCust->value();
    l.isZS = cmbIsZS->currentIndex();
    contracts::recalcLine(l);
    return l;
}

void TfrmContractEditDetail::SaveData()
{
    if (EditGGPCode->text().isEmpty()) {
        dialogs().warning(QStringLiteral("请选择广告位！"));
        return;
    }
    accept();
}

bool EditContractLine(int days, contracts::ContractLine& line)
{
    TfrmContractEditDetail dialog(days, line);
    if (dialog.isNewLine()) dialog.SBGetCodeClick();
    if (dialog.exec() != QDialog::Accepted) return false;
    line = dialog.line();
    return true;
}
