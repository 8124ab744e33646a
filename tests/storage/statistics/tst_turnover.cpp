// Turnover by salesman, position and period on a small fixture: the signing
// days' bounds, a salesman deleted since, the quarter and month groups and a
// position booked by two contracts.
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/statistics/Turnover.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

using statistics::SigningDays;

namespace {

// The March 2024 range that most of these tests query. Both ends are whole days, so a contract
// signed at midnight on the 1st or at 23:59:59 on the 31st falls inside, and the days on either
// side fall outside.
const SigningDays kMarch{QDate(2024, 3, 1), QDate(2024, 3, 31)};

int addSaler(const QString& name)
{
    // The name is stored as both Name and Code, with WorkStu 1. The returned id becomes the
    // contracts' SalerID.
    return insert("INSERT INTO TEmployee (Name, Code, WorkStu) VALUES (?, ?, 1)", {name, name});
}

// A contract signed at the moment with the stored year, quarter and month texts
// the editor writes.
int addContract(const QString& billId, const QDateTime& signedAt, int salerId, double total)
{
    // The quarter text is derived from the month as (month - 1) / 3 + 1, padded to two digits.
    // January gives 0 / 3 + 1 = "01", May gives 4 / 3 + 1 = "02" and December gives 11 / 3 + 1 =
    // "04". periodGroups expects these same texts back as group keys.
    const QDate d = signedAt.date();
    // ClientID is always 0, because no query here reads it. The new row's id is returned so that
    // lines can hang under the contract.
    return insert("INSERT INTO TContract (BillID, RecDate, SalerID, ClientID, Total, OcrYear, OcrQuarter, OcrMonth)"
                  " VALUES (?, ?, ?, 0, ?, ?, ?, ?)",
                  {billId, sql::dbDateTime(signedAt), salerId, total, d.toString("yyyy"),
                   QStringLiteral("%1").arg((d.month() - 1) / 3 + 1, 2, 10, QLatin1Char('0')), d.toString("MM")});
}

void addLine(int contractId, int positionId, const QString& code, double total)
{
    // The line's name is its code plus a fixed suffix. Only the code and the total are compared
    // later.
    QVERIFY(insert("INSERT INTO TContractDetail (MainID, GGPID, GGPCode, GGPName, Total) VALUES (?, ?, ?, ?, ?)",
                   {contractId, positionId, code, code + QStringLiteral("路口"), total})
            > 0);
}

// "field=value" of every row of the query, joined by "; ".
QString rows(const sql::BoundQuery& query, const QStringList& fields)
{
    QSqlQuery q(DM().ADOLocal());
    // A failed query yields "<failed>" rather than an empty string, so a failed query cannot pass
    // as a query with no rows.
    if (!TDM::run(q, query.text, query.binds)) return QStringLiteral("<failed>");
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (const QString& f : fields) {
            const QVariant v = q.value(f);
            // Doubles go through QString::number, so a total of 11.0 prints as "11". Everything
            // else goes through sql::readText, which is why a salesman with no employee row shows
            // an empty name.
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : sql::readText(v));
        }
        // Cells are joined by one space. So an empty name followed by a total gives the leading
        // space seen in "李四 5;  15".
        out << cells.join(QLatin1Char(' '));
    }
    return out.join(QStringLiteral("; "));
}

}  // namespace

class TestTurnover : public QObject {
    Q_OBJECT
private slots:
    // Every test function, and every data row of periodGroups, gets a fresh TempApp that cleanup
    // destroys. Ids and rows therefore never carry from one run to the next.
    void init() { app_ = std::make_unique<TempApp>(); }
    void cleanup() { app_.reset(); }
    void signingDaysBounds();
    void deletedSalerCounts();
    void periodGroups_data();
    void periodGroups();
    void positionOfTwoContracts();

private:
    std::unique_ptr<TempApp> app_;
};

void TestTurnover::signingDaysBounds()
{
    const int saler = addSaler(QStringLiteral("张三"));
    // The totals 1, 10, 100 and 1000 are distinct powers of ten, so any sum shows which contracts
    // counted. For example, 11 can only mean C1 plus C2.
    addContract("C1", QDateTime(QDate(2024, 3, 1), QTime(0, 0)), saler, 1);            // first day, midnight: in
    addContract("C2", QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), saler, 10);    // last day, 23:59: in
    addContract("C3", QDateTime(QDate(2024, 4, 1), QTime(0, 0)), saler, 100);          // next day, 00:00: out
    addContract("C4", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), saler, 1000);  // day before: out
    QCOMPARE(rows(statistics::turnoverBySalerSql(kMarch), {"name", "TotalA"}), QStringLiteral("张三 11"));
    // The contract list runs newest first: C2, signed on 31 March, comes before C1.
    QCOMPARE(rows(statistics::contractsOfSalerSql(kMarch, saler), {"BillID"}), QStringLiteral("C2; C1"));
    // Grouping by year alone over the same range must give the same 11.
    QCOMPARE(rows(statistics::turnoverByPeriodSql(kMarch, false, false), {"OcrYear", "TotalA"}),
             QStringLiteral("2024 11"));
}

