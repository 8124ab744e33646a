/*
 * Builds the 发布率统计 window on ReleaseWindow: a class chooser in the bar, a 保存图表 button, and three
 * tabs (day, month, year), each a grid above a trend chart. compute() reads the daily releases
 * once for the period and class, then rolls them up three ways and fills each tab's grid and chart
 * through fill(). Choosing or clearing the class computes again at once. shownGrid() and
 * saveChart() act on the tab currently shown.
 */
#include "statistics/TfrmFBLCount.h"

#include "common/CellGrid.h"
#include "common/Choosers.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "core/Globals.h"
#include "statistics/ReleaseChart.h"
#include "storage/DM.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One entry per tab: its tab name, the title of its first column, its chart title and how the
// daily rows roll up.
struct Tab {
    const char* name;
    const char* firstColumn;
    const char* chartTitle;
    statistics::RollUp rollUp;
};
// Index t here matches grids[t], charts[t] and the order of the tabs, so the three must stay in
// step.
const Tab kTabs[3] = {
    {"按日统计", "日期", "发布率变化趋势分析(按日)", statistics::RollUp::Day},
    {"按月统计", "月度", "发布率变化趋势分析(按月)", statistics::RollUp::Month},
    {"按年统计", "年度", "发布率变化趋势分析(按年)", statistics::RollUp::Year},
};

// The grid's five columns, their titles centred.
void setTitles(CellGrid* grid, const QString& first)
{
    // Row 0 holds the titles. Column 0 is 90 wide and the four figure columns are 100 wide.
    const QStringList titles{first, QStringLiteral("发布面积(㎡)"), QStringLiteral("发布块数"),
                             QStringLiteral("面积发布率%"), QStringLiteral("块数发布率%")};
    for (int c = 0; c < titles.size(); ++c) {
        grid->setCell(0, c, titles[c]);
        grid->setCellAlignment(0, c, Qt::AlignCenter);
        grid->setColWidth(c, c == 0 ? 90 : 100);
    }
}

}  // namespace

TfrmFBLCount::TfrmFBLCount(QWidget* parent)
    : ReleaseWindow(parent, QStringLiteral("发布率统计"))
{
    classNameBox = editorparts::readOnlyBox(this);
    classButton = editorparts::pickButton(this, QStringLiteral("选择广告位分类"));
    clearButton = new QToolButton(this);
    clearButton->setText(QStringLiteral("X"));
    clearButton->setToolTip(QStringLiteral("清除广告位选择"));
    auto* classRow = new QHBoxLayout;
    classRow->setSpacing(0);
    classRow->addWidget(new QLabel(QStringLiteral("广告位分类"), this));
    classRow->addSpacing(4);
    classRow->addWidget(classNameBox);
    classRow->addWidget(classButton);
    classRow->addWidget(clearButton);
    // Inserted just before the buttons, so the class box sits between the days and 统计(&C).
    bar->insertLayout(bar->indexOf(commandRow), classRow);
    saveChartButton = new QPushButton(QStringLiteral("保存图表"), this);
    // Index 2 puts 保存图表 after 统计 and 发送Excel and before 退出.
    commandRow->insertWidget(2, saveChartButton);

    tabs = new QTabWidget(this);
    for (int t = 0; t < 3; ++t) {
        // Each tab is a vertical splitter with the grid on top and the chart group below. The
        // stretch factor of 1 on index 1 gives the chart the extra height.
        auto* split = new QSplitter(Qt::Vertical, tabs);
        grids[t] = new CellGrid(split);
        grids[t]->setTitle(windowTitle());
        setTitles(grids[t], QString::fromUtf8(kTabs[t].firstColumn));
        auto* group = new QGroupBox(QStringLiteral("分布率变化趋势图"), split);
        charts[t] = new ReleaseChart(QString::fromUtf8(kTabs[t].chartTitle), group);
        (new QVBoxLayout(group))->addWidget(charts[t]);
        split->addWidget(grids[t]);
        split->addWidget(group);
        split->setStretchFactor(1, 1);
        tabs->addTab(split, QString::fromUtf8(kTabs[t].name));
    }
    body->addWidget(tabs);

    connect(classButton, &QToolButton::clicked, this, &TfrmFBLCount::chooseClass);
    // Double-clicking the read-only name box also opens the chooser.
    editorparts::onDoubleClick(classNameBox, [this] { chooseClass(); });
    connect(clearButton, &QToolButton::clicked, this, &TfrmFBLCount::clearClass);
    connect(saveChartButton, &QPushButton::clicked, this, &TfrmFBLCount::saveChart);
}

