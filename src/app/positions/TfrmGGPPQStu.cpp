/*
 * Shows one position's booking schedule as a modal dialog: three read-only boxes hold its code,
 * address and district, and a two-row strip holds one column per day. Row 0 carries each day's
 * MM-dd caption, and in row 1 every contract's days are painted green and today red. The contracts
 * grid below is filled from positionContractsSql and also supplies the dates for painting.
 * ReadyData fixes the order: captions, then the position, then the contracts read, then the
 * painting, and today last. showEvent scrolls the strip so that today's column is in view.
 */
#include "positions/TfrmGGPPQStu.h"

#include "common/CellGrid.h"
#include "common/Choosers.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/GridUtils.h"
#include "storage/positions/Occupancy.h"
#include "storage/positions/PositionRecords.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QColor kBooked(Qt::green);
const QColor kToday(Qt::red);
// Width of each day column, in pixels.
constexpr int kDayWidth = 32;
constexpr int kRowHeight = 20;

QLineEdit* readOnlyBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    return box;
}
}  // namespace

TfrmGGPPQStu::TfrmGGPPQStu(int positionId, QWidget* parent)
    : ModalDialog(parent)
    , ListWindow(this)
    , positionId_(positionId)
    , today_(QDate::currentDate())
{
    setWindowTitle(QStringLiteral("合同排期状况表"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    codeBox = readOnlyBox(this);
    addressBox = readOnlyBox(this);
    districtBox = readOnlyBox(this);
    // Each box gets its own caption; the address box takes twice the stretch of the other two.
    for (const auto& [caption, box] : {std::pair{"广告位编码", codeBox}, std::pair{"广告位地址", addressBox},
                                       std::pair{"所属区域", districtBox}}) {
        auto* form = new QFormLayout;
        form->addRow(QString::fromUtf8(caption), box);
        top->addLayout(form, box == addressBox ? 2 : 1);
    }

    auto* stripBox = new QGroupBox(QStringLiteral("排期状况"), this);
    auto* stripLayout = new QVBoxLayout(stripBox);
    strip = new CellGrid(stripBox);
    // Row 0 holds the day captions and row 1 the bookings.
    strip->setGridSize(2, positions::kStripDays);
    strip->setDefaultRowHeight(kRowHeight);
    for (int c = 0; c < positions::kStripDays; ++c) strip->setColWidth(c, kDayWidth);
    strip->setTitle(QStringLiteral("合同排期状况表"));
    strip->setFixedHeight(3 * kRowHeight + 30);
    stripLayout->addWidget(strip);
    layout->addWidget(stripBox);

    auto* contractsBox = new QGroupBox(QStringLiteral("历史合同列表"), this);
    auto* contracts = new QVBoxLayout(contractsBox);
    layout->addWidget(contractsBox, 1);
    declare({
        .columns = {
            GridColumn("ID", "编号", 50),
            GridColumn("BillID", "合同单号", 110),
            GridColumn("RecDate", "登记日期", 80).format("yyyy-MM-dd"),
            GridColumn("ClientName", "客户名称", 160),
            GridColumn("SalerName", "业务员", 70),
            GridColumn("PubStart", "发布日期|开始", 80).format("yyyy-MM-dd"),
            GridColumn("PubEnd", "发布日期|截止", 80).format("yyyy-MM-dd"),
            GridColumn("PubContent", "发布内容简述", 200),
            GridColumn("Total", "发布费用", 90).format("0.00").right(),
        },
        .query = [this] { return positions::positionContractsSql(positionId_); },
        .commands = {
            ListCommand::other(QStringLiteral("查看合同"), [this] { viewContract(); }).into(&viewButton).doubleClick(),
            ListCommand::exit().into(&exitButton),
        },
        .queryButton = {},
        .into = contracts,
    });
    grid->view()->setToolTip(QStringLiteral("鼠标双击查看资料"));
    resize(800, 460);
}

bool TfrmGGPPQStu::ReadyData()
{
    captionDays();
    // Short-circuits: when the position cannot be read, the contracts are neither read nor
    // painted.
    if (showPosition() && read()) paintBookings();
    // Today stands out whatever the contracts.
    strip->setCellColor(1, positions::kStripToday, kToday);
    return true;
}

void TfrmGGPPQStu::captionDays()
{
    for (int c = 0; c < positions::kStripDays; ++c)
        strip->setCell(0, c, positions::stripDay(c, today_).toString(QStringLiteral("MM-dd")));
    ClearAlignGridCells(strip, true);
}

bool TfrmGGPPQStu::showPosition()
{
    positions::Position p;
    const LoadResult loaded = positions::loadPosition(positionId_, p);
    // Only a failed load warns; any other result fills the boxes from p.
    if (loaded == LoadResult::Failed) {
        dialogs().warning(QStringLiteral("读取数据库发生错误！"));
        return false;
    }
    codeBox->setText(p.code);
    addressBox->setText(p.address);
    districtBox->setText(p.areaClass);
    return true;
}

void TfrmGGPPQStu::paintBookings()
{
    for (int r = 0; r < grid->recordCount(); ++r) {
        // Gives no span for a contract that falls outside the strip, and such a contract is
        // skipped.
        const auto span = positions::stripColumns(grid->value(r, QStringLiteral("PubStart")),
                                                  grid->value(r, QStringLiteral("PubEnd")), today_);
        if (!span) continue;
        // The span is inclusive at both ends.
        for (int c = span->first; c <= span->last; ++c) strip->setCellColor(1, c, kBooked);
    }
}

void TfrmGGPPQStu::showEvent(QShowEvent* event)
{
    ModalDialog::showEvent(event);
    // Today in view, without selecting its cell (the selection would hide its red).
    const QModelIndex today = strip->model()->index(0, positions::kStripToday);
    strip->selectionModel()->setCurrentIndex(today, QItemSelectionModel::NoUpdate);
    strip->scrollTo(today, QAbstractItemView::PositionAtCenter);
}

void TfrmGGPPQStu::viewContract()
{
    const int id = currentKey();
    // Only a positive ID opens a contract.
    if (id > 0) ViewContract(id);
}

// Modal dialog for one position.
bool ShowPositionSchedule(int positionId) { return windows::RunDialog<TfrmGGPPQStu>(positionId); }
