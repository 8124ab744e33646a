// The list grid: display of formats and key lists, footer, the shared title-click
// sort, column layout files.
#include "common/GridUtils.h"
#include "common/ListGrid.h"
#include "storage/DM.h"
#include "core/GbkText.h"
#include "core/Globals.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"

#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QAbstractItemModelTester>
#include <QTest>

namespace {

const char* kSelect = "Select * from TGridTest Order by ID";

void createTable()
{
    QVERIFY(DM().execute(QStringLiteral(
        "CREATE TABLE TGridTest(ID INTEGER PRIMARY KEY, Code TEXT, Name TEXT, Unit INTEGER, Price REAL,"
        " PubStart TEXT, Area TEXT, SelectStu INTEGER)")));
    const QString insert = QStringLiteral("INSERT INTO TGridTest VALUES(?,?,?,?,?,?,?,?)");
    QVERIFY(DM().execute(insert, {1, "B02", "乙", 1, 12.5, "2024-03-05 00:00:00", "东区", 0}));
    QVERIFY(DM().execute(insert, {2, "A01", "甲", 0, 3.0, "1899-12-30 00:00:00", "东区", 1}));
    QVERIFY(DM().execute(insert, {3, "C03", "丙", 7, QVariant(), "2024-12-31 10:20:00", "西区", 0}));
    QVERIFY(DM().execute(insert, {4, "B02", "丁", 2, 120.0, "2023-01-02 00:00:00", "西区", 0}));
}

QList<GridColumn> declaredColumns()
{
    return {
        GridColumn("ID", "ID号").hide(),
        GridColumn("Code", "编码").footerText("合计"),
        GridColumn("Name", "名称").footerCount("0条"),
        GridColumn("Unit", "单位").pick({"天", "月", "年"}),
        GridColumn("Price", "单价").format("0.00").right().footerSum("0.00"),
        GridColumn("PubStart", "发布日期|开始").format("yyyy-MM-dd"),
        GridColumn("PubStart", "发布日期|时刻").format("yyyy-mm-dd hh:nn"),
        GridColumn("Area", "区域").noRepeats(),
        GridColumn("PubStart", "登记"),
    };
}

QStringList shownColumn(const ListGrid& grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        out << grid.model()->data(grid.model()->index(r, column), Qt::DisplayRole).toString();
    return out;
}

// Rows 5..104 after the four of createTable: repeated names and areas, a few
// empty prices, ticks on every tenth.
void addManyRows()
{
    QVERIFY(DM().execute(QStringLiteral(
        "INSERT INTO TGridTest WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 104)"
        " SELECT i, 'X' || (i % 13), CASE i % 4 WHEN 0 THEN '北京' WHEN 1 THEN '上海' WHEN 2 THEN '广州' ELSE '阿坝' END,"
        " i % 3, CASE WHEN i % 9 = 0 THEN NULL ELSE i * 1.25 END, '2024-03-05 00:00:00',"
        " CASE WHEN i % 6 < 3 THEN '东区' ELSE '西区' END, CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END FROM n")));
}

// Names of every kind a title click orders: Latin in both cases, digits,
// Chinese, mixed, empty and missing; prices missing too.
void addMixedNames()
{
    const QString insert = QStringLiteral("INSERT INTO TGridTest(ID, Code, Name, Unit, Price, PubStart, Area, SelectStu)"
                                          " VALUES(?, ?, ?, ?, ?, '2024-01-01 08:00:00', ?, 0)");
    const QVariantList names{"abc", "ABC", "Abc", "10号", "2号", "张三", "章", QVariant(), "", "b北", "北京A", "Z"};
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY(DM().execute(insert, {105 + i, QStringLiteral("M%1").arg(i % 4), names[i], i % 3,
                                      i % 5 == 0 ? QVariant() : QVariant(i * 0.5), i % 2 ? "东区" : "西区"}));
    }
}

QList<GridColumn> columnsWithTick()
{
    QList<GridColumn> columns = declaredColumns();
    columns << GridColumn("SelectStu", "选中").check();
    return columns;
}

// Every cell as shown, the rows read from the last one up (blocks fetched out of order).
QList<QStringList> cellsBackwards(const ListGrid& grid)
{
    QList<QStringList> rows;
    const ListGridModel* m = grid.model();
    for (int r = m->rowCount() - 1; r >= 0; --r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c) {
            row << m->data(m->index(r, c), Qt::DisplayRole).toString()
                << m->data(m->index(r, c), Qt::CheckStateRole).toString();
        }
        rows << row;
    }
    return rows;
}

QStringList footers(const ListGrid& grid)
{
    QStringList out;
    for (int c = 0; c < grid.columnCount(); ++c) out << grid.model()->footerText(c);
    return out;
}

// What export and print read, row by row.
QList<QVariantList> tableCells(const ListGrid& grid)
{
    const GridTable t = grid.table();
    QList<QVariantList> rows;
    for (int r = 0; r < t.rowCount; ++r) {
        QVariantList row;
        for (int c = 0; c < t.columns.size(); ++c) row << t.text(r, c) << t.value(r, c);
        rows << row;
    }
    return rows;
}

