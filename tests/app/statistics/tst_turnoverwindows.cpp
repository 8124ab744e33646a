// The turnover windows from the menu: their totals, the contracts of the
// current row following it, 查看合同 opening the contract, the period
// window's groups following its boxes.
#include "common/DateEdit.h"
#include "common/ListGrid.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"
#include "statistics/TfrmSaleCountGGP.h"
#include "statistics/TfrmSaleCountSaler.h"
#include "statistics/TfrmSaleCountTime.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/storage/TempApp.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Two salesmen; 张三 signed C1 and C2, 李四 C3; position P1 is in C1 and C3.
// C0 was signed before the default year and is never counted.
struct Fixture {
    Fixture()
    {
        // Ten days back, so a signing range that ends eleven days back, as in
        // contractsFollowTheRow, leaves out all three current contracts.
        const QDateTime signedAt = QDateTime(QDate::currentDate().addDays(-10), QTime(15, 0));
        const int zhang = insert("INSERT INTO TEmployee (Name, Code, WorkStu) VALUES ('张三', 'ZS', 1)");
        const int li = insert("INSERT INTO TEmployee (Name, Code, WorkStu) VALUES ('李四', 'LS', 1)");
        const int client = insert("INSERT INTO TBuy (Name, ClientType) VALUES ('远航广告', 1)");
        // Each contract runs 30 days from its signing day. The quarter is derived from the month,
        // for example August gives (8 − 1) / 3 + 1 = 3, stored as 03.
        const auto contract = [&](const char* bill, int saler, double total, const QDateTime& at) {
            const QDate d = at.date();
            return insert("INSERT INTO TContract (BillID, RecDate, ClientID, SalerID, PubStart, PubEnd, Total, "
                          "OcrYear, OcrQuarter, OcrMonth) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {QString::fromLatin1(bill), sql::dbDateTime(at), client, saler, sql::dbDay(d),
                           sql::dbDay(d.addDays(30)), total, d.toString("yyyy"),
                           QStringLiteral("0%1").arg((d.month() - 1) / 3 + 1), d.toString("MM")});
        };
        const int c1 = contract("C1", zhang, 100, signedAt);
        contract("C2", zhang, 20, signedAt);
        const int c3 = contract("C3", li, 3, signedAt);
        // C0 is dated 400 days earlier, so its 5000 stays out of the 123 = 100 + 20 + 3 expected
        // below.
        contract("C0", li, 5000, signedAt.addDays(-400));
        // C1 and C3 each get a 40.00 line for position id 9. No TGGP row is inserted here; the
        // lines carry their own code and name.
        for (int c : {c1, c3})
            QVERIFY(insert("INSERT INTO TContractDetail (MainID, GGPID, GGPCode, GGPName, Total) "
                           "VALUES (?, 9, 'P1', '人民路', 40)", {c}) > 0);
    }
};

template <class W>
W* openFromMenu(TfrmHWGGMain& main, const QString& command)
{
    main.findChild<QAction*>(QStringLiteral("mnu") + command)->trigger();
    return main.mdiArea()->activeSubWindow() ? qobject_cast<W*>(main.mdiArea()->activeSubWindow()->widget()) : nullptr;
}

}  // namespace

class TestTurnoverWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { commands::registerCommands(); }
    void contractsFollowTheRow();
    void viewContract();
    void periodGroupsFollowTheBoxes();
};

void TestTurnoverWindows::contractsFollowTheRow()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmHWGGMain main;
    QPointer<TfrmSaleCountSaler> bySaler = openFromMenu<TfrmSaleCountSaler>(main, "SaleCountSaler");
    QVERIFY(bySaler);
    QCOMPARE(shown(bySaler->grid, "name"), (QStringList{"李四", "张三"}));  // by pinyin
    // Column 2's footer holds the sum of all salesmen, 123.00.
    QCOMPARE(bySaler->grid->model()->footerText(2), QStringLiteral("123.00"));
    // The first row's contracts are listed from the start; then those of the row chosen.
    QCOMPARE(shown(bySaler->contractsGrid, "BillID"), QStringList{"C3"});
    // Record 1 is 张三, and the contracts grid follows the current row without a new query.
    bySaler->grid->setCurrentRecord(bySaler->grid->model()->recordAt(1));
    QCOMPARE(shown(bySaler->contractsGrid, "BillID"), (QStringList{"C2", "C1"}));
    // A shorter range leaves the contracts out.
    bySaler->signing.end->setDate(QDate::currentDate().addDays(-11));
    bySaler->queryButton->click();
    QCOMPARE(bySaler->grid->recordCount(), 0);
    QCOMPARE(bySaler->contractsGrid->recordCount(), 0);

    QPointer<TfrmSaleCountGGP> byPosition = openFromMenu<TfrmSaleCountGGP>(main, "SaleCountGGP");
    QVERIFY(byPosition);
    // P1's two lines add up to 40 + 40.
    QCOMPARE(shown(byPosition->grid, "Total"), QStringList{"80"});
    QCOMPARE(shown(byPosition->contractsGrid, "BillID"), (QStringList{"C3", "C1"}));
    // Opening the second window leaves the first one open.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(ui->log, QStringList());
}

void TestTurnoverWindows::viewContract()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmHWGGMain main;
    QPointer<TfrmSaleCountGGP> window = openFromMenu<TfrmSaleCountGGP>(main, "SaleCountGGP");
    QVERIFY(window);
    // Record 1 of the contracts grid, which lists C3 then C1.
    window->contractsGrid->setCurrentRecord(1);
    QString opened;
    // Captures the text of the contract editor's box that starts with C, which is where the bill
    // number appears.
    whenShown<QDialog>([&](QDialog* editor) {
        for (const QLineEdit* box : editor->findChildren<QLineEdit*>())
            if (box->text().startsWith(QLatin1Char('C'))) opened = box->text();
    });
    window->viewButton->click();
    QCOMPARE(opened, window->contractsGrid->value(QStringLiteral("BillID")).toString());
    QCOMPARE(ui->log, QStringList());
}

void TestTurnoverWindows::periodGroupsFollowTheBoxes()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmHWGGMain main;
    QPointer<TfrmSaleCountTime> window = openFromMenu<TfrmSaleCountTime>(main, "SaleCountTime");
    QVERIFY(window);
    // The year box is disabled, so only month and quarter can be switched.
    QVERIFY(!window->yearTick->isEnabled());
    // All three counted contracts share one signing month, so there is a single group.
    QCOMPARE(window->grid->recordCount(), 1);
    QVERIFY(!window->grid->view()->isColumnHidden(2));
    // Unticking month and quarter hides their columns, 1 and 2, leaving the year grouping.
    window->monthTick->setChecked(false);
    window->quarterTick->setChecked(false);
    QVERIFY(window->grid->view()->isColumnHidden(1));
    QVERIFY(window->grid->view()->isColumnHidden(2));
    QCOMPARE(shown(window->grid, "OcrYear"), QStringList{QDate::currentDate().addDays(-10).toString("yyyy")});
    QCOMPARE(shown(window->grid, "TotalA"), QStringList{"123"});
    QCOMPARE(ui->log, QStringList());
}

QTEST_MAIN(TestTurnoverWindows)
#include "tst_turnoverwindows.moc"
