// The occupancy windows as users reach them: the board from the menu in its
// status colours with its footer, its buttons to the latest contract, a new
// contract and the day strip; the strip from the board and from the position
// browser; typed filters with a quote character.
#include "common/CellGrid.h"
#include "common/Commands.h"
#include "common/ListGrid.h"
#include "contracts/TfrmContractEdit.h"
#include "positions/PositionColors.h"
#include "positions/TfrmGGPMain.h"
#include "positions/TfrmGGPPQStu.h"
#include "positions/TfrmGGPStu.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"
#include "storage/Sql.h"
#include "storage/positions/Occupancy.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/storage/TempApp.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {
// Taken once, so every offset counts from the same day; at() gives the database's day text.
const QDate kToday = QDate::currentDate();

QString at(int days) { return sql::dbDay(kToday.addDays(days)); }

// Each position is enabled, of class 0001, with the address code + " 路口". The quote test relies on
// that address.
int addPosition(const QString& code)
{
    return insert("INSERT INTO TGGP (GGPCode, ClassCode, Address, AreaClass, MideaType, UseStu, SalerID) "
                  "VALUES (?, '0001', ?, '成都', '灯箱', 1, 0)",
                  {code, code + " 路口"});
}

// Each booking gets its own client, named after the bill. It has a contract recorded yesterday and
// one detail line, with IsZS 0, over the same days. Returns the contract's ID.
int book(const QString& billId, int position, const QString& start, const QString& end)
{
    const int client = insert("INSERT INTO TBuy (Name, ClientType) VALUES (?, 1)", {billId + " 客户"});
    const int contract = insert("INSERT INTO TContract (BillID, ClientID, SalerID, RecDate, PubStart, PubEnd, PubContent) "
                                "VALUES (?, ?, 0, ?, ?, ?, '内容')",
                                {billId, client, at(-1), start, end});
    insert("INSERT INTO TContractDetail (MainID, GGPID, PubStart, PubEnd, IsZS) VALUES (?, ?, ?, ?, 0)",
           {contract, position, start, end});
    return contract;
}

// Three positions: publishing, booked ahead and never booked.
void addCompany()
{
    // running spans five days back to twenty ahead, so it is publishing. next starts in three
    // days, so it is booked. O'Neil is never booked and carries a quote for the filter case.
    insert("INSERT INTO TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) VALUES ('0001', '市区', '', 0)");
    book("C-RUN", addPosition("running"), at(-5), at(20));
    book("C-NEXT", addPosition("next"), at(3), at(200));
    addPosition("O'Neil");
}

int recordOf(const ListGrid* grid, const QString& code)
{
    for (int r = 0; r < grid->recordCount(); ++r)
        if (grid->value(r, "GGPCode").toString() == code) return r;
    return -1;
}

QColor rowColor(const ListGrid* grid, int record)
{
    const ListGridModel* model = grid->model();
    // The record is mapped to its display row first, since the shown order can differ from record
    // order. The colour is column 0's background.
    return model->data(model->index(model->displayRowOf(record), 0), Qt::BackgroundRole).value<QColor>();
}

int footerColumn(const ListGrid* grid, const QString& field)
{
    // Index of the column bound to the field, or -1. Also used to find the status column.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->columns()[c].field == field) return c;
    return -1;
}

TfrmGGPStu* openBoard(TfrmHWGGMain& main)
{
    main.findChild<QAction*>("mnuGGPStu")->trigger();
    const QList<QMdiSubWindow*> subs = main.mdiArea()->subWindowList();
    // Takes the first subwindow, so this relies on the board being the only one open.
    return subs.isEmpty() ? nullptr : qobject_cast<TfrmGGPStu*>(subs.first()->widget());
}

// The strip as the dialog shows it: the columns painted green.
QList<int> greenColumns(const CellGrid* strip)
{
    QList<int> out;
    // Reads strip row 1 and keeps only the columns whose colour is exactly Qt::green.
    for (int c = 0; c < strip->cols(); ++c)
        if (strip->cellColor(1, c) == QColor(Qt::green)) out << c;
    return out;
}
}  // namespace

class TestOccupancyViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { commands::registerCommands(); }
    void boardFromMenu();
    void stripFromBoardAndBrowser();
    void latestContractAndNewContract();
    void quoteInFilters();
};

void TestOccupancyViews::boardFromMenu()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addCompany();
    TfrmHWGGMain main;
    TfrmGGPStu* board = openBoard(main);
    QVERIFY(board);
    QCOMPARE(board->windowTitle(), QString("广告牌状态"));
    QCOMPARE(shown(board->grid, "GGPCode"), (QStringList{"running", "next", "O'Neil"}));
    // The code column's footer is the 合计 label and the type column's footer is the row count,
    // three here.
    QCOMPARE(board->grid->model()->footerText(footerColumn(board->grid, "GGPCode")), QString("合计"));
    QCOMPARE(board->grid->model()->footerText(footerColumn(board->grid, "MideaType")), QString("3条"));
    // Status text and row colour from the latest booking.
    const QStringList texts{"发布中", "预定", "空闲"};
    const QList<int> statuses{positions::Publishing, positions::Booked, positions::Idle};
    const int statusColumn = footerColumn(board->grid, "ActStu");
    for (int i = 0; i < texts.size(); ++i) {
        // Records are looked up through the shown order, so texts[i] pairs with the i-th shown
        // row.
        const int record = recordOf(board->grid, shown(board->grid, "GGPCode")[i]);
        QCOMPARE(board->grid->model()->displayText(record, statusColumn), texts[i]);
        QCOMPARE(rowColor(board->grid, record), positions::bookingStatusColor(statuses[i]));
    }
    // The status filter narrows the list; the footer follows.
    board->statusBox->setCurrentIndex(2);  // 预定
    // setCurrentIndex does not emit activated, so the signal the board filters on is emitted by
    // hand.
    emit board->statusBox->activated(2);
    QCOMPARE(shown(board->grid, "GGPCode"), QStringList{"next"});
    QCOMPARE(board->grid->model()->footerText(footerColumn(board->grid, "MideaType")), QString("1条"));
    // The menu brings the open board to the front instead of a second one.
    main.findChild<QAction*>("tbGGPStu")->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QVERIFY(board->mapButton->isVisibleTo(board));  // the map serves 地图定位
    board->exitButton->click();
    // Polled rather than checked at once after the exit click.
    QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
    QVERIFY(QFileInfo::exists(app.file("DB/GGPStu.Txt")));  // the column order is kept
    // No dialog of any kind was shown.
    QCOMPARE(ui->log, QStringList());
}

