// The release-rate windows from the menu: the day, month and year tables with
// their charts, a class chosen and cleared, the figures exported, a chart saved
// as a picture, and the class table indented by level.
#include "common/CellGrid.h"
#include "common/DateEdit.h"
#include "core/Globals.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"
#include "statistics/ReleaseChart.h"
#include "statistics/TfrmFBLCount.h"
#include "statistics/TfrmFBLCountCls.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetReader.h"
#include "support/WhenShown.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QAction>
#include <QCategoryAxis>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Start of the 路牌 booking and of the tested span. It lies two days before the month's end, so the
// month table gets a January row and a February row.
const QDate kFirst(2024, 1, 30);

// Class 路牌 with sub-class 大型路牌, and 灯箱; one position in each, of 10, 30
// and 60 m²; the 路牌 one booked 30 Jan – 1 Feb, the 灯箱 one all February.
void addFixture()
{
    // Three classes, with the sub-class's code extending its parent's code 0001 and nLeveal giving
    // its depth. ParTypeCode is left empty for all of them.
    for (const auto& [code, name, level] : {std::tuple{"0001", "路牌", 0}, std::tuple{"00010001", "大型路牌", 1},
                                            std::tuple{"0002", "灯箱", 0}})
        QVERIFY(insert("INSERT INTO TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) VALUES (?, ?, '', ?)",
                       {QString::fromLatin1(code), QString::fromUtf8(name), level}) > 0);
    QList<int> ids;
    // Every position is called P, and the areas add up to 100 m², the figure the area label shows.
    for (const auto& [code, area] : {std::pair{"0001", 10.0}, std::pair{"00010001", 30.0}, std::pair{"0002", 60.0}})
        ids << insert("INSERT INTO TGGP (GGPCode, ClassCode, AreaCount, UseStu) VALUES ('P', ?, ?, 1)",
                      {QString::fromLatin1(code), area});
    // Inserts one contract and one line with the same period for a single position.
    const auto book = [](int position, const QDate& start, const QDate& end) {
        const int c = insert("INSERT INTO TContract (BillID, PubStart, PubEnd) VALUES ('K', ?, ?)",
                             {sql::dbDay(start), sql::dbDay(end)});
        QVERIFY(insert("INSERT INTO TContractDetail (MainID, GGPID, PubStart, PubEnd) VALUES (?, ?, ?, ?)",
                       {c, position, sql::dbDay(start), sql::dbDay(end)}) > 0);
    };
    // 路牌's 10 m² position is booked for 30 Jan – 1 Feb, three days. 灯箱's 60 m² position is booked
    // 1–29 February. The 大型路牌 position is never booked.
    book(ids[0], kFirst, QDate(2024, 2, 1));
    book(ids[2], QDate(2024, 2, 1), QDate(2024, 2, 29));
}

// Reads every cell of row r as text, heading row included when r is 0.
QStringList row(const CellGrid* grid, int r)
{
    QStringList out;
    for (int c = 0; c < grid->cols(); ++c) out << grid->cell(r, c);
    return out;
}

template <class W>
W* openFromMenu(TfrmHWGGMain& main, const QString& command)
{
    main.findChild<QAction*>(QStringLiteral("mnu") + command)->trigger();
    return main.mdiArea()->activeSubWindow() ? qobject_cast<W*>(main.mdiArea()->activeSubWindow()->widget()) : nullptr;
}

}  // namespace

class TestReleaseWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { commands::registerCommands(); }
    void tablesAndCharts();
    void classChosenAndCleared();
    void exportAndSaveChart();
    void byClass();
};

