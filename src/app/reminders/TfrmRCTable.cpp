/*
 * A month calendar child window that shows what reminders::monthEntries returns as a 7 × 14 cell
 * grid. Row 0 holds the weekday names and rows 1 to 6 hold the weeks. Each weekday has a column
 * pair: 2·weekday for the day number and 2·weekday + 1 for that day's entries. ReadyMonthD
 * rebuilds the whole grid from the year and month boxes and keeps the month and its entries in
 * shownMonth_ and entries_. A click on an entry cell looks them up again and offers the entries
 * that can be opened. Opening one reruns ReadyMonthD when its editor reports a save.
 */
#include "reminders/TfrmRCTable.h"

#include "common/CellGrid.h"
#include "common/Choosers.h"
#include "common/Commands.h"
#include "common/UiRoutines.h"
#include "core/Globals.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using reminders::ScheduleEntry;

namespace {

// Sunday comes first, matching the column pairs that dayCell's weekday selects.
const char* const kWeekdays[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
// Indexed by the entry kind, so the order must follow ScheduleEntry's kinds.
const char* const kKindWords[reminders::kScheduleKinds] = {"个顾客", "个收款", "个付款", "个换画",
                                                           "个上画", "个到期", "个许可"};

// The keyed command of an entry opened in another subsystem; empty: opened here.
QString keyedCommand(ScheduleEntry::Kind kind)
{
    switch (kind) {
    case ScheduleEntry::FollowUp: return QStringLiteral("EditProspect");
    case ScheduleEntry::LeasePayment: return QStringLiteral("EditLoan");
    case ScheduleEntry::PictureChange: return QStringLiteral("EditPictureChange");
    // Every other kind is opened here: permits by the position editor, the rest by the contract
    // editor.
    default: return {};
    }
}

QFont sized(const QFont& base, int points, bool bold)
{
    QFont f = base;
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

}  // namespace

TfrmRCTable::TfrmRCTable(QWidget* parent)
    : ChildWindow(parent)
{
    setWindowTitle(QStringLiteral("日程表"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    yearBox = new QComboBox(this);
    const int year = today.year();
    // The year box spans 50 years either side of today's year, and showMonth ignores any year
    // outside that span.
    for (int y = year - 50; y <= year + 50; ++y) yearBox->addItem(QString::number(y));
    yearBox->setCurrentText(QString::number(year));
    monthBox = new QComboBox(this);
    for (int m = 1; m <= 12; ++m) monthBox->addItem(QString::number(m));
    monthBox->setCurrentIndex(today.month() - 1);
    previousButton = new QPushButton(QStringLiteral("前一月"), this);
    nextButton = new QPushButton(QStringLiteral("下一月"), this);
    thisMonthButton = new QPushButton(QStringLiteral("本月"), this);
    refreshButton = new QPushButton(QStringLiteral("刷新"), this);
    bar->addWidget(yearBox);
    bar->addWidget(new QLabel(QStringLiteral("年"), this));
    bar->addWidget(monthBox);
    bar->addWidget(new QLabel(QStringLiteral("月"), this));
    for (QPushButton* b : {previousButton, nextButton, thisMonthButton, refreshButton}) bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);

    grid = new CellGrid(this);
    grid->setGridSize(7, 14);
    grid->setTitle(windowTitle());
    // No scroll bars, since resizeCells fits every column and row into the grid's size.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setWordWrap(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid, 1);

    // activated fires only on the user's choice, so setting the boxes in code does not rebuild
    // twice.
    connect(yearBox, &QComboBox::activated, this, &TfrmRCTable::ReadyMonthD);
    connect(monthBox, &QComboBox::activated, this, &TfrmRCTable::ReadyMonthD);
    connect(previousButton, &QPushButton::clicked, this, &TfrmRCTable::previousMonth);
    connect(nextButton, &QPushButton::clicked, this, &TfrmRCTable::nextMonth);
    connect(thisMonthButton, &QPushButton::clicked, this, &TfrmRCTable::thisMonth);
    connect(refreshButton, &QPushButton::clicked, this, &TfrmRCTable::ReadyMonthD);
    connect(grid, &QTableWidget::cellClicked, this, &TfrmRCTable::gridClick);
    // Coming back to the window shows what changed meanwhile.
    if (QMdiArea* area = windows::childArea())
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            // shownMonth_ is valid only after the first build, so activation before ReadyData runs
            // no query.
            if (sub && sub->widget() == this && shownMonth_.isValid()) ReadyMonthD();
        });
    resize(900, 600);
}

bool TfrmRCTable::ReadyData()
{
    ReadyMonthD();
    return true;
}

void TfrmRCTable::showMonth(int year, int month)
{
    const int index = yearBox->findText(QString::number(year));
    // An unknown year or an out-of-range month leaves the calendar as it was. So stepping back
    // from January of the earliest listed year does nothing.
    if (index < 0 || month < 1 || month > 12) return;
    yearBox->setCurrentIndex(index);
    monthBox->setCurrentIndex(month - 1);
    ReadyMonthD();
}

void TfrmRCTable::previousMonth()
{
    // Stepping from day 1 with addMonths crosses years: January goes to December of the year
    // before.
    const QDate d = QDate(yearBox->currentText().toInt(), monthBox->currentIndex() + 1, 1).addMonths(-1);
    showMonth(d.year(), d.month());
}

void TfrmRCTable::nextMonth()
{
    const QDate d = QDate(yearBox->currentText().toInt(), monthBox->currentIndex() + 1, 1).addMonths(1);
    showMonth(d.year(), d.month());
}

void TfrmRCTable::thisMonth() { showMonth(today.year(), today.month()); }

void TfrmRCTable::resizeCells()
{
    // Each pair gets a quarter for the day number and three quarters for its entries. With a width
    // of 707, w = 700 / 7 / 4 = 25, giving 25 + 75 per day.
    const int w = (grid->width() - 7) / 7 / 4;
    for (int pair = 0; pair < 7; ++pair) {
        grid->setColWidth(2 * pair, w);
        grid->setColWidth(2 * pair + 1, 3 * w);
    }
    grid->setRowHeight(0, 30);
    // Rows 1 to 6 share the height left after 40 pixels, but never drop below 20. A height of 640
    // gives 100 each.
    const int h = (grid->height() - 40) / 6;
    for (int row = 1; row < 7; ++row) grid->setRowHeight(row, qMax(h, 20));
}

void TfrmRCTable::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    resizeCells();
}

