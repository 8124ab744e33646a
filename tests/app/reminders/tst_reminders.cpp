// The reminder windows as the menu opens them: one window per reminder from
// the menu and a further one from the combined reminder, 上画执行 on the
// contract of the row, the combined reminder's lines and buttons, and the
// month calendar with its entries.
#include "common/CellGrid.h"
#include "common/Commands.h"
#include "common/UiRoutines.h"
#include "common/WindowRules.h"
#include "core/Globals.h"
#include "reminders/PositionReminder.h"
#include "reminders/TfrmHint.h"
#include "reminders/TfrmRCTable.h"
#include "shell/Commands.h"
#include "storage/reminders/ReminderFixture.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace fixture;
using reminders::Count;

namespace {

// Every fixture date is an offset from this one day.
const QDate today = QDate::currentDate();

// Counts only the MDI children that show a W, so windows of other types in the same area are not
// counted.
template <class W>
int openCount(QMdiArea& area)
{
    int n = 0;
    for (QMdiSubWindow* sub : area.subWindowList())
        if (qobject_cast<W*>(sub->widget())) ++n;
    return n;
}

// The first child of type W in the area's list order, or null if there is none.
template <class W>
W* firstOpen(QMdiArea& area)
{
    for (QMdiSubWindow* sub : area.subWindowList())
        if (auto* w = qobject_cast<W*>(sub->widget())) return w;
    return nullptr;
}

// Returns the command names behind the enabled count buttons, in the order of Count.
QStringList enabledButtons(const TfrmHint& hint)
{
    QStringList out;
    for (int i = 0; i < reminders::kCountKinds; ++i)
        if (hint.countButtons[i]->isEnabled()) out << TfrmHint::commandOf(Count(i));
    return out;
}

}  // namespace

class TestReminders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { commands::registerCommands(); }
    void init()
    {
        // Each slot gets a new TempApp and the defaults, and a new area becomes the target for the
        // windows the commands open.
        app_.reset(new TempApp);
        LoadBuiltInDefaults();
        area_.reset(new QMdiArea);
        windows::setChildArea(area_.get());
    }
    void cleanup()
    {
        // The area is unregistered before it is destroyed, so the window code never holds a
        // deleted area; the app goes last.
        windows::setChildArea(nullptr);
        area_.reset();
        app_.reset();
    }

    void menuOpensOneOfEachAndTheHintANewOne();
    void paintedUpMarksTheRowsContract();
    void combinedReminderNotShownWhenNothingIsDue();
    void combinedReminderLinesAndButtons();
    void combinedReminderSaysWhenACountFails();
    void calendarLayouts_data();
    void calendarLayouts();
    void calendarEntriesOpenTheirEditor();
    void calendarMonthButtons();

private:
    std::unique_ptr<TempApp> app_;
    std::unique_ptr<QMdiArea> area_;
};

void TestReminders::menuOpensOneOfEachAndTheHintANewOne()
{
    // A second trigger of the same reminder does not open another window, so each count stays at
    // 1.
    for (const char* id : {"IdleHint", "IdleHint", "SHHint", "DQHint", "PermitHint", "PermitHint"})
        QVERIFY(commands::trigger(QString::fromLatin1(id)));
    QCOMPARE(openCount<TfrmIdleHint>(*area_), 1);
    QCOMPARE(openCount<TfrmSHHint>(*area_), 1);
    QCOMPARE(openCount<TfrmDQHint>(*area_), 1);
    QCOMPARE(openCount<TfrmPermitHint>(*area_), 1);
    // The New commands open another window even when one is already open.
    for (const char* id : {"IdleHintNew", "SHHintNew", "DQHintNew"}) QVERIFY(commands::trigger(QString::fromLatin1(id)));
    QCOMPARE(openCount<TfrmIdleHint>(*area_), 2);
    QCOMPARE(openCount<TfrmSHHint>(*area_), 2);
    QCOMPARE(openCount<TfrmDQHint>(*area_), 2);
    // Only the painting-up reminder marks pictures as up; only idle has the hold choice.
    QVERIFY(firstOpen<TfrmSHHint>(*area_)->paintedUpButton->isVisibleTo(firstOpen<TfrmSHHint>(*area_)));
    QVERIFY(!firstOpen<TfrmDQHint>(*area_)->paintedUpButton->isVisibleTo(firstOpen<TfrmDQHint>(*area_)));
    // holdBox is a pointer that exists only for the idle reminder.
    QVERIFY(firstOpen<TfrmIdleHint>(*area_)->holdBox);
    QVERIFY(!firstOpen<TfrmSHHint>(*area_)->holdBox);
}