void TestOccupancyViews::stripFromBoardAndBrowser()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addCompany();
    TfrmHWGGMain main;
    TfrmGGPStu* board = openBoard(main);
    QVERIFY(board);
    board->grid->setCurrentRecord(recordOf(board->grid, "next"));
    bool checked = false;
    // Registered before the click that shows the strip. It also closes the dialog so the click
    // returns.
    whenShown<TfrmGGPPQStu>([&](TfrmGGPPQStu* d) {
        QCOMPARE(d->windowTitle(), QString("合同排期状况表"));
        QCOMPARE(d->codeBox->text(), QString("next"));
        QCOMPARE(d->strip->cell(0, positions::kStripToday), kToday.toString("MM-dd"));
        QCOMPARE(d->strip->cell(0, 0), kToday.addDays(-180).toString("MM-dd"));
        // From three days ahead to the strip's end; today red.
        QList<int> expected;
        // next is booked from day +3 to +200, so every column from three past today to the strip's
        // last one is green.
        for (int c = positions::kStripToday + 3; c < positions::kStripDays; ++c) expected << c;
        QCOMPARE(greenColumns(d->strip), expected);
        QCOMPARE(d->strip->cellColor(1, positions::kStripToday), QColor(Qt::red));
        QCOMPARE(shown(d->grid, "BillID"), QStringList{"C-NEXT"});
        QCOMPARE(d->strip->currentColumn(), positions::kStripToday);
        checked = true;
        d->exitButton->click();
    });
    board->scheduleButton->click();
    QVERIFY(checked);

    // The position browser's 排期状态 opens the same strip.
    TfrmGGPMain browser;
    // The browser must load its rows before one can be selected.
    QVERIFY(browser.ReadyData());
    browser.grid->setCurrentRecord(recordOf(browser.grid, "running"));
    checked = false;
    whenShown<TfrmGGPPQStu>([&](TfrmGGPPQStu* d) {
        QCOMPARE(d->codeBox->text(), QString("running"));
        // Five days back to twenty ahead, today red.
        QCOMPARE(greenColumns(d->strip).size(), 25);
        checked = true;
    });
    // The button is found by its caption.
    for (QPushButton* b : browser.findChildren<QPushButton*>())
        if (b->text() == "排期状态") b->click();
    QVERIFY(checked);
    QCOMPARE(ui->log, QStringList());
}

void TestOccupancyViews::latestContractAndNewContract()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addCompany();
    TfrmHWGGMain main;
    TfrmGGPStu* board = openBoard(main);
    QVERIFY(board);
    board->grid->setCurrentRecord(recordOf(board->grid, "O'Neil"));
    board->latestContractButton->click();
    // An unbooked position gives only a warning and no editor.
    QCOMPARE(ui->log, QStringList{"warn:该广告牌还没有合同信息！"});

    board->grid->setCurrentRecord(recordOf(board->grid, "running"));
    QString opened;
    // The editor opened for running shows its one contract, C-RUN.
    whenShown<TfrmContractEdit>([&](TfrmContractEdit* d) { opened = d->billBox->text(); });
    board->latestContractButton->click();
    QCOMPARE(opened, QString("C-RUN"));

    // A new contract starts with the row's position as its first line.
    board->grid->setCurrentRecord(recordOf(board->grid, "O'Neil"));
    QStringList lines;
    whenShown<TfrmContractEdit>([&](TfrmContractEdit* d) { lines = shown(d->linesGrid, "GGPCode"); });
    board->newContractButton->click();
    QCOMPARE(lines, QStringList{"O'Neil"});
}

void TestOccupancyViews::quoteInFilters()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addCompany();
    TfrmHWGGMain main;
    TfrmGGPStu* board = openBoard(main);
    QVERIFY(board);
    // A quote in the typed code must still match, and Return applies the filter.
    board->codeBox->setText("O'N");
    QTest::keyClick(board->codeBox, Qt::Key_Return);
    QCOMPARE(shown(board->grid, "GGPCode"), QStringList{"O'Neil"});
    board->codeBox->clear();
    // A lone quote in the place filter matches O'Neil's address.
    board->placeBox->setEditText("'");
    QTest::keyClick(board->placeBox, Qt::Key_Return);
    QCOMPARE(shown(board->grid, "GGPCode"), QStringList{"O'Neil"});
    // An empty log shows the quote raised no error dialog.
    QCOMPARE(ui->log, QStringList());
}

QTEST_MAIN(TestOccupancyViews)
#include "tst_occupancyviews.moc"
