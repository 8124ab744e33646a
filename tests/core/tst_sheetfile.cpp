// Spreadsheet files read for importing: .xls (a committed workbook), .xlsx
// written here with libxlsxwriter, .csv in UTF-8 and GBK, and files that are
// no spreadsheet at all.
#include "core/GbkText.h"
#include "core/SheetFile.h"
#include "core/XlsxReader.h"
#include "core/ZipArchive.h"
#include "support/Files.h"
#include "support/HostileZip.h"

#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

namespace {

// Turns rows into string lists so QCOMPARE can show the differing texts.
QList<QStringList> texts(const QList<SheetRow>& rows)
{
    QList<QStringList> out;
    for (const SheetRow& row : rows) out << row.toList();
    return out;
}

// Column titles of the first sheet of the committed positions.xls.
const QStringList kHeader = {"广告位编码", "类别", "详细地址(位置)", "宽度", "计价单位", "经度", "纬度", "上画日期"};

// A workbook of two sheets: texts, numbers, dates and a gap, as a user's list has them.
void writeXlsx(const QString& path, bool constantMemory)
{
    // The options start zeroed, so only constant_memory differs between the two xlsx rows.
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "清单");
    lxw_format* day = workbook_add_format(book);
    // Two date formats, a money format that is not a date, and an elapsed-hours format. The reader
    // must tell them apart by their format codes.
    format_set_num_format(day, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* moment = workbook_add_format(book);
    format_set_num_format(moment, "yyyy-mm-dd hh:mm");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format* clock = workbook_add_format(book);
    format_set_num_format(clock, "[h]:mm");
    const char* header[] = {"广告位编码", "宽度", "刊例价", "上画日期", "备注", "时长"};
    for (int c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
    worksheet_write_string(sheet, 1, 0, "CD0001", nullptr);
    worksheet_write_number(sheet, 1, 1, 12.5, nullptr);
    // The money format is not kept in the text: 36000 reads back as "36000".
    worksheet_write_number(sheet, 1, 2, 36000, money);
    lxw_datetime d = {2024, 3, 5, 0, 0, 0};
    worksheet_write_datetime(sheet, 1, 3, &d, day);
    worksheet_write_string(sheet, 1, 4, "含,逗号与\"引号\"", nullptr);
    // A datetime with year, month and day all zero is a time only, read back as "01:30:00".
    lxw_datetime t = {0, 0, 0, 1, 30, 0};
    worksheet_write_datetime(sheet, 1, 5, &t, clock);
    // The code typed as a number must read back as "1002", not "1002.0".
    worksheet_write_number(sheet, 2, 0, 1002, nullptr);
    lxw_datetime m = {2024, 12, 31, 18, 45, 0};
    worksheet_write_datetime(sheet, 2, 3, &m, moment);
    worksheet_write_string(sheet, 4, 4, "隔一行", nullptr);  // row 4 (0-based) after an empty row
    lxw_worksheet* second = workbook_add_worksheet(book, "Sheet2");
    worksheet_write_string(second, 0, 0, "A", nullptr);
    // workbook_close writes the file and frees the book; LXW_NO_ERROR means the file is complete.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

}  // namespace

class TestSheetFile : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test function and data row. dir_ is one folder shared by all tests,
    // so file names are reused or overwritten.
    void init() { QVERIFY(dir_.isValid()); }
    void xls();
    void xlsx_data();
    void xlsx();
    void csv_data();
    void csv();
    void headerNames();
    void refused_data();
    void refused();
    void damagedSheet();
    void extent();
    void cellsOutOfOrder();
    void unreadableAddress_data();
    void unreadableAddress();
    void memoryCap_data();
    void memoryCap();
    void dateFormats_data();
    void dateFormats();
    void cellTexts();

private:
    // A workbook of one sheet "表1" holding rows (the XML of <row> elements).
    void writeWorkbook(const QString& name, const QByteArray& rows)
    {
        // The archive has no relationships part and no shared strings, so every text cell must be
        // an inline string. The sheet is found as sheet1.xml.
        ZipWriter zip(dir_.filePath(name));
        zip.add("xl/workbook.xml", "<workbook><sheets><sheet name=\"表1\"/></sheets></workbook>");
        zip.add("xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>");
        QVERIFY(zip.commit());
    }

    QTemporaryDir dir_;
};

void TestSheetFile::xls()
{
    // HZ_CORE_TEST_DATA is a folder given at build time.
    const QString path = QStringLiteral(HZ_CORE_TEST_DATA "/positions.xls");
    QVERIFY(!path.isEmpty());
    QString error;
    std::unique_ptr<SheetFile> file = SheetFile::open(path, error);
    QVERIFY2(file, qPrintable(error));
    QCOMPARE(file->sheetNames(), (QStringList{"广告位清单", "Sheet2"}));
    const std::optional<SheetTable> table = file->table(0);
    QVERIFY2(table, qPrintable(file->errorString()));
    QCOMPARE(table->columns, kHeader);
    // The blank row is dropped. rowNumbers keeps the 1-based sheet row numbers 2, 3 and 5, with
    // the header on row 1.
    QCOMPARE(table->rows.size(), 3);
    QCOMPARE(table->rows[0].toList(), (QStringList{"CD0001", "大牌", "人民南路一段", "12.5", "月", "104.06", "30.67", "2024-03-05"}));
    // A code typed as a number reads as its digits, without a fraction.
    QCOMPARE(table->rows[1].toList(), (QStringList{"1002", "灯箱", "春熙路", "6", "年", "0", "0", "2024-03-05 08:30:00"}));
    // The empty row between is no row; the next keeps its number.
    QCOMPARE(table->rows[2].toList().mid(0, 3), (QStringList{"", "灯箱", "没有编码的一行"}));
    QCOMPARE(table->rowNumbers, (QList<int>{2, 3, 5}));
    const std::optional<SheetTable> second = file->table(1);
    QVERIFY(second);
    QCOMPARE(second->columns, QStringList{"备注"});
    QCOMPARE(texts(second->rows), (QList<QStringList>{{"第二张表"}}));
    // A sheet index past the two sheets gives no rows and an error text.
    QVERIFY(!file->rows(2));
    QVERIFY(!file->errorString().isEmpty());
}

void TestSheetFile::xlsx_data()
{
    // Shared strings, or inline strings as a writer in constant-memory mode keeps them.
    QTest::addColumn<bool>("constantMemory");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings") << true;
}

void TestSheetFile::xlsx()
{
    QFETCH(bool, constantMemory);
    const QString path = dir_.filePath("list.xlsx");
    writeXlsx(path, constantMemory);
    QString error;
    std::unique_ptr<SheetFile> file = SheetFile::open(path, error);
    QVERIFY2(file, qPrintable(error));
    QCOMPARE(file->sheetNames(), (QStringList{"清单", "Sheet2"}));
    const std::optional<SheetTable> table = file->table(0);
    QVERIFY2(table, qPrintable(file->errorString()));
    QCOMPARE(table->columns, (QStringList{"广告位编码", "宽度", "刊例价", "上画日期", "备注", "时长"}));
    QCOMPARE(table->rows.size(), 3);
    QCOMPARE(table->rows[0].toList(), (QStringList{"CD0001", "12.5", "36000", "2024-03-05", "含,逗号与\"引号\"", "01:30:00"}));
    // Rows are padded to the header's width with empty texts.
    QCOMPARE(table->rows[1].toList(), (QStringList{"1002", "", "", "2024-12-31 18:45:00", "", ""}));
    QCOMPARE(table->rows[2].toList(), (QStringList{"", "", "", "", "隔一行", ""}));
    QCOMPARE(table->rowNumbers, (QList<int>{2, 3, 5}));
    // sheetRow maps a table row index to its sheet row number: index 2 gives row 5.
    QCOMPARE(table->sheetRow(2), 5);
    QCOMPARE(file->table(1)->columns, QStringList{"A"});
}

void TestSheetFile::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Lines with quotes and lines without (an empty cell inside, empty cells
    // past the header's width, a blank line, a line of empty cells).
    const QString text = QStringLiteral("广告位编码,详细地址(位置),刊例价\r\n"
                                        "CD0001,\"人民南路, 一段\",36000\r\n"
                                        "CD0002,\"两行\n地址\",\"说\"\"好\"\"的\"\r\n"
                                        ",,\r\n"
                                        "\r\n"
                                        "CD0003,,1\r\n"
                                        "CD0004,末尾,,,\r\n"
                                        ",,\r\n");
    // The same text in two encodings, with and without a byte-order mark, and with three kinds of
    // line end. Every variant must give the same table.
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // GBK bytes with no byte-order mark must still be told apart from UTF-8.
    QTest::newRow("GBK") << toGbk(text);
    QTest::newRow("LF line ends") << QString(text).replace("\r\n", "\n").toUtf8();
    QTest::newRow("CR line ends") << QString(text).replace("\r\n", "\r").toUtf8();
    QTest::newRow("no final line end") << text.chopped(2).toUtf8();
}

void TestSheetFile::csv()
{
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath("清单.csv");
    writeFile(path, bytes);
    QString error;
    std::unique_ptr<SheetFile> file = SheetFile::open(path, error);
    QVERIFY2(file, qPrintable(error));
    QCOMPARE(file->sheetNames(), QStringList{"清单"});
    const std::optional<SheetTable> table = file->table(0);
    QVERIFY(table);
    // CD0004's five cells are cut to the three header columns, as the expected row shows.
    QCOMPARE(table->columns, (QStringList{"广告位编码", "详细地址(位置)", "刊例价"}));
    // Lines without text are no rows of the list, and keep their numbers.
    QCOMPARE(texts(table->rows), (QList<QStringList>{{"CD0001", "人民南路, 一段", "36000"},
                                              {"CD0002", "两行\n地址", "说\"好\"的"},
                                              {"CD0003", "", "1"},
                                              {"CD0004", "末尾", ""}}));
    QCOMPARE((QList<int>{table->sheetRow(0), table->sheetRow(1), table->sheetRow(2), table->sheetRow(3)}),
             (QList<int>{2, 3, 6, 7}));
}

void TestSheetFile::headerNames()
{
    // Blank header cells get a name by position, so that their columns can still be chosen.
    const QString path = dir_.filePath("h.csv");
    // The blanks around " 编码 " are trimmed. The blank second title and the fourth column without a
    // title are named F2 and F4, F plus the 1-based position.
    writeFile(path, " 编码 ,,备注\nA,B,C,D\n");
    QString error;
    const std::optional<SheetTable> table = SheetFile::open(path, error)->table(0);
    QVERIFY(table);
    QCOMPARE(table->columns, (QStringList{"编码", "F2", "备注", "F4"}));
    QCOMPARE(texts(table->rows), (QList<QStringList>{{"A", "B", "C", "D"}}));
    QCOMPARE(table->sheetRow(0), 2);
}

void TestSheetFile::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The committed workbook is read once to make a version cut to its first 600 bytes.
    QByteArray xls = readAll(QStringLiteral(HZ_CORE_TEST_DATA "/positions.xls"));
    // A picture's bytes under an .xls name.
    QTest::newRow("picture named .xls") << "photo.xls" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    QTest::newRow("truncated .xls") << "cut.xls" << xls.left(600);
    QTest::newRow("empty .xls") << "empty.xls" << QByteArray();
    QTest::newRow("text named .xlsx") << "list.xlsx" << QByteArray("广告位编码,类别\n");
    // The bytes stay empty here because refused() writes a real zip archive for this name.
    QTest::newRow("zip without workbook") << "other.xlsx" << QByteArray();  // written below
    QTest::newRow("binary named .csv") << "data.csv" << QByteArray("ab\0cd", 5);
    QTest::newRow("text with another name") << "list.txt" << QByteArray("广告位编码\nCD0001\n");
}

