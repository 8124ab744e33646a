// Money over time: day spreading against a cent-by-cent deal over the days,
// cost splits, and on a small company the profit per position, the forecast
// and the lease commitments, whose totals are the sums of their rows.
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/statistics/MoneyOverTime.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QTest>
#include <memory>

using namespace moneytime;

namespace {

// Deals the cents out one at a time, day after day from the first, and adds
// up what the days from..to received.
qint64 dealtOut(qint64 amount, const QDate& first, const QDate& last, const QDate& from, const QDate& to)
{
    // The period counts both its ends, so 1 to 3 January is 3 days. A last day before the first
    // gives zero or fewer days, and nothing is dealt: 31 December to 1 January gives -364.
    const qint64 days = first.daysTo(last) + 1;
    if (days <= 0) return 0;
    std::vector<qint64> perDay(size_t(days), 0);
    const qint64 step = amount < 0 ? -1 : 1;
    // Cent number i goes to day i % days, so the first |amount| % days days get one cent more. For
    // example, 100 cents over 3 days gives 34, 33 and 33. A negative amount deals -1 cents in the
    // same way.
    for (qint64 cent = 0; cent < std::abs(amount); ++cent) perDay[size_t(cent % days)] += step;
    qint64 sum = 0;
    for (qint64 d = 0; d < days; ++d) {
        const QDate day = first.addDays(d);
        // Both ends of the window are inclusive. Days outside the period are never in perDay, so a
        // window that misses the period sums to 0.
        if (day >= from && day <= to) sum += perDay[size_t(d)];
    }
    return sum;
}

// The tests leave classCode empty and salerId at -1 when they mean no narrowing; the year report
// built that way lists every position.
ProfitFilter within(const QDate& from, const QDate& to, const QString& classCode = {}, int salerId = -1)
{
    ProfitFilter f;
    f.from = from;
    f.to = to;
    f.classCode = classCode;
    f.salerId = salerId;
    return f;
}

// Formats a date the way sql::dbDay writes a day, for the date columns of the inserted rows.
QString day(int y, int m, int d) { return sql::dbDay(QDate(y, m, d)); }

// Returns the new row's ID, which the tests use as GGPID. The Address is the code plus a fixed
// suffix. salerId defaults to 0, so only a position given a salesman carries one.
int addPosition(const QString& code, const QString& classCode, int useStu, int salerId = 0)
{
    return insert("INSERT INTO TGGP (GGPCode, Address, ClassCode, UseStu, SalerID) VALUES (?, ?, ?, ?, ?)",
                  {code, code + QStringLiteral("路口"), classCode, useStu, salerId});
}

// A contract with its lines (position, total) over start..end, as a save writes them.
int addContract(const QString& billId, int salerId, const QString& start, const QString& end, double costs,
                const QList<std::pair<int, double>>& lines)
{
    // Each detail line gets the contract's own PubStart and PubEnd, so in these fixtures a line's
    // period always equals its contract's.
    const int id = insert("INSERT INTO TContract (BillID, SalerID, PubStart, PubEnd, CBTotal) VALUES (?, ?, ?, ?, ?)",
                          {billId, salerId, start, end, costs});
    for (const auto& [position, total] : lines)
        insert("INSERT INTO TContractDetail (MainID, GGPID, Total, PubStart, PubEnd) VALUES (?, ?, ?, ?, ?)",
               {id, position, total, start, end});
    return id;
}

// Unlike contract lines, lease lines carry no period; only the TLoan row holds LoanStart and
// LoanEnd.
int addLease(const QString& billId, int providerId, const QString& start, const QString& end,
             const QList<std::pair<int, double>>& lines)
{
    const int id = insert("INSERT INTO TLoan (BillID, ProvID, LoanStart, LoanEnd) VALUES (?, ?, ?, ?)",
                          {billId, providerId, start, end});
    for (const auto& [position, total] : lines)
        insert("INSERT INTO TLoanDetailGGP (MainID, GGPID, Total) VALUES (?, ?, ?)", {id, position, total});
    return id;
}

void addInstalment(const char* table, int mainId, const QString& date, double amount, int done)
{
    // Lease payments (TLoanDetailZF) use ZFDate and ZFTotal. Any other table is written with
    // SKDate and SKTotal. The tests pass done as 1 for paid or received and 0 for open.
    const bool lease = QByteArray(table) == "TLoanDetailZF";
    insert(QStringLiteral("INSERT INTO %1 (MainID, %2, %3, DealStu) VALUES (?, ?, ?, ?)")
               .arg(QString::fromLatin1(table), lease ? "ZFDate" : "SKDate", lease ? "ZFTotal" : "SKTotal"),
           {mainId, date, amount, done});
}

// "code revenue/siteCost/contractCost booked" per row.
QStringList profitRows(const ProfitReport& r)
{
    QStringList out;
    // A row with no position has an empty code, so it prints with a leading space, as in "
    // 0/5000/0 0".
    for (const PositionProfit& p : r.rows)
        out << QStringLiteral("%1 %2/%3/%4 %5").arg(p.code).arg(p.revenue).arg(p.siteCost).arg(p.contractCost).arg(p.bookedDays);
    return out;
}

PositionProfit summed(const ProfitReport& r)
{
    // Adds only the three money fields, the ones the test compares with report->total; bookedDays
    // keeps its default.
    PositionProfit s;
    for (const PositionProfit& p : r.rows) {
        s.revenue += p.revenue;
        s.siteCost += p.siteCost;
        s.contractCost += p.contractCost;
    }
    return s;
}

}  // namespace

