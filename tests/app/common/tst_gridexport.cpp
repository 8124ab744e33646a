// "发送Excel": the .xlsx written for a list grid and a cell grid, read back.
#include "common/CellGrid.h"
#include "common/GridExport.h"
#include "common/ListGrid.h"
#include "storage/DM.h"
#include "core/Globals.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetReader.h"
#include "support/storage/TempApp.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Dialogs where no program opens the file.
class NoSpreadsheetProgram : public ScriptedDialogs {
public:
    bool openUrl(const QUrl& url) override
    {
        openedUrls << url;
        return false;
    }
};

}  // namespace

class TestGridExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listGridSheet();
    void notQueried();
    void noProgramToOpenIt();
    void cellGridSheet();
    void longCaption();
    void longCell();
    void controlCharacters();

private:
    ListGrid* openGrid();
    std::unique_ptr<TempApp> app_;
    std::unique_ptr<ListGrid> grid_;
};

void TestGridExport::init()
{
    app_ = std::make_unique<TempApp>();
    QVERIFY(DM().execute(
        "CREATE TABLE TExp(ID INTEGER, Secret TEXT, Code TEXT, WorkSn BIGINT, Unit INTEGER, Price REAL, PubStart TEXT,"
        " Area TEXT)"));
    QVERIFY(DM().execute("INSERT INTO TExp VALUES(1,'x','007',12345678901234567,1,12.5,'2024-03-05 00:00:00','东区')"));
    QVERIFY(DM().execute("INSERT INTO TExp VALUES(2,'y','B2',NULL,9,3,'1899-12-30 00:00:00','东区')"));
}

void TestGridExport::cleanup()
{
    grid_.reset();
    app_.reset();
}

ListGrid* TestGridExport::openGrid()
{
    grid_ = std::make_unique<ListGrid>();
    grid_->setColumns({
        GridColumn("ID", "ID号").hide(),
        GridColumn("Secret", "内部").hide(),
        GridColumn("Code", "编码"),
        GridColumn("WorkSn", "序列号"),
        GridColumn("Unit", "单位").pick({"天", "月", "年"}),
        GridColumn("Price", "单价").format("0.00").footerSum(),
        GridColumn("PubStart", "发布日期|开始").format("yyyy-MM-dd"),
        GridColumn("Area", "区域").noRepeats(),
    });
    if (!grid_->open("Select * from TExp Order by ID")) return nullptr;
    return grid_.get();
}

void TestGridExport::listGridSheet()
{
    ScriptedDialogsGuard ui;
    ListGrid* grid = openGrid();
    QVERIFY(grid);
    GSortAscending = true;
    grid->titleClick(2);  // descending by 编码: B2 before 007; the sheet keeps the shown order

    SendGridToExcel("合同管理", grid);
    QCOMPARE(ui->log, QStringList());
    QCOMPARE(ui->openedUrls.size(), 1);
    const QString path = ui->openedUrls[0].toLocalFile();
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(GAppPath + "Excel").absolutePath());
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("合同管理_")));
    QVERIFY(path.endsWith(".xlsx"));

    const QMap<QString, SheetCell> cells = readSheet(path);
    // Hidden first columns take no cell; the first visible caption is in column A.
    QCOMPARE(cells.value("A1").text, QStringLiteral("编码"));
    QCOMPARE(cells.value("E1").text, QStringLiteral("发布日期|开始"));
    QCOMPARE(cells.value("F1").text, QStringLiteral("区域"));
    QVERIFY(!cells.contains("G1"));

    // Row 2: the record B2 (sorted first).
    QCOMPARE(cells.value("A2").text, QStringLiteral("B2"));
    QVERIFY(!cells.contains("B2"));  // no serial number
    QVERIFY(!cells.contains("C2"));  // key 9 is not in the key list: empty cell
    QVERIFY(cells.value("D2").number);
    QCOMPARE(cells.value("D2").text.toDouble(), 3.0);
    QCOMPARE(cells.value("D2").format, QStringLiteral("0.00"));
    QVERIFY(!cells.contains("E2"));  // the unset date
    QCOMPARE(cells.value("F2").text, QStringLiteral("东区"));  // repeats are blanked on screen only

    // Row 3: the record 007.
    QVERIFY(!cells.value("A3").number);
    QCOMPARE(cells.value("A3").text, QStringLiteral("007"));
    QVERIFY(!cells.value("B3").number);
    QCOMPARE(cells.value("B3").text, QStringLiteral("12345678901234567"));
    QCOMPARE(cells.value("C3").text, QStringLiteral("月"));
    QVERIFY(cells.value("D3").number);
    QCOMPARE(cells.value("D3").text.toDouble(), 12.5);
    QVERIFY(cells.value("E3").number);
    QCOMPARE(cells.value("E3").text.toDouble(), 45356.0);  // 2024-03-05 as a spreadsheet day
    QCOMPARE(cells.value("E3").format, QStringLiteral("yyyy-mm-dd"));
    QCOMPARE(cells.value("F3").text, QStringLiteral("东区"));
    QVERIFY(!cells.contains("A4"));  // no footer row in the sheet

    // Moved columns go out in the order shown.
    grid->setDisplayOrder({7, 0, 1, 2, 3, 4, 5, 6});
    SendGridToExcel("合同管理", grid);
    QCOMPARE(ui->openedUrls.size(), 2);
    QVERIFY(ui->openedUrls[1] != ui->openedUrls[0]);
    const QMap<QString, SheetCell> moved = readSheet(ui->openedUrls[1].toLocalFile());
    QCOMPARE(moved.value("A1").text, QStringLiteral("区域"));
    QCOMPARE(moved.value("B1").text, QStringLiteral("编码"));
}