void TestSheetFile::refused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath(name);
    if (name == "other.xlsx") {
        ZipWriter zip(path);
        zip.add("readme.txt", "not a workbook");
        QVERIFY(zip.commit());
    } else {
        writeFile(path, bytes);
    }
    QString error;
    QVERIFY(!SheetFile::open(path, error));
    QVERIFY(!error.isEmpty());
    // A missing file is refused too, with no exception.
    QVERIFY(!SheetFile::open(dir_.filePath("missing.xlsx"), error));
}

void TestSheetFile::damagedSheet()
{
    // The workbook opens, but its sheet is broken: the sheet is refused with a reason.
    const QString path = dir_.filePath("broken.xlsx");
    ZipWriter zip(path);
    // The sheets are reached by relationship ids. a.xml breaks off before its closing tags and
    // refers to shared string 7 in a file that has no shared strings part.
    zip.add("xl/workbook.xml", "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"表1\" r:id=\"rId1\"/>"
                               "<sheet name=\"表2\" r:id=\"rId2\"/></sheets></workbook>");
    // The second target starts with "/", so it is taken from the archive's root rather than from
    // xl/.
    zip.add("xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/a.xml\"/>"
                                          "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/b.xml\"/></Relationships>");
    zip.add("xl/worksheets/a.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c>");
    zip.add("xl/worksheets/b.xml", "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>甲</t></is></c>"
                                   "<c><v>2</v></c></row></sheetData></worksheet>");
    QVERIFY(zip.commit());
    QString error;
    std::unique_ptr<SheetFile> file = SheetFile::open(path, error);
    QVERIFY2(file, qPrintable(error));
    QCOMPARE(file->sheetNames(), (QStringList{"表1", "表2"}));
    QVERIFY(!file->rows(0));
    QVERIFY(!file->errorString().isEmpty());
    // Cells without references, and a target given from the archive's root.
    QCOMPARE(texts(file->rows(1)->cells), (QList<QStringList>{{"甲", "2"}}));
}

