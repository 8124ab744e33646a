// Leases saved whole, numbered once, settled by their payments, deleted whole;
// the list and reminder queries.
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/leases/LeaseRecords.h"
#include "storage/leases/LeaseStore.h"
#include "support/storage/Race.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QSqlQuery>
#include <QTest>

using namespace leases;

namespace {
const QDate kToday(2024, 3, 5);

QDateTime on(const QDate& d, const QTime& t = QTime(0, 0)) { return QDateTime(d, t); }

// Inserts a position whose address is built from its code, with fixed unit, prices and UseStu 1,
// and returns its new ID.
int addPosition(const QString& code)
{
    return insert("INSERT INTO TGGP (GGPCode, Address, Unit, Price, CBPrice, UseStu) VALUES (?, ?, 1, 300, 200, 1) "
                  "RETURNING ID",
                  {code, code + "路"});
}
int addProvider(const QString& name) { return insert("INSERT INTO TProvider (ClientName) VALUES (?) RETURNING ID", {name}); }
int addEmployee(const QString& name) { return insert("INSERT INTO TEmployee (Name) VALUES (?) RETURNING ID", {name}); }

// Builds an unsaved lease with a fresh provider and handler named after billId, one line per
// position at the given rent with quantity 1, and by default a 30-day term from kToday to kToday +
// 29.
Lease leaseOf(const QString& billId, const QList<int>& positions, double rent, const QDate& start = kToday,
              const QDate& end = kToday.addDays(29))
{
    Lease l;
    l.billId = billId;
    l.recDate = on(kToday, QTime(9, 30));
    l.provId = addProvider("房东" + billId);
    l.jbrId = addEmployee("经办" + billId);
    l.start = on(start);
    l.end = on(end);
    for (int p : positions) {
        LeaseLine line;
        line.positionId = p;
        line.code = "C" + QString::number(p);
        line.price = rent;
        line.qty = 1;
        // recalcLine derives the line total from price and quantity. It must run before
        // leaseTotals sums the lines, and again after any price change (as at the price edit
        // further down).
        recalcLine(line);
        l.lines << line;
    }
    // Both extra amounts passed to leaseTotals are 0, so the totals come from the lines alone.
    const LeaseTotals t = leaseTotals(l.lines, 0, 0);
    l.needTotal = t.needTotal;
    l.total = t.total;
    return l;
}

Payment paymentOf(const QString& lease, double amount)
{
    // newPayment fills in the lease and a payment number before anything is saved. Two fresh
    // payments for one lease carry the same number until saved.
    Payment p = newPayment(lease);
    p.ocrTime = on(kToday, QTime(10, 0));
    p.amount = amount;
    return p;
}

// Reads the lease's stored state as text: "0" while open, "1" once settled.
QString finStu(const QString& billId) { return DM().GetDataBySQL("SELECT FinStu FROM TLoan WHERE BillID=?", {billId}); }
}  // namespace

class TestLeaseStore : public QObject {
    Q_OBJECT
private slots:
    void quantities_data();
    void quantities();
    void savesWholeAndUpdatesInPlace();
    void failedSaveWritesNothing();
    void numbersNeverRepeat();
    void copyAndRenewal();
    void settledFollowsPayments();
    void deleteLease();
    void reminderHorizon();
    void typedFiltersBound();
    void positionsHoldingLease();
};

