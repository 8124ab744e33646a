/*
 * Builds the marker pop-up, which has a row of tool buttons above a one-row grid. ReadyData fills
 * the grid from loadPopupRow and tints each cell with the booking status colour. ShowPositionPopup
 * parses the id, stores it in the static currentId, parents the pop-up to the main window and
 * shows it at the given point. Each pop-up compares currentId with its own id every 100 ms and
 * closes once they differ, so opening a new pop-up retires the earlier one. The details, contract
 * and new-contract buttons re-read the row when the window they open reports a change.
 */
#include "positions/TfrmGGPView.h"

#include "common/Choosers.h"
#include "common/Commands.h"
#include "common/Dialogs.h"
#include "positions/PositionColors.h"
#include "positions/TfrmGGPPQStu.h"
#include "positions/TfrmGGPZS.h"
#include "storage/Transaction.h"
#include "storage/positions/Occupancy.h"
#include "storage/positions/PositionShow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kMapCommand = QStringLiteral("MapLocate");
const QColor kGridBackground(255, 255, 225);

// Pop-ups stay above the main window; a pop-up is never the parent of the
// next, which would close with it.
QWidget* mainWindow()
{
    // Returns the first top-level QMainWindow found, or nullptr when there is none, in which case
    // the pop-up has no parent.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}
}  // namespace

QString TfrmGGPView::currentId;

TfrmGGPView::TfrmGGPView(int positionId, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , id_(positionId)
{
    // Closing deletes the pop-up, so each one lives only until it is closed by a click, by its own
    // timer or by the user.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("广告位详情提示"));
    // 210 of 255, so the pop-up is about 82% opaque.
    setWindowOpacity(210.0 / 255.0);
    setFixedSize(423, 163);
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    layout->addLayout(tools);
    // Creates each button with its text, tooltip and target member and appends it to the tool row,
    // so the order of the calls below is the order on screen.
    const auto button = [&](const QString& text, const QString& hint, void (TfrmGGPView::*action)()) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, action);
        tools->addWidget(b);
        return b;
    };
    slidesButton = button(QStringLiteral("展示"), QStringLiteral("启用类PPT图文展示"), &TfrmGGPView::showSlides);
    detailsButton = button(QStringLiteral("资料"), QStringLiteral("查看广告位详细资料"), &TfrmGGPView::showDetails);
    contractButton = button(QStringLiteral("合同"), QStringLiteral("查看广告位最新合同"), &TfrmGGPView::showContract);
    scheduleButton = button(QStringLiteral("排期"), QStringLiteral("查看广告位最近一年的排期状况"), &TfrmGGPView::showSchedule);
    publishButton = button(QStringLiteral("发布"), QStringLiteral("选定广告位发布为新合同"), &TfrmGGPView::newContract);
    unmarkButton = button(QStringLiteral("撤消标注"), QStringLiteral("撤消当前选定点位的地图标注"), &TfrmGGPView::unmark);
    mapButton = button(QStringLiteral("定位"), QStringLiteral("在地图上定位本广告位"), &TfrmGGPView::locateOnMap);
    // The map button shows only when a command is bound under kMapCommand; locateOnMap sends the
    // id through that same key.
    mapButton->setVisible(commands::isBound(kMapCommand));
    tools->addStretch();

    // One row of four columns; ReadyData fills row 0 and leaves it blank when the position is not
    // found.
    grid = new QTableWidget(1, 4, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("区域"), QStringLiteral("编码"), QStringLiteral("详细地址"),
                                     QStringLiteral("发布状态")});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(2, 180);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, kGridBackground);
    grid->setPalette(p);
    connect(grid, &QTableWidget::cellDoubleClicked, this, &TfrmGGPView::showDetails);
    layout->addWidget(grid);

    // Old pop-ups are retired by this poll because ShowPositionPopup keeps no pointer to the
    // pop-ups it opens.
    watch_.setInterval(100);
    connect(&watch_, &QTimer::timeout, this, &TfrmGGPView::closeWhenReplaced);
    watch_.start();
}

bool TfrmGGPView::ReadyData()
{
    positions::PopupRow row;
    // Failed warns and returns false; NotFound returns true with the grid still empty; only a
    // found row fills the cells.
    const LoadResult read = positions::loadPopupRow(id_, row);
    if (read == LoadResult::Failed) {
        dialogs().warning(QStringLiteral("读取数据库发生错误！"));
        return false;
    }
    if (read == LoadResult::NotFound) return true;
    // The cells in column order are area class, code, address and status text, and all four share
    // the status colour as background.
    const QStringList cells{row.areaClass, row.code, row.address, positions::bookingStatusText(row.status)};
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setBackground(positions::bookingStatusColor(row.status));
        grid->setItem(0, c, item);
    }
    return true;
}

void TfrmGGPView::closeWhenReplaced()
{
    // Example: after ShowPositionPopup("12", …), currentId is "12". A pop-up for id 7 compares
    // "12" with "7" and closes on its next tick, while the new pop-up for 12 stays open.
    if (currentId != QString::number(id_)) close();
}

void TfrmGGPView::mousePressEvent(QMouseEvent* event)
{
    // A left click on the pop-up's own background closes it; other mouse buttons are ignored.
    if (event->button() == Qt::LeftButton) close();
}

void TfrmGGPView::showSlides() { ShowPositionSlides(id_); }

void TfrmGGPView::showDetails()
{
    // Re-reads the row only when the edit reports a change, so a changed address or status shows
    // at once.
    if (EditPosition(QString(), id_, 0)) ReadyData();
}

void TfrmGGPView::showContract()
{
    const positions::LatestContract latest = positions::latestContractOf(id_);
    // An empty id means the position has no contract yet; both this case and a failed read only
    // warn.
    if (latest.failed) return dialogs().warning(QStringLiteral("读取数据库发生错误！"));
    if (!latest.id) return dialogs().warning(QStringLiteral("该广告位还没有合同信息！"));
    if (EditContract(*latest.id, -1, QString())) ReadyData();
}

void TfrmGGPView::showSchedule() { ShowPositionSchedule(id_); }

void TfrmGGPView::newContract()
{
    // A contract id of -1 together with this position's id opens a new contract for it.
    if (EditContract(-1, id_, QString())) ReadyData();
}

void TfrmGGPView::unmark()
{
    if (!dialogs().confirm(QStringLiteral("您确认撤消选定广告位的标注吗？"))) return;
    // Nothing happens unless the user confirms; a failed unmark warns with the storage reason
    // attached.
    if (!positions::unmarkOnMap(id_)) dialogs().warning(storage::withReason(QStringLiteral("存储数据发生错误！")));
}

void TfrmGGPView::locateOnMap() { commands::triggerForKey(kMapCommand, id_); }

void ShowPositionPopup(const QString& positionId, int x, int y)
{
    bool whole = false;
    // Example: " 42 " trims to 42 and opens a pop-up, while "abc", "0" or "-3" open nothing and
    // leave currentId as it was.
    const int id = positionId.trimmed().toInt(&whole);
    if (!whole || id <= 0) return;
    // currentId is set before the new pop-up is built, so older pop-ups see the change on their
    // next tick while the new one matches from its first.
    TfrmGGPView::currentId = QString::number(id);
    auto* popup = new TfrmGGPView(id, mainWindow());
    // A failed read has already shown its warning; the pop-up still opens, with an empty grid.
    popup->ReadyData();
    popup->move(x, y);
    popup->show();
}
