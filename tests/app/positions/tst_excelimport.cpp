// Excel数据导入工具: opened from the menu; a workbook chosen, its sheets and
// columns shown and mapped; positions imported into the chosen class with the
// skipped rows told; foreign files and failures writing nothing.
#include "common/CellGrid.h"
#include "core/GbkText.h"
#include "core/ZipArchive.h"
#include "positions/TfrmExcelLoadIn.h"
#include "positions/TfrmGGPClassSelect.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"
#include "storage/DM.h"
#include "storage/positions/PositionImport.h"
#include "support/Files.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <xlsxwriter.h>

namespace {

// Shown as information right after a file is chosen.
const QString kFirstStep = QStringLiteral("请首先在广告位基本信息中建立好广告位分类，导入之前，要指定广告位所属分类！");
// The prefix of the message that ends a successful import; counts of imported and skipped rows
// follow it.
const QString kDone = QStringLiteral("导入数据结束，请在主界面中按 跟踪状态=初次录入 可查找到当前导入的记录！");
const QString kCodeRequired =
    QStringLiteral("广告位编码 是系统关键信息，用来标志广告位的唯一性，必须指定对应的字段！");


// One root class, 0001; importIntoFirstClass picks it.
void addLeafClass() { insert("Insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) Values ('0001','户外大牌','',1)"); }

// Rows of texts as a user's list has them; "" leaves the cell out.
QString writeXlsx(const TempApp& app, const QList<QStringList>& rows)
{
    // Text that parses as a number is written as a numeric cell, so the reader sees "36000" as a
    // number, not a string. An empty string writes no cell at all.
    const QString path = app.file("清单.xlsx");
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "广告位");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            bool number = false;
            const double v = rows[r][c].toDouble(&number);
            if (number) worksheet_write_number(sheet, r, c, v, nullptr);
            else if (!rows[r][c].isEmpty()) worksheet_write_string(sheet, r, c, rows[r][c].toUtf8().constData(), nullptr);
        }
    // An empty second sheet gives the workbook two sheets to choose from.
    workbook_add_worksheet(book, "说明");
    // An empty path tells the caller the workbook could not be written.
    if (workbook_close(book) != LXW_NO_ERROR) return {};
    return path;
}

// Chooses the file through 选择来源Excel数据.
void choose(TfrmExcelLoadIn& w, ScriptedDialogs& ui, const QString& path)
{
    // The queued path answers the open-file dialog that the click shows.
    ui.files << path;
    w.chooseFileButton->click();
}

// 导入数据 with the first class of the chooser picked.
void importIntoFirstClass(TfrmExcelLoadIn& w)
{
    // Clicking select with nothing changed takes the chooser's current class, which is the first
    // one.
    whenShown<TfrmGGPClassSelect>([](TfrmGGPClassSelect* d) { d->selectButton->click(); });
    w.importButton->click();
}

// Column 5 of the mapping grid shows the sheet column mapped to that field.
QString mappedText(const TfrmExcelLoadIn& w, int row) { return w.mappingGrid->item(row, 5)->text(); }

}  // namespace

class TestExcelImport : public QObject {
    Q_OBJECT
private slots:
    void menuOpensDialog();
    void importXlsx();
    void largeSheetPreviewsFirstRows_data();
    void largeSheetPreviewsFirstRows();
    void manualMappingAndCancel();
    void xlsSheets();
    void refusedFiles();
    void failedImportWritesNothing();
};

void TestExcelImport::menuOpensDialog()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmHWGGMain main;
    commands::registerCommands();
    QAction* item = main.findChild<QAction*>("mnuExcelImport");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("期初媒体Excel导入"));
    bool shown = false;
    whenShown<TfrmExcelLoadIn>([&shown](TfrmExcelLoadIn* w) {
        shown = true;
        QCOMPARE(w->windowTitle(), QStringLiteral("Excel数据导入工具"));
        // Until a file is chosen, the sheet panel and the import button are disabled.
        QVERIFY(!w->sheetPanel->isEnabled());
        QVERIFY(!w->importButton->isEnabled());
        // The grid has one row per import field. Row 12 is the unit field, and columns 3 and 4 are
        // hidden.
        QCOMPARE(w->mappingGrid->rowCount(), int(positions::importFields().size()));
        QCOMPARE(w->mappingGrid->item(0, 0)->text(), QStringLiteral("广告位编码"));
        QCOMPARE(w->mappingGrid->item(12, 1)->text(), QStringLiteral("Unit"));
        QVERIFY(w->mappingGrid->isColumnHidden(3) && w->mappingGrid->isColumnHidden(4));
        w->exitButton->click();
    });
    item->trigger();
    QVERIFY(shown);
}