bool TfrmFBLCount::compute()
{
    // A single read of daily rows. The month and year tabs are rolled up from it, so all three
    // tabs always share the same days and class.
    const std::optional<statistics::DailyReleases> daily
        = statistics::dailyReleases(startBox->date(), endBox->date(), classCode);
    // On failure the tabs and totals keep what they showed before.
    if (!daily) return readFailed();
    showInventory(daily->inventory);
    for (int t = 0; t < 3; ++t) fill(t, statistics::rollUp(*daily, kTabs[t].rollUp));
    return true;
}

void TfrmFBLCount::fill(int tab, const QList<statistics::ReleaseRow>& rows)
{
    CellGrid* grid = grids[tab];
    // Repaints stay off until every cell is written.
    grid->setUpdatesEnabled(false);
    grid->setRows(1);  // the old rows go
    // At least two rows, so an empty result still leaves one blank data row under the titles.
    grid->setRows(std::max<int>(2, int(rows.size()) + 1));
    const bool byDay = kTabs[tab].rollUp == statistics::RollUp::Day;
    for (int r = 0; r < rows.size(); ++r) {
        const statistics::ReleaseRow& row = rows[r];
        grid->setCell(r + 1, 0, row.label);
        // Day rows show area and blocks as figureText and rates with one decimal. Roll-up rows
        // write all four numbers with two decimals, block counts included.
        grid->setCell(r + 1, 1, byDay ? figureText(row.area) : rollUpRateText(row.area));
        grid->setCell(r + 1, 2, byDay ? figureText(row.blocks) : rollUpRateText(row.blocks));
        grid->setCell(r + 1, 3, byDay ? dayRateText(row.areaRate) : rollUpRateText(row.areaRate));
        grid->setCell(r + 1, 4, byDay ? dayRateText(row.blockRate) : rollUpRateText(row.blockRate));
    }
    grid->setUpdatesEnabled(true);
    // The chart gets the same rows as the grid.
    charts[tab]->setRows(rows);
}

void TfrmFBLCount::chooseClass()
{
    QString code;
    // A cancelled choice leaves the class, the name and the tables as they were.
    if (!SelectPositionClassAny(code)) return;
    classCode = code;
    // The box shows the class's TypeName looked up by the chosen code, while classCode keeps the
    // code.
    classNameBox->setText(DM().GetDataBySQL(QStringLiteral("SELECT TypeName FROM TGGPClass WHERE TypeCode=?"), {code}));
    compute();
}

void TfrmFBLCount::clearClass()
{
    classCode.clear();
    classNameBox->clear();
    compute();
}

void TfrmFBLCount::saveChart()
{
    // A cancelled dialog gives an empty path, and nothing is saved.
    QString path = dialogs().saveFileName(QStringLiteral("保存图表"), GAppPath, QStringLiteral("PNG 图片 (*.png)"));
    if (path.isEmpty()) return;
    // The extension is checked without regard to case, so a name already ending in ".PNG" gets
    // nothing added.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
    // The chart of the current tab is grabbed as it is drawn on screen, at its present size.
    if (!charts[tabs->currentIndex()]->grab().save(path, "PNG"))
        dialogs().warning(QStringLiteral("图表保存失败，请确认该文件夹可以写入：\n") + path);
}

CellGrid* TfrmFBLCount::shownGrid() const { return grids[tabs->currentIndex()]; }

bool ShowReleaseRate() { return windows::ShowChild<TfrmFBLCount>() != nullptr; }
