// The three money windows from the menu: their rows, footers equal to the
// sum of the rows, the notes on periods without an end, the second tables and
// charts, a double-click to the position's schedule, an export, and a read
// that fails.
#include "common/Commands.h"
#include "common/DateEdit.h"
#include "common/ListGrid.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"
#include "statistics/LeaseCommitmentWindow.h"
#include "statistics/MoneyChart.h"
#include "statistics/PositionProfitWindow.h"
#include "statistics/RevenueForecastWindow.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetReader.h"
#include "support/storage/TempApp.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

namespace {

// Converts a calendar date to the database's day text through sql::dbDay, so every fixture date is
// written in one form.
QString day(int y, int m, int d) { return sql::dbDay(QDate(y, m, d)); }

// 2024: 张三 sells A (300.00 over the year, costs 40.00 split with B's 100.00)
// and, without an end, K2; A is leased for 120.00; 东方物业 is paid by instalments.
struct Fixture {
    // Key of position A: profitPerPosition locates this row and expects this id to be passed to
    // the schedule command.
    int a = 0;
    Fixture()
    {
        const int zhang = insert("INSERT INTO TEmployee (Name, Code) VALUES ('张三', 'Z')");
        insert("INSERT INTO TGGPClass (TypeCode, TypeName) VALUES ('0001', '路牌')");
        a = insert("INSERT INTO TGGP (GGPCode, Address, ClassCode, UseStu) VALUES ('A', '人民路', '0001', 1)");
        const int b = insert("INSERT INTO TGGP (GGPCode, Address, ClassCode, UseStu) VALUES ('B', '解放路', '0001', 1)");
        // Each contract is signed by 张三 and carries CBTotal as its costs; the bill number is bound
        // as Latin-1 text.
        const auto contract = [&](const char* bill, const QString& start, const QString& end, double costs) {
            return insert("INSERT INTO TContract (BillID, SalerID, PubStart, PubEnd, CBTotal) VALUES (?, ?, ?, ?, ?)",
                          {QString::fromLatin1(bill), zhang, start, end, costs});
        };
        // A contract line ties one position to a contract with its own total and period.
        const auto line = [](int contract, int position, double total, const QString& start, const QString& end) {
            insert("INSERT INTO TContractDetail (MainID, GGPID, Total, PubStart, PubEnd) VALUES (?, ?, ?, ?, ?)",
                   {contract, position, total, start, end});
        };
        // K1 spans all of 2024 with 40.00 costs, so the year's revenue is 300 + 100 = 400. The
        // later margins 150 and 90 agree with 300 − 30 − 120 and 100 − 10: the costs split 3:1 by
        // line total, with A's lease of 120 deducted.
        const int k1 = contract("K1", day(2024, 1, 1), day(2024, 12, 31), 40);
        line(k1, a, 300, day(2024, 1, 1), day(2024, 12, 31));
        line(k1, b, 100, day(2024, 1, 1), day(2024, 12, 31));
        // K2 is stored with sql::kUnsetDate as its end; this is the open period the windows' notes
        // are expected to name by its bill number.
        const int k2 = contract("K2", day(2024, 3, 1), QString::fromLatin1(sql::kUnsetDate), 0);
        line(k2, a, 1000, day(2024, 3, 1), QString::fromLatin1(sql::kUnsetDate));
        // K1's receipt plan has 150 on 5 January marked dealt (DealStu 1) and 250 on 5 February
        // not dealt. The forecast test therefore expects Due 150, 250, 0 and Received 150, 0, 0.
        insert("INSERT INTO TContractDetailSK (MainID, SKDate, SKTotal, DealStu) VALUES (?, ?, 150, 1)", {k1, day(2024, 1, 5)});
        insert("INSERT INTO TContractDetailSK (MainID, SKDate, SKTotal, DealStu) VALUES (?, ?, 250, 0)", {k1, day(2024, 2, 5)});

        // One lease for 2024 pays 120 for A in two instalments of 60. Only the January one is
        // marked paid, and the July one falls after a first-half span.
        const int east = insert("INSERT INTO TProvider (ClientName) VALUES ('东方物业')");
        const int lease = insert("INSERT INTO TLoan (BillID, ProvID, LoanStart, LoanEnd) VALUES ('L1', ?, ?, ?)",
                                 {east, day(2024, 1, 1), day(2024, 12, 31)});
        insert("INSERT INTO TLoanDetailGGP (MainID, GGPID, Total) VALUES (?, ?, 120)", {lease, a});
        insert("INSERT INTO TLoanDetailZF (MainID, ZFDate, ZFTotal, DealStu) VALUES (?, ?, 60, 1)", {lease, day(2024, 1, 10)});
        insert("INSERT INTO TLoanDetailZF (MainID, ZFDate, ZFTotal, DealStu) VALUES (?, ?, 60, 0)", {lease, day(2024, 7, 10)});
    }
};

// Finds the menu action by object name "mnu" + command and triggers it. Returns the active MDI
// subwindow's widget cast to W, or null when no subwindow is active or it holds another type.
template <class W>
W* openFromMenu(TfrmHWGGMain& main, const QString& command)
{
    main.findChild<QAction*>(QStringLiteral("mnu") + command)->trigger();
    return main.mdiArea()->activeSubWindow() ? qobject_cast<W*>(main.mdiArea()->activeSubWindow()->widget()) : nullptr;
}

// Linear search of the grid's column definitions by field name; returns -1 when no column has that
// field.
int columnOf(const ListGrid* grid, const QString& field)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->columns()[c].field == field) return c;
    return -1;
}