void TestExcelImport::importXlsx()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addLeafClass();
    const QString path = writeXlsx(app, {
        {"广告位编码", "类别", "详细地址(位置)", "经度", "纬度", "计价单位", "刊例价", "很长很长很长很长很长很长很长很长的备注列"},
        {"CD0001", "大牌", "人民南路一段", "104.06", "30.67", "月", "36000", "x"},
        {"CD0002", "灯箱", "春熙路", "", "", "个", "1200", ""},
        {"", "灯箱", "没有编码", "", "", "天", "", ""},
        {"CD0003", "", "", "", "", "年", "", ""},
        {"", "", "", "", "", "", "", " "},
    });
    QVERIFY(!path.isEmpty());
    TfrmExcelLoadIn w;
    choose(w, *ui, path);
    QCOMPARE(ui->log, (QStringList{"open:选择用来导入的数据文件", "info:" + kFirstStep}));
    QVERIFY(w.sheetPanel->isEnabled() && w.importButton->isEnabled());
    QCOMPARE(w.tableBox->count(), 2);
    QCOMPARE(w.tableBox->currentText(), QStringLiteral("广告位"));
    // Six rows are shown: the header row and five data rows, one of which holds only a space.
    QCOMPARE(w.sheetGrid->rows(), 6);  // the header row and five rows
    QCOMPARE(w.sheetGrid->cell(1, 0), QStringLiteral("CD0001"));
    // The long remark header must not widen its column past 100.
    for (int c = 0; c < w.sheetGrid->cols(); ++c) QVERIFY(w.sheetGrid->colWidth(c) <= 100);
    // Mapped by header: code, type, address, longitude, latitude, unit and price.
    const QList<int> expected = {0, 1, -1, -1, -1, -1, 2, -1, -1, -1, -1, 6, 5, -1, 4, 3, -1, -1, -1};
    QCOMPARE(w.mapping(), expected);
    QCOMPARE(mappedText(w, 15), QStringLiteral("经度"));

    importIntoFirstClass(w);
    // Rows are numbered with the header as row 1. Row 4 has no code and row 6 holds only a space,
    // so 3 of the 5 rows are imported.
    QCOMPARE(ui->lastMessage(), kDone + "\n共导入 3 条，跳过 2 条。");
    QCOMPARE(ui->details.last(), QStringLiteral("第4行：广告位编码为空\n第6行：空行\n"
                                                "第3行：计价单位“个”无法识别，按“天”导入"));
    // Units 月, 天 and 年 are stored as 1, 0 and 2. CD0002's unknown 个 falls back to 天 (0), and every
    // position goes into class 0001.
    QCOMPARE(joined("Select GGPCode || ':' || ClassCode || ':' || Unit || ':' || HasBZ from TGGP order by GGPCode", " "),
             QStringLiteral("CD0001:0001:1:1 CD0002:0001:0:0 CD0003:0001:2:0"));
    // A second import needs the file chosen again.
    QVERIFY(!w.importButton->isEnabled());
    // The progress bar counts the five data rows, not the header.
    QCOMPARE(w.Progress->maximum(), 5);
    QCOMPARE(w.Progress->value(), 5);
}

void TestExcelImport::largeSheetPreviewsFirstRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("gridRows");
    QTest::addColumn<QString>("count");
    // The preview holds the header plus at most 200 rows, and the label gives the sheet's true row
    // count.
    QTest::newRow("fits") << 200 << 201 << QStringLiteral("共200行数据");
    QTest::newRow("longer") << 450 << 201 << QStringLiteral("共450行数据，显示前200行");
}