// The keys of the ticked rows in the order shown: a long list sorted by the
// engine numbers its records in the new order, a whole list keeps the read order.
QList<int> tickedIds(const ListGrid& grid)
{
    QList<int> ids;
    for (int record : grid.checkedRecords("SelectStu")) ids << grid.value(record, "ID").toInt();
    return ids;
}

QStringList captionsInOrder(const ListGrid& grid)
{
    QStringList out;
    for (int logical : grid.displayOrder()) out << grid.columns()[logical].caption;
    return out;
}

}  // namespace

class TestListGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void displayTexts_data();
    void displayTexts();
    void repeatsBlankedInDisplayOrder();
    void footerValues();
    void failingQueryClosesGrid();
    void readBrokenOffHalfwayFails();
    void titleClicksShareOneToggle();
    void sortKeepsReadOrderForTies();
    void sortKeepsCurrentRecordWithoutRequery();
    void layoutFile_data();
    void layoutFile();
    void layoutRoundTrip();
    void findColumnByCaption();
    void fieldsFoundWhateverTheirCase();
    void rowColoursAndCheckColumn();
    void refreshReturnsToSameRecord();
    void twoLevelTitlesAndFooterShown();
    void modelKeepsQtModelRules();
    void namesInPinyinOrder();
    void columnsNeverNarrowerThanTitles();
    void longListShowsWhatWholeListShows();
    void longListKeepsTicksAndSortsLikeWholeList();
    void longListAfterDeleteAndDerivedField();
    void longListReadInAnyOrderLikeWholeList_data();
    void longListReadInAnyOrderLikeWholeList();
    void refreshFindsRowWhereverItMoved_data();
    void refreshFindsRowWhereverItMoved();
    void longListSortedByEngineLikeWholeList_data();
    void longListSortedByEngineLikeWholeList();
    void titleClickFollowsCurrentRow_data();
    void titleClickFollowsCurrentRow();

private:
    // Both grids over the same rows: one read whole, one fetched in blocks of 7.
    void openBoth(ListGrid& whole, ListGrid& paged, const char* query = kSelect);

    std::unique_ptr<TempApp> app_;
    int wholeListRows_ = 0;
    int blockRows_ = 0;
    std::unique_ptr<ScriptedDialogsGuard> ui_;
};

void TestListGrid::init()
{
    ui_ = std::make_unique<ScriptedDialogsGuard>();
    app_ = std::make_unique<TempApp>();
    createTable();
    GSortAscending = false;
    wholeListRows_ = ListGridModel::wholeListRows();
    blockRows_ = ListGridModel::blockRows();
}

void TestListGrid::cleanup()
{
    ListGridModel::setFetchSizes(wholeListRows_, blockRows_);
    app_.reset();
    ui_.reset();
}

void TestListGrid::displayTexts_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("shown");  // records 1..4 in read order

    QTest::newRow("key list, missing key blank") << "单位" << QStringList{"月", "天", "", "年"};
    QTest::newRow("number format, NULL blank") << "单价" << QStringList{"12.50", "3.00", "", "120.00"};
    QTest::newRow("date format, unset blank") << "发布日期|开始"
                                              << QStringList{"2024-03-05", "", "2024-12-31", "2023-01-02"};
    QTest::newRow("m after h is minutes") << "发布日期|时刻"
                                          << QStringList{"2024-03-05 00:00", "", "2024-12-31 10:20", "2023-01-02 00:00"};
    QTest::newRow("no format: day, or day and time")
        << "登记" << QStringList{"2024-03-05", "", "2024-12-31 10:20:00", "2023-01-02"};
}

void TestListGrid::displayTexts()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, shown);
    ListGrid grid;
    grid.setColumns(declaredColumns());
    QVERIFY(grid.open(kSelect));
    QCOMPARE(shownColumn(grid, FindColumnByCaption(&grid, caption)), shown);
}

void TestListGrid::repeatsBlankedInDisplayOrder()
{
    ListGrid grid;
    grid.setColumns(declaredColumns());
    QVERIFY(grid.open(kSelect));
    const int area = FindColumnByCaption(&grid, "区域");
    QCOMPARE(shownColumn(grid, area), (QStringList{"东区", "", "西区", ""}));
    grid.titleClick(FindColumnByCaption(&grid, "编码"));  // ascending: A01 B02 B02 C03
    QCOMPARE(shownColumn(grid, area), (QStringList{"东区", "", "西区", ""}));
    grid.titleClick(FindColumnByCaption(&grid, "单价"));  // descending: 120 12.5 3 NULL
    QCOMPARE(shownColumn(grid, area), (QStringList{"西区", "东区", "", "西区"}));
    // Export and print take the values, not the blanks.
    QCOMPARE(grid.table().text(2, grid.displayOrder().indexOf(area)), QStringLiteral("东区"));
}

