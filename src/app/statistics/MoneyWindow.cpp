/*
 * Lays out the shared money-statistics window. declareMoney turns a Layout into a ListWindow
 * declaration and appends export, print and exit commands. It then moves the main grid onto a tab,
 * adds an optional second grid and a chart as further tabs, and puts a hidden notes label below
 * them. Export and print act on shownGrid(). The free functions turn date ranges into whole months
 * and turn cents and rates into grid values.
 */
#include "statistics/MoneyWindow.h"

#include "common/GridExport.h"
#include "common/TfrmPreview.h"
#include "statistics/MoneyChart.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

MoneyWindow::MoneyWindow(QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
{
}

void MoneyWindow::declareMoney(Layout layout)
{
    setWindowTitle(layout.caption);
    auto* box = new QVBoxLayout(this);
    QList<ListCommand> commands = layout.commands;
    // The lambdas read the title and shownGrid() when clicked, so they follow whichever tab is
    // current.
    commands << ListCommand::other(QStringLiteral("发送Excel"), [this] { SendGridToExcel(windowTitle(), shownGrid()); })
             << ListCommand::other(QStringLiteral("打印"), [this] { PrintGridPreview(windowTitle(), shownGrid()); })
             << ListCommand::exit();
    declare({
        .filters = layout.filters,
        .columns = layout.columns,
        .computed = layout.rows,
        .commands = commands,
        .queryButton = QStringLiteral("统计(&C)"),
        .into = box,
    });
    grid->setTitle(windowTitle());

    // The grid moves onto the first tab, where it stood.
    const int at = box->indexOf(grid);
    tabs = new QTabWidget(this);
    tabs->addTab(grid, layout.mainTab);
    box->insertWidget(at, tabs, 1);
    if (!layout.secondTab.isEmpty()) {
        secondGrid = new ListGrid(tabs);
        secondGrid->setColumns(layout.secondColumns);
        secondGrid->setTitle(windowTitle() + QStringLiteral("-") + layout.secondTab);
        tabs->addTab(secondGrid, layout.secondTab);
    }
    chart = new MoneyChart(layout.chartTitle, tabs);
    tabs->addTab(chart, layout.chartTab);
    notes = new QLabel(this);
    notes->setWordWrap(true);
    notes->setStyleSheet(QStringLiteral("color: #a00000"));
    notes->hide();
    // The notes sit directly below the tabs.
    box->insertWidget(at + 1, notes);
    resize(960, 620);
}

ListGrid* MoneyWindow::shownGrid() const
{
    return secondGrid && tabs->currentWidget() == secondGrid ? secondGrid : grid;
}

void MoneyWindow::showNotes(const QStringList& lines)
{
    notes->setText(lines.join(QLatin1Char('\n')));
    notes->setVisible(!lines.isEmpty());
}

moneytime::Months monthsOf(const DateRange& range)
{
    const QDate a = range.from(), b = range.to();
    // Counts months inclusively across years: from month 11 of one year to month 2 of the next
    // gives 12*1 + 2 - 11 + 1 = 4.
    return moneytime::Months(a, (b.year() - a.year()) * 12 + b.month() - a.month() + 1);
}

// For example, 250 cents gives 2.5 yuan.
QVariant yuanValue(qint64 cents) { return double(cents) / 100; }

QVariant rateValue(const std::optional<double>& rate) { return rate ? QVariant(*rate) : QVariant(); }