// The grid shows the first rows; the import still writes every row of the sheet.
void TestExcelImport::largeSheetPreviewsFirstRows()
{
    QFETCH(int, rows);
    QFETCH(int, gridRows);
    QFETCH(QString, count);
    ScriptedDialogsGuard ui;
    TempApp app;
    addLeafClass();
    QList<QStringList> sheet{{"广告位编码", "刊例价"}};
    // Codes are padded to four digits, so the text max(GGPCode) is the last row: 450 rows give
    // P0450.
    for (int r = 1; r <= rows; ++r) sheet << QStringList{QStringLiteral("P%1").arg(r, 4, 10, QLatin1Char('0')), "100"};
    const QString path = writeXlsx(app, sheet);
    TfrmExcelLoadIn w;
    choose(w, *ui, path);
    QCOMPARE(w.sheetGrid->rows(), gridRows);
    QCOMPARE(w.sheetGrid->cell(gridRows - 1, 0), QStringLiteral("P%1").arg(gridRows - 1, 4, 10, QLatin1Char('0')));
    QCOMPARE(w.rowCountLabel->text(), count);
    importIntoFirstClass(w);
    QCOMPARE(joined(QStringLiteral("Select count(*) || ':' || max(GGPCode) from TGGP"), " "),
             QStringLiteral("%1:P%2").arg(rows).arg(rows, 4, 10, QLatin1Char('0')));
}

void TestExcelImport::manualMappingAndCancel()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addLeafClass();
    const QString path = app.file("list.csv");
    // The CSV is GBK-encoded and its headers match no import field, so nothing is mapped.
    writeFile(path, toGbk("编号,地址,单位\r\nA01,路口,月\r\n"));
    TfrmExcelLoadIn w;
    choose(w, *ui, path);
    QCOMPARE(w.mapping().count(-1), positions::importFields().size());
    // Without a code column the import is refused before the class chooser is shown.
    w.importButton->click();  // no code column: refused before the class is asked for
    QCOMPARE(ui->lastMessage(), kCodeRequired);

    // 对应设定 offers the sheet's columns; choosing one maps the current row.
    QStringList offered;
    for (QAction* a : w.ColumnMenu->actions()) offered << a->text();
    QCOMPARE(offered, (QStringList{"编号", "地址", "单位"}));
    w.mappingGrid->setCurrentCell(0, 0);
    // Each menu entry maps its sheet column to the mapping grid's current row: column 0 to the
    // code field and column 1 to row 6.
    w.ColumnMenu->actions()[0]->trigger();
    w.mappingGrid->setCurrentCell(6, 0);
    w.ColumnMenu->actions()[1]->trigger();
    QCOMPARE(mappedText(w, 0), QStringLiteral("编号"));
    QCOMPARE(mappedText(w, 6), QStringLiteral("地址"));

    // Cancelling the class chooser imports nothing and says nothing.
    const int shown = ui->log.size();
    whenShown<TfrmGGPClassSelect>([](TfrmGGPClassSelect* d) { d->closeButton->click(); });
    w.importButton->click();
    // The unchanged log length shows that cancelling opened no message.
    QCOMPARE(ui->log.size(), shown);
    QCOMPARE(count("Select count(*) from TGGP"), 0);
    // A cancelled import leaves the button enabled, so the import can be run again.
    QVERIFY(w.importButton->isEnabled());

    importIntoFirstClass(w);
    QCOMPARE(joined("Select GGPCode || ':' || Address from TGGP", " "), QStringLiteral("A01:路口"));
}