// Passes columnOf's index straight to the model, so a missing field asks for column -1.
QString footer(const ListGrid* grid, const QString& field)
{
    return grid->model()->footerText(columnOf(grid, field));
}

// Sets both boxes of the range; the window picks them up only on its next read().
void setSpan(DateRange& range, const QDate& from, const QDate& to)
{
    range.start->setDate(from);
    range.end->setDate(to);
}

}  // namespace

class TestMoneyWindows : public QObject {
    Q_OBJECT
private slots:
    // Registered once for all slots; profitPerPosition registers again at its end to drop its own
    // binding.
    void initTestCase() { commands::registerCommands(); }
    void profitPerPosition();
    void forecastByMonthAndSalesman();
    void commitmentsExportByProvider();
    void failedReadIsSaid();
};

void TestMoneyWindows::profitPerPosition()
{
    // Declared first, so by C++ destruction order it outlives the window, the fixture and the
    // temporary app.
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    QList<int> schedules;
    // Records every id sent to ShowPositionSchedule, so the double-click below can be checked
    // without opening the schedule.
    commands::bindForKey(QStringLiteral("ShowPositionSchedule"), [&](int id) { schedules << id; });
    TfrmHWGGMain main;
    // A QPointer turns null if the main window deletes the subwindow, so QVERIFY(w) also catches a
    // window closed during opening.
    QPointer<PositionProfitWindow> w = openFromMenu<PositionProfitWindow>(main, "ProfitByPosition");
    QVERIFY(w);
    setSpan(w->period, QDate(2024, 1, 1), QDate(2024, 12, 31));
    QVERIFY(w->read());
    QCOMPARE(shown(w->grid, "GGPCode"), (QStringList{"A", "B"}));
    QCOMPARE(shown(w->grid, "Margin"), (QStringList{"150", "90"}));
    QCOMPARE(footer(w->grid, "Revenue"), QStringLiteral("400.00"));
    QCOMPARE(footer(w->grid, "Margin"), QStringLiteral("240.00"));
    QVERIFY(w->summary->text().contains(QStringLiteral("60.00%")));  // 240 of 400
    // The notes are shown because K2 has no end date.
    QVERIFY(!w->notes->isHidden());
    QVERIFY(w->notes->text().contains(QStringLiteral("K2")));
    QCOMPARE(w->chart->categories(), (QStringList{"A", "B"}));

    // The class chosen narrows the rows; an emptied box lifts it.
    w->classCode = QStringLiteral("0002");
    // Class 0002 has no positions in the fixture, so the read must return no rows.
    w->classBox->setText(QStringLiteral("灯箱"));
    QVERIFY(w->read());
    QCOMPARE(w->grid->recordCount(), 0);
    // Only the box is cleared, with classCode still 0002; the full two rows coming back shows an
    // empty box lifts the filter.
    w->classBox->clear();
    QVERIFY(w->read());
    QCOMPARE(w->grid->recordCount(), 2);

    // locate makes A's row current; emitting recordActivated with it takes the same path as a
    // double-click.
    QVERIFY(w->grid->locate(QStringLiteral("ID"), f.a));
    emit w->grid->recordActivated(w->grid->currentRecord());
    QCOMPARE(schedules, QList<int>{f.a});
    // Drops the lambda bound above, which captures the local schedules by reference and would
    // dangle once this slot returns.
    commands::registerCommands();
}