class TestMoneyOverTime : public QObject {
    Q_OBJECT
private slots:
    void spreading_data();
    void spreading();
    void splitting_data();
    void splitting();

    // Qt runs init before and cleanup after each test function. Every test therefore starts with
    // its own TempApp and sees none of the rows another test inserted.
    void init() { app_ = std::make_unique<TempApp>(); }
    void cleanup() { app_.reset(); }
    void profitOverAYear();
    void profitMonthsAddUpToTheYear();
    void profitNarrowedByClassAndSalesman();
    void forecastByMonthAndSalesman();
    void commitmentsToTheEndOfEveryLease();

private:
    // Owns the temporary application for the running test; cleanup releases it.
    std::unique_ptr<TempApp> app_;
};

void TestMoneyOverTime::spreading_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    const QDate jan1(2024, 1, 1), dec31(2024, 12, 31);
    QTest::newRow("starts inside") << qint64(10000) << QDate(2024, 3, 10) << QDate(2024, 6, 30) << QDate(2024, 3, 1) << QDate(2024, 3, 31);
    QTest::newRow("ends inside") << qint64(10001) << QDate(2024, 2, 1) << QDate(2024, 3, 5) << QDate(2024, 3, 1) << QDate(2024, 3, 31);
    QTest::newRow("one day inside") << qint64(777) << QDate(2024, 3, 5) << QDate(2024, 3, 5) << QDate(2024, 3, 1) << QDate(2024, 3, 31);
    QTest::newRow("one day outside") << qint64(777) << QDate(2024, 4, 1) << QDate(2024, 4, 1) << QDate(2024, 3, 1) << QDate(2024, 3, 31);
    // 36600 cents over the 366 days of 2024 is exactly 100 a day, so 29 February gets 100.
    QTest::newRow("leap day") << qint64(36600) << jan1 << dec31 << QDate(2024, 2, 29) << QDate(2024, 2, 29);
    QTest::newRow("february of a leap year") << qint64(100) << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QDate(2024, 2, 28) << QDate(2024, 3, 31);
    QTest::newRow("longer than the window") << qint64(99999) << QDate(2023, 6, 1) << QDate(2025, 5, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    // 100 cents over 3 days deals 34, 33 and 33; the window takes the last two days, 66.
    QTest::newRow("uneven, last days") << qint64(100) << jan1 << QDate(2024, 1, 3) << QDate(2024, 1, 2) << QDate(2024, 1, 3);
    // Five cents over 366 days go one each to 1 to 5 January; the window from 3 January takes 3.
    QTest::newRow("fewer cents than days") << qint64(5) << jan1 << dec31 << QDate(2024, 1, 3) << QDate(2024, 3, 1);
    // -12345 cents over 31 days is -398 a day, with -399 on the first 7 days. The window holds 10
    // to 31 January, 22 days at -398, which makes -8756. February lies outside the period.
    QTest::newRow("a refund") << qint64(-12345) << jan1 << QDate(2024, 1, 31) << QDate(2024, 1, 10) << QDate(2024, 2, 10);
    // The last day comes before the first: dealtOut returns 0, and spreading stops before the
    // month check.
    QTest::newRow("ends before it starts") << qint64(500) << dec31 << jan1 << jan1 << dec31;
    QTest::newRow("window before the period") << qint64(500) << jan1 << dec31 << QDate(2023, 1, 1) << QDate(2023, 12, 31);
}

