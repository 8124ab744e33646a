/*
 * Builds the frame the release-rate windows share: a bar with the two days of the period and a row
 * of buttons, a line of inventory totals, and an empty body that each window fills. 统计(&C) calls
 * the window's compute(), and 发送Excel exports whichever grid shownGrid() names at the moment of
 * the click. The three text helpers at the end fix how rates and figures are written into the
 * grids.
 */
#include "statistics/ReleaseWindow.h"

#include "common/CellGrid.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/GridExport.h"
#include "common/GridFormat.h"
#include "common/ListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReleaseWindow::ReleaseWindow(QWidget* parent, const QString& caption)
    : ChildWindow(parent)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    bar = new QHBoxLayout;
    startBox = new DateEdit(this, false);
    // The period opens ninety days before today and ends today.
    startBox->setDate(QDate::currentDate().addDays(-90));
    endBox = new DateEdit(this, false);
    endBox->setDate(QDate::currentDate());
    bar->addWidget(new QLabel(QStringLiteral("统计期间"), this));
    bar->addWidget(startBox);
    bar->addWidget(new QLabel(QStringLiteral("~"), this));
    bar->addWidget(endBox);
    // The buttons get a layout of their own inside the bar, so a window can insert its boxes
    // before it and its own buttons within it.
    commandRow = new QHBoxLayout;
    statButton = new QPushButton(QStringLiteral("统计(&C)"), this);
    exportButton = new QPushButton(QStringLiteral("发送Excel"), this);
    exitButton = new QPushButton(QStringLiteral("退出(&X)"), this);
    for (QPushButton* b : {statButton, exportButton, exitButton}) commandRow->addWidget(b);
    bar->addLayout(commandRow);
    bar->addStretch(1);
    layout->addLayout(bar);

    auto* totals = new QHBoxLayout;
    areaLabel = new QLabel(this);
    blocksLabel = new QLabel(this);
    totals->addWidget(new QLabel(QStringLiteral("总面积："), this));
    totals->addWidget(areaLabel);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("总块数："), this));
    totals->addWidget(blocksLabel);
    totals->addStretch(1);
    layout->addLayout(totals);
    body = new QVBoxLayout;
    // Stretch 1 gives the body all the extra height of the window.
    layout->addLayout(body, 1);

    connect(statButton, &QPushButton::clicked, this, [this] { compute(); });
    // shownGrid() is asked on each click, so the export follows the grid shown at that moment,
    // such as the current tab.
    connect(exportButton, &QPushButton::clicked, this, [this] { SendStringGridToExcel(windowTitle(), shownGrid()); });
    connect(exitButton, &QPushButton::clicked, this, &ChildWindow::closeWindow);
    resize(900, 620);
}

void ReleaseWindow::showInventory(const statistics::Inventory& inventory)
{
    areaLabel->setText(gridformat::formatFloat(inventory.area, QStringLiteral("0.00")) + QStringLiteral(" ㎡"));
    blocksLabel->setText(QString::number(inventory.blocks) + QStringLiteral(" 块"));
}

bool ReleaseWindow::readFailed()
{
    // Returning false lets compute() end with return readFailed().
    dialogs().warning(kListReadError);
    return false;
}

QString dayRateText(const std::optional<double>& rate)
{
    // No rate gives a bare "0", not "0.0".
    return rate ? gridformat::formatFloat(*rate, QStringLiteral("0.0")) : QStringLiteral("0");
}

QString rollUpRateText(const std::optional<double>& rate)
{
    // A missing rate counts as 0, so a roll-up row still shows "0.00".
    return gridformat::formatFloat(rate.value_or(0), QStringLiteral("0.00"));
}

// The '#' places drop trailing zeros, so a whole number shows without a decimal point.
QString figureText(double value) { return gridformat::formatFloat(value, QStringLiteral("0.######")); }
