// The grid text file that hands a list from one window to another: every
// cell comes back as written, whatever it holds, and a damaged file gives
// what it can without reading outside the grid it declares.
#include "core/GridTextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestGridTextFile : public QObject {
    Q_OBJECT
private slots:
    void cellRoundTrip_data();
    void cellRoundTrip();
    void damagedFiles_data();
    void damagedFiles();
};

void TestGridTextFile::cellRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("chinese") << QString("成都市 天府大道·北段");
    QTest::newRow("tab") << QString("a\tb");
    QTest::newRow("line feed") << QString("第一行\n第二行");
    QTest::newRow("carriage return") << QString("a\rb");
    QTest::newRow("crlf twice") << QString("a\r\n\r\nb");
    QTest::newRow("backslashes") << QString("C:\\new\\table\\");
    QTest::newRow("escape look-alikes") << QString("\\n\\t\\r");
    QTest::newRow("backspace") << QString("a\bb");
    QTest::newRow("commas") << QString("1,2,3");
    QTest::newRow("leading cw") << QString("cw 1,30");
    QTest::newRow("blanks kept") << QString("  a  ");
}

void TestGridTextFile::cellRoundTrip()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.txt");
    GridText grid;
    grid.columns = 3;
    grid.widths = {40, 50, 60};
    // A header row, then the text placed beside empty cells in two different columns, so it must
    // round-trip wherever it sits in a row.
    grid.rows = {{"区域", "地址", "ID"}, {"", text, "7"}, {text, "", ""}};
    QVERIFY(writeGridText(path, grid));
    const std::optional<GridText> back = readGridText(path);
    QVERIFY(back);
    QCOMPARE(back->columns, 3);
    // Column widths come back as written, alongside the cells.
    QCOMPARE(back->widths, grid.widths);
    QCOMPARE(back->rows, grid.rows);
}

void TestGridTextFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("empty") << QByteArray() << false << QList<QStringList>();
    // A first line that is not a size makes the whole file unreadable.
    QTest::newRow("no size") << QByteArray("hello\n0,0,a\n") << false << QList<QStringList>();
    QTest::newRow("negative size") << QByteArray("-2,1\n") << false << QList<QStringList>();
    // A size this large is refused outright rather than read.
    QTest::newRow("too many cells") << QByteArray("2000,2000\n") << false << QList<QStringList>();
    // Of the cell lines, only 0,0,a and 1,1,b fall inside the 2 by 2 grid. 5,1 and 1,9 and -1,0
    // lie outside it, while "bad" and the text-less "1,1" are junk. All of those are left out, and
    // unset cells stay empty.
    QTest::newRow("cells outside and junk left out")
        << QByteArray("2,2\ncw 9,10\n0,0,a\n5,1,x\n1,9,y\n-1,0,z\nbad\n1,1\n1,1,b\n") << true
        << QList<QStringList>{{"a", ""}, {"", "b"}};
    // A backslash with nothing after it is kept as a plain character.
    QTest::newRow("dangling backslash kept") << QByteArray("1,1\n0,0,a\\\n") << true << QList<QStringList>{{"a\\"}};
}

void TestGridTextFile::damagedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    QFETCH(QList<QStringList>, rows);
    QTemporaryDir dir;
    QFile file(dir.filePath("grid.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const std::optional<GridText> grid = readGridText(file.fileName());
    QCOMPARE(bool(grid), readable);
    if (grid) QCOMPARE(grid->rows, rows);
    // A missing file gives no grid.
    QVERIFY(!readGridText(dir.filePath("missing.txt")));
}

QTEST_GUILESS_MAIN(TestGridTextFile)
#include "tst_gridtextfile.moc"