void TestLeaseStore::quantities_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("qty");
    const QDate march1(2024, 3, 1);
    // Days count both ends: 1 to 15 March is 15 days. Unit 0 counts days, 1 months of 30 days
    // (15/30 = 0.5), and 2 years (15/365 = 0.041, shown as 0.04).
    QTest::newRow("15 days by day") << march1 << QDate(2024, 3, 15) << 0 << 15 << 15.0;
    QTest::newRow("15 days by month") << march1 << QDate(2024, 3, 15) << 1 << 15 << 0.5;
    QTest::newRow("15 days by year") << march1 << QDate(2024, 3, 15) << 2 << 15 << 0.04;
    // 31/30 = 1.033 rounds to 1.03, which shows a month is taken as 30 days, not the calendar
    // month's 31.
    QTest::newRow("31 days by month") << march1 << QDate(2024, 3, 31) << 1 << 31 << 1.03;
    QTest::newRow("45 days by month") << march1 << QDate(2024, 4, 14) << 1 << 45 << 1.5;
    // 400/365 = 1.0959 rounds to 1.10. Dividing by 366 would give 1.09.
    QTest::newRow("400 days by year") << march1 << QDate(2025, 4, 4) << 2 << 400 << 1.1;
    QTest::newRow("400 days by month") << march1 << QDate(2025, 4, 4) << 1 << 400 << 13.33;
    // An end before the start counts as one day, never zero or negative.
    QTest::newRow("end before start") << march1 << QDate(2024, 2, 1) << 0 << 1 << 1.0;
    // An invalid end also counts as one day: 1/30 = 0.033, shown as 0.03.
    QTest::newRow("open end") << march1 << QDate() << 1 << 1 << 0.03;
}

void TestLeaseStore::quantities()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, unit);
    QFETCH(int, days);
    QFETCH(double, qty);
    QCOMPARE(leaseDays(start, end), days);
    QCOMPARE(leaseQuantity(days, unit), qty);
}

void TestLeaseStore::savesWholeAndUpdatesInPlace()
{
    TempApp app;
    Lease l = leaseOf("L1", {addPosition("A"), addPosition("B")}, 100);
    l.end = QDateTime();  // an open end is stored unset and read back unset
    l.schedule << Instalment{-1, -1, {}, "首期款", on(kToday.addDays(3), QTime(14, 0)), 120, 0};
    // Saving assigns real ids to the lease, its lines and its schedule, all of which started at
    // -1.
    QCOMPARE(saveLease(l).outcome, SaveOutcome::Saved);
    QVERIFY(l.id > 0 && l.lines[0].id > 0 && l.schedule[0].id > 0);

    Lease read;
    QCOMPARE(loadLease(l.id, read), LoadResult::Found);
    QVERIFY(!read.end.isValid());
    // An empty desp is stored and read back as a single space.
    QCOMPARE(read.desp, " ");
    QCOMPARE(read.lines.size(), 2);
    // The instalment's bill number comes back as the lease's, though it was built with an empty
    // one.
    QCOMPARE(read.schedule[0].billId, "L1");
    QCOMPARE(read.schedule[0].date, on(kToday.addDays(3), QTime(14, 0)));
    QCOMPARE(read.provName, "房东L1");

    // Dropping the first line and repricing the second updates in place. The kept line keeps its
    // ID, the dropped one is deleted, the stored total becomes 250, and there is still one lease
    // row.
    const int keptLine = read.lines[1].id;
    read.lines.removeFirst();
    read.lines[0].price = 250;
    recalcLine(read.lines[0]);
    QCOMPARE(saveLease(read).outcome, SaveOutcome::Saved);
    QCOMPARE(column("SELECT ID FROM TLoanDetailGGP", "ID"), QStringList{QString::number(keptLine)});
    QCOMPARE(DM().GetDataBySQL("SELECT Total FROM TLoanDetailGGP").toDouble(), 250.0);
    QCOMPARE(count("SELECT COUNT(*) FROM TLoan"), 1);
}