void TestSheetFile::extent()
{
    // Cells formatted but never filled end no sheet; a cell far out costs one
    // row; rows times columns beyond the limit make the sheet too large to read.
    QByteArray manyRows;
    // Rows 2 to 400, each with one cell in column A.
    for (int r = 2; r <= 400; ++r) manyRows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(r).toLatin1();
    // C1 and XFD900000 carry a style but no value. The expected result, one column and two rows,
    // shows that such cells add neither rows nor columns.
    writeWorkbook("formatted.xlsx", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编码</t></is></c><c r=\"C1\" s=\"1\"/></row>"
                                    "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"
                                    "<row r=\"900000\"><c r=\"XFD900000\" s=\"1\"/></row>");
    // A single value in the last row and last column a sheet can have.
    writeWorkbook("far.xlsx", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编码</t></is></c></row>"
                              "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>");
    // The same far column on 401 rows goes past the size limit that one row in far.xlsx stays
    // under.
    writeWorkbook("wide.xlsx", manyRows + "<row r=\"401\"><c r=\"XFD401\"><v>1</v></c></row>");
    QString error;
    std::unique_ptr<SheetFile> file = SheetFile::open(dir_.filePath("formatted.xlsx"), error);
    QVERIFY2(file, qPrintable(error));
    QCOMPARE(texts(file->rows(0)->cells), (QList<QStringList>{{"编码"}, {"1"}}));
    file = SheetFile::open(dir_.filePath("far.xlsx"), error);
    QVERIFY2(file, qPrintable(error));
    const std::optional<SheetTable> far = file->table(0);
    QVERIFY2(far, qPrintable(file->errorString()));
    QCOMPARE(far->rows.size(), 1);
    // The far row is padded out to the full width, with the value in its last cell.
    QCOMPARE(far->rows[0].size(), XlsxReader::kMaxColumns);
    QCOMPARE(far->rows[0][far->rows[0].size() - 1].toString(), QStringLiteral("1"));
    QCOMPARE(far->sheetRow(0), XlsxReader::kMaxRows);
    file = SheetFile::open(dir_.filePath("wide.xlsx"), error);
    QVERIFY2(file, qPrintable(error));
    QVERIFY(!file->rows(0));
    // "太大" is the reason text for a sheet too large to read.
    QVERIFY2(file->errorString().contains("太大"), qPrintable(file->errorString()));
}