void TestReleaseWindows::tablesAndCharts()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addFixture();
    TfrmHWGGMain main;
    QPointer<TfrmFBLCount> w = openFromMenu<TfrmFBLCount>(main, "FBLCount");
    QVERIFY(w);
    QCOMPARE(w->grids[0]->rows(), 92);  // 90 days back through today, and the title row
    w->startBox->setDate(kFirst);
    w->endBox->setDate(QDate(2024, 2, 2));
    w->statButton->click();
    // 10 + 30 + 60 m² over three positions, whatever dates are chosen.
    QCOMPARE(w->areaLabel->text(), QStringLiteral("100.00 ㎡"));
    QCOMPARE(w->blocksLabel->text(), QStringLiteral("3 块"));
    // Four days, 30 January to 2 February, plus the heading row.
    QCOMPARE(w->grids[0]->rows(), 5);
    QCOMPARE(row(w->grids[0], 0), (QStringList{"日期", "发布面积(㎡)", "发布块数", "面积发布率%", "块数发布率%"}));
    // 10 of 100 m² gives 10.0%; 1 of 3 blocks gives 33.3%.
    QCOMPARE(row(w->grids[0], 1), (QStringList{"2024-01-30", "10", "1", "10.0", "33.3"}));
    // Both bookings fall on 1 February: 10 + 60 = 70 m² and 2 of 3 blocks.
    QCOMPARE(row(w->grids[0], 3), (QStringList{"2024-02-01", "70", "2", "70.0", "66.7"}));
    // January has two days in the span, each with 10 m²: 20 area-days of 2 × 100 gives 10.00%, and
    // 2 block-days of 2 × 3 gives 33.33%.
    QCOMPARE(row(w->grids[1], 1), (QStringList{"2024-01", "20.00", "2.00", "10.00", "33.33"}));
    // 1 February has 70 and 2 February has 60, giving 130 of 200 = 65.00%. The blocks are 2 + 1 =
    // 3 of 6 = 50.00%.
    QCOMPARE(row(w->grids[1], 2), (QStringList{"2024-02", "130.00", "3.00", "65.00", "50.00"}));
    QCOMPARE(w->grids[2]->rows(), 2);
    // The year adds both months over four days: 150 / 400 = 37.50% and 5 / 12 = 41.67%.
    QCOMPARE(row(w->grids[2], 1), (QStringList{"2024", "150.00", "5.00", "37.50", "41.67"}));
    ReleaseChart* byDay = w->charts[0];
    // The day chart has one point per day in the span; the third point is 1 February.
    QCOMPARE(byDay->areaSeries->count(), 4);
    QCOMPARE(byDay->areaSeries->at(2).y(), 70.0);
    QCOMPARE(byDay->blockSeries->color(), QColor(Qt::red));
    QCOMPARE(byDay->timeAxis->categoriesLabels().first(), QStringLiteral("2024-01-30"));

    // A year of days: every point drawn, labels thinned.
    w->startBox->setDate(QDate(2023, 1, 1));
    w->endBox->setDate(QDate(2023, 12, 31));
    w->statButton->click();
    // 2023 has 365 days, and each one is a point, while the axis keeps at most kMaxLabels labels.
    QCOMPARE(byDay->blockSeries->count(), 365);
    QVERIFY(byDay->timeAxis->count() <= ReleaseChart::kMaxLabels);
    // Twelve months plus the heading row. There are no bookings in 2023, so both rates are 0.00.
    QCOMPARE(w->grids[1]->rows(), 13);
    QCOMPARE(row(w->grids[1], 1).mid(3), (QStringList{"0.00", "0.00"}));

    // An end before the start: one empty row, the labels still computed.
    w->endBox->setDate(QDate(2022, 12, 31));
    w->statButton->click();
    // The heading row plus one blank row, rather than no rows or a message.
    QCOMPARE(w->grids[0]->rows(), 2);
    QCOMPARE(w->grids[0]->cell(1, 0), QString());
    QCOMPARE(w->blocksLabel->text(), QStringLiteral("3 块"));
    // An empty log means no message box was raised for the reversed dates.
    QCOMPARE(ui->log, QStringList());
}

void TestReleaseWindows::classChosenAndCleared()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addFixture();
    TfrmHWGGMain main;
    QPointer<TfrmFBLCount> w = openFromMenu<TfrmFBLCount>(main, "FBLCount");
    QVERIFY(w);
    w->startBox->setDate(kFirst);
    w->endBox->setDate(QDate(2024, 2, 2));
    // Answers the next dialog that appears, the class chooser. An exact, recursive match finds
    // only 路牌 and not 大型路牌; the handler then presses the button whose text starts with 选中.
    whenShown<QDialog>([](QDialog* chooser) {
        auto* tree = chooser->findChild<QTreeWidget*>();
        QVERIFY(tree);
        const QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("路牌"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        tree->setCurrentItem(found.first());
        for (QPushButton* b : chooser->findChildren<QPushButton*>())
            if (b->text().startsWith(QStringLiteral("选中"))) b->click();
    });
    // Opens the chooser, which the handler above answers. The window then counts again with the
    // chosen class.
    w->classButton->click();
    QCOMPARE(w->classNameBox->text(), QStringLiteral("路牌"));
    QCOMPARE(w->classCode, QStringLiteral("0001"));
    QCOMPARE(w->blocksLabel->text(), QStringLiteral("2 块"));  // with the sub-class
    // On 30 January, 10 of the class's 40 m² gives 25.0%, and 1 of its 2 blocks gives 50.0%.
    QCOMPARE(row(w->grids[0], 1).mid(1), (QStringList{"10", "1", "25.0", "50.0"}));
    // Clearing empties the name and counts all three positions again.
    w->clearButton->click();
    QCOMPARE(w->classNameBox->text(), QString());
    QCOMPARE(w->blocksLabel->text(), QStringLiteral("3 块"));
    QCOMPARE(ui->log, QStringList());
}