void TestLeaseStore::failedSaveWritesNothing()
{
    TempApp app;
    Lease l = leaseOf("L1", {addPosition("A")}, 100);
    l.schedule << Instalment{-1, -1, {}, "尾款", on(kToday), 100, 0};
    // Installs a trigger that refuses inserts into the instalment table, so the save fails partway
    // through.
    QVERIFY(refuseWhen("TLoanDetailZF", "INSERT"));
    const SaveResult result = saveLease(l);
    QCOMPARE(result.outcome, SaveOutcome::Failed);
    QVERIFY(result.message.startsWith("存储数据库发生错误！"));
    // The failed save is rolled back everywhere. No rows remain in the three tables, and the
    // in-memory ids stay -1, so a later save inserts afresh instead of updating rows that do not
    // exist.
    QCOMPARE(l.id, -1);
    QCOMPARE(l.lines[0].id, -1);
    for (const char* table : {"TLoan", "TLoanDetailGGP", "TLoanDetailZF"})
        QCOMPARE(count(QString("SELECT COUNT(*) FROM %1").arg(table)), 0);

    // A provider deleted meanwhile refuses the save with its name.
    DM().execute("DELETE FROM TProvider WHERE ID=?", {l.provId});
    // A missing provider is refused before anything is written, unlike the database failure above.
    QCOMPARE(saveLease(l).outcome, SaveOutcome::Refused);
    QCOMPARE(count("SELECT COUNT(*) FROM TLoan"), 0);
}

void TestLeaseStore::numbersNeverRepeat()
{
    TempApp app;
    // Both clerks opened their editors at the same moment: same number shown.
    const QString shown = nextLeaseNumber();
    const QList<int> positions{addPosition("A"), addPosition("B")};
    // Both drafts carry the same displayed number. The lease number is captured before the race,
    // since saving may change a draft's number.
    QList<Lease> drafts{leaseOf(shown, {positions[0]}, 10), leaseOf(shown, {positions[1]}, 10)};
    const QString lease = drafts[0].billId;
    QList<Payment> payments;
    // All four slots start as Failed, so a clerk whose save never ran fails the comparison.
    QList<SaveOutcome> outcomes{SaveOutcome::Failed, SaveOutcome::Failed, SaveOutcome::Failed, SaveOutcome::Failed};
    // race runs saveLease for both clerks on separate connections at once. Both must succeed and
    // end up with different numbers.
    race(app, 2, [&](QSqlDatabase& db, int clerk) { outcomes[clerk] = saveLease(drafts[clerk], db).outcome; });
    QCOMPARE(outcomes.mid(0, 2), (QList<SaveOutcome>{SaveOutcome::Saved, SaveOutcome::Saved}));
    QVERIFY(drafts[0].billId != drafts[1].billId);
    QCOMPARE(count("SELECT COUNT(DISTINCT BillID) FROM TLoan"), 2);

    payments << paymentOf(lease, 1) << paymentOf(lease, 2);
    QCOMPARE(payments[0].billId, payments[1].billId);
    // The same holds for two payments drawn with one number: both are saved, each under its own
    // number.
    race(app, 2, [&](QSqlDatabase& db, int clerk) { outcomes[2 + clerk] = savePayment(payments[clerk], db).outcome; });
    QCOMPARE(outcomes.mid(2), (QList<SaveOutcome>{SaveOutcome::Saved, SaveOutcome::Saved}));
    QCOMPARE(count("SELECT COUNT(DISTINCT BillID) FROM TLoanFK"), 2);
}