void TestMoneyOverTime::spreading()
{
    QFETCH(qint64, amount);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QCOMPARE(spreadCents(amount, first, last, from, to), dealtOut(amount, first, last, from, to));
    // With first after last, the month count below would be zero or negative, so only the day
    // figure is checked.
    if (first > last) return;
    // Months that hold the period: their parts are the whole amount.
    const Months months(first, int((last.year() - first.year()) * 12 + last.month() - first.month() + 1));
    std::vector<qint64> perMonth(size_t(months.count), 0);
    spreadOverMonths(amount, first, last, months, perMonth);
    // No cent may be lost or doubled between months. Each month must also hold exactly what the
    // cent-by-cent deal gives its start..end range.
    QCOMPARE(std::accumulate(perMonth.begin(), perMonth.end(), qint64(0)), amount);
    for (int i = 0; i < months.count; ++i)
        QCOMPARE(perMonth[size_t(i)], dealtOut(amount, first, last, months.start(i), months.end(i)));
}

void TestMoneyOverTime::splitting_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QList<qint64>>("weights");
    QTest::addColumn<QList<qint64>>("parts");
    // 100 / 3 is 33 with 1 cent left over, and that cent goes to the first line.
    QTest::newRow("even thirds") << qint64(100) << QList<qint64>{1, 1, 1} << QList<qint64>{34, 33, 33};
    QTest::newRow("exact") << qint64(4000) << QList<qint64>{30000, 10000} << QList<qint64>{3000, 1000};
    // The exact shares are 33.33 and 66.67. The floors 33 and 66 leave 1 cent, which goes to the
    // larger fraction.
    QTest::newRow("largest remainder") << qint64(100) << QList<qint64>{1, 2} << QList<qint64>{33, 67};
    // With every weight zero the split is even: 7 over 4 is 1 each, and the 3 cents left go to the
    // first three lines.
    QTest::newRow("no weights: even") << qint64(7) << QList<qint64>{0, 0, 0, 0} << QList<qint64>{2, 2, 2, 1};
    // The two 500 lines tie at 499.5; the spare cent goes to the first of them, and the
    // zero-weight line gets 0.
    QTest::newRow("a gift line takes none") << qint64(999) << QList<qint64>{0, 500, 500} << QList<qint64>{0, 500, 499};
    // The weight of -5 counts as 0, so the weight-5 line takes all 10.
    QTest::newRow("negative weight counts as none") << qint64(10) << QList<qint64>{-5, 5} << QList<qint64>{0, 10};
    QTest::newRow("negative amount") << qint64(-100) << QList<qint64>{1, 1, 1} << QList<qint64>{-34, -33, -33};
    // The amount times a weight is about 7.2e23, past the qint64 range of about 9.2e18, yet the
    // parts must come out exact.
    QTest::newRow("large amounts") << qint64(900'000'000'000) << QList<qint64>{800'000'000'000, 100'000'000'000}
                                   << QList<qint64>{800'000'000'000, 100'000'000'000};
    // With no lines the result is empty, whatever the amount.
    QTest::newRow("no lines") << qint64(100) << QList<qint64>{} << QList<qint64>{};
}

void TestMoneyOverTime::splitting()
{
    QFETCH(qint64, amount);
    QFETCH(QList<qint64>, weights);
    QFETCH(QList<qint64>, parts);
    // splitCents takes a std::vector, so the QList rows are copied in and the result is copied
    // back to compare.
    const std::vector<qint64> got = splitCents(amount, std::vector<qint64>(weights.begin(), weights.end()));
    QCOMPARE(QList<qint64>(got.begin(), got.end()), parts);
}

