/*
 * Edits one leased-position row for the lease editor without touching the database. The code box
 * cannot be typed into: the position comes from SelectPosition, and its stored facts fill the row
 * through leases::lineFromPosition. Finishing an edit of price or quantity refreshes the total.
 * line() merges the boxes into the held row and recalculates it; SaveData checks that merged row
 * before accepting, and EditLoanLine hands it back to the caller.
 */
#include "leases/TfrmLoadEditDetail.h"

#include "common/AmountEdit.h"
#include "common/Choosers.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "storage/leases/LeaseRecords.h"
#include "storage/positions/PositionRecords.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using leases::LeaseLine;

namespace {
form::Fields<LeaseLine> lineFields()
{
    using namespace form;
    return {
        text("广告牌编号", &LeaseLine::code).noTyping().withButton("选择广告位").required("请选择广告位！"),
        text("广告牌地址", &LeaseLine::address).noTyping(),
        text("广告牌类别", &LeaseLine::type).noTyping(),
        text("广告牌样式", &LeaseLine::style).noTyping(),
        pick("单位", &LeaseLine::unit, positions::kPriceUnits).noTyping(),  // the position's unit
        amount("租金", &LeaseLine::price),
        amount("数量", &LeaseLine::qty),
        amount("总金额", &LeaseLine::total).noTyping(),
    };
}
}  // namespace

TfrmLoadEditDetail::TfrmLoadEditDetail(int days, const LeaseLine& line, QWidget* parent)
    : EditorDialog(parent)
    , days_(days)
    , newLine_(line.code.isEmpty())
    , line_(line)
{
    setWindowTitle(QStringLiteral("新增/修改租赁广告位明细记录"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<LeaseLine>(this, lineFields(), 1);
    layout->addWidget(inputs);
    positionCodeBox = inputs->box<QLineEdit>("广告牌编号");
    sbSelCWJB = inputs->button("广告牌编号");
    priceBox = inputs->box<AmountEdit>("租金");
    quantityBox = inputs->box<AmountEdit>("数量");
    totalBox = inputs->box<AmountEdit>("总金额");
    okButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});

    connect(sbSelCWJB, &QToolButton::clicked, this, &TfrmLoadEditDetail::sbSelCWJBClick);
    editorparts::onDoubleClick(positionCodeBox, [this] { sbSelCWJBClick(); });
    // The total is recomputed when either amount box finishes editing, not on each keystroke.
    for (AmountEdit* box : {priceBox, quantityBox})
        connect(box, &QLineEdit::editingFinished, this, &TfrmLoadEditDetail::calcTotal);
    connect(okButton, &QPushButton::clicked, this, &TfrmLoadEditDetail::SaveData);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    EnterToNextControl::install(this);
    inputs->fill(line_);
}

void TfrmLoadEditDetail::sbSelCWJBClick()
{
    if (const std::optional<ChosenPosition> chosen = SelectPosition()) choosePosition(chosen->id);
}

void TfrmLoadEditDetail::choosePosition(int positionId)
{
    contracts::PositionFacts facts;
    // Any result other than Found warns and leaves the row and the boxes unchanged.
    if (contracts::loadPositionFacts(positionId, facts) != LoadResult::Found) {
        dialogs().warning(QStringLiteral("读取数据库发生错误！"));
        return;
    }
    // A new row gets its quantity from the lease days and the position's unit, while an existing
    // row keeps the quantity already in its box.
    const double qty = newLine_ ? leases::leaseQuantity(days_, facts.unit) : quantityBox->value();
    LeaseLine chosen = leases::lineFromPosition(facts, qty, true);
    // The chosen position replaces the whole row except id, which stays that of the row being
    // edited.
    chosen.id = line_.id;
    line_ = chosen;
    inputs->show(line_);
}

void TfrmLoadEditDetail::calcTotal() { totalBox->setValue(leases::rentTotal(priceBox->value(), quantityBox->value())); }

LeaseLine TfrmLoadEditDetail::line() const
{
    LeaseLine l = line_;
    inputs->read(l);
    // The held row supplies the fields that no box shows, such as id; the boxes overwrite the
    // rest, and recalcLine is applied last.
    leases::recalcLine(l);
    return l;
}

void TfrmLoadEditDetail::SaveData()
{
    if (inputs->check(line())) accept();
}

bool EditLoanLine(int days, LeaseLine& line)
{
    TfrmLoadEditDetail dialog(days, line);
    // A new row opens the position chooser before the dialog appears; if the chooser is cancelled,
    // the dialog still opens with the row as given.
    if (dialog.isNewLine()) dialog.sbSelCWJBClick();
    const bool saved = dialog.exec() == QDialog::Accepted;
    line = dialog.line();
    return saved;
}
