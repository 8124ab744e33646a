// The four document number series: contracts (template), receipts "I", leases
// "L" and lease payments "P", each counting per day.
#include "storage/contracts/ContractRecords.h"
#include "storage/DM.h"
#include "storage/NumberSeries.h"
#include "storage/leases/LeaseRecords.h"
#include "support/storage/TempApp.h"

#include <QTest>

#include <functional>

namespace {
struct Series {
    QString letter;
    QString table;
    std::function<QString(const QDate&)> next;
};

Series series(const QString& name)
{
    if (name == "contract")
        return {"C", "TContract", [](const QDate& d) { return numbering::GetBillID("C[YYYY][MM][DD][IIII]", QDateTime(d, QTime(9, 0))); }};
    if (name == "receipt")
        return {"I", "TContractHK", [](const QDate& d) { return contracts::nextReceiptNumber(d); }};
    if (name == "lease")
        return {"L", "TLoan", [](const QDate& d) { return leases::nextLeaseNumber(d); }};
    // Any name other than the three above falls through to the payment series, so "payment" and
    // unknown names both give "P"/TLoanFK.
    return {"P", "TLoanFK", [](const QDate& d) { return leases::nextPaymentNumber(d); }};
}

// The data-driven tests add rows in this order, and each name must match a branch in series() for
// the right table to be used.
const QStringList kSeries{"contract", "receipt", "lease", "payment"};
}  // namespace

class TestNumberSeries : public QObject {
    Q_OBJECT
private slots:
    void nextNumber_data();
    void nextNumber();
    void drawnNumbersFollowEachOther_data();
    void drawnNumbersFollowEachOther();
    void unreadableTable_data();
    void unreadableTable();
    void todayOfTheDatabase();
};

void TestNumberSeries::nextNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("existing");  // counters after letter + date, "" for none
    QTest::addColumn<QString>("expected");      // after letter + 20240315
    for (const QString& s : kSeries) {
        const QByteArray n = s.toUtf8();
        QTest::newRow(n + ": first of the day") << s << QStringList() << "0001";
        // Rows for other days are ignored, even the higher counter 9999 on the 14th. Only
        // 20240315|0001 counts, giving 0002.
        QTest::newRow(n + ": other days do not count")
            << s << QStringList{"20240314|9999", "20240316|0005", "20240315|0001"} << "0002";
        // The counter grows past four digits instead of wrapping: after 9999 comes 10000.
        QTest::newRow(n + ": after 9999") << s << QStringList{"20240315|9998", "20240315|9999"} << "10000";
        // With 9999 and 10000 stored, the next number is 10001. The counters must therefore be
        // compared as numbers: a textual maximum would pick "9999" and hand out 10000 a second
        // time.
        QTest::newRow(n + ": after 10000") << s << QStringList{"20240315|9999", "20240315|10000"} << "10001";
        // Counters with an apostrophe or letters are not read as numbers. Only 0003 counts, so the
        // result is 0004. The apostrophes also pass through the stored values without breaking the
        // lookup.
        QTest::newRow(n + ": apostrophe and letters in stored numbers")
            << s << QStringList{"20240315|0003", "20240315|'0009", "20240315|00'7", "20240315|x12"} << "0004";
    }
}

void TestNumberSeries::nextNumber()
{
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    TempApp app;
    const Series s = series(name);
    // Each entry "date|counter" becomes the BillID letter + date + counter in the series' own
    // table.
    for (const QString& e : existing) {
        const QStringList parts = e.split('|');
        QVERIFY(DM().execute(QStringLiteral("INSERT INTO %1 (BillID) VALUES (?)").arg(s.table),
                             {s.letter + parts[0] + parts[1]}));
    }
    QCOMPARE(s.next(QDate(2024, 3, 15)), s.letter + "20240315" + expected);
}

void TestNumberSeries::drawnNumbersFollowEachOther_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& s : kSeries) QTest::newRow(s.toUtf8()) << s;
}

// Draw, store, draw again, across two days: never a repeat.
void TestNumberSeries::drawnNumbersFollowEachOther()
{
    QFETCH(QString, name);
    TempApp app;
    const Series s = series(name);
    QStringList drawn;
    // The fourth draw goes back to the 15th after a row for the 16th exists. It is expected to
    // give 0003, which shows the count is kept per day.
    for (const QDate& day : {QDate(2024, 3, 15), QDate(2024, 3, 15), QDate(2024, 3, 16), QDate(2024, 3, 15)}) {
        const QString number = s.next(day);
        drawn << number;
        // Each number is stored before the next draw. The second draw for the 15th gives 0002 only
        // because 0001 is already in the table.
        QVERIFY(DM().execute(QStringLiteral("INSERT INTO %1 (BillID) VALUES (?)").arg(s.table), {number}));
    }
    const QString l = s.letter;
    QCOMPARE(drawn, (QStringList{l + "202403150001", l + "202403150002", l + "202403160001", l + "202403150003"}));
}

void TestNumberSeries::unreadableTable_data() { drawnNumbersFollowEachOther_data(); }

void TestNumberSeries::unreadableTable()
{
    QFETCH(QString, name);
    TempApp app;
    const Series s = series(name);
    // With the table renamed away, the lookup query fails. The series must then return an empty
    // string, not a first number.
    QVERIFY(DM().execute("ALTER TABLE " + s.table + " RENAME TO Gone"));
    QCOMPARE(s.next(QDate(2024, 3, 15)), QString());
}

void TestNumberSeries::todayOfTheDatabase()
{
    TempApp app;
    // The argument-less overloads count on the current date, so the expected numbers are built
    // from today's date too.
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    QVERIFY(DM().execute("INSERT INTO TContractHK (BillID) VALUES (?)", {"I" + today + "0041"}));
    QCOMPARE(contracts::nextReceiptNumber(), "I" + today + "0042");
    // Receipts, payments and leases live in separate tables: one stored receipt leaves the other
    // two series at 0001.
    QCOMPARE(leases::nextPaymentNumber(), "P" + today + "0001");
    QCOMPARE(leases::nextLeaseNumber(), "L" + today + "0001");
    QVERIFY(DM().execute("ALTER TABLE TLoanFK RENAME TO Gone"));
    QCOMPARE(leases::nextPaymentNumber(), QString());
}

QTEST_GUILESS_MAIN(TestNumberSeries)
#include "tst_numberseries.moc"