void TestTurnover::deletedSalerCounts()
{
    const int kept = addSaler(QStringLiteral("李四"));
    const int gone = addSaler(QStringLiteral("王五"));
    const QDateTime day(QDate(2024, 3, 10), QTime(9, 0));
    addContract("C1", day, kept, 5);
    addContract("C2", day, gone, 7);
    addContract("C3", day, gone, 8);
    // The employee is deleted after the contracts are written, so C2 and C3 keep a SalerID that no
    // longer has a row.
    QVERIFY(DM().execute("DELETE FROM TEmployee WHERE ID=?", {gone}));
    // The deleted salesman's turnover still counts, under an empty name: 7 + 8 = 15.
    QCOMPARE(rows(statistics::turnoverBySalerSql(kMarch), {"name", "TotalA"}), QStringLiteral("李四 5;  15"));
    // The contracts can still be listed by the deleted id, each with an empty SalerName. C3 comes
    // before C2 here even though both were signed on the same day.
    QCOMPARE(rows(statistics::contractsOfSalerSql(kMarch, gone), {"BillID", "SalerName"}), QStringLiteral("C3 ; C2 "));
}

void TestTurnover::periodGroups_data()
{
    QTest::addColumn<bool>("byQuarter");
    QTest::addColumn<bool>("byMonth");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("expected");
    // The five contracts in periodGroups total 4 in December 2023, and 1, 2, 20 and 100 in
    // January, February, April and May 2024. So 2024 sums to 1 + 2 + 20 + 100 = 123.
    QTest::newRow("year") << false << false << QStringList{"OcrYear", "TotalA"} << "2023 4; 2024 123";
    // January and February fall in quarter 01, December in 04.
    QTest::newRow("quarter") << true << false << QStringList{"OcrYear", "OcrQuarter", "TotalA"}
                             << "2023 04 4; 2024 01 3; 2024 02 120";
    // With both flags set, each group is one year, quarter and month. Every month here holds one
    // contract, so every total is a single contract's total.
    QTest::newRow("quarter and month") << true << true
                                       << QStringList{"OcrYear", "OcrQuarter", "OcrMonth", "TotalA"}
                                       << "2023 04 12 4; 2024 01 01 1; 2024 01 02 2; 2024 02 04 20; 2024 02 05 100";
    // Month without quarter still groups by year first, so December 2023 stays apart and comes
    // first.
    QTest::newRow("month") << false << true << QStringList{"OcrYear", "OcrMonth", "TotalA"}
                           << "2023 12 4; 2024 01 1; 2024 02 2; 2024 04 20; 2024 05 100";
}

void TestTurnover::periodGroups()
{
    QFETCH(bool, byQuarter);
    QFETCH(bool, byMonth);
    QFETCH(QStringList, fields);
    QFETCH(QString, expected);
    const int saler = addSaler(QStringLiteral("张三"));
    const QTime noon(12, 0);
    addContract("C1", QDateTime(QDate(2024, 1, 15), noon), saler, 1);
    addContract("C2", QDateTime(QDate(2024, 2, 15), noon), saler, 2);
    addContract("C3", QDateTime(QDate(2024, 4, 15), noon), saler, 20);
    addContract("C4", QDateTime(QDate(2024, 5, 15), noon), saler, 100);
    addContract("C5", QDateTime(QDate(2023, 12, 15), noon), saler, 4);
    // This range covers every contract, and signing at noon keeps each one away from a day
    // boundary. Only the grouping decides the result.
    const SigningDays all{QDate(2023, 1, 1), QDate(2024, 12, 31)};
    QCOMPARE(rows(statistics::turnoverByPeriodSql(all, byQuarter, byMonth), fields), expected);
}

void TestTurnover::positionOfTwoContracts()
{
    const int saler = addSaler(QStringLiteral("张三"));
    const QDateTime day(QDate(2024, 3, 10), QTime(9, 0));
    const int c1 = addContract("C1", day, saler, 1000);
    const int c2 = addContract("C2", day.addDays(1), saler, 2000);
    const int outside = addContract("C3", day.addMonths(2), saler, 4000);
    // Position 7 appears on C1 with 300 and on C2 with 200, so its sum is 500. Position 8 appears
    // only on C1.
    addLine(c1, 7, "A-7", 300);
    addLine(c1, 8, "A-8", 50);
    addLine(c2, 7, "A-7", 200);
    // C3 is signed on 10 May, outside March, so its line of 9 must not reach the position's total.
    addLine(outside, 7, "A-7", 9);
    // Line totals, not the contracts' totals.
    QCOMPARE(rows(statistics::turnoverByPositionSql(kMarch), {"GGPCode", "Total"}), QStringLiteral("A-7 500; A-8 50"));
    // Both contracts that carry position 7 are listed, newest first. C3 is not listed.
    QCOMPARE(rows(statistics::contractsOfPositionSql(kMarch, 7), {"BillID"}), QStringLiteral("C2; C1"));
    QCOMPARE(rows(statistics::contractsOfPositionSql(kMarch, 8), {"BillID"}), QStringLiteral("C1"));
}

QTEST_GUILESS_MAIN(TestTurnover)
#include "tst_turnover.moc"