void TestLeaseStore::copyAndRenewal()
{
    TempApp app;
    Lease source = leaseOf("L1", {addPosition("A")}, 100, QDate(2024, 1, 1), QDate(2024, 3, 31));
    source.schedule << Instalment{-1, -1, {}, "首期款", on(QDate(2024, 1, 5)), 60, 0}
                    << Instalment{-1, -1, {}, "尾款", on(QDate(2024, 3, 5)), 40, 0};
    QCOMPARE(saveLease(source).outcome, SaveOutcome::Saved);
    // The first instalment is marked paid in the database, then the lease is reloaded so source
    // carries stored ids and that paid state.
    QVERIFY(DM().execute("UPDATE TLoanDetailZF SET DealStu=1 WHERE ZFDesp='首期款'"));
    QCOMPARE(loadLease(source.id, source), LoadResult::Found);

    // A copy gets a fresh number. Once saved, its instalments carry the copy's number and are all
    // open again, while provider and total stay the source's.
    Lease copy = copyOf(source);
    QVERIFY(copy.billId != source.billId);
    QCOMPARE(saveLease(copy).outcome, SaveOutcome::Saved);
    QCOMPARE(joined("SELECT BillID || ':' || DealStu FROM TLoanDetailZF WHERE MainID=? ORDER BY ZFDate", ",", {copy.id}),
             copy.billId + ":0," + copy.billId + ":0");
    QCOMPARE(copy.provId, source.provId);
    QCOMPARE(copy.total, 100.0);

    // Ending within the notice, L1 is marked until a renewal rents its positions on.
    LeaseListFilter f;
    f.today = QDate(2024, 3, 25);
    f.endDays = 10;
    // The copy is deleted first so only L1 remains in the list. It ends on 31 March, within 10
    // days of 25 March, hence EndsSoon 1.
    QCOMPARE(leases::deleteLease(copy.id), DeleteOutcome::Deleted);
    QCOMPARE(column(leaseListSql(f), "EndsSoon"), QStringList{"1"});
    const std::optional<Lease> renewal = renewalOf(source);
    QVERIFY(renewal);
    // The renewal starts the day after the source ends. 1 January to 31 March maps to 1 April to
    // 30 June, and the instalment dated 5 January moves to 5 April, keeping the line price.
    QCOMPARE(renewal->start, on(QDate(2024, 4, 1)));
    QCOMPARE(renewal->end, on(QDate(2024, 6, 30)));
    QCOMPARE(renewal->schedule[0].date, on(QDate(2024, 4, 5)));
    QCOMPARE(renewal->lines[0].price, 100.0);
    Lease renewed = *renewal;
    QCOMPARE(saveLease(renewed).outcome, SaveOutcome::Saved);
    f.endingOnly = true;
    // Once the renewal is saved on the same position, L1 is no longer listed as ending.
    QCOMPARE(column(leaseListSql(f), "BillID"), QStringList());

    source.end = QDateTime();
    // A lease with no end cannot be renewed: renewalOf returns nothing.
    QVERIFY(!renewalOf(source));
}

void TestLeaseStore::settledFollowsPayments()
{
    TempApp app;
    Lease l = leaseOf("L1", {addPosition("A"), addPosition("B"), addPosition("C")}, 0.1);
    QCOMPARE(saveLease(l).outcome, SaveOutcome::Saved);
    // Three lines of 0.1 give a total of 0.1 + 0.1 + 0.1, not exactly 0.3.
    QCOMPARE(l.total, 0.1 + 0.1 + 0.1);

    Payment first = paymentOf("L1", 0.1), second = paymentOf("L1", 0.2);
    QCOMPARE(savePayment(first).outcome, SaveOutcome::Saved);
    QCOMPARE(finStu("L1"), "0");
    QCOMPARE(*outstanding("L1"), 0.2);
    QCOMPARE(savePayment(second).outcome, SaveOutcome::Saved);
    // After 0.1 and 0.2 are paid the lease is settled despite the float sums. Each payment got its
    // own number on save.
    QCOMPARE(finStu("L1"), "1");
    QVERIFY(second.billId != first.billId);

    // Edited: what is owed leaves the payment itself out.
    QCOMPARE(*outstanding("L1", second.id), 0.2);
    second.amount = 0.21;
    const SaveResult over = savePayment(second);
    QCOMPARE(over.outcome, SaveOutcome::Refused);
    // The refusal message shows the outstanding amount to two decimals.
    QCOMPARE(over.message, "您输入的付款金额大于应付挂帐金额:0.20！");
    // Lowering a payment that had settled the lease reopens it.
    second.amount = 0.15;  // lowered: open again
    QCOMPARE(savePayment(second).outcome, SaveOutcome::Saved);
    QCOMPARE(finStu("L1"), "0");
    second.amount = 0.2;
    QCOMPARE(savePayment(second).outcome, SaveOutcome::Saved);
    QCOMPARE(finStu("L1"), "1");

    // A failing state change takes the payment back with it.
    QVERIFY(refuseWhen("TLoanFK", "DELETE"));
    // With payment deletes refused, deletePayment reports failure and both payments stay.
    QVERIFY(!deletePayment(first.id));
    QCOMPARE(count("SELECT COUNT(*) FROM TLoanFK"), 2);
    // On the server the trigger is dropped with its table named; locally it is dropped by name
    // alone.
    QVERIFY(DM().execute(TempApp::onServer() ? "DROP TRIGGER refuse_tloanfk_delete ON TLoanFK"
                                             : "DROP TRIGGER refuse_tloanfk_delete"));
    QVERIFY(deletePayment(first.id));
    // Of 0.3 only 0.2 remains paid, so the lease is open again with 0.1 outstanding.
    QCOMPARE(finStu("L1"), "0");
    QCOMPARE(*outstanding("L1"), 0.1);

    // Saving the lease again keeps the state its payments give.
    QVERIFY(DM().execute("UPDATE TLoanFK SET HKTotal=0.3"));
    QCOMPARE(saveLease(l).outcome, SaveOutcome::Saved);
    QCOMPARE(finStu("L1"), "1");
}