// A row's cells written right to left, a cell written twice and a row
// before the one above it: each cell lands in its place.
void TestSheetFile::cellsOutOfOrder()
{
    // B1 comes before A1, row 3 before row 2, and C2 is written twice. The later C2, "二", must
    // win.
    writeWorkbook("order.xlsx", "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>乙</t></is></c>"
                                "<c r=\"A1\" t=\"inlineStr\"><is><t>甲</t></is></c></row>"
                                "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"
                                "<row r=\"2\"><c r=\"C2\"><v>2</v></c><c r=\"A2\"><v>1</v></c>"
                                "<c r=\"C2\" t=\"inlineStr\"><is><t>二</t></is></c></row>");
    QString error;
    std::unique_ptr<SheetFile> file = SheetFile::open(dir_.filePath("order.xlsx"), error);
    QVERIFY2(file, qPrintable(error));
    const std::optional<SheetRows> rows = file->rows(0);
    QVERIFY2(rows, qPrintable(file->errorString()));
    QCOMPARE(rows->numbers, (QList<int>{1, 2, 3}));
    // The table is three columns wide because C is the widest column used.
    QCOMPARE(texts(rows->cells), (QList<QStringList>{{"甲", "乙", ""}, {"1", "", "二"}, {"3", "", ""}}));
}