void TestListGrid::footerValues()
{
    ListGrid grid;
    grid.setColumns(declaredColumns());
    QVERIFY(grid.open(kSelect));
    auto footer = [&grid](const char* caption) {
        return grid.model()->footerText(FindColumnByCaption(&grid, caption));
    };
    QCOMPARE(footer("编码"), QStringLiteral("合计"));
    QCOMPARE(footer("名称"), QStringLiteral("4条"));
    QCOMPARE(footer("单价"), QStringLiteral("135.50"));  // the NULL price counts as nothing
    QCOMPARE(footer("单位"), QString());

    QVERIFY(grid.open("Select * from TGridTest where ID<0"));
    QCOMPARE(footer("名称"), QStringLiteral("0条"));
    QCOMPARE(footer("单价"), QString());
    QCOMPARE(footer("编码"), QStringLiteral("合计"));
}

void TestListGrid::failingQueryClosesGrid()
{
    ListGrid grid;
    grid.setColumns(declaredColumns());
    QVERIFY(grid.open(kSelect));
    QVERIFY(!grid.open("Select * from NoSuchTable"));
    QVERIFY(!grid.isOpen());
    QCOMPARE(grid.recordCount(), 0);
    QVERIFY(!grid.lastError().isEmpty());
    QVERIFY(grid.open("Select * from TGridTest where Code like ?", {"%B%"}));
    QCOMPARE(grid.recordCount(), 2);
}

void TestListGrid::readBrokenOffHalfwayFails()
{
    // abs() of the smallest integer fails on the row that holds it, after the
    // rows before it were read.
    if (TempApp::onServer()) QSKIP("a server sends every row at once: no read breaks off halfway");
    QVERIFY(DM().execute("INSERT INTO TGridTest (ID, Code, Unit) VALUES (5, 'Z', -9223372036854775807 - 1)"));
    ListGrid grid;
    grid.setColumns(declaredColumns());
    QVERIFY(grid.open(kSelect));
    QVERIFY(!grid.open("Select ID, Code, abs(Unit) as Unit from TGridTest Order by ID"));
    QVERIFY(!grid.isOpen());
    QCOMPARE(grid.recordCount(), 0);
    QVERIFY(!grid.lastError().isEmpty());
}

