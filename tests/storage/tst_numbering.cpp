// Contract numbers from the template and the counter rule shared by every number series.
#include "storage/DM.h"
#include "storage/NumberSeries.h"
#include "support/storage/TempApp.h"

#include <QTest>

using namespace numbering;

// Checks parseBillTemplate on its own with a fixed date, and GetBillID against contract numbers
// already present in the TContract table of a fresh temporary application.
class TestNumbering : public QObject {
    Q_OBJECT
private slots:
    void templates_data();
    void templates();
    void series_data();
    void series();
    void noDatabaseGivesNoNumber();
};

void TestNumbering::templates_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("suffix");
    // Traced for 5 March 2024: [YYYY] gives 2024, [MM] gives 03 and [DD] gives 05, so the prefix
    // is C20240305, the four I's set a counter width of 4, and nothing follows.
    QTest::newRow("default") << "C[YYYY][MM][DD][IIII]" << true << "C20240305" << 4 << "";
    QTest::newRow("monthly series") << "HT-[YY][MM]-[III]" << true << "HT-2403-" << 3 << "";
    // Only the text before the counter is expanded, so the [DD] after [II] stays in the suffix
    // letter for letter.
    QTest::newRow("suffix as written") << "[YYYY]-[II]号[DD]" << true << "2024-" << 2 << "号[DD]";
    QTest::newRow("blanks trimmed") << "  A[IIII]  " << true << "A" << 4 << "";
    QTest::newRow("codes replaced in turn") << "[YYYY]YYYY[I]" << true << "202424YY" << 1 << "";
    // Lower-case yyyy is not a code and stays in the prefix as written.
    QTest::newRow("lower-case codes kept") << "yyyy[MM][II]" << true << "yyyy03" << 2 << "";
    // A template without an [I...] counter is invalid, and the test reads no other column for it.
    QTest::newRow("no counter") << "C[YYYY][MM][DD]" << false << "" << 0 << "";
}

void TestNumbering::templates()
{
    QFETCH(QString, tmpl);
    QFETCH(bool, valid);
    // The date is fixed so that every expected prefix can be written out in the table above.
    const BillTemplate t = parseBillTemplate(tmpl, QDate(2024, 3, 5));
    QCOMPARE(t.valid, valid);
    if (!valid) return;
    QFETCH(QString, prefix);
    QFETCH(int, width);
    QFETCH(QString, suffix);
    QCOMPARE(t.prefix, prefix);
    QCOMPARE(t.width, width);
    QCOMPARE(t.suffix, suffix);
}

void TestNumbering::series_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // A number from 4 March has a different prefix, so the series for 5 March starts again at
    // 0001.
    QTest::newRow("first of the day") << "C[YYYY][MM][DD][IIII]" << QStringList{"C202403040007"} << "C202403050001";
    QTest::newRow("after the highest") << "C[YYYY][MM][DD][IIII]"
                                       << QStringList{"C202403050003", "C202403050007"} << "C202403050008";
    // The counter grows past its width instead of wrapping: 9999 + 1 gives 10000, five digits
    // long.
    QTest::newRow("past the width") << "C[YYYY][MM][DD][IIII]" << QStringList{"C202403059999"} << "C2024030510000";
    // As text, C202403059999 sorts above C2024030510000 and would hand out 10000 again.
    QTest::newRow("numeric maximum") << "C[YYYY][MM][DD][IIII]"
                                     << QStringList{"C202403059999", "C2024030510000"} << "C2024030510001";
    // "2024-07" lacks the 号 suffix and does not count, so the highest match is 01号 and the next is
    // 02号.
    QTest::newRow("suffix kept") << "[YYYY]-[II]号" << QStringList{"2024-01号", "2024-07"} << "2024-02号";
    // Only numbers whose counter part is all digits count, so ABC and the empty tail are skipped
    // and 002 leads to 003.
    QTest::newRow("foreign numbers ignored") << "HT-[YY][MM]-[III]"
                                             << QStringList{"HT-2403-002", "HT-2403-ABC", "HT-2403-"} << "HT-2403-003";
    // O'NX0009 differs only where the prefix has %, and it must not count, so the prefix is
    // matched character for character, apostrophe included.
    QTest::newRow("apostrophe and percent in prefix")
        << "O'N%[IIII]" << QStringList{"O'N%0004", "O'NX0009"} << "O'N%0005";
}

void TestNumbering::series()
{
    QFETCH(QString, tmpl);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    // Each row gets its own temporary database, so numbers from one row never reach the next.
    TempApp app;
    for (const QString& number : existing)
        QVERIFY(DM().execute("INSERT INTO TContract (BillID) VALUES (?)", {number}));
    // 23:59 on 5 March still belongs to that day, so the 20240305 prefix applies.
    QCOMPARE(GetBillID(tmpl, QDateTime(QDate(2024, 3, 5), QTime(23, 59))), expected);
}

void TestNumbering::noDatabaseGivesNoNumber()
{
    TempApp app;
    // With the table gone the lookup fails, and GetBillID must return an empty string rather than
    // a made-up number.
    QVERIFY(DM().execute("ALTER TABLE TContract RENAME TO Gone"));
    QCOMPARE(GetBillID("C[YYYY][IIII]", QDateTime::currentDateTime()), QString());
}

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