void TestSheetFile::unreadableAddress_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("named");
    // Builds row 2 holding one cell with the given reference.
    const auto cell = [](const char* ref) {
        return QByteArray("<row r=\"2\"><c r=\"") + ref + "\"><v>1</v></c></row>";
    };
    // named is the text the error must contain: the bad reference, the bad row attribute or, for
    // the last row, the row's phrase.
    QTest::newRow("column beyond the sheet") << cell("ZZZZZ99999999") << "ZZZZZ99999999";
    QTest::newRow("row beyond the sheet") << cell("A1048577") << "A1048577";
    QTest::newRow("row 0") << cell("B0") << "B0";
    QTest::newRow("column past XFD") << cell("XFE2") << "XFE2";
    QTest::newRow("digits first") << cell("2A") << "2A";
    QTest::newRow("sign in the row") << cell("A+2") << "A+2";
    QTest::newRow("row number too large") << QByteArray("<row r=\"99999999\"><c><v>1</v></c></row>") << "99999999";
    QTest::newRow("row number no number") << QByteArray("<row r=\"x\"><c><v>1</v></c></row>") << "x";
    // The cell without a reference follows XFD2, so it would fall one column past the last.
    QTest::newRow("cells past the last column")
        << QByteArray("<row r=\"2\"><c r=\"XFD2\"><v>1</v></c><c><v>2</v></c></row>") << "第 2 行";
}

// An address the reader cannot place refuses the sheet, naming it, rather
// than putting the value in some other cell.
void TestSheetFile::unreadableAddress()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, named);
    writeWorkbook("bad.xlsx", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编码</t></is></c></row>" + row);
    QString error;
    std::unique_ptr<SheetFile> file = SheetFile::open(dir_.filePath("bad.xlsx"), error);
    QVERIFY2(file, qPrintable(error));
    QVERIFY(!file->table(0));
    QVERIFY2(file->errorString().contains(named), qPrintable(file->errorString()));
}

void TestSheetFile::memoryCap_data()
{
    QTest::addColumn<QString>("part");  // what breaks the cap
    QTest::newRow("sheet that unpacks large") << "sheet";
    QTest::newRow("sheet declared small, unpacks large") << "lying sheet";
    QTest::newRow("shared strings") << "strings";
    QTest::newRow("cells") << "cells";
}

