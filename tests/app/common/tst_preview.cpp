// The grid print preview: header rows from "|", proportional columns, pages with
// the footer after the last record, and the PDF it prints.
#include "common/CellGrid.h"
#include "common/ListGrid.h"
#include "common/TfrmPreview.h"
#include "common/TfrmPreviewDoc.h"
#include "storage/DM.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QTimer>

namespace {

// "text@row,column+columns/rows" for each header cell, in layout order.
QStringList describeHeader(const PrintTable& table)
{
    // The writer is only the paint device the layout measures against; its output goes to
    // /dev/null.
    QPdfWriter device(QStringLiteral("/dev/null"));
    const QRectF page(0, 0, 8000, 10000);
    const PreviewLayout layout(table, page, &device);
    // unit ends as the width of the last visible column. Every width in these tests is 80 or 0, so
    // it is the width of one column.
    double unit = 0;
    for (int c = 0; c < table.colCount(); ++c) {
        if (table.colWidth(c) > 0) unit = table.colWidth(c);
    }
    double total = 0;
    for (int c = 0; c < table.colCount(); ++c) total += table.colWidth(c);
    // This is the width one column gets when the page is shared out in proportion to the widths.
    // With four columns of 80, the total is 320 and each column gets 8000 × 80 / 320 = 2000, so a
    // 4000-wide cell prints as +2. Hidden columns add 0 to the total.
    const double columnWidth = page.width() * unit / total;
    // The smallest header cell height is one header row. The fallback of 1 applies only when there
    // are no cells, and then the loop below never uses it.
    const double rowHeight = layout.headerCells().isEmpty() ? 1 : [&] {
        double h = 1e9;
        for (const PreviewLayout::Cell& cell : layout.headerCells()) h = std::min(h, cell.rect.height());
        return h;
    }();
    QStringList out;
    for (const PreviewLayout::Cell& cell : layout.headerCells()) {
        // Example: the caption part 发布日期, starting at header row 0 and column 1, two columns wide
        // and one row high, prints as 发布日期@0,1+2/1.
        out << QStringLiteral("%1@%2,%3+%4/%5")
                   .arg(cell.text)
                   .arg(cell.row)
                   .arg(cell.column)
                   .arg(qRound(cell.rect.width() / columnWidth))
                   .arg(qRound(cell.rect.height() / rowHeight));
    }
    return out;
}

// Missing widths default to 80, and a width of 0 hides the column. Each cell reads
// "r<row>c<column>", and each value is empty.
GridTable tableOf(const QStringList& captions, const QList<int>& widths, int rows)
{
    GridTable t;
    t.title = QStringLiteral("测试");
    for (int i = 0; i < captions.size(); ++i) {
        GridTableColumn c;
        c.caption = captions[i];
        c.width = widths.value(i, 80);
        c.visible = c.width > 0;
        t.columns << c;
    }
    t.rowCount = rows;
    t.text = [](int row, int column) { return QStringLiteral("r%1c%2").arg(row).arg(column); };
    t.value = [](int, int) { return QVariant(); };
    return t;
}

}  // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void headerRows_data();
    void headerRows();
    void pagesRepeatHeaderAndEndWithFooter_data();
    void pagesRepeatHeaderAndEndWithFooter();
    void listGridToPdf();
    void nothingQueried();
    void previewWindowOpens();
    void documentPdfKeepsCharacters();
    void bothPreviewsWorkAlike_data();
    void bothPreviewsWorkAlike();
};