void TestReminders::paintedUpMarksTheRowsContract()
{
    ScriptedDialogsGuard dialogs;
    // Contracts that start within 3 days are due for painting up.
    GSHHintDays = 3;
    const int p = position("P1");
    const int q = position("P2");
    // C-DUE starts tomorrow, inside the 3 days, on two positions, so it is listed twice; C-LATER
    // starts in 30 days.
    contract("C-DUE", {p, q}, at(today.addDays(1)), at(today.addDays(20)), client("甲公司"));
    contract("C-LATER", {p}, at(today.addDays(30)), at(today.addDays(60)), client("乙公司"));
    // C-OFF starts today, but its position is made with 0, and it is expected to stay out of the
    // list.
    contract("C-OFF", {position("P3", 0)}, at(today), at(today.addDays(20)));
    QVERIFY(commands::trigger("SHHint"));
    TfrmSHHint* window = firstOpen<TfrmSHHint>(*area_);
    QVERIFY(window);
    QCOMPARE(shown(window->grid, "GGPCode"), (QStringList{"P1", "P2"}));
    QCOMPARE(shown(window->grid, "BillID"), (QStringList{"C-DUE", "C-DUE"}));
    QCOMPARE(shown(window->grid, "ClientName"), (QStringList{"甲公司", "甲公司"}));

    // A declined confirmation changes nothing.
    dialogs->confirms.enqueue(false);
    window->paintedUpButton->click();
    QCOMPARE(window->grid->recordCount(), 2);
    dialogs->confirms.enqueue(true);
    window->paintedUpButton->click();
    // One confirmation marks the contract of the rows. Both rows go because they share C-DUE, and
    // the other contracts keep 0.
    QCOMPARE(window->grid->recordCount(), 0);
    QCOMPARE(joined("SELECT BillID || ':' || SHHintBZ FROM TContract ORDER BY ID", ","),
             QStringLiteral("C-DUE:1,C-LATER:0,C-OFF:0"));
}

void TestReminders::combinedReminderNotShownWhenNothingIsDue()
{
    position("P1");
    // P2 is booked from yesterday, so it is not idle; P1 is taken out of use below.
    contract("C1", {position("P2")}, at(today.addDays(-1)), at(today.addDays(30)));
    // Every position booked or gone: nothing idle either.
    DM().execute("UPDATE TGGP SET UseStu=0 WHERE GGPCode='P1'");
    const int before = QApplication::topLevelWidgets().size();
    QVERIFY(commands::trigger("HintPopup"));
    QVERIFY(commands::trigger("HintAuto"));
    // Neither the pop-up command nor the automatic one opens a window when nothing is due.
    QCOMPARE(QApplication::topLevelWidgets().size(), before);
}

