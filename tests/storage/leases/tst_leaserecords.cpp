// Lease money: what is paid and still to pay, the next instalment, the state
// a payment leaves, and provider class codes.
#include "core/Money.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/leases/LeaseRecords.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// A fixed "today" keeps every instalment date in these tests relative to one known day.
const QDate kToday(2024, 3, 5);

// Returns the database text form of kToday shifted by days at the given time, in the form ZFDate
// is stored.
QString at(int days, const QTime& time = QTime(0, 0))
{
    return sql::dbDateTime(QDateTime(kToday.addDays(days), time));
}

void addLease(const QString& billId, double total)
{
    // The helpers return nothing, so a failed insert aborts the whole test run with qFatal rather
    // than going on with missing rows.
    if (!DM().execute("INSERT INTO TLoan (BillID, Total, FinStu) VALUES (?, ?, 0)", {billId, total})) qFatal("lease");
}

void addPayment(const QString& billId, double amount)
{
    // The payment's own BillID is the fixed 'P'. MainBillID ties it to the lease's BillID, and
    // HKTotal is the amount paid.
    if (!DM().execute("INSERT INTO TLoanFK (BillID, MainBillID, HKTotal) VALUES ('P', ?, ?)", {billId, amount}))
        qFatal("payment");
}

// DealStu 1 marks an instalment as already paid and 0 as open, as the tests below read it.
void addInstalment(const QString& billId, const QString& date, double amount, const QString& desp, int dealStu)
{
    if (!DM().execute("INSERT INTO TLoanDetailZF (BillID, ZFDate, ZFTotal, ZFDesp, DealStu) VALUES (?, ?, ?, ?, ?)",
                      {billId, date, amount, desp, dealStu}))
        qFatal("instalment");
}
}  // namespace

class TestLeaseRecords : public QObject {
    Q_OBJECT
private slots:
    void paidAndNextInstalment();
    void stateAfterPayment_data();
    void stateAfterPayment();
    void storedStateFollowsPayments();
    void nextInstalmentMarkedPaid();
    void providerClassCodes();
};

void TestLeaseRecords::paidAndNextInstalment()
{
    TempApp app;
    addLease("L1", 10000);
    addPayment("L1", 4000);
    // The paid instalment 40 days back and the unpaid one from yesterday are both passed over. The
    // next instalment is the earliest open one dated from today on.
    addInstalment("L1", at(-40), 4000, "首期款", 1);
    addInstalment("L1", at(-1), 1000, "逾期", 0);
    addInstalment("L1", at(20), 3000, "尾款", 0);
    addInstalment("L1", at(0, QTime(15, 0)), 2000, "中期款", 0);
    // Same date and time as 中期款 but entered later. With equal dates the row entered first is
    // chosen, so 中期款 at 15:00 for 2000 is expected.
    addInstalment("L1", at(0, QTime(15, 0)), 500, "同日后录", 0);
    // The apostrophe checks that a quoted id survives the column and join fragments. Payments of
    // 0.1 and 0.2 show 0.30 paid and 0.00 still to pay. stillToPay must absorb the float error of
    // 0.1 + 0.2 = 0.30000000000000004, or "-0.00" would appear.
    addLease("L'2", 0.3);
    addPayment("L'2", 0.1);
    addPayment("L'2", 0.2);
    // L3 has no payments and no instalments. HasRcv is NULL, so paid stays empty, the whole 800.00
    // is still to pay, and the instalment columns are blank.
    addLease("L3", 800);

    QSqlQuery q(DM().ADOLocal());
    QVERIFY2(q.exec("SELECT TLoan.BillID, Total, " + leases::paidColumn() + ", " + leases::nextInstalmentColumns()
                    + " FROM TLoan" + leases::nextInstalmentJoin(kToday) + " ORDER BY TLoan.ID"),
             qPrintable(q.lastError().text()));
    QStringList rows;
    while (q.next()) {
        // stillToPay gets the raw HasRcv value, so it has to treat NULL as nothing paid.
        const double needPay = money::stillToPay(q.value("Total").toDouble(), q.value("HasRcv"));
        // A NULL sum is kept empty instead of 0.00, which tells "no payments" apart from payments
        // summing to zero.
        const QString paid = q.isNull("HasRcv") ? QString() : QString::number(q.value("HasRcv").toDouble(), 'f', 2);
        rows << QStringList{q.value("BillID").toString(), paid,
                            QString::number(needPay, 'f', 2), sql::readText(q.value("ZFDesp")),
                            sql::showDate(q.value("ZFDate"), "yyyy-MM-dd HH:mm"), sql::readText(q.value("ZFTotal"))}
                    .join('|');
    }
    QCOMPARE(rows, (QStringList{"L1|4000.00|6000.00|中期款|2024-03-05 15:00|2000", "L'2|0.30|0.00|||",
                                "L3||800.00|||"}));
}