void TestListGrid::titleClicksShareOneToggle()
{
    ListGrid first, second;
    first.setColumns(declaredColumns());
    second.setColumns(declaredColumns());
    QVERIFY(first.open(kSelect));
    QVERIFY(second.open(kSelect));
    first.resize(900, 300);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    const int code = FindColumnByCaption(&first, "编码");
    const int price = FindColumnByCaption(&first, "单价");
    QHeaderView* header = first.view()->horizontalHeader();

    first.titleClick(code);
    QVERIFY(GSortAscending);
    QCOMPARE(shownColumn(first, code), (QStringList{"A01", "B02", "B02", "C03"}));
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), code);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    second.titleClick(price);
    QVERIFY(!GSortAscending);
    QCOMPARE(shownColumn(second, price), (QStringList{"120.00", "12.50", "3.00", ""}));

    // The first grid's next click continues from the shared toggle: ascending again.
    first.titleClick(code);
    QVERIFY(GSortAscending);
    QCOMPARE(shownColumn(first, code), (QStringList{"A01", "B02", "B02", "C03"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // A click on the header itself takes the same way.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(code) + 5, header->height() / 2));
    QVERIFY(!GSortAscending);
    QCOMPARE(shownColumn(first, code), (QStringList{"C03", "B02", "B02", "A01"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestListGrid::sortKeepsReadOrderForTies()
{
    ListGrid grid;
    grid.setColumns(declaredColumns());
    QVERIFY(grid.open(kSelect));
    const int code = FindColumnByCaption(&grid, "编码");
    const int name = FindColumnByCaption(&grid, "名称");
    grid.titleClick(code);  // ascending
    QCOMPARE(shownColumn(grid, name), (QStringList{"甲", "乙", "丁", "丙"}));
    grid.titleClick(code);  // descending: ties still in read order
    QCOMPARE(shownColumn(grid, name), (QStringList{"丙", "乙", "丁", "甲"}));
}

void TestListGrid::sortKeepsCurrentRecordWithoutRequery()
{
    ListGrid grid;
    grid.setColumns(declaredColumns());
    QVERIFY(grid.open(kSelect));
    QVERIFY(grid.locate("ID", 3));
    QVERIFY(DM().execute("DELETE FROM TGridTest"));
    grid.titleClick(FindColumnByCaption(&grid, "单价"));
    QCOMPARE(grid.recordCount(), 4);
    QCOMPARE(grid.value("ID").toInt(), 3);
    QCOMPARE(grid.view()->currentIndex().row(), 0);  // an empty price sorts first ascending
}

void TestListGrid::layoutFile_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("order");
    const QStringList declared{"ID号", "编码", "名称", "单位", "单价", "发布日期|开始", "发布日期|时刻", "区域", "登记"};

    QTest::newRow("saved order comes back")
        << QStringList{"区域", "ID号", "名称", "编码", "单位", "单价", "登记", "发布日期|开始", "发布日期|时刻"}
        << QStringList{"区域", "ID号", "名称", "编码", "单位", "单价", "登记", "发布日期|开始", "发布日期|时刻"};
    QTest::newRow("one line fewer is ignored")
        << QStringList{"区域", "ID号", "名称", "编码", "单位", "单价", "登记", "发布日期|开始"} << declared;
    QTest::newRow("unknown caption keeps that column")
        << QStringList{"编码", "ID号", "旧标题", "单位", "单价", "发布日期|开始", "发布日期|时刻", "登记", "区域"}
        << QStringList{"编码", "ID号", "名称", "单位", "单价", "发布日期|开始", "发布日期|时刻", "登记", "区域"};
    // 名称 moved to the front, so position 2 cannot keep it: the column nobody
    // placed (区域) goes there; no column is lost or shown twice.
    QTest::newRow("unknown caption where that column moved")
        << QStringList{"名称", "ID号", "旧标题", "编码", "单位", "单价", "发布日期|开始", "发布日期|时刻", "登记"}
        << QStringList{"名称", "ID号", "区域", "编码", "单位", "单价", "发布日期|开始", "发布日期|时刻", "登记"};
    QTest::newRow("empty file") << QStringList{} << declared;
}

void TestListGrid::layoutFile()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, order);
    ListGrid grid;
    grid.setColumns(declaredColumns());
    const QString file = app_->file("layout.txt");
    QVERIFY(writeGbkLines(file, lines));
    LoadGridLayout(&grid, file);
    QCOMPARE(captionsInOrder(grid), order);
}

void TestListGrid::layoutRoundTrip()
{
    // Two untitled columns (custom columns before their settings apply).
    QList<GridColumn> columns = declaredColumns();
    columns << GridColumn("Name", "") << GridColumn("Code", "");
    ListGrid grid;
    grid.setColumns(columns);
    grid.setDisplayOrder({10, 7, 0, 1, 9, 2, 3, 4, 5, 6, 8});
    const QString file = app_->file("DB/GGPMain.Txt");
    SaveGridLayout(&grid, file);

    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), toGbk(QStringLiteral("\r\n区域\r\nID号\r\n编码\r\n\r\n名称\r\n单位\r\n单价\r\n"
                                                   "发布日期|开始\r\n发布日期|时刻\r\n登记\r\n")));

    ListGrid again;
    again.setColumns(columns);
    LoadGridLayout(&again, file);
    QCOMPARE(captionsInOrder(again), captionsInOrder(grid));
    QList<int> order = again.displayOrder();
    std::sort(order.begin(), order.end());
    QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // A missing file changes nothing; saving into a missing folder reports nothing.
    LoadGridLayout(&again, app_->file("none.txt"));
    QCOMPARE(captionsInOrder(again), captionsInOrder(grid));
    SaveGridLayout(&again, app_->file("no/such/folder/x.txt"));
    QCOMPARE((*ui_)->log, QStringList());
}

void TestListGrid::findColumnByCaption()
{
    ListGrid grid;
    grid.setColumns(declaredColumns());
    grid.setDisplayOrder({8, 0, 1, 2, 3, 4, 5, 6, 7});
    QCOMPARE(FindColumnByCaption(&grid, "登记"), 8);
    QCOMPARE(FindColumnByCaption(&grid, "编码"), 1);
    QCOMPARE(FindColumnByCaption(&grid, "发布日期"), -1);
    QCOMPARE(FindColumnByCaption(&grid, "编码 "), -1);
}

// Names are looked up folded, without a lower-case copy: the first field of a
// name wins, letters beyond ASCII fold too.
void TestListGrid::fieldsFoundWhateverTheirCase()
{
    ListGrid grid;
    grid.setColumns(declaredColumns());
    QVERIFY(grid.open(QStringLiteral("SELECT ID, Code, Name AS \"CODE\", Area AS \"Ärger\" FROM TGridTest ORDER BY ID")));
    const QList<std::pair<QString, int>> lookups{{"ID", 0},    {"id", 0},    {"code", 1},      {"CODE", 1},
                                                 {"ärger", 3}, {"ÄRGER", 3}, {"aerger", -1}, {"", -1}};
    for (const auto& [name, field] : lookups) QCOMPARE(grid.model()->fieldIndex(name), field);
}

void TestListGrid::rowColoursAndCheckColumn()
{
    QList<GridColumn> columns = declaredColumns();
    columns << GridColumn("SelectStu", "选中").check();
    ListGrid grid;
    grid.setColumns(columns);
    grid.setRowColors([](const ListGridModel& m, int record, QColor& background, QColor& text) {
        if (m.value(record, "Unit").toInt() == 2) background = QColor(166, 202, 240);
        if (m.value(record, "Price").isNull()) text = Qt::red;
    });
    QVERIFY(grid.open(kSelect));
    ListGridModel* m = grid.model();
    QCOMPARE(m->data(m->index(3, 1), Qt::BackgroundRole).value<QColor>(), QColor(166, 202, 240));
    QVERIFY(!m->data(m->index(0, 1), Qt::BackgroundRole).isValid());
    QCOMPARE(m->data(m->index(2, 4), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    const int check = columns.size() - 1;
    QCOMPARE(m->data(m->index(1, check), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m->data(m->index(0, check), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QSignalSpy toggled(&grid, &ListGrid::checkToggled);
    QVERIFY(m->setData(m->index(0, check), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(toggled.size(), 1);
    QCOMPARE(toggled[0][0].toInt(), 0);
    QCOMPARE(grid.value(0, "SelectStu").toInt(), 1);
    QVERIFY(!m->setData(m->index(0, 1), Qt::Checked, Qt::CheckStateRole));
}

void TestListGrid::refreshReturnsToSameRecord()
{
    ListGrid grid;
    grid.setColumns(declaredColumns());
    QVERIFY(grid.open(kSelect));
    grid.setMultiSelect(true);
    QVERIFY(grid.locate("Code", "C03"));
    QVERIFY(DM().execute("INSERT INTO TGridTest(ID, Code) VALUES(0, 'Z')"));
    QVERIFY(grid.refresh());
    QCOMPARE(grid.recordCount(), 5);
    QCOMPARE(grid.value("Code").toString(), QStringLiteral("C03"));
    QCOMPARE(grid.selectedRecords(), QList<int>{grid.currentRecord()});
}

void TestListGrid::twoLevelTitlesAndFooterShown()
{
    ListGrid twoLevels, plain;
    twoLevels.setColumns(declaredColumns());
    plain.setColumns({GridColumn("Code", "编码"), GridColumn("Name", "名称")});
    for (ListGrid* grid : {&twoLevels, &plain}) {
        QVERIFY(grid->open(kSelect));
        grid->resize(900, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        QVERIFY(!grid->grab().isNull());  // paints the merged upper titles
    }
    auto* header = static_cast<GroupHeader*>(twoLevels.view()->horizontalHeader());
    QCOMPARE(header->levels(), 2);
    QCOMPARE(header->height(), 2 * plain.view()->horizontalHeader()->height());
    // Hiding the only two-level columns brings the header back to one row.
    twoLevels.setColumnVisible(FindColumnByCaption(&twoLevels, "发布日期|开始"), false);
    twoLevels.setColumnVisible(FindColumnByCaption(&twoLevels, "发布日期|时刻"), false);
    QCOMPARE(header->levels(), 1);
    QCOMPARE(header->height(), plain.view()->horizontalHeader()->height());

    // The footer row sits under the table only when a column declares one.
    QVERIFY(twoLevels.view()->height() < twoLevels.height());
    QCOMPARE(plain.view()->height(), plain.height());
}

// Open, sort, refresh, an empty result and a failing query, all watched by Qt's model checker.
void TestListGrid::modelKeepsQtModelRules()
{
    ListGrid grid;
    grid.setColumns(declaredColumns());
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(grid.open(kSelect));
    grid.titleClick(FindColumnByCaption(&grid, "编码"));
    grid.titleClick(FindColumnByCaption(&grid, "编码"));
    grid.refresh();
    QVERIFY(grid.open("Select * from TGridTest where ID<0"));
    QVERIFY(grid.open(kSelect));
    QVERIFY(!grid.open("Select * from NoSuchTable"));
}

void TestListGrid::namesInPinyinOrder()
{
    const QStringList pinyin{"丙", "丁", "甲", "乙"};  // bing ding jia yi; code points give 丁 丙 乙 甲
    ListGrid clicked;
    clicked.setColumns(declaredColumns());
    QVERIFY(clicked.open(kSelect));
    const int name = FindColumnByCaption(&clicked, "名称");
    clicked.titleClick(name);  // ascending
    QCOMPARE(shownColumn(clicked, name), pinyin);

    // A list in the order of a name column: so after every open, its top row current.
    ListGrid named;
    named.setColumns(declaredColumns());
    named.setNameOrder("Name");
    QVERIFY(named.open(kSelect));
    QCOMPARE(shownColumn(named, name), pinyin);
    QCOMPARE(named.value("Name").toString(), QStringLiteral("丙"));
    QVERIFY(named.locate("Name", "甲"));
    QVERIFY(DM().execute("INSERT INTO TGridTest(ID, Name) VALUES(9, '阿')"));
    QVERIFY(named.refresh());
    QCOMPARE(shownColumn(named, name), (QStringList{"阿", "丙", "丁", "甲", "乙"}));
    QCOMPARE(named.value("Name").toString(), QStringLiteral("甲"));
}

void TestListGrid::columnsNeverNarrowerThanTitles()
{
    ListGrid grid;
    grid.setColumns({GridColumn("Code", "是否系统管理员", 30), GridColumn("Name", "名称", 200),
                     GridColumn("Area", "发布|区域名称全称", 20)});
    const QHeaderView* header = grid.view()->horizontalHeader();
    QVERIFY(titleFits(&grid, 0));
    QCOMPARE(header->sectionSize(1), 200);  // a wider declaration stays
    QVERIFY(titleFits(&grid, 2));           // the lowest title row counts
    // Widths and captions set later follow the same rule.
    grid.setColumnWidth(1, 10);
    QVERIFY(titleFits(&grid, 1));
    grid.setColumnCaption(1, "供应商名称与简码");
    QVERIFY(titleFits(&grid, 1));
    grid.setColumnWidth(1, 400);
    QCOMPARE(header->sectionSize(1), 400);
}

void TestListGrid::openBoth(ListGrid& whole, ListGrid& paged, const char* query)
{
    addManyRows();
    for (ListGrid* g : {&whole, &paged}) g->setColumns(columnsWithTick());
    ListGridModel::setFetchSizes(1000, 256);
    QVERIFY(whole.open(query));
    ListGridModel::setFetchSizes(10, 7);
    QVERIFY(paged.open(query));
    QVERIFY(paged.model()->fetchesOnDemand());
    QVERIFY(!whole.model()->fetchesOnDemand());
    QVERIFY(paged.recordCount() >= 104);
    QCOMPARE(paged.recordCount(), whole.recordCount());
}

void TestListGrid::longListShowsWhatWholeListShows()
{
    ListGrid whole, paged;
    openBoth(whole, paged);
    QCOMPARE(cellsBackwards(paged), cellsBackwards(whole));
    QCOMPARE(footers(paged), footers(whole));
    QCOMPARE(footers(paged).mid(1, 4), (QStringList{"合计", "104条", "", QStringLiteral("6205.50")}));
    QCOMPARE(tableCells(paged), tableCells(whole));
    // Found by key or by any field, also far beyond the first rows; a refresh returns there.
    for (ListGrid* g : {&whole, &paged}) {
        QVERIFY(g->locate("ID", 97));
        QCOMPARE(g->currentRecord(), 96);
        QVERIFY(g->locate("Code", "X12"));
        QCOMPARE(g->currentRecord(), 11);
        QVERIFY(!g->locate("Code", "none"));
        QVERIFY(g->locate("ID", 88));
        QVERIFY(DM().execute("INSERT INTO TGridTest(ID, Code) VALUES(0, 'Z')"));
        QVERIFY(g->refresh());
        QCOMPARE(g->value("ID").toInt(), 88);
        QVERIFY(DM().execute("DELETE FROM TGridTest WHERE ID=0"));
    }
    // A query with a limit of its own is fetched in blocks around it, and
    // counted and summed within it (an order in a text is not its order).
    const char* limited = "Select * from TGridTest where Code<>' order by ' Order by ID desc limit 60";
    QVERIFY(paged.open(limited));
    QVERIFY(paged.model()->fetchesOnDemand());
    ListGridModel::setFetchSizes(1000, 256);
    QVERIFY(whole.open(limited));
    QCOMPARE(cellsBackwards(paged), cellsBackwards(whole));
    QCOMPARE(footers(paged), footers(whole));
    QCOMPARE(footers(paged).at(2), QStringLiteral("60条"));
    QCOMPARE(paged.value(59, "ID").toInt(), 45);
    // Sorted, it keeps to the rows of its limit.
    for (ListGrid* g : {&whole, &paged}) {
        GSortAscending = false;
        g->titleClick(FindColumnByCaption(g, "单价"));
    }
    QCOMPARE(cellsBackwards(paged), cellsBackwards(whole));
}

void TestListGrid::longListKeepsTicksAndSortsLikeWholeList()
{
    ListGrid whole, paged;
    openBoth(whole, paged);
    const int check = columnsWithTick().size() - 1;
    for (ListGrid* g : {&whole, &paged}) {
        ListGridModel* m = g->model();
        QVERIFY(m->setData(m->index(2, check), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(m->setData(m->index(99, check), Qt::Unchecked, Qt::CheckStateRole));  // ID 100 was ticked
    }
    QCOMPARE(cellsBackwards(paged), cellsBackwards(whole));  // the ticks outlive the blocks
    const QList<int> ticked = paged.checkedRecords("SelectStu");
    QCOMPARE(ticked, whole.checkedRecords("SelectStu"));
    QCOMPARE(ticked.size(), 11);
    QVERIFY(ticked.contains(2) && !ticked.contains(99));
    // A title click orders Chinese names by pinyin, ties in read order, ticks kept.
    for (ListGrid* g : {&whole, &paged}) {
        GSortAscending = false;
        QVERIFY(g->locate("ID", 60));
        g->titleClick(FindColumnByCaption(g, "名称"));
        QCOMPARE(g->value("ID").toInt(), 60);
    }
    QVERIFY(paged.model()->fetchesOnDemand());
    QCOMPARE(cellsBackwards(paged), cellsBackwards(whole));
    QCOMPARE(shown(&paged, "Name").first(), QStringLiteral("阿坝"));
    QCOMPARE(tickedIds(paged), tickedIds(whole));
    // A row added after the sort: the long list is read whole, in the order it shows.
    for (ListGrid* g : {&whole, &paged})
        QVERIFY(g->model()->appendRecord({999, "N1", "新", 1, 2.5, "2024-03-05 00:00:00", "东区", 1}) >= 0);
    QVERIFY(!paged.model()->fetchesOnDemand());
    QCOMPARE(cellsBackwards(paged), cellsBackwards(whole));
    QCOMPARE(tickedIds(paged), tickedIds(whole));
}

void TestListGrid::longListAfterDeleteAndDerivedField()
{
    ListGrid whole, paged;
    openBoth(whole, paged);
    for (ListGrid* g : {&whole, &paged}) {
        ListGridModel* m = g->model();
        m->fillField("Area", [m](int record) { return QStringLiteral("区%1").arg(m->value(record, "Unit").toInt()); });
        cellsBackwards(*g);
    }
    QVERIFY(DM().execute("DELETE FROM TGridTest WHERE ID IN (3, 70)"));
    for (ListGrid* g : {&whole, &paged}) {
        g->model()->removeRecord(69);
        g->model()->removeRecord(2);
    }
    QCOMPARE(paged.recordCount(), 102);
    QCOMPARE(cellsBackwards(paged), cellsBackwards(whole));
    QCOMPARE(footers(paged), footers(whole));
    QCOMPARE(shown(&paged, "ID").mid(1, 3), (QStringList{"2", "4", "5"}));
}

// Rows 200..499: enough blocks of 7 for a long run in order.
void addRowsForLongRuns()
{
    QVERIFY(DM().execute(QStringLiteral(
        "INSERT INTO TGridTest WITH RECURSIVE n(i) AS (SELECT 200 UNION ALL SELECT i + 1 FROM n WHERE i < 499)"
        " SELECT i, 'R' || (i % 17), '名' || (i % 5), i % 3, i * 0.5, '2024-03-05 00:00:00', '东区', 0 FROM n")));
}

void TestListGrid::longListReadInAnyOrderLikeWholeList_data()
{
    QTest::addColumn<QString>("query");
    // Blocks away from the last one read are read by their keys first.
    QTest::newRow("order ending ties by the key") << QStringLiteral("Select * from TGridTest Order by Code, ID");
    QTest::newRow("key alone, descending") << QStringLiteral("Select * from TGridTest Order by ID desc");
    // Keys that name two rows: the blocks are read by their place instead.
    QTest::newRow("key repeated") << QStringLiteral(
        "Select * from TGridTest union all Select * from TGridTest where ID % 5 = 0 Order by ID");
}

// Rows read backwards, in order from the start (an export: on a server, block
// by block at first, then on through one statement) and from the middle on.
void TestListGrid::longListReadInAnyOrderLikeWholeList()
{
    QFETCH(QString, query);
    addRowsForLongRuns();
    ListGrid whole, paged;
    const QByteArray sql = query.toUtf8();
    openBoth(whole, paged, sql.constData());
    QVERIFY(paged.recordCount() > 400);
    QCOMPARE(cellsBackwards(paged), cellsBackwards(whole));
    QCOMPARE(tableCells(paged), tableCells(whole));
    const int middle = paged.recordCount() / 2;
    for (int r = middle; r < middle + 40; ++r) QCOMPARE(paged.value(r, "Name"), whole.value(r, "Name"));
    QCOMPARE(footers(paged), footers(whole));
}

void TestListGrid::refreshFindsRowWhereverItMoved_data()
{
    QTest::addColumn<QString>("newCode");
    QTest::newRow("where it stood") << QStringLiteral("R12");
    QTest::newRow("one block on") << QStringLiteral("R12a");
    QTest::newRow("to the end") << QStringLiteral("ZZ");
    QTest::newRow("to the start") << QStringLiteral("00");
}

// The current row found again after its order changed: near where it stood
// first, else anywhere in the list.
void TestListGrid::refreshFindsRowWhereverItMoved()
{
    QFETCH(QString, newCode);
    addRowsForLongRuns();
    ListGrid whole, paged;
    openBoth(whole, paged, "Select * from TGridTest Order by Code, ID");
    // As shown: the current row's block has been read.
    for (ListGrid* g : {&whole, &paged}) {
        QVERIFY(g->locate("ID", 250));
        QCOMPARE(g->value("ID").toInt(), 250);
    }
    QVERIFY(DM().execute(QStringLiteral("UPDATE TGridTest SET Code=? WHERE ID=250"), {newCode}));
    for (ListGrid* g : {&whole, &paged}) {
        QVERIFY(g->refresh());
        QCOMPARE(g->value("ID").toInt(), 250);
    }
    QCOMPARE(paged.currentRecord(), whole.currentRecord());
    QCOMPARE(paged.value("Code").toString(), newCode);
}

void TestListGrid::longListSortedByEngineLikeWholeList_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("query");
    // Ties follow the query's order by its columns, or by an expression.
    const QString byColumns = "Select * from TGridTest Order by Area desc, Unit, ID desc";
    const QString byExpression = "Select * from TGridTest Order by substr(Area, 1, 1) desc, Unit, ID desc";
    QTest::newRow("names") << "名称" << byColumns;
    QTest::newRow("codes") << "编码" << byColumns;
    QTest::newRow("prices") << "单价" << byColumns;
    QTest::newRow("dates") << "发布日期|开始" << byColumns;
    QTest::newRow("key list") << "单位" << byColumns;
    QTest::newRow("names, ties by expression") << "名称" << byExpression;
    QTest::newRow("prices, ties by expression") << "单价" << byExpression;
}

// A long list stays fetched in blocks when a title is clicked: the engine
// orders it as the whole list is ordered in memory, both ways, ties in the
// query's order (not the table's), and the current row, ticks, a removed row
// and a search by key work on the sorted rows.
void TestListGrid::longListSortedByEngineLikeWholeList()
{
    QFETCH(QString, caption);
    QFETCH(QString, query);
    addMixedNames();
    ListGrid whole, paged;
    openBoth(whole, paged, qPrintable(query));
    const int column = FindColumnByCaption(&paged, caption);
    const int check = columnsWithTick().size() - 1;
    for (ListGrid* g : {&whole, &paged}) {
        for (int row = 30; row < 42; ++row)
            QVERIFY(g->model()->setData(g->model()->index(row, check), Qt::Checked, Qt::CheckStateRole));
    }
    for (bool ascending : {true, false}) {
        for (ListGrid* g : {&whole, &paged}) {
            GSortAscending = !ascending;
            QVERIFY(g->locate("ID", 60));
            g->titleClick(column);
            QCOMPARE(g->value("ID").toInt(), 60);
        }
        QVERIFY(paged.model()->fetchesOnDemand());
        QCOMPARE(cellsBackwards(paged), cellsBackwards(whole));
        QCOMPARE(tableCells(paged), tableCells(whole));
        QCOMPARE(tickedIds(paged), tickedIds(whole));
        // Found by another field in the sorted rows.
        for (ListGrid* g : {&whole, &paged}) QVERIFY(g->locate("Name", "张三"));
        QCOMPARE(paged.value("ID").toInt(), 110);
        QCOMPARE(paged.view()->currentIndex().row(), whole.view()->currentIndex().row());
    }
    QVERIFY(DM().execute("DELETE FROM TGridTest WHERE ID=?", {whole.value(whole.model()->recordAt(5), "ID")}));
    for (ListGrid* g : {&whole, &paged}) {
        ListGridModel* m = g->model();
        QVERIFY(m->setData(m->index(40, check), Qt::Checked, Qt::CheckStateRole));
        m->removeRecord(m->recordAt(5));
        QVERIFY(g->locate("ID", 110));
    }
    QCOMPARE(paged.view()->currentIndex().row(), whole.view()->currentIndex().row());
    QCOMPARE(cellsBackwards(paged), cellsBackwards(whole));
    QCOMPARE(tickedIds(paged), tickedIds(whole));
    QCOMPARE(footers(paged), footers(whole));
}

void TestListGrid::titleClickFollowsCurrentRow_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("keyPrefix");  // of the shown ID
    // Ties with empty values, which the engines place differently unless told.
    const QString byPrice = "Select * from TGridTest Order by Price desc, ID";
    const QString byColumns = "Select * from TGridTest Order by Area desc, Unit, ID desc";
    QTest::newRow("names, ties by price") << "名称" << byPrice << "";
    QTest::newRow("codes, ties by price") << "编码" << byPrice << "";
    QTest::newRow("prices, ties by columns") << "单价" << byColumns << "";
    QTest::newRow("dates, ties by columns") << "发布日期|开始" << byColumns << "";
    QTest::newRow("key list, ties by price") << "单位" << byPrice << "";
    // Rows found by their keys only where each key is one row's.
    QTest::newRow("names, every key twice")
        << "名称" << "Select TGridTest.* from TGridTest, (select 1 as k union all select 2 as k) d Order by Price desc, ID"
        << "";
    QTest::newRow("prices, keys not numbers")
        << "单价"
        << "Select 'K' || ID as ID, Code, Name, Unit, Price, PubStart, Area, SelectStu from TGridTest"
           " Order by Price desc, ID"
        << "K";
}

// Wherever the current row was (an empty or missing value, a tie, the first or
// the last row), a click on a long list puts it where the whole list does and
// shows the rows from there as the whole list shows them.
void TestListGrid::titleClickFollowsCurrentRow()
{
    QFETCH(QString, caption);
    QFETCH(QString, query);
    QFETCH(QString, keyPrefix);
    addMixedNames();
    ListGrid whole, paged;
    openBoth(whole, paged, qPrintable(query));
    const int column = FindColumnByCaption(&paged, caption);
    auto shownFromCurrent = [](const ListGrid& g) {
        const QAbstractItemModel* m = g.view()->model();
        QStringList rows;
        for (int r = g.view()->currentIndex().row(); r >= 0 && r < m->rowCount() && rows.size() < 10; ++r)
            rows << m->data(m->index(r, 0)).toString() + '|' + m->data(m->index(r, 2)).toString();
        return rows;
    };
    for (int id = 1; id <= 116; ++id) {
        for (ListGrid* g : {&whole, &paged}) {
            GSortAscending = id % 2 == 0;
            QVERIFY(g->locate("ID", keyPrefix + QString::number(id)));
            g->titleClick(column);
        }
        QCOMPARE(paged.view()->currentIndex().row(), whole.view()->currentIndex().row());
        QCOMPARE(shownFromCurrent(paged), shownFromCurrent(whole));
    }
    QCOMPARE(paged.value("ID").toString(), keyPrefix + "116");
}

QTEST_MAIN(TestListGrid)
#include "tst_listgrid.moc"