void TestMoneyWindows::forecastByMonthAndSalesman()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmHWGGMain main;
    QPointer<RevenueForecastWindow> w = openFromMenu<RevenueForecastWindow>(main, "RevenueForecast");
    QVERIFY(w);
    setSpan(w->span, QDate(2024, 1, 15), QDate(2024, 3, 2));  // January through March
    QVERIFY(w->read());
    QCOMPARE(shown(w->grid, "Label"), (QStringList{"2024-01", "2024-02", "2024-03"}));
    // Due follows K1's receipt plan by month, with nothing planned in March. Received counts only
    // the dealt receipt.
    QCOMPARE(shown(w->grid, "Due"), (QStringList{"150", "250", "0"}));
    QCOMPARE(shown(w->grid, "Received"), (QStringList{"150", "0", "0"}));
    // The second table groups by salesman, and only 张三 has contracts.
    QCOMPARE(shown(w->secondGrid, "Label"), QStringList{"张三"});
    // Each line over its 366 days: 300.00 gives 0.82 a day for these 91 days, 100.00 gives 0.28.
    QCOMPARE(footer(w->grid, "Revenue"), QStringLiteral("100.10"));
    // Both tables split the same revenue, only grouped differently, so their footers must agree.
    QCOMPARE(footer(w->secondGrid, "Revenue"), footer(w->grid, "Revenue"));
    QCOMPARE(w->chart->categories(), (QStringList{"2024-01", "2024-02", "2024-03"}));
    QCOMPARE(w->chart->seriesCount(), 3);
    QVERIFY(w->notes->text().contains(QStringLiteral("K2")));
}

void TestMoneyWindows::commitmentsExportByProvider()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmHWGGMain main;
    QPointer<LeaseCommitmentWindow> w = openFromMenu<LeaseCommitmentWindow>(main, "LeaseCommitments");
    QVERIFY(w);
    // With the span ending 30 June, the July instalment falls into the kLater row, which comes
    // last.
    setSpan(w->span, QDate(2024, 1, 1), QDate(2024, 6, 30));
    QVERIFY(w->read());
    QCOMPARE(shown(w->grid, "Label").last(), moneytime::kLater);
    // Only the July instalment is unpaid.
    QCOMPARE(footer(w->grid, "Unpaid"), QStringLiteral("60.00"));
    // The second table is per provider and shows the lease's whole 120.
    QCOMPARE(footer(w->secondGrid, "Due"), QStringLiteral("120.00"));
    w->tabs->setCurrentWidget(w->secondGrid);
    // shownGrid follows the current tab, and the export below writes whichever table it returns.
    QCOMPARE(w->shownGrid(), w->secondGrid);
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("发送Excel")) b->click();
    QCOMPARE(ui->openedUrls.size(), 1);
    const QMap<QString, SheetCell> sheet = readSheet(ui->openedUrls.first().toLocalFile());
    // Row 1 holds the headings, so row 2 is 东方物业's only row. D2 holds 60, written without
    // decimals.
    QCOMPARE(sheet.value("A2").text, QStringLiteral("东方物业"));
    QCOMPARE(sheet.value("D2").text, QStringLiteral("60"));
}

void TestMoneyWindows::failedReadIsSaid()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmHWGGMain main;
    QPointer<LeaseCommitmentWindow> w = openFromMenu<LeaseCommitmentWindow>(main, "LeaseCommitments");
    QVERIFY(w);
    // With the instalment table gone, the read fails: read() returns false, the list-read message
    // is shown, and the grid is left closed.
    QVERIFY(DM().execute(QStringLiteral("DROP TABLE TLoanDetailZF")));
    QVERIFY(!w->read());
    QCOMPARE(ui->messages().last(), kListReadError);
    QCOMPARE(w->grid->isOpen(), false);
}

QTEST_MAIN(TestMoneyWindows)
#include "tst_moneywindows.moc"