namespace {

// Four positions and the money around them in the leap year 2024:
//   A (class 0001, salesman 7): booked all year by K1 (300.00 of K1's 400.00,
//     costs 40.00 split 30/10), leased all year for 120.00, and booked by K2
//     without an end (named in the notes);
//   B (class 00010001): the rest of K1, no lease;
//   C (0002, disabled): K3 in February only, 29.00;
//   D (0002, in use): nothing at all;
//   E (0002, disabled): nothing, so not listed.
// A lease line of a position that does not exist costs 50.00; a line of a
// deleted contract (its row gone) counts nothing.
struct Company {
    // IDs of positions A to D as inserted; E's ID is not kept.
    int a, b, c, d;
    Company()
    {
        // 00010001 starts with 0001, and the class test shows that a query for 0001 also lists B
        // of 00010001. 0002 stands apart.
        for (const auto& [code, name] : {std::pair{"0001", "路牌"}, std::pair{"00010001", "大型路牌"}, std::pair{"0002", "灯箱"}})
            insert("INSERT INTO TGGPClass (TypeCode, TypeName) VALUES (?, ?)",
                   {QString::fromLatin1(code), QString::fromUtf8(name)});
        a = addPosition("A", "0001", 1, 7);
        b = addPosition("B", "00010001", 1);
        c = addPosition("C", "0002", 0);
        d = addPosition("D", "0002", 1);
        addPosition("E", "0002", 0);
        // K1 belongs to salesman 1. Its 40.00 of costs split by line totals 300:100, giving 30.00
        // to A and 10.00 to B.
        addContract("K1", 1, day(2024, 1, 1), day(2024, 12, 31), 40, {{a, 300}, {b, 100}});
        // K2 has no end date (sql::kUnsetDate), so it adds no revenue and appears only as a note.
        addContract("K2", 1, day(2024, 3, 1), QString::fromLatin1(sql::kUnsetDate), 0, {{a, 1000}});
        addContract("K3", 2, day(2024, 2, 1), day(2024, 2, 29), 0, {{c, 29}});
        // GGPID 9999 names no position. This line yields the report row with an empty code and a
        // site cost of 5000 cents.
        addLease("L1", 1, day(2024, 1, 1), day(2024, 12, 31), {{a, 120}, {9999, 50}});
        // MainID 99999 has no TContract row, so this 5000.00 line must not reach A's revenue.
        insert("INSERT INTO TContractDetail (MainID, GGPID, Total, PubStart, PubEnd) VALUES (99999, ?, 5000, ?, ?)",
               {a, day(2024, 1, 1), day(2024, 12, 31)});
    }
};

}  // namespace