void TestPreview::headerRows_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("levels");
    QTest::addColumn<QStringList>("cells");

    // The level count is the most "|" parts in any caption. A one-part caption in a two-level
    // header spans both rows, and equal upper parts next to each other merge.
    QTest::newRow("two parts and plain titles")
        << QStringList{"业务号", "发布日期|开始", "发布日期|截止", "备注"} << QList<int>{80, 80, 80, 80} << 2
        << QStringList{"业务号@0,0+1/2", "发布日期@0,1+2/1", "备注@0,3+1/2", "开始@1,1+1/1", "截止@1,2+1/1"};
    // Hidden columns 0 and 2 give no cells. 截止 keeps its own column index, 3, while 发布日期 is two
    // visible widths wide.
    QTest::newRow("a hidden column takes no space")
        << QStringList{"ID", "发布日期|开始", "内部|x", "发布日期|截止"} << QList<int>{0, 80, 0, 80} << 2
        << QStringList{"发布日期@0,1+2/1", "开始@1,1+1/1", "截止@1,3+1/1"};
    // 丁 is the last part of a two-part caption in a three-level header, so it fills rows 1 and 2.
    // 戊 fills all three rows.
    QTest::newRow("a shorter caption fills with its last part")
        << QStringList{"甲|乙|丙", "甲|丁", "戊"} << QList<int>{80, 80, 80} << 3
        << QStringList{"甲@0,0+2/1", "戊@0,2+1/3", "乙@1,0+1/1", "丁@1,1+1/2", "丙@2,0+1/1"};
    // Equal lower parts under different upper parts are not merged, and neither are the different
    // upper parts.
    QTest::newRow("different upper parts stay apart")
        << QStringList{"即将收款|日期", "发布日期|日期"} << QList<int>{80, 80} << 2
        << QStringList{"即将收款@0,0+1/1", "发布日期@0,1+1/1", "日期@1,0+1/1", "日期@1,1+1/1"};
}

void TestPreview::headerRows()
{
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, widths);
    QFETCH(int, levels);
    QFETCH(QStringList, cells);
    PrintTable table;
    table.fill(tableOf(captions, widths, 0));
    QCOMPARE(table.pHeaderRowCount, levels);
    // colCount counts hidden columns too.
    QCOMPARE(table.colCount(), captions.size());
    QCOMPARE(describeHeader(table), cells);
}

void TestPreview::pagesRepeatHeaderAndEndWithFooter_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("footer");
    QTest::newRow("footer after the last record") << 130 << true;
    QTest::newRow("no footer") << 130 << false;
    // Zero records still need a page of their own, which carries the footer.
    QTest::newRow("no records") << 0 << true;
}

void TestPreview::pagesRepeatHeaderAndEndWithFooter()
{
    QFETCH(int, records);
    QFETCH(bool, footer);
    GridTable source = tableOf({"编码", "名称"}, {80, 80}, records);
    if (footer) source.footer = QStringList{"合计", "130条"};
    PrintTable table;
    table.fill(source);
    QCOMPARE(table.pDataRowCount, records);
    QCOMPARE(table.hasFooter(), footer);

    QPdfWriter device(QStringLiteral("/dev/null"));
    const PreviewLayout layout(table, QRectF(0, 0, device.width(), device.height()), &device);
    const QList<PreviewLayout::Page>& pages = layout.pages();
    // Even with no records there is at least one page.
    QVERIFY(!pages.isEmpty());
    int next = 0;
    for (int p = 0; p < pages.size(); ++p) {
        // Pages follow each other without gaps: each starts where the last ended, they cover every
        // record once, and only the last page carries the footer.
        QCOMPARE(pages[p].firstRow, next);
        next += pages[p].rows;
        QCOMPARE(pages[p].footer, footer && p == pages.size() - 1);
    }
    QCOMPARE(next, records);
    // 130 records do not fit on one page.
    if (records > 0) QVERIFY(pages.size() > 1);
    // Every page but the last is full.
    for (int p = 0; p + 1 < pages.size(); ++p) QCOMPARE(pages[p].rows, pages[0].rows);
}