void TestLeaseStore::deleteLease()
{
    TempApp app;
    Lease gone = leaseOf("L1", {addPosition("A")}, 100), kept = leaseOf("L2", {addPosition("B")}, 100);
    for (Lease* l : {&gone, &kept}) {
        l->schedule << Instalment{-1, -1, {}, "首期款", on(kToday), 50, 0};
        QCOMPARE(saveLease(*l).outcome, SaveOutcome::Saved);
        Payment p = paymentOf(l->billId, 50);
        QCOMPARE(savePayment(p).outcome, SaveOutcome::Saved);
    }
    QVERIFY(refuseWhen("TLoanFK", "DELETE"));
    // A refused payment delete fails the whole lease delete. Each of the four tables keeps both
    // leases' rows.
    QCOMPARE(leases::deleteLease(gone.id), DeleteOutcome::Failed);
    for (const char* table : {"TLoan", "TLoanDetailGGP", "TLoanDetailZF", "TLoanFK"})
        QCOMPARE(count(QString("SELECT COUNT(*) FROM %1").arg(table)), 2);
    QVERIFY(DM().execute(TempApp::onServer() ? "DROP TRIGGER refuse_tloanfk_delete ON TLoanFK"
                                             : "DROP TRIGGER refuse_tloanfk_delete"));
    // A successful delete removes the lease with its lines, instalments and payments, leaving one
    // row per table.
    QCOMPARE(leases::deleteLease(gone.id), DeleteOutcome::Deleted);
    for (const char* table : {"TLoan", "TLoanDetailGGP", "TLoanDetailZF", "TLoanFK"})
        QCOMPARE(count(QString("SELECT COUNT(*) FROM %1").arg(table)), 1);

    Payment rest = paymentOf("L2", 50);
    QCOMPARE(savePayment(rest).outcome, SaveOutcome::Saved);
    // L2 is now fully paid (50 + 50 = 100), so deleteLease answers Finished and the lease row
    // stays.
    QCOMPARE(leases::deleteLease(kept.id), DeleteOutcome::Finished);
    QCOMPARE(count("SELECT COUNT(*) FROM TLoan"), 1);
}