void TestReminders::combinedReminderLinesAndButtons()
{
    // One follow-up due yesterday gives one line and one enabled button.
    followUp("昨天", at(today.addDays(-1)));
    int opened = 0;
    commands::bind("PreClientListNew", [&opened] { ++opened; });
    TfrmHint hint;
    QVERIFY(hint.ReadyData());
    QCOMPARE(hint.warningLabel->text(), QStringLiteral("您有 1 条顾客记录需要立即跟踪!\n"));
    QCOMPARE(enabledButtons(hint), QStringList{"PreClientListNew"});
    // Two clicks run the bound command twice; the button does not disable itself after use.
    hint.countButtons[int(Count::FollowUps)]->click();
    hint.countButtons[int(Count::FollowUps)]->click();
    QCOMPARE(opened, 2);

    // Something due of every kind: a button is on only when its list is there.
    GSKHintDays = GDQHintDays = GSHHintDays = GChgHintDays = GFKHintDays = 3;
    contract("C1", {position("P1")}, at(today), at(today.addDays(1)));
    position("P-FREE");
    permit(position("P-PERMIT"), at(today));
    collection("C1", at(today));
    pictureChange("C1", at(today));
    lease("L1");
    leasePayment("L1", at(today));
    TfrmHint all;
    QVERIFY(all.ReadyData());
    QCOMPARE(all.warningLabel->text().count(QStringLiteral("您有 ")), reminders::kCountKinds);
    for (int i = 0; i < reminders::kCountKinds; ++i)
        QCOMPARE(all.countButtons[i]->isEnabled(), commands::isBound(TfrmHint::commandOf(Count(i))));
    QVERIFY(all.countButtons[int(Count::Idle)]->isEnabled());
    QVERIFY(all.countButtons[int(Count::Permits)]->isEnabled());
    // 日程安排 opens the one calendar.
    all.scheduleButton->click();
    // The second click opens no second calendar.
    all.scheduleButton->click();
    QCOMPARE(openCount<TfrmRCTable>(*area_), 1);
}

void TestReminders::combinedReminderSaysWhenACountFails()
{
    followUp("昨天", at(today.addDays(-1)));
    // Dropping this table makes one count fail without making ReadyData fail.
    QVERIFY(DM().execute("DROP TABLE TChgRec"));
    TfrmHint hint;
    QVERIFY(hint.ReadyData());
    // Two lines remain: the follow-up and the note that one reminder could not be read.
    QCOMPARE(hint.warningLabel->text().split('\n', Qt::SkipEmptyParts).size(), 2);
    QVERIFY(hint.warningLabel->text().startsWith(QStringLiteral("您有 1 条顾客记录需要立即跟踪!\n")));
    QVERIFY(hint.warningLabel->text().contains(QStringLiteral("有 1 项提醒未能读取")));
    // Nothing else due: the fault alone still shows the pop-up.
    DM().execute("DELETE FROM TBuy");
    TfrmHint alone;
    QVERIFY(alone.ReadyData());
    QVERIFY(enabledButtons(alone).isEmpty());
}

void TestReminders::calendarLayouts_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("rowsUsed");
    QTest::addColumn<int>("firstColumn");
    // The grid has 14 columns, a day-number column and an entry column for each weekday from
    // Sunday, and row 0 holds the titles. 1 August 2026 is a Saturday, so it starts in column 12,
    // and its 31 days reach row 6. February 2015 fills rows 1 to 4 exactly. 1 May 1977 is a Sunday
    // and needs 5 rows.
    QTest::newRow("31 days from a Saturday") << QDate(2026, 8, 1) << 6 << 12;
    QTest::newRow("February from a Sunday") << QDate(2015, 2, 1) << 4 << 0;
    QTest::newRow("before 1980") << QDate(1977, 5, 1) << 5 << 0;
}

void TestReminders::calendarLayouts()
{
    QFETCH(QDate, month);
    QFETCH(int, rowsUsed);
    QFETCH(int, firstColumn);
    TfrmRCTable calendar;
    // Today is set to the 15th, so the marked cell falls inside the shown month.
    calendar.today = month.addDays(14);
    calendar.showMonth(month.year(), month.month());
    QCOMPARE(calendar.grid->cell(0, 1), QStringLiteral("星期日"));
    QCOMPARE(calendar.grid->cell(0, 13), QStringLiteral("星期六"));
    // Day numbers carry a line break on each side; they are trimmed when collected.
    QCOMPARE(calendar.grid->cell(1, firstColumn), QStringLiteral("\n1\n"));
    QStringList numbers;
    int lastRow = 0;
    for (int row = 1; row < 7; ++row)
        for (int pair = 0; pair < 7; ++pair)
            if (!calendar.grid->cell(row, 2 * pair).isEmpty()) {
                numbers << calendar.grid->cell(row, 2 * pair).trimmed();
                lastRow = row;
            }
    QCOMPARE(numbers.size(), month.daysInMonth());
    QCOMPARE(numbers.last(), QString::number(month.daysInMonth()));
    QCOMPARE(lastRow, rowsUsed);
    // Today's number stands out; another day's does not.
    const reminders::DayCell marked = reminders::dayCell(calendar.today);
    QCOMPARE(calendar.grid->cellColor(marked.row, 2 * marked.weekday), QColor(Qt::blue));
    QVERIFY(calendar.grid->cellColor(1, firstColumn) != QColor(Qt::blue));
}

