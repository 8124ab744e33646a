// Display formats of grid columns: number and date patterns, and their
// spreadsheet forms.
#include "common/GridFormat.h"

#include <QDateTime>
#include <QTest>

class TestGridFormat : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void dates_data();
    void dates();
    void spreadsheetFormats_data();
    void spreadsheetFormats();
};

void TestGridFormat::numbers_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("money") << "0.00" << 12.5 << "12.50";
    // 2.675 is held in binary just below 2.675, so expecting 2.68 means the formatter rounds the
    // value as written in decimal, not its binary value.
    QTest::newRow("half rounds up as typed") << "0.00" << 2.675 << "2.68";
    QTest::newRow("half away from zero") << "0.00" << -2.675 << "-2.68";
    // -0.001 rounds to zero at two decimals, and the result must carry no minus sign.
    QTest::newRow("negative zero has no sign") << "0.00" << -0.001 << "0.00";
    QTest::newRow("count with unit") << "0条" << 3.0 << "3条";
    QTest::newRow("count inside text") << "合计分0次" << 2.0 << "合计分2次";
    QTest::newRow("one decimal") << "0.0" << 7.0 << "7.0";
    QTest::newRow("grouping") << "#,##0.00" << 1234567.891 << "1,234,567.89";
    QTest::newRow("optional decimals") << "0.##" << 12.5 << "12.5";
    QTest::newRow("optional decimals, whole") << "0.##" << 3.0 << "3";
    QTest::newRow("no integer digit required") << "#.##" << 0.5 << ".5";
    // The second ';' section is used for negatives and supplies its own marks, so the value is
    // shown without its minus sign.
    QTest::newRow("negative section") << "0.00;(0.00)" << -5.0 << "(5.00)";
    // A third section applies to zero and may be plain text with no digit placeholder.
    QTest::newRow("zero section") << "0.00;-0.00;无" << 0.0 << "无";
    QTest::newRow("coordinates") << "0.000000" << 113.1 << "113.100000";
    QTest::newRow("quoted literal") << "0\"%\"" << 45.0 << "45%";
    QTest::newRow("large amount") << "0.00" << 12345678901.25 << "12345678901.25";
    // The value is below 2^53, so the .5 is exact; a true tie at 15 digits must round up to 947.
    QTest::newRow("tie at the 15th digit rounds up") << "0" << 839802991771946.5 << "839802991771947";
    // Infinity bypasses the pattern and comes out as "inf".
    QTest::newRow("infinite") << "0.00" << qInf() << "inf";
}

void TestGridFormat::numbers()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(gridformat::formatFloat(value, format), text);
    // Every number pattern above must also be rejected as a date pattern, since callers choose the
    // formatter by this test.
    QVERIFY(!gridformat::isDateFormat(format));
}

void TestGridFormat::dates_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("day") << "yyyy-MM-dd" << "2024-03-05";
    // With no hour before it, lower-case mm is read as the month.
    QTest::newRow("lower-case month") << "yyyy-mm-dd" << "2024-03-05";
    QTest::newRow("two-digit year") << "yy-MM-dd" << "24-03-05";
    QTest::newRow("hour") << "yyyy-MM-dd hh" << "2024-03-05 09";
    // After hh, the same mm means minutes, so the meaning depends on what came before.
    QTest::newRow("m after h is minutes") << "yyyy-mm-dd hh:mm" << "2024-03-05 09:07";
    QTest::newRow("n is minutes") << "hh:nn:ss" << "09:07:08";
    QTest::newRow("month only") << "yyyy-MM" << "2024-03";
    // Single letters give no leading zero, so March 5 shows as 3 and 5.
    QTest::newRow("Chinese literals") << "yyyy年m月d日" << "2024年3月5日";
}

void TestGridFormat::dates()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QVERIFY(gridformat::isDateFormat(format));
    // Month, day, hour, minute and second are all single-digit, so each row shows whether padding
    // was applied.
    const QDateTime dt(QDate(2024, 3, 5), QTime(9, 7, 8));
    QCOMPARE(dt.toString(gridformat::qtDateFormat(format)), text);
}

void TestGridFormat::spreadsheetFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sheetFormat");

    QTest::newRow("money") << "0.00" << "0.00";
    // Spreadsheet number formats need literal text quoted; digit placeholders stay bare.
    QTest::newRow("unit text quoted") << "0条" << "0\"条\"";
    QTest::newRow("text around") << "合计分0次" << "\"合计分\"0\"次\"";
    QTest::newRow("day") << "yyyy-MM-dd" << "yyyy-mm-dd";
    // Both MM and nn become mm in the spreadsheet form.
    QTest::newRow("minutes") << "yyyy-MM-dd hh:nn" << "yyyy-mm-dd hh:mm";
    QTest::newRow("two-digit year") << "yy-MM-dd" << "yy-mm-dd";
}

void TestGridFormat::spreadsheetFormats()
{
    QFETCH(QString, format);
    QFETCH(QString, sheetFormat);
    // The converter is picked by isDateFormat, so each row also depends on the date detection
    // being right.
    const QString converted = gridformat::isDateFormat(format) ? gridformat::excelDateFormat(format)
                                                               : gridformat::excelNumberFormat(format);
    QCOMPARE(converted, sheetFormat);
}

QTEST_MAIN(TestGridFormat)
#include "tst_gridformat.moc"