void TestMoneyOverTime::profitOverAYear()
{
    Company company;
    // A whole leap year, with no class or salesman narrowing.
    const auto report = profitByPosition(within(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    QVERIFY(report);
    // Figures are in cents. A earns 30000 from K1 alone, with 12000 of lease cost and 3000 of K1's
    // costs; K2's 1000.00 is absent. C is booked the 29 days of February, and D, which is in use,
    // gets a row of zeros.
    QCOMPARE(profitRows(*report), (QStringList{"A 30000/12000/3000 366", "B 10000/0/1000 366", "C 2900/0/0 29",
                                               "D 0/0/0 0", " 0/5000/0 0"}));
    const PositionProfit& a = report->rows[0];
    // The margin is 30000 - 12000 - 3000 = 15000 cents, half the revenue.
    QCOMPARE(a.margin(), qint64(15000));
    QCOMPARE(a.marginRate().value(), 50.0);
    // D is booked on none of the 366 days.
    QCOMPARE(report->rows[3].idleDays(), 366);
    QCOMPARE(report->rows[3].releaseRate().value(), 0.0);
    QVERIFY(!report->rows[3].marginRate());  // no revenue: no rate
    const PositionProfit sum = summed(*report);
    // The totals must equal the row sums, the row with no position included.
    QCOMPARE(report->total.revenue, sum.revenue);
    QCOMPARE(report->total.siteCost, sum.siteCost);
    QCOMPARE(report->total.contractCost, sum.contractCost);
    // The note names K2, the contract without an end.
    QCOMPARE(report->notes.size(), 1);
    QVERIFY2(report->notes[0].contains(QStringLiteral("K2")), qPrintable(report->notes[0]));
}

void TestMoneyOverTime::profitMonthsAddUpToTheYear()
{
    Company company;
    // Amounts that do not split evenly over the days.
    addContract("K4", 1, day(2024, 2, 10), day(2025, 1, 20), 33.33, {{company.b, 1000.01}, {company.d, 0.07}});
    addLease("L2", 1, day(2023, 11, 5), day(2024, 3, 7), {{company.d, 77.77}});
    const auto year = profitByPosition(within(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    QVERIFY(year);
    QHash<QString, PositionProfit> months;
    // Each month is a separate report. Rows are added up by position code, so the row with no
    // position gathers under the empty code.
    for (int m = 1; m <= 12; ++m) {
        const QDate first(2024, m, 1);
        // This is the last day of the month: 1 February gives 29 February.
        const auto month = profitByPosition(within(first, first.addMonths(1).addDays(-1)));
        QVERIFY(month);
        for (const PositionProfit& p : month->rows) {
            PositionProfit& s = months[p.code];
            s.revenue += p.revenue;
            s.siteCost += p.siteCost;
            s.contractCost += p.contractCost;
            s.bookedDays += p.bookedDays;
        }
    }
    for (const PositionProfit& p : year->rows) {
        // Each year figure, booked days included, must equal the sum of its twelve months, so no
        // cent is lost or doubled at a month edge.
        const PositionProfit& s = months.value(p.code);
        QCOMPARE(QList<qint64>({s.revenue, s.siteCost, s.contractCost, s.bookedDays}),
                 QList<qint64>({p.revenue, p.siteCost, p.contractCost, p.bookedDays}));
    }
}

void TestMoneyOverTime::profitNarrowedByClassAndSalesman()
{
    Company company;
    // Class 0001, February only.
    const auto byClass = profitByPosition(within(QDate(2024, 2, 1), QDate(2024, 2, 29), QStringLiteral("0001")));
    QVERIFY(byClass);
    // Its sub-class comes with it; the lines of no position do not.
    QCOMPARE(byClass->rows.size(), 2);
    QCOMPARE(byClass->rows[1].code, QStringLiteral("B"));
    // 7 appears only as A's SalerID, while the contracts carry 1 and 2, so this narrows by the
    // position's salesman.
    const auto bySaler = profitByPosition(within(QDate(2024, 2, 1), QDate(2024, 2, 29), QString(), 7));
    QVERIFY(bySaler);
    QCOMPARE(bySaler->rows.size(), 1);
    QCOMPARE(bySaler->rows[0].code, QStringLiteral("A"));
    // 30000 over 366 days: 81 a day and the first 354 days one cent more.
    QCOMPARE(bySaler->rows[0].revenue, qint64(29 * 82));
}

void TestMoneyOverTime::forecastByMonthAndSalesman()
{
    // The returned IDs serve as SalerID, and the names become the labels of the salesman rows.
    const int zhang = insert("INSERT INTO TEmployee (Name, Code) VALUES ('张三', 'Z')");
    const int li = insert("INSERT INTO TEmployee (Name, Code) VALUES ('李四', 'L')");
    // K1 is 90.00 over 1 January to 31 March, which is 91 days.
    const int k1 = addContract("K1", zhang, day(2024, 1, 1), day(2024, 3, 31), 0, {{1, 90}});
    addContract("K2", li, day(2024, 3, 1), day(2024, 3, 31), 0, {{2, 31}});
    // K3 has no end, so it appears only in the notes.
    addContract("K3", li, day(2024, 3, 1), QString::fromLatin1(sql::kUnsetDate), 0, {{2, 500}});
    addInstalment("TContractDetailSK", k1, day(2023, 12, 15), 10, 0);  // overdue before the months
    addInstalment("TContractDetailSK", k1, day(2023, 11, 15), 20, 1);  // received before: not shown
    addInstalment("TContractDetailSK", k1, day(2024, 1, 15), 30, 1);
    addInstalment("TContractDetailSK", k1, day(2024, 2, 15), 30, 0);   // overdue
    addInstalment("TContractDetailSK", k1, day(2024, 3, 15), 30, 0);   // not yet due
    addInstalment("TContractDetailSK", k1, day(2024, 4, 1), 99, 0);    // after the months

    // Open instalments dated before this day count as overdue; later ones are only due.
    const QDate today(2024, 2, 20);
    // A date inside January still gives whole months: January's revenue is all 31 days at 99,
    // which is 3069.
    const auto all = revenueForecast(Months(QDate(2024, 1, 9), 3), -1, today);
    QVERIFY(all);
    QStringList months;
    // Rows read revenue/due/received/overdue in cents. February's 29 days all get 99, making 2871.
    // March has 22 days at 99 and 9 at 98, making 3060, plus K2's 3100. The last row gathers what
    // fell due before the months and is still open, December's 1000.
    for (const ForecastRow& r : all->byMonth)
        months << QStringLiteral("%1 %2/%3/%4/%5").arg(r.label).arg(r.revenue).arg(r.due).arg(r.received).arg(r.overdue);
    // 9000 over 91 days: 98 a day and the first 82 days 99.
    QCOMPARE(months, (QStringList{"2024-01 3069/3000/3000/0", "2024-02 2871/3000/0/3000", "2024-03 6160/3000/0/0",
                                  "此前逾期 0/0/0/1000"}));
    // 张三's overdue 4000 is February's 3000 plus December's 1000. 李四 has K2's 3100 and no
    // instalments.
    QStringList salers;
    for (const ForecastRow& r : all->bySaler)
        salers << QStringLiteral("%1 %2/%3/%4/%5").arg(r.label).arg(r.revenue).arg(r.due).arg(r.received).arg(r.overdue);
    QCOMPARE(salers, (QStringList{"李四 3100/0/0/0", "张三 9000/9000/3000/4000"}));
    // 12100 is K1's 9000 plus K2's 3100; K3 adds nothing.
    QCOMPARE(QList<qint64>({all->total.revenue, all->total.due, all->total.received, all->total.overdue}),
             QList<qint64>({12100, 9000, 3000, 4000}));
    QCOMPARE(all->notes.size(), 1);
    QVERIFY(all->notes[0].contains(QStringLiteral("K3")));

    // Narrowed to 李四, there is one salesman row and none of K1's overdue money.
    const auto one = revenueForecast(Months(QDate(2024, 1, 1), 3), li, today);
    QVERIFY(one);
    QCOMPARE(one->bySaler.size(), 1);
    QCOMPARE(one->total.revenue, qint64(3100));
    QCOMPARE(one->total.overdue, qint64(0));
}

void TestMoneyOverTime::commitmentsToTheEndOfEveryLease()
{
    const int east = insert("INSERT INTO TProvider (ClientName) VALUES ('东方物业')");
    const int west = insert("INSERT INTO TProvider (ClientName) VALUES ('西城地产')");
    // These leases have no position lines; only their payment schedules count here.
    const int l1 = addLease("L1", east, day(2023, 1, 1), day(2024, 12, 31), {});
    const int l2 = addLease("L2", west, day(2024, 1, 1), day(2024, 6, 30), {});
    addLease("L3", west, day(2024, 1, 1), day(2025, 6, 30), {});  // no schedule: named
    addInstalment("TLoanDetailZF", l1, day(2023, 11, 1), 50, 1);   // paid before: not shown
    addInstalment("TLoanDetailZF", l1, day(2023, 12, 1), 100, 0);  // still unpaid
    addInstalment("TLoanDetailZF", l1, day(2024, 1, 10), 200, 1);
    addInstalment("TLoanDetailZF", l1, day(2024, 2, 10), 200, 0);
    addInstalment("TLoanDetailZF", l1, day(2024, 6, 10), 200, 0);  // after the months
    addInstalment("TLoanDetailZF", l2, day(2024, 3, 31), 33.33, 0);

    // Three months from January 2024.
    const auto c = leaseCommitments(Months(QDate(2024, 1, 1), 3));
    QVERIFY(c);
    QStringList months;
    // Rows read due/paid in cents. Before the months, only what is still unpaid shows: December's
    // 100.00, not November's paid 50.00. Instalments after the months gather in a last row, where
    // the revenue forecast drops them.
    for (const CommitmentRow& r : c->byMonth) months << QStringLiteral("%1 %2/%3").arg(r.label).arg(r.due).arg(r.paid);
    QCOMPARE(months, (QStringList{"此前未付 10000/0", "2024-01 20000/20000", "2024-02 20000/0", "2024-03 3333/0",
                                  "以后 20000/0"}));
    QStringList providers;
    // 东方物业 is due 100 + 200 + 200 + 200 = 700.00, with January's 200.00 paid. 西城地产 counts one
    // lease, since L3 has no schedule.
    for (const CommitmentRow& r : c->byProvider)
        providers << QStringLiteral("%1 %2 %3/%4").arg(r.label).arg(r.leases).arg(r.due).arg(r.paid);
    QCOMPARE(providers, (QStringList{"东方物业 1 70000/20000", "西城地产 1 3333/0"}));
    // Unpaid is 70000 - 20000 + 3333 = 53333.
    QCOMPARE(c->total.unpaid(), qint64(53333));
    qint64 monthsUnpaid = 0;
    // The months' unpaid figures, 10000, 0, 20000, 3333 and 20000, give the same 53333.
    for (const CommitmentRow& r : c->byMonth) monthsUnpaid += r.unpaid();
    QCOMPARE(monthsUnpaid, c->total.unpaid());
    QCOMPARE(c->notes.size(), 1);
    QVERIFY(c->notes[0].contains(QStringLiteral("L3")));
}

QTEST_GUILESS_MAIN(TestMoneyOverTime)
#include "tst_moneyovertime.moc"