// Within a cap of 64 KB: a file that needs more is refused, whatever part needs it.
void TestSheetFile::memoryCap()
{
    QFETCH(QString, part);
    constexpr qint64 cap = 64 << 10;
    const QString path = dir_.filePath("cap.xlsx");
    // The base sheet and strings are tiny. Each data row makes one part too large: 1 MiB of spaces
    // in the sheet, 3000 shared strings, or 1198 rows of small cells.
    QByteArray sheet = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    QByteArray strings = "<sst><si><t>编码</t></si>";
    if (part == "sheet" || part == "lying sheet") sheet += QByteArray(1 << 20, ' ');
    if (part == "strings")
        for (int i = 0; i < 3000; ++i) strings += "<si><t>" + QByteArray::number(i).repeated(4) + "</t></si>";
    if (part == "cells")  // few bytes each as written, more as kept
        for (int r = 2; r < 1200; ++r) sheet += "<row><c><v>" + QByteArray::number(r) + "</v></c></row>";
    QVERIFY(writeRawZip(path, {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"表1\"/></sheets></workbook>"},
                               {"xl/sharedStrings.xml", strings + "</sst>"},
                               {"xl/worksheets/sheet1.xml", sheet + "</sheetData></worksheet>"}}));
    // declareSize records 2000 as the sheet's size, below what it really unpacks to.
    if (part == "lying sheet") QVERIFY(declareSize(path, "xl/worksheets/sheet1.xml", 2000));

    XlsxReader book(path, cap);
    // The refusal may come when the file is opened or when the sheet's cells are read; either is
    // accepted.
    const bool refused = !book.isOpen() || !book.cells(0);
    QVERIFY(refused);
    QVERIFY(!book.errorString().isEmpty());
    if (part != "lying sheet") QVERIFY2(book.errorString().contains("太大"), qPrintable(book.errorString()));
    // The same file is read without the low cap (the lying one is damaged whatever the cap).
    XlsxReader roomy(path);
    // Without the low cap, every variant reads except the lying sheet.
    QCOMPARE(roomy.isOpen() && roomy.cells(0).has_value(), part != "lying sheet");
}

void TestSheetFile::dateFormats_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("date");
    // Quoted text and escaped letters are not date codes. A bracketed locale prefix is skipped,
    // and elapsed hours in brackets still count as a time.
    QTest::newRow("General") << "General" << false;
    QTest::newRow("0.00") << "0.00" << false;
    QTest::newRow("#,##0;[Red]-#,##0") << "#,##0;[Red]-#,##0" << false;
    QTest::newRow("0.00E+00") << "0.00E+00" << false;
    QTest::newRow("quoted letters") << "0\" days\"" << false;
    QTest::newRow("escaped letter") << "0\\d" << false;
    QTest::newRow("yyyy-mm-dd") << "yyyy-mm-dd" << true;
    QTest::newRow("Chinese date") << "yyyy\"年\"m\"月\"d\"日\"" << true;
    QTest::newRow("h:mm") << "h:mm" << true;
    QTest::newRow("[h]:mm:ss") << "[h]:mm:ss" << true;
    QTest::newRow("locale prefix") << "[$-804]yyyy/m/d" << true;
}

void TestSheetFile::dateFormats()
{
    QFETCH(QString, code);
    QFETCH(bool, date);
    QCOMPARE(XlsxReader::isDateFormat(code), date);
}

void TestSheetFile::cellTexts()
{
    // Whole numbers have no fraction and large ones no exponent. 0.1 + 0.2 must read "0.3", not
    // its full binary digits.
    QCOMPARE(sheetNumberText(1002.0), QStringLiteral("1002"));
    QCOMPARE(sheetNumberText(-3.25), QStringLiteral("-3.25"));
    QCOMPARE(sheetNumberText(0.1 + 0.2), QStringLiteral("0.3"));
    QCOMPARE(sheetNumberText(123456789012.0), QStringLiteral("123456789012"));
    // A whole serial gives a date only; the fraction .75 adds 18:00; a serial below 1 gives a time
    // only.
    QCOMPARE(sheetDateText(45356), QStringLiteral("2024-03-05"));
    QCOMPARE(sheetDateText(45356.75), QStringLiteral("2024-03-05 18:00:00"));
    QCOMPARE(sheetDateText(0.5), QStringLiteral("12:00:00"));
    // With the flag set, the serial 1462 days smaller names the same day.
    QCOMPARE(sheetDateText(45356 - 1462, true), QStringLiteral("2024-03-05"));
    // Not a date a sheet can hold: shown as the number.
    QCOMPARE(sheetDateText(-1), QStringLiteral("-1"));
}

QTEST_GUILESS_MAIN(TestSheetFile)
#include "tst_sheetfile.moc"