void TestExcelImport::xlsSheets()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addLeafClass();
    TfrmExcelLoadIn w;
    // A legacy .xls fixture with two sheets; its first sheet maps the code to column 0.
    choose(w, *ui, QStringLiteral(HZ_SOURCE_DIR "/tests/core/data/positions.xls"));
    QCOMPARE(w.tableBox->count(), 2);
    QCOMPARE(w.mapping()[positions::kImportCodeField], 0);
    // Another sheet: its own columns, mapped anew.
    w.tableBox->setCurrentIndex(1);
    // Switching sheets reloads the grid, clears the mapping and offers only the new sheet's single
    // column.
    w.onTableChanged(1);
    QCOMPARE(w.sheetGrid->cell(0, 0), QStringLiteral("备注"));
    QCOMPARE(w.mapping().count(-1), positions::importFields().size());
    QCOMPARE(w.ColumnMenu->actions().size(), 1);
    w.onTableChanged(0);
    QVERIFY(w.importButton->isEnabled());
    importIntoFirstClass(w);
    // The empty row between is no row of the sheet: only the row without a code is skipped.
    QCOMPARE(ui->lastMessage(), kDone + "\n共导入 2 条，跳过 1 条。");
    QCOMPARE(joined("Select GGPCode from TGGP order by GGPCode", " "), QStringLiteral("1002 CD0001"));
    // Choosing a sheet again does not allow importing the file twice.
    w.onTableChanged(1);
    w.onTableChanged(0);
    // After an import, switching sheets does not enable the button again; the file has to be
    // chosen anew.
    QVERIFY(!w.importButton->isEnabled());
}

void TestExcelImport::refusedFiles()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmExcelLoadIn w;
    const QString picture = app.file("photo.xls");
    // The file has an .xls name but is not a workbook, so reading it is refused.
    writeFile(picture, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    choose(w, *ui, picture);
    QVERIFY(ui->lastMessage().startsWith(QStringLiteral("确认选择的数据文件是正确的数据文件！\n")));
    QVERIFY(!w.sheetPanel->isEnabled() && !w.importButton->isEnabled());

    // A workbook whose sheet is damaged: the sheet is refused, nothing can be imported.
    ZipWriter zip(app.file("broken.xlsx"));
    zip.add("xl/workbook.xml", "<workbook><sheets><sheet name=\"表1\"/><sheet name=\"表2\"/></sheets></workbook>");
    // Sheet 1 breaks off mid-row, while sheet 2 is a complete sheet with a 广告位编码 header.
    zip.add("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>");
    zip.add("xl/worksheets/sheet2.xml", "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>广告位编码</t></is></c>"
                                        "</row></sheetData></worksheet>");
    QVERIFY(zip.commit());
    choose(w, *ui, app.file("broken.xlsx"));
    // The damaged first sheet is refused with a read error. The mapping stays empty and import
    // stays off.
    QVERIFY(ui->lastMessage().startsWith(QStringLiteral("读取数据表发生错误！\n")));
    QVERIFY(!w.importButton->isEnabled());
    QCOMPARE(w.mapping().count(-1), positions::importFields().size());
    // The other sheet can still be chosen.
    QVERIFY(w.sheetPanel->isEnabled());
    // The intact second sheet loads, and its code column maps to column 0.
    w.onTableChanged(1);
    QVERIFY(w.importButton->isEnabled());
    QCOMPARE(w.mapping()[positions::kImportCodeField], 0);
    QCOMPARE(count("Select count(*) from TGGP"), 0);
}

void TestExcelImport::failedImportWritesNothing()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addLeafClass();
    // A database rule refuses the row with code BAD, so the import's write fails partway.
    QVERIFY(refuseWhen("TGGP", "INSERT", "NEW.GGPCode = 'BAD'"));
    const QString path = app.file("list.csv");
    writeFile(path, QStringLiteral("广告位编码\nA01\nBAD\n").toUtf8());
    TfrmExcelLoadIn w;
    choose(w, *ui, path);
    importIntoFirstClass(w);
    // The error names row 3, counting the header as row 1. A01 was written before it, yet the
    // count below shows nothing was kept.
    QVERIFY(ui->log.last().startsWith(QStringLiteral("error:存储数据发生错误！\n第3行")));
    QCOMPARE(count("Select count(*) from TGGP"), 0);
    // After the failure the button stays enabled, so the import can be tried again.
    QVERIFY(w.importButton->isEnabled());
}

QTEST_MAIN(TestExcelImport)
#include "tst_excelimport.moc"