void TestGridExport::notQueried()
{
    ScriptedDialogsGuard ui;
    ListGrid grid;
    grid.setColumns({GridColumn("Code", "编码")});
    grid.setTitle(QStringLiteral("客户信息管理"));
    grid.contextMenu()->excelAction()->trigger();
    QVERIFY(grid.open("Select * from NoSuchTable") == false);
    SendGridToExcel("客户信息管理", &grid);
    QCOMPARE(ui->messages(), QStringList(2, QStringLiteral("查询过程没有执行，没有数据库可以发送！")));
    QCOMPARE(ui->openedUrls.size(), 0);
    QVERIFY(!QDir(GAppPath + "Excel").exists() || QDir(GAppPath + "Excel").isEmpty());

    // An empty result is a query that ran: the captions go out.
    QVERIFY(grid.open("Select * from TExp where ID<0"));
    SendGridToExcel("客户信息管理", &grid);
    QCOMPARE(ui->openedUrls.size(), 1);
    QCOMPARE(readSheet(ui->openedUrls[0].toLocalFile()).value("A1").text, QStringLiteral("编码"));
}

void TestGridExport::noProgramToOpenIt()
{
    auto* dialogs = new NoSpreadsheetProgram;
    auto previous = setDialogs(std::unique_ptr<DialogService>(dialogs));
    ListGrid* grid = openGrid();
    QVERIFY(grid);
    SendGridToExcel("合同管理", grid);
    QCOMPARE(dialogs->openedUrls.size(), 1);
    const QString path = QDir::toNativeSeparators(dialogs->openedUrls[0].toLocalFile());
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(dialogs->log.size(), 1);
    QVERIFY(dialogs->log[0].startsWith("info:"));
    QVERIFY2(dialogs->log[0].endsWith(path), qPrintable(dialogs->log[0]));
    setDialogs(std::move(previous));
}

void TestGridExport::cellGridSheet()
{
    ScriptedDialogsGuard ui;
    QWidget window;
    window.setWindowTitle(QStringLiteral("发布率统计"));
    auto* layout = new QVBoxLayout(&window);
    CellGrid& grid = *new CellGrid(&window);
    layout->addWidget(&grid);
    grid.setGridSize(3, 4);
    const QStringList titles{"TypeCode", "日期", "发布块数", "编码"};
    for (int c = 0; c < 4; ++c) grid.setCell(0, c, titles[c]);
    grid.setColWidth(0, 0);
    const QList<QStringList> rows{{"0001", "2024-03-01", "12", "001"}, {"0002", "2024-03-02", "3.5", ""}};
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 4; ++c) grid.setCell(r + 1, c, rows[r][c]);
    }
    grid.contextMenu()->excelAction()->trigger();  // titled by its window
    QCOMPARE(ui->openedUrls.size(), 1);
    QVERIFY(ui->openedUrls[0].fileName().startsWith(QStringLiteral("发布率统计_")));
    const QMap<QString, SheetCell> cells = readSheet(ui->openedUrls[0].toLocalFile());
    QCOMPARE(cells.value("A1").text, QStringLiteral("TypeCode"));  // all columns, the hidden one too
    QCOMPARE(cells.value("D1").text, QStringLiteral("编码"));
    QCOMPARE(cells.value("A2").text, QStringLiteral("0001"));
    QVERIFY(!cells.value("A2").number);
    QCOMPARE(cells.value("B3").text, QStringLiteral("2024-03-02"));
    QVERIFY(cells.value("C2").number);
    QCOMPARE(cells.value("C3").text.toDouble(), 3.5);
    QVERIFY(!cells.value("D2").number);
    QVERIFY(!cells.contains("D3"));
}

