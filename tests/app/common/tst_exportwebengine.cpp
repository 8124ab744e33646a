// "发送Excel" in a process that has Qt WebEngine loaded, as the map window
// will: the spreadsheet writer's zip code and WebEngine's must not mix.
#include "common/GridExport.h"
#include "common/ListGrid.h"
#include "core/ZipArchive.h"
#include "storage/DM.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetReader.h"
#include "support/storage/TempApp.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

bool webEngineCoreLoaded()
{
    // Reads the process's memory map and reports whether the WebEngine core library is mapped. A
    // file that cannot be opened counts as not loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore.so");
}

}  // namespace

class TestExportWebEngine : public QObject {
    Q_OBJECT
private slots:
    void exportWithWebEngineLoaded();
};

void TestExportWebEngine::exportWithWebEngineLoaded()
{
    // A view that loads a page brings WebEngine into the process before the export runs.
    QWebEngineView view;
    view.setHtml(QStringLiteral("<p>map</p>"));
    QVERIFY(view.page()->profile() != nullptr);
    QVERIFY(webEngineCoreLoaded());

    TempApp app;
    ScriptedDialogsGuard ui;
    QVERIFY(DM().execute("CREATE TABLE TExp(ID INTEGER, Code TEXT, Price REAL, PubStart TEXT)"));
    // Row i stores price i times 1.5, so the last row holds 450.
    for (int i = 1; i <= 300; ++i) {
        QVERIFY(DM().execute("INSERT INTO TExp VALUES(?, ?, ?, '2024-03-05 00:00:00')",
                             {i, QStringLiteral("编码%1").arg(i), i * 1.5}));
    }
    ListGrid grid;
    grid.setColumns({
        GridColumn("ID", "ID号").hide(),
        GridColumn("Code", "编码"),
        GridColumn("Price", "单价").format("0.00"),
        GridColumn("PubStart", "发布日期").format("yyyy-MM-dd"),
    });
    QVERIFY(grid.open("Select * from TExp Order by ID"));
    SendGridToExcel(QStringLiteral("广告位"), &grid);
    QCOMPARE(ui->log, QStringList());
    QCOMPARE(ui->openedUrls.size(), 1);
    const QString path = ui->openedUrls[0].toLocalFile();

    // The written file is opened with the program's own zip reader, to check that the archive
    // holds the first worksheet.
    ZipReader zip(path);
    QVERIFY2(zip.isOpen(), qPrintable(zip.errorString()));
    QVERIFY(zip.entries().contains("xl/worksheets/sheet1.xml"));
    const QMap<QString, SheetCell> cells = readSheet(path);
    // The hidden ID column takes no cell, so column A holds 编码. Row 301 holds record 300 because
    // row 1 holds the captions.
    QCOMPARE(cells.value("A1").text, QStringLiteral("编码"));
    QCOMPARE(cells.value("A301").text, QStringLiteral("编码300"));
    QCOMPARE(cells.value("B301").text.toDouble(), 450.0);
    QCOMPARE(cells.value("C2").text.toDouble(), 45356.0);
    QCOMPARE(cells.value("C2").format, QStringLiteral("yyyy-mm-dd"));
}

int main(int argc, char** argv)
{
    // What a program showing web pages sets before its application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestExportWebEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exportwebengine.moc"