void TestLeaseStore::reminderHorizon()
{
    TempApp app;
    const QList<std::pair<QString, QDateTime>> due{
        {"today midnight", on(kToday)},
        {"tenth day midnight", on(kToday.addDays(10))},
        {"tenth day morning", on(kToday.addDays(10), QTime(8, 0))},
        {"overdue", on(kToday.addDays(-1), QTime(23, 59))},
        {"paid", on(kToday.addDays(2))},
    };
    for (const auto& [name, date] : due) {
        Lease l = leaseOf(name, {addPosition(name)}, 100);
        l.schedule << Instalment{-1, -1, {}, name, date, 100, name == "paid" ? 1 : 0};
        QCOMPARE(saveLease(l).outcome, SaveOutcome::Saved);
        // The stored DealStu is set directly to match each case.
        QVERIFY(DM().execute("UPDATE TLoanDetailZF SET DealStu=? WHERE MainID=?", {name == "paid" ? 1 : 0, l.id}));
    }
    LeaseListFilter f;
    f.today = kToday;
    f.payNow = true;
    f.payDays = 10;
    f.finStu = 0;
    // With a 10-day horizon, rows due today at midnight and on the tenth day at midnight are
    // listed. The tenth day at 08:00 falls past the horizon, yesterday's overdue row is left out,
    // and so is the paid one.
    QCOMPARE(column(payHintSql(f), "BillID"), (QStringList{"today midnight", "tenth day midnight"}));
    QCOMPARE(column(payHintSql(f), "ZFDesp"), (QStringList{"today midnight", "tenth day midnight"}));
    f.payNow = false;
    // Without payNow all five instalments are listed, paid and overdue ones included, even with
    // the open-lease state filter.
    QCOMPARE(column(payHintSql(f), "BillID").size(), 5);
}

void TestLeaseStore::typedFiltersBound()
{
    TempApp app;
    Lease l = leaseOf("L1", {addPosition("A")}, 100);
    QCOMPARE(saveLease(l).outcome, SaveOutcome::Saved);
    Payment p = paymentOf("L1", 10);
    QCOMPARE(savePayment(p).outcome, SaveOutcome::Saved);
    // Typed text is bound as a parameter, so a quote or an injection attempt only matches nothing.
    // TLoan still exists for the later queries.
    for (const QString& typed : {QString("L'1"), QString("%'; DROP TABLE TLoan; --")}) {
        LeaseListFilter f;
        f.billId = typed;
        QCOMPARE(column(leaseListSql(f), "BillID"), QStringList());
        f.billId.clear();
        f.provider = typed;
        QCOMPARE(column(payHintSql(f), "BillID"), QStringList());
        PaymentListFilter pf;
        pf.leaseBillId = typed;
        QCOMPARE(column(paymentListSql(pf), "BillID"), QStringList());
        pf.leaseBillId.clear();
        pf.provider = typed;
        QCOMPARE(column(paymentListSql(pf), "BillID"), QStringList());
    }
    PaymentListFilter all;
    all.provider = "房东";
    // Partial provider text matches: "房东" finds 房东L1's payment.
    QCOMPARE(column(paymentListSql(all), "ClientName"), QStringList{"房东L1"});
}

void TestLeaseStore::positionsHoldingLease()
{
    TempApp app;
    const int a = addPosition("A"), b = addPosition("B"), c = addPosition("C");
    Lease ended = leaseOf("L1", {a}, 10, QDate(2023, 1, 1), QDate(2023, 12, 31));
    Lease current = leaseOf("L2", {b}, 10, QDate(2024, 1, 1), kToday);
    Lease open = leaseOf("L3", {c}, 10, QDate(2024, 1, 1));
    open.end = QDateTime();
    for (Lease* l : {&ended, &current, &open}) QCOMPARE(saveLease(*l).outcome, SaveOutcome::Saved);
    QCOMPARE(column("SELECT GGPCode, " + holdingLeaseColumn(kToday) + " FROM TGGP ORDER BY ID", "LeaseBillID"),
             (QStringList{"", "L2", "L3"}));
    // Tomorrow A and B are free, since B's lease ends today. C stays held by its open-ended lease.
    QCOMPARE(column("SELECT GGPCode FROM TGGP WHERE 1=1" + noLeaseCondition(kToday.addDays(1)) + " ORDER BY ID",
                    "GGPCode"),
             (QStringList{"A", "B"}));
}

QTEST_GUILESS_MAIN(TestLeaseStore)
#include "tst_leasestore.moc"