void TestPreview::listGridToPdf()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The PDF checks read the text back with pdftotext, so the test is skipped when the tool is
    // missing.
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");

    ScriptedDialogsGuard ui;
    TempApp app;
    QVERIFY(DM().execute("CREATE TABLE TPrint(ID INTEGER, BillID TEXT, PubStart TEXT, PubEnd TEXT, Unit INTEGER,"
                         " Total REAL)"));
    QVERIFY(DM().execute("INSERT INTO TPrint VALUES(1,'C20240001','2024-03-05 00:00:00','2024-04-04 00:00:00',1,"
                         "1234.5)"));
    // The test expects this row's 1899-12-30 start date not to appear anywhere in the printed
    // text.
    QVERIFY(DM().execute("INSERT INTO TPrint VALUES(2,'C20240002','1899-12-30 00:00:00','2024-05-01 00:00:00',2,"
                         "10)"));
    ListGrid grid;
    grid.setColumns({
        GridColumn("ID", "ID号").hide(),
        GridColumn("BillID", "业务号").footerText("合计"),
        GridColumn("PubStart", "发布日期|开始").format("yyyy-MM-dd"),
        GridColumn("PubEnd", "发布日期|截止").format("yyyy-MM-dd"),
        GridColumn("Unit", "单位").pick({"天", "月", "年"}),
        GridColumn("Total", "营业额").format("0.00").right().footerSum("0.00"),
    });
    // Row 3 is added after the columns are set but before the grid opens. Its Unit of 7 lies
    // outside the three-entry pick list.
    QVERIFY(DM().execute("INSERT INTO TPrint VALUES(3,'C20240003','2024-06-01 00:00:00','2024-06-02 00:00:00',7,0)"));
    QVERIFY(grid.open("Select * from TPrint Order by ID"));

    TfrmPreview preview;
    QCOMPARE(preview.windowTitle(), QStringLiteral("打印预览窗口"));
    // Copies the opened grid into the print table under the given caption.
    preview.ReadyData1(QStringLiteral("合同管理"), &grid);
    const PrintTable& table = preview.control();
    QCOMPARE(table.pCaption, QStringLiteral("合同管理"));
    QCOMPARE(table.colCount(), 6);
    // The hidden ID column keeps its place but has width 0. Column 5, the right-aligned Total, has
    // alignment 2.
    QCOMPARE(table.colWidth(0), 0);
    QCOMPARE(table.colAlign(5), 2);
    // The footer is data row 3, after the three records. Its sum is 1234.5 + 10 + 0, printed as
    // 1244.50.
    QCOMPARE(table.dataCell(5, 3), QStringLiteral("1244.50"));  // the footer row after the records
    QCOMPARE(table.dataCell(4, 2), QStringLiteral("7"));        // a code missing from the key list prints as stored

    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    QVERIFY(preview.writePdf(pdf));
    QProcess run;
    // -layout keeps each printed row on one text line, so header rows and the footer can be
    // compared line by line.
    run.start(pdftotext, {"-layout", pdf, "-"});
    QVERIFY(run.waitForFinished(30000));
    // As written: no character comes back as its radical (日 as ⽇).
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    auto lineWith = [&lines](const QString& needle) {
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(needle)) return i;
        }
        return -1;
    };
    QVERIFY2(lineWith("合同管理") >= 0, qPrintable(text));
    // Two header rows: the shared upper part above both lower parts.
    const int upper = lineWith("发布日期");
    const int lower = lineWith("开始");
    // The upper part must sit above the lower parts, no more than two lines away.
    QVERIFY2(upper >= 0 && lower > upper && lower - upper <= 2, qPrintable(text));
    QVERIFY(lines[lower].contains("截止"));
    // 发布日期 appears once, as one merged cell over both columns.
    QCOMPARE(lines[upper].count("发布日期"), 1);
    QVERIFY(!text.contains("ID号"));
    QVERIFY(text.contains("2024-03-05"));
    QVERIFY(text.contains("1234.50"));
    // Unit 1 prints as 月 and Unit 2 as 年, so the pick list is indexed from 0.
    QVERIFY(text.contains("月"));
    QVERIFY(text.contains("年"));
    QVERIFY(!text.contains("1899"));
    const int footer = lineWith("合计");
    QVERIFY(footer > lineWith("C20240002"));
    QVERIFY(lines[footer].contains("1244.50"));
    // The page footer reads page 1 of 1.
    QVERIFY(text.contains("第 1 ") && text.contains("共 1 "));
}

void TestPreview::nothingQueried()
{
    ScriptedDialogsGuard ui;
    ListGrid grid;
    grid.setColumns({GridColumn("Code", "编码")});
    // The grid was never opened, so the preview only shows the no-result message.
    PrintGridPreview("客户信息管理", &grid);
    QCOMPARE(ui->messages(), QStringList{QStringLiteral("无查询结果！")});
}

