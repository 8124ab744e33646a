#pragma once
// 日程表: a month calendar, one cell pair per weekday (Sunday first), with
// what falls due on each day: follow-ups, collections, lease payments,
// picture changes, painting-up, expiries and permits. A click on a day's
// entries offers them in a menu that opens the matching editor; the calendar
// is rebuilt after it, and each time the window comes to the front.
#include "common/WindowRules.h"
#include "storage/reminders/ReminderQueries.h"

#include <QDate>
#include <QList>

class CellGrid;
class QComboBox;
class QPushButton;

class TfrmRCTable : public ChildWindow {
    Q_OBJECT
public:
    explicit TfrmRCTable(QWidget* parent = nullptr);
    bool ReadyData() override;

    // Shows year and month (within the year list) and rebuilds.
    void showMonth(int year, int month);
    void ReadyMonthD();
    void previousMonth();
    void nextMonth();
    void thisMonth();

    // The entries shown in the cell; none for a day number, an empty cell or the title row.
    QList<reminders::ScheduleEntry> entriesAt(int row, int column) const;
    // Opens the entry's editor; the calendar is rebuilt after it.
    void openEntry(const reminders::ScheduleEntry& entry);
    // Whether the entry's editor is there to open.
    static bool canOpen(const reminders::ScheduleEntry& entry);

    // Today as the calendar sees it (tests set another day).
    QDate today = QDate::currentDate();

    QComboBox *yearBox, *monthBox;
    QPushButton *previousButton, *nextButton, *thisMonthButton, *refreshButton;
    CellGrid* grid;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void gridClick(int row, int column);
    void resizeCells();
    QDate dayOfCell(int row, int column) const;

    QList<reminders::ScheduleEntry> entries_;
    QDate shownMonth_;
};

// The schedule inside the main window; an open one comes to the front.
bool ShowSchedule();