void TestGridExport::longCaption()
{
    // The caption carries the user-set system title: 300 characters, 900 bytes in UTF-8.
    ScriptedDialogsGuard ui;
    ListGrid* grid = openGrid();
    QVERIFY(grid);
    const QString caption = QString(299, QChar(0x5E7F)) + QStringLiteral("😀");
    SendGridToExcel(caption, grid);
    QCOMPARE(ui->log, QStringList());
    QCOMPARE(ui->openedUrls.size(), 1);
    const QString path = ui->openedUrls[0].toLocalFile();
    QVERIFY(QFileInfo::exists(path));
    const QString name = QFileInfo(path).fileName();
    QVERIFY2(QFile::encodeName(name).size() <= 255, qPrintable(name));
    QVERIFY(name.endsWith(".xlsx"));
    QVERIFY(name.startsWith(QString(70, QChar(0x5E7F))));  // as much of the caption as fits, whole characters
    QVERIFY(!name.contains(QChar(0xFFFD)));
    QCOMPARE(readSheet(path).value("A1").text, QStringLiteral("编码"));

    // A second export in the same second gets a name of its own, also within the limit.
    SendGridToExcel(caption, grid);
    QCOMPARE(ui->openedUrls.size(), 2);
    QVERIFY(ui->openedUrls[1] != ui->openedUrls[0]);
    QVERIFY(QFile::encodeName(ui->openedUrls[1].fileName()).size() <= 255);
    QVERIFY(QFileInfo::exists(ui->openedUrls[1].toLocalFile()));

    // A caption of emoji alone: cut between characters, never inside one.
    const QString emoji = QString(QStringLiteral("😀")).repeated(300);
    const QString emojiPath = gridexport::newFilePath(emoji);
    const QString emojiName = QFileInfo(emojiPath).fileName();
    QVERIFY(QFile::encodeName(emojiName).size() <= 255);
    QVERIFY(emojiName.startsWith(QStringLiteral("😀")));
    QCOMPARE(QString::fromUtf8(QFile::encodeName(emojiName)), emojiName);  // no broken pair
}

void TestGridExport::longCell()
{
    ScriptedDialogsGuard ui;
    QVERIFY(DM().execute("UPDATE TExp SET Area=? WHERE ID=1", {QString(39999, QChar(0x4E1C)) + QStringLiteral("😀")}));
    ListGrid* grid = openGrid();
    QVERIFY(grid);
    SendGridToExcel("合同管理", grid);
    // One message for the export, not one per cell.
    QCOMPARE(ui->log.size(), 1);
    QVERIFY2(ui->log[0].startsWith("info:") && ui->log[0].contains(QStringLiteral("截断")), qPrintable(ui->log[0]));
    QCOMPARE(ui->openedUrls.size(), 1);
    const QMap<QString, SheetCell> cells = readSheet(ui->openedUrls[0].toLocalFile());
    const QString cell = cells.value("F2").text;
    QCOMPARE(cell.size(), gridexport::kMaxCellLength);
    QVERIFY(cell.endsWith(gridexport::kCutMark));
    QVERIFY(cell.startsWith(QString(100, QChar(0x4E1C))));
    // The cells around it are all there.
    QCOMPARE(cells.value("A2").text, QStringLiteral("007"));
    QCOMPARE(cells.value("F3").text, QStringLiteral("东区"));
}

void TestGridExport::controlCharacters()
{
    // A server's text column refuses the NUL this test stores.
    if (TempApp::onServer()) QSKIP("a server stores no NUL in text");
    ScriptedDialogsGuard ui;
    const QString typed = QStringLiteral("东区") + QChar(0) + QStringLiteral("北\x01门\x7f") + QChar(0x85)
                          + QStringLiteral("\t二号\n三号 _x0041_");
    QVERIFY(DM().execute("UPDATE TExp SET Area=? WHERE ID=1", {typed}));
    ListGrid* grid = openGrid();
    QVERIFY(grid);
    SendGridToExcel("合同管理", grid);
    QCOMPARE(ui->log, QStringList());
    QCOMPARE(ui->openedUrls.size(), 1);
    const QMap<QString, SheetCell> cells = readSheet(ui->openedUrls[0].toLocalFile());
    // Nothing after the NUL is lost; tab and line feed stay; a literal "_x0041_"
    // is written escaped so that a spreadsheet shows it as typed.
    QCOMPARE(cells.value("F2").text, QStringLiteral("东区北门\t二号\n三号 _x005F_x0041_"));
}

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