void TestLeaseRecords::stateAfterPayment_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("outstanding");
    QTest::addColumn<int>("finStu");
    QTest::newRow("settles") << 6000.00 << 6000.0 << 1;
    // One cent below the outstanding 6000 leaves the lease open (0).
    QTest::newRow("a cent short") << 5999.99 << 6000.0 << 0;
    // 0.3 against 0.1 + 0.2 (0.30000000000000004) still settles, so the check tolerates float
    // error well below a cent.
    QTest::newRow("settles to the cent") << 0.3 << 0.1 + 0.2 << 1;
    // 10000 - 3999.99 is about 6000.01 in binary floating point. Paying 6000.01 settles it.
    QTest::newRow("outstanding after payments") << 6000.01 << 10000.0 - 3999.99 << 1;
    // The outstanding amount is stillToPay(0.3, 0.3), which is zero. A zero payment against
    // nothing outstanding counts as settled.
    QTest::newRow("nothing outstanding") << 0.0 << money::stillToPay(0.3, 0.1 + 0.2) << 1;
}

void TestLeaseRecords::stateAfterPayment()
{
    QFETCH(double, amount);
    QFETCH(double, outstanding);
    QFETCH(int, finStu);
    QCOMPARE(leases::finStuAfterPayment(amount, outstanding), finStu);
}

void TestLeaseRecords::storedStateFollowsPayments()
{
    TempApp app;
    addLease("L'1", 10000);
    addLease("L2", 10000);
    // Paying 6000 against 6000 outstanding marks only L'1 settled; L2 keeps its 0.
    QVERIFY(leases::applyPaymentState("L'1", 6000, 10000.0 - 4000.0));
    QCOMPARE(joined("SELECT FinStu FROM TLoan ORDER BY ID", ","),
             QStringLiteral("1,0"));
    // A short payment writes the state back to 0, so applyPaymentState sets the state both ways,
    // not only to settled.
    QVERIFY(leases::applyPaymentState("L'1", 5999.99, 6000));
    // The apostrophe is doubled because the id is written into the SQL text here instead of bound.
    QCOMPARE(DM().GetDataBySQL("SELECT FinStu FROM TLoan WHERE BillID='L''1'"), QStringLiteral("0"));
    QVERIFY(leases::applyPaymentState("L'1", 6000, 6000));
    // reopenLease puts a settled lease back to open.
    QVERIFY(leases::reopenLease("L'1"));
    QCOMPARE(DM().GetDataBySQL("SELECT FinStu FROM TLoan WHERE BillID='L''1'"), QStringLiteral("0"));
}

// The earliest unpaid instalment by date, whatever order the rows were entered in.
void TestLeaseRecords::nextInstalmentMarkedPaid()
{
    TempApp app;
    // Rows are entered out of date order. 首期款 is already paid, and L2's row belongs to another
    // lease and must stay untouched.
    addInstalment("L'1", at(30), 3000, "尾款", 0);
    addInstalment("L'1", at(-30), 1000, "首期款", 1);
    addInstalment("L'1", at(10), 2000, "中期款", 0);
    addInstalment("L2", at(0), 500, "别的合同", 0);
    // The first call marks 中期款 (10 days ahead), not 尾款, which was entered first but falls later.
    QVERIFY(leases::markNextInstalmentPaid("L'1"));
    const QString paid = "SELECT ZFDesp FROM TLoanDetailZF WHERE DealStu=1 ORDER BY ID";
    // ORDER BY ID lists in entry order: 首期款 was the second row and 中期款 the third.
    QCOMPARE(joined(paid, ","), QStringLiteral("首期款,中期款"));
    QVERIFY(leases::markNextInstalmentPaid("L'1"));
    // The second call marks 尾款. The third finds no open instalment left and still reports success.
    // L2's 别的合同 never shows up as paid.
    QVERIFY(leases::markNextInstalmentPaid("L'1"));
    QCOMPARE(joined(paid, ","), QStringLiteral("尾款,首期款,中期款"));
}

void TestLeaseRecords::providerClassCodes()
{
    TempApp app;
    // Position classes share the code shape but not the table.
    QVERIFY(DM().execute("INSERT INTO TGGPClass (TypeCode, ParTypeCode, nLeveal) VALUES ('0001', '', 0)"));
    QCOMPARE(leases::nextProviderClassCode("").code, QStringLiteral("0001"));
    QVERIFY(DM().execute("INSERT INTO TProviderClass (TypeCode, ParTypeCode, nLeveal) VALUES ('0001', '', 0)"));
    QVERIFY(DM().execute("INSERT INTO TProviderClass (TypeCode, ParTypeCode, nLeveal) VALUES ('00010001', '0001', 1)"));
    // At the top level only codes without a parent count: 00010001 is ignored and 0001 leads to
    // 0002.
    QCOMPARE(leases::nextProviderClassCode("").code, QStringLiteral("0002"));
    // Under parent 0001 the next child is the parent code followed by a four-digit counter:
    // 00010002.
    QCOMPARE(leases::nextProviderClassCode("0001").code, QStringLiteral("00010002"));
}

QTEST_GUILESS_MAIN(TestLeaseRecords)
#include "tst_leaserecords.moc"