void TestReleaseWindows::exportAndSaveChart()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addFixture();
    TfrmHWGGMain main;
    QPointer<TfrmFBLCount> w = openFromMenu<TfrmFBLCount>(main, "FBLCount");
    QVERIFY(w);
    w->startBox->setDate(kFirst);
    w->endBox->setDate(QDate(2024, 2, 2));
    w->statButton->click();
    // Tab 1 is the month table, and the export writes the shown tab.
    w->tabs->setCurrentIndex(1);
    w->exportButton->click();
    QCOMPARE(ui->openedUrls.size(), 1);
    const QMap<QString, SheetCell> sheet = readSheet(ui->openedUrls.first().toLocalFile());
    // Row 2 is January, so row 3 is February; its rate of 65.00 is written as 65.
    QCOMPARE(sheet.value("A3").text, QStringLiteral("2024-02"));
    QCOMPARE(sheet.value("D3").text, QStringLiteral("65"));

    const QString picture = app.file("chart");  // the suffix is added
    ui->files.enqueue(picture);
    w->saveChartButton->click();
    const QImage saved(picture + ".png");
    QVERIFY(!saved.isNull());
    // The picture is the month chart, at the chart widget's own size.
    QCOMPARE(saved.size(), w->charts[1]->size());
    // A folder that cannot be written: said, nothing else happens.
    ui->files.enqueue(app.file("missing/folder/chart.png"));
    w->saveChartButton->click();
    QVERIFY(ui->messages().last().startsWith(QStringLiteral("图表保存失败")));
}

void TestReleaseWindows::byClass()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addFixture();
    // This position has no class, so it counts in the totals (4 blocks, 105 m²) but appears in no
    // class row.
    QVERIFY(insert("INSERT INTO TGGP (GGPCode, AreaCount, UseStu) VALUES ('no class', 5, 1)") > 0);
    TfrmHWGGMain main;
    QPointer<TfrmFBLCountCls> w = openFromMenu<TfrmFBLCountCls>(main, "FBLCountCls");
    QVERIFY(w);
    // Column 0 holds the class code and is kept at zero width.
    QCOMPARE(w->grid->colWidth(0), 0);
    w->startBox->setDate(QDate(2024, 2, 2));
    // Only the 灯箱 booking reaches into 2–10 February.
    w->endBox->setDate(QDate(2024, 2, 10));
    w->statButton->click();
    QCOMPARE(w->blocksLabel->text(), QStringLiteral("4 块"));  // every position in use
    QCOMPARE(w->areaLabel->text(), QStringLiteral("105.00 ㎡"));
    QCOMPARE(w->grid->rows(), 4);
    // 路牌's 40 m² and 2 blocks include its sub-class. Top-level names start with +, and the
    // sub-class name is indented with spaces instead.
    QCOMPARE(row(w->grid, 1), (QStringList{"0001", "+路牌", "0", "40", "0.0", "0", "2", "0.0"}));
    QCOMPARE(row(w->grid, 2), (QStringList{"00010001", "     大型路牌", "0", "30", "0.0", "0", "1", "0.0"}));
    // 灯箱's position is booked for the whole span: 60 of 60 m² and 1 of 1 block, both 100.0.
    QCOMPARE(row(w->grid, 3), (QStringList{"0002", "+灯箱", "60", "60", "100.0", "1", "1", "100.0"}));
    QCOMPARE(ui->log, QStringList());
}

QTEST_MAIN(TestReleaseWindows)
#include "tst_releasewindows.moc"