void TestPreview::previewWindowOpens()
{
    ScriptedDialogsGuard ui;
    CellGrid grid;
    grid.setGridSize(3, 2);
    grid.setCell(0, 0, "日期");
    grid.setCell(0, 1, "发布块数");
    grid.setCell(1, 0, "2024-03-01");
    grid.setCell(1, 1, "12");
    QString title;
    // PrintAlignGridPreview runs a modal window. This zero-delay timer fires inside its loop,
    // records the window's title and closes it, so the call returns.
    QTimer::singleShot(0, [&title] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            title = w->windowTitle();
            w->close();
        }
    });
    PrintAlignGridPreview("发布率统计", &grid);
    QCOMPARE(title, QStringLiteral("打印预览窗口"));
    QCOMPARE(ui->log, QStringList());
}

// A contract's text is found and copied in its PDF as printed.
void TestPreview::documentPdfKeepsCharacters()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    const QString printed = "广告发布合同 日期 客户名称 业务员 发布内容 户外广告位 长江路口大牌";
    QTextDocument document;
    QTextCursor(&document).insertText(printed);
    TfrmPreviewDoc preview;
    QVERIFY(preview.setDocument(&document));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("contract.pdf");
    QVERIFY(preview.writePdf(pdf));
    QProcess run;
    // Without -layout, the words come back in reading order, and simplified() collapses the
    // spacing so the whole line compares as one string.
    run.start(pdftotext, {pdf, "-"});
    QVERIFY(run.waitForFinished(30000));
    const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
    QVERIFY2(text.contains(printed), qPrintable(text));
}

void TestPreview::bothPreviewsWorkAlike_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("list preview") << true;
    QTest::newRow("document preview") << false;
}

// The list's preview and the contract's document preview are one window: the
// same labelled buttons, paging, zoom, page direction and PDF.
void TestPreview::bothPreviewsWorkAlike()
{
    QFETCH(bool, list);
    ScriptedDialogsGuard ui;
    ListGrid grid;
    grid.setColumns({GridColumn("Name", "名称", 120)});
    std::vector<QVariantList> rows;
    // 200 rows and 200 lines make both previews span several pages.
    for (int i = 0; i < 200; ++i) rows.push_back({QString("第%1行").arg(i)});
    grid.setRecords({"Name"}, rows);
    QTextDocument document;
    QTextCursor cursor(&document);
    for (int i = 0; i < 200; ++i) cursor.insertText(QString("第%1行\n").arg(i));

    // Both previews are held through their common base, so the checks below run the same way for
    // each.
    std::unique_ptr<PreviewWindow> window;
    if (list) {
        auto* preview = new TfrmPreview;
        preview->ReadyData1("列表", &grid);
        window.reset(preview);
    } else {
        auto* preview = new TfrmPreviewDoc;
        QVERIFY(preview->setDocument(&document));
        window.reset(preview);
    }
    QStringList buttons;
    for (const QPushButton* b : window->findChildren<QPushButton*>()) buttons << b->text();
    // Button texts are compared in the order the children are found.
    QCOMPARE(buttons, (QStringList{"第一页", "前一页", "下一页", "末页", "纵向", "横向", "打印", "导出PDF", "关闭"}));

    const int pages = window->pageCount();
    QVERIFY(pages > 1);
    // The label reads current / total, counting from 1.
    QCOMPARE(window->pageLabel->text(), QString("1 / %1").arg(pages));
    window->lastPageButton->click();
    QCOMPARE(window->pageLabel->text(), QString("%1 / %1").arg(pages));
    window->priorPageButton->click();
    // From the last page, one step back is page pages − 1, so currentPage also counts from 1.
    QCOMPARE(window->currentPage(), pages - 1);
    window->cmb->setEditText("150");
    window->applyZoomText();
    // Typed zoom text without a percent sign gets "%" added once it is applied.
    QCOMPARE(window->cmb->currentText(), QString("150%"));

    window->landscapeButton->click();
    QCOMPARE(window->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    // Landscape disables its own button and enables the portrait one.
    QVERIFY(!window->landscapeButton->isEnabled() && window->portraitButton->isEnabled());
    QVERIFY(window->pageCount() > pages);  // fewer lines to a page across

    QTemporaryDir dir;
    QVERIFY(window->writePdf(dir.filePath("pages.pdf")));
    QCOMPARE(ui->log, QStringList());
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