void TestReminders::calendarEntriesOpenTheirEditor()
{
    GSHHintDays = 3;
    // The follow-up, 7 days before this 10th, falls on the 3rd of the same month.
    const QDate start = QDate(today.year(), today.month(), 1).addMonths(1).addDays(9);  // the 10th of next month
    contract("C1", {position("P1")}, at(start), at(start.addDays(90)), client("甲公司"));
    const int prospect = followUp("乙客户", at(start.addDays(-7)));  // the 3rd
    QList<int> edited;
    commands::bindForKey("EditProspect", [&edited](int id) { edited << id; });

    TfrmRCTable calendar;
    calendar.showMonth(start.year(), start.month());
    // With 3 days of notice, the contract starting on the 10th shows its painting-up entry on the
    // 7th, in the entry column next to that day's number.
    const reminders::DayCell seventh = reminders::dayCell(start.addDays(-3));
    const int entryColumn = 2 * seventh.weekday + 1;
    QCOMPARE(calendar.grid->cell(seventh.row, entryColumn), QStringLiteral("需跟踪：1个上画\n上画:甲公司\n"));
    // The entry cell takes the stored highlight color.
    QCOMPARE(calendar.grid->cellColor(seventh.row, entryColumn), colorFromStored(GScheduleHighlightColor));
    QCOMPARE(calendar.entriesAt(seventh.row, entryColumn).size(), 1);
    // The day number and the title row hold no entries.
    QVERIFY(calendar.entriesAt(seventh.row, entryColumn - 1).isEmpty());
    QVERIFY(calendar.entriesAt(0, entryColumn).isEmpty());

    const reminders::DayCell third = reminders::dayCell(start.addDays(-7));
    const QList<reminders::ScheduleEntry> follow = calendar.entriesAt(third.row, 2 * third.weekday + 1);
    QCOMPARE(follow.size(), 1);
    QCOMPARE(follow[0].text, QStringLiteral("跟踪顾客:乙客户"));
    // The follow-up entry can be opened, and openEntry calls the command bound for EditProspect
    // with that follow-up's id.
    QVERIFY(TfrmRCTable::canOpen(follow[0]));
    calendar.openEntry(follow[0]);
    QCOMPARE(edited, QList<int>{prospect});
}

void TestReminders::calendarMonthButtons()
{
    TfrmRCTable calendar;
    calendar.showMonth(2026, 1);
    // Going back from January crosses into December of the year before.
    calendar.previousButton->click();
    QCOMPARE(calendar.yearBox->currentText() + "-" + calendar.monthBox->currentText(), QStringLiteral("2025-12"));
    calendar.nextButton->click();
    calendar.nextButton->click();
    // The month box shows the month without a leading zero.
    QCOMPARE(calendar.yearBox->currentText() + "-" + calendar.monthBox->currentText(), QStringLiteral("2026-2"));
    // This month means the real current date, not the month last shown.
    calendar.thisMonthButton->click();
    QCOMPARE(calendar.yearBox->currentText() + "-" + calendar.monthBox->currentText(),
             QStringLiteral("%1-%2").arg(today.year()).arg(today.month()));
}

QTEST_MAIN(TestReminders)
#include "tst_reminders.moc"