void TfrmRCTable::ReadyMonthD()
{
    resizeCells();
    const QFont base = font();
    // Every week cell is cleared and reset first, so cells of days from the previous month do not
    // keep their text or colours.
    for (int row = 1; row < 7; ++row)
        for (int column = 0; column < 14; ++column) {
            grid->setCell(row, column, QString());
            grid->resetCellColor(row, column);
            grid->setCellTextColor(row, column, palette().color(QPalette::Text));
            grid->setCellFont(row, column, base);
            grid->setCellAlignment(row, column, Qt::AlignCenter);
        }
    for (int pair = 0; pair < 7; ++pair) {
        // The day-number column of each pair has an empty header; the weekday name sits over the
        // entries column.
        grid->setCell(0, 2 * pair, QString());
        grid->setCell(0, 2 * pair + 1, QString::fromUtf8(kWeekdays[pair]));
        grid->setCellFont(0, 2 * pair + 1, sized(base, 20, false));
        grid->setCellAlignment(0, 2 * pair + 1, Qt::AlignCenter);
    }

    // The boxes decide the month, and shownMonth_ and entries_ are replaced together so that the
    // later clicks read the same month.
    shownMonth_ = QDate(yearBox->currentText().toInt(), monthBox->currentIndex() + 1, 1);
    entries_ = reminders::monthEntries(shownMonth_.year(), shownMonth_.month(), today, reminders::currentLookAhead());
    const QColor highlight = colorFromStored(GScheduleHighlightColor);
    // The loop walks day 1 to the month's last day and stops when addDays passes into the next
    // month.
    for (QDate day = shownMonth_; day.month() == shownMonth_.month(); day = day.addDays(1)) {
        const reminders::DayCell cell = reminders::dayCell(day);
        const int dayColumn = 2 * cell.weekday;
        grid->setCell(cell.row, dayColumn, QStringLiteral("\n%1\n").arg(day.day()));
        const bool isToday = day == today;
        grid->setCellFont(cell.row, dayColumn, sized(base, 23, isToday));
        if (isToday) {
            grid->setCellColor(cell.row, dayColumn, Qt::blue);
            grid->setCellTextColor(cell.row, dayColumn, Qt::red);
        }
        QString text;
        // Entries are grouped by kind in kind order. For example, two collections give 需跟踪：2个收款
        // followed by their two lines.
        for (int kind = 0; kind < reminders::kScheduleKinds; ++kind) {
            QStringList lines;
            for (const ScheduleEntry& e : entries_)
                if (e.day == day && e.kind == kind) lines << e.line;
            if (lines.isEmpty()) continue;
            text += QStringLiteral("\n需跟踪：%1%2\n").arg(lines.size()).arg(QString::fromUtf8(kKindWords[kind]));
            text += lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
        if (text.isEmpty()) continue;
        // mid(1) drops the newline that leads the first group. Only days with entries get the
        // highlight colour.
        grid->setCell(cell.row, dayColumn + 1, text.mid(1));
        grid->setCellColor(cell.row, dayColumn + 1, highlight);
        grid->setCellAlignment(cell.row, dayColumn + 1, Qt::AlignLeft | Qt::AlignTop);
    }
}

QDate TfrmRCTable::dayOfCell(int row, int column) const
{
    // Only entry columns (odd numbers) of the week rows map to a day, so a click on a day number
    // or on the header finds nothing.
    if (row < 1 || column % 2 != 1 || !shownMonth_.isValid()) return {};
    for (QDate day = shownMonth_; day.month() == shownMonth_.month(); day = day.addDays(1)) {
        const reminders::DayCell cell = reminders::dayCell(day);
        if (cell.row == row && 2 * cell.weekday + 1 == column) return day;
    }
    return {};
}

QList<ScheduleEntry> TfrmRCTable::entriesAt(int row, int column) const
{
    const QDate day = dayOfCell(row, column);
    QList<ScheduleEntry> out;
    if (!day.isValid()) return out;
    // Entries of every kind for that day, in entries_ order.
    for (const ScheduleEntry& e : entries_)
        if (e.day == day) out << e;
    return out;
}

bool TfrmRCTable::canOpen(const ScheduleEntry& entry)
{
    const QString command = keyedCommand(entry.kind);
    // Entries opened here are always offered. Keyed ones are offered only while their command is
    // bound.
    return command.isEmpty() || commands::isBound(command);
}

void TfrmRCTable::openEntry(const ScheduleEntry& entry)
{
    const QString command = keyedCommand(entry.kind);
    if (!command.isEmpty()) {
        // The keyed editors say nothing about saving: the calendar is rebuilt anyway.
        if (commands::triggerForKey(command, entry.id)) ReadyMonthD();
        return;
    }
    bool saved = false;
    if (entry.kind == ScheduleEntry::Permit)
        saved = EditPosition(QString(), entry.id, 0);
    else
        saved = EditContract(entry.id, -1, QString());
    if (saved) ReadyMonthD();
}

void TfrmRCTable::gridClick(int row, int column)
{
    const QList<ScheduleEntry> entries = entriesAt(row, column);
    QMenu menu(this);
    for (const ScheduleEntry& e : entries) {
        if (!canOpen(e)) continue;
        connect(menu.addAction(e.text), &QAction::triggered, this, [this, e] { openEntry(e); });
    }
    // A cell with no openable entries shows no menu. Otherwise the menu runs modally at the
    // cursor.
    if (menu.isEmpty()) return;
    menu.exec(QCursor::pos());
}

// True when the child window is there after the call.
bool ShowSchedule() { return windows::ShowChild<TfrmRCTable>() != nullptr; }
