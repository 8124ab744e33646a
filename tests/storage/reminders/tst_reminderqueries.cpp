// The reminders' reading: the date windows of the position lists at their
// bounds, disabled positions, the hold choice, the painting-up row of the
// contract that makes it due, the combined counts and the month schedule.
#include "storage/reminders/ReminderFixture.h"
#include "storage/reminders/ReminderQueries.h"
#include "support/storage/TempApp.h"

#include <QTest>

using namespace fixture;
using reminders::Count;
using reminders::ListKind;

namespace {

const QDate D(2026, 3, 10);  // a Tuesday

QStringList codes(ListKind kind, int days, positions::HoldStatus hold = positions::HoldStatus::IncludeReserved)
{
    reminders::ListFilter f;
    f.today = D;
    f.days = days;
    f.hold = hold;
    return column(reminders::listSql(kind, f), QStringLiteral("GGPCode"));
}

}  // namespace

class TestReminderQueries : public QObject {
    Q_OBJECT
private slots:
    void init() { app_.reset(new TempApp); }
    void cleanup() { app_.reset(); }

    void dateWindows_data();
    void dateWindows();
    void holdChoice_data();
    void holdChoice();
    void paintingUpRowIsTheDueContract();
    void typedFiltersMatchLiterally();
    void counts_data();
    void counts();
    void dayCells_data();
    void dayCells();
    void monthEntries();

private:
    std::unique_ptr<TempApp> app_;
};

// Each position is named for the moment its booking starts (painting-up,
// idle), ends (expiry) or its permit runs out; the window is 3 days.
void TestReminderQueries::dateWindows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("listedWithoutDays");
    const QStringList window{"D+1 14h", "D+2 14h", "today 0h", "today 14h"};
    QTest::newRow("painting-up") << int(ListKind::PaintingUp) << window << QStringList();
    QTest::newRow("expiry") << int(ListKind::Expiry) << window << QStringList();
    QTest::newRow("permit") << int(ListKind::Permit) << (QStringList{"D+1 14h", "D+2 14h", "D-1 14h", "today 0h", "today 14h"})
                            << QStringList{"D-1 14h"};
    // Idle: nothing booked today or tomorrow (by days, whatever the hour).
    const QStringList idle{"D+2 14h", "D+3 0h", "D+3 14h", "ended D-1", "free"};
    QTest::newRow("idle") << int(ListKind::Idle) << idle << idle;
}

void TestReminderQueries::dateWindows()
{
    QFETCH(int, kind);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, listedWithoutDays);
    const ListKind k = ListKind(kind);
    const QList<QPair<QString, QString>> moments{
        {"D-1 14h", at(D.addDays(-1), 14)}, {"today 0h", at(D)},          {"today 14h", at(D, 14)},
        {"D+1 14h", at(D.addDays(1), 14)},  {"D+2 14h", at(D.addDays(2), 14)}, {"D+3 0h", at(D.addDays(3))},
        {"D+3 14h", at(D.addDays(3), 14)},
    };
    for (const auto& [name, moment] : moments) {
        const int p = position(name);
        if (k == ListKind::Permit) permit(p, moment);
        else if (k == ListKind::Expiry) contract("C" + name, {p}, at(D.addDays(-30)), moment);
        else contract("C" + name, {p}, moment, at(D.addDays(60)));
    }
    position("free");
    if (k == ListKind::Idle) {
        contract("C1", {position("ended D-1")}, at(D.addDays(-30)), at(D.addDays(-1), 14));
        contract("C2", {position("ends today 0h")}, at(D.addDays(-30)), at(D));
    }
    // Never listed: a disabled position due in every window, and one painted up.
    const int disabled = position("disabled", 0);
    permit(disabled, at(D));
    contract("CX", {disabled}, at(D.addDays(1)), at(D.addDays(1)));
    contract("CP", {position("painted")}, at(D), at(D.addDays(60)), 0, 1);

    const auto sorted = [](QStringList l) { l.sort(); return l; };
    QCOMPARE(sorted(codes(k, 3)), listed);
    QCOMPARE(sorted(codes(k, 0)), listedWithoutDays);
}

void TestReminderQueries::holdChoice_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("包含预留") << int(positions::HoldStatus::IncludeReserved)
                          << QStringList{"closed", "ended", "free", "held-until-today"};
    QTest::newRow("不含预留") << int(positions::HoldStatus::ExcludeReserved) << QStringList{"closed", "ended", "free"};
    QTest::newRow("仅预留") << int(positions::HoldStatus::OnlyReserved) << QStringList{"held-until-today"};
}

void TestReminderQueries::holdChoice()
{
    QFETCH(int, choice);
    QFETCH(QStringList, listed);
    position("free");
    hold(position("held-until-today"), at(D, 0));
    hold(position("ended"), at(D.addDays(-1), 14));
    hold(position("closed"), at(D.addDays(5)), 1);
    const int disabled = position("held-disabled", 0);
    hold(disabled, at(D.addDays(5)));
    QCOMPARE(codes(ListKind::Idle, 0, positions::HoldStatus(choice)), listed);
}

void TestReminderQueries::paintingUpRowIsTheDueContract()
{
    const int p = position("P1");
    const int q = position("P2");
    const int due = contract("C-DUE", {p, q}, at(D.addDays(1)), at(D.addDays(20)), client("甲公司"));
    contract("C-LATER", {p}, at(D.addDays(30)), at(D.addDays(60)), client("乙公司"));

    reminders::ListFilter f;
    f.today = D;
    f.days = 3;
    const sql::BoundQuery list = reminders::listSql(ListKind::PaintingUp, f);
    QCOMPARE(column(list, "BillID"), (QStringList{"C-DUE", "C-DUE"}));
    QCOMPARE(column(list, "ClientName"), (QStringList{"甲公司", "甲公司"}));
    QCOMPARE(column(list, "ContractID"), (QStringList{QString::number(due), QString::number(due)}));

    QVERIFY(reminders::markPaintedUp(due));
    QVERIFY(column(list, "GGPCode").isEmpty());
    QCOMPARE(joined("SELECT BillID || ':' || SHHintBZ FROM TContract ORDER BY ID", ","), QStringLiteral("C-DUE:1,C-LATER:0"));
    QCOMPARE(reminders::latestContractOf(p).value_or(-1), due + 1);
    QVERIFY(!reminders::latestContractOf(position("never")));
}

void TestReminderQueries::typedFiltersMatchLiterally()
{
    position("A'1");
    position("A%1");
    position("AB1");
    reminders::ListFilter f;
    f.today = D;
    for (const char* typed : {"'", "%"}) {
        f.code = QString::fromLatin1(typed);
        QCOMPARE(column(reminders::listSql(ListKind::Idle, f), "GGPCode").size(), 1);
    }
    f.code.clear();
    f.salerName = QStringLiteral("'x");
    QCOMPARE(column(reminders::listSql(ListKind::Idle, f), "GGPCode"), QStringList());
}

void TestReminderQueries::counts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("withDays");
    QTest::addColumn<int>("withoutDays");
    QTest::newRow("collections") << int(Count::Collections) << 2 << 0;
    QTest::newRow("follow-ups") << int(Count::FollowUps) << 2 << 2;
    // Free today and tomorrow: starting on the last day or after it, and the two with permits only.
    QTest::newRow("idle") << int(Count::Idle) << 4 << 4;
    QTest::newRow("expiring") << int(Count::Expiring) << 1 << 0;
    QTest::newRow("painting-up") << int(Count::PaintingUp) << 2 << 0;
    QTest::newRow("picture changes") << int(Count::PictureChanges) << 2 << 0;
    QTest::newRow("lease payments") << int(Count::LeasePayments) << 1 << 0;
    // A lapsed permit stays due whatever the days: the board has to come down.
    QTest::newRow("permits") << int(Count::Permits) << 2 << 1;
}

void TestReminderQueries::counts()
{
    QFETCH(int, count);
    QFETCH(int, withDays);
    QFETCH(int, withoutDays);
    const int n = 3;
    const QDate last = D.addDays(n - 1);
    // Collections: today and the last day in; the day after the window, yesterday, a settled contract out.
    contract("C-OPEN", {}, at(D), at(D));
    contract("C-SETTLED", {}, at(D), at(D), 0, 0, 1);
    collection("C-OPEN", at(D));
    collection("C-OPEN", at(last, 14));
    collection("C-OPEN", at(D.addDays(n)));
    collection("C-OPEN", at(D.addDays(-1), 14));
    collection("C-SETTLED", at(D));
    // Follow-ups: today at 14:00 and yesterday in; tomorrow, closed and no date out.
    followUp("今天", at(D, 14));
    followUp("昨天", at(D.addDays(-1)));
    followUp("明天", at(D.addDays(1)));
    followUp("已结束", at(D), 1);
    followUp("未定", QString::fromLatin1(sql::kUnsetDate));
    // Positions: starting today (painting-up), starting on the last day at
    // 14:00 (painting-up), ending on the last day (expiry), starting after the
    // window (idle), free (idle), a free disabled one (never), permits.
    contract("S1", {position("start-today")}, at(D), at(D.addDays(30)));
    contract("S2", {position("start-last")}, at(last, 14), at(D.addDays(30)));
    contract("E1", {position("end-last")}, at(D.addDays(-9)), at(last, 14));
    contract("L1", {position("start-after")}, at(D.addDays(n)), at(D.addDays(30)));
    const int disabled = position("disabled", 0);
    contract("X1", {disabled}, at(D), at(D));
    permit(disabled, at(D));
    permit(position("permit-last"), at(last, 14));
    permit(position("permit-lapsed"), at(D.addDays(-1)));
    // Picture changes: today and the last day in; after the window and done out.
    pictureChange("C-OPEN", at(D));
    pictureChange("C-OPEN", at(last, 14));
    pictureChange("C-OPEN", at(D.addDays(n)));
    pictureChange("C-OPEN", at(D), 1);
    // Lease payments: today in; paid, after the window and a settled lease out.
    lease("L-OPEN");
    lease("L-SETTLED", 1);
    leasePayment("L-OPEN", at(D));
    leasePayment("L-OPEN", at(D.addDays(1)), 1);
    leasePayment("L-OPEN", at(D.addDays(n)));
    leasePayment("L-SETTLED", at(D));

    const reminders::LookAhead days{n, n, n, n, n, n};
    QCOMPARE(reminders::countDue(Count(count), D, days).value_or(-1), withDays);
    QCOMPARE(reminders::countDue(Count(count), D, reminders::LookAhead{}).value_or(-1), withoutDays);
}

void TestReminderQueries::dayCells_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("weekday");
    // August 2026 starts on a Saturday: its 31 days take six rows.
    QTest::newRow("Saturday the 1st") << QDate(2026, 8, 1) << 1 << 6;
    QTest::newRow("Sunday the 2nd") << QDate(2026, 8, 2) << 2 << 0;
    QTest::newRow("Monday the 31st") << QDate(2026, 8, 31) << 6 << 1;
    // February 2015 starts on a Sunday: four rows.
    QTest::newRow("February Sunday") << QDate(2015, 2, 1) << 1 << 0;
    QTest::newRow("February 28th") << QDate(2015, 2, 28) << 4 << 6;
    // Before 1980: May 1977 starts on a Sunday.
    QTest::newRow("1977 May 1st") << QDate(1977, 5, 1) << 1 << 0;
    QTest::newRow("1977 May 31st") << QDate(1977, 5, 31) << 5 << 2;
}

void TestReminderQueries::dayCells()
{
    QFETCH(QDate, day);
    QFETCH(int, row);
    QFETCH(int, weekday);
    const reminders::DayCell cell = reminders::dayCell(day);
    QCOMPARE(cell.row, row);
    QCOMPARE(cell.weekday, weekday);
}

void TestReminderQueries::monthEntries()
{
    const int buyer = client("甲公司");
    // Painting-up 3 days ahead: a contract starting on the 13th shows on the 10th.
    const int starting = contract("C-START", {position("P1")}, at(D.addDays(3)), at(D.addDays(60)), buyer);
    // Expiry 2 days ahead: ending on the 20th shows on the 18th; one ended before today not at all.
    const int ending = contract("C-END", {position("P2")}, at(D.addDays(-30)), at(QDate(2026, 3, 20), 14), buyer);
    contract("C-GONE", {position("P3")}, at(D.addDays(-30)), at(QDate(2026, 3, 5)), buyer);
    // Collections on the contract's earliest open date only.
    collection("C-START", at(QDate(2026, 3, 25)));
    collection("C-START", at(QDate(2026, 3, 12)), 1);
    collection("C-END", at(QDate(2026, 2, 25)));
    collection("C-END", at(QDate(2026, 3, 15)));
    const int prospect = followUp("乙客户", at(QDate(2026, 3, 31), 14));
    const int change = pictureChange("C-START", at(QDate(2026, 4, 2)));  // 1 day ahead: the 1st of April
    const int loan = lease("L1", 0, QStringLiteral("房东甲"));
    leasePayment("L1", at(QDate(2026, 2, 27)));
    leasePayment("L1", at(QDate(2026, 3, 3)));
    const int p4 = position("P4");
    permit(p4, at(QDate(2026, 3, 1)));

    const reminders::LookAhead days{0, 2, 3, 1, 0, 30};
    bool ok = false;
    QStringList got;
    for (const reminders::ScheduleEntry& e : reminders::monthEntries(2026, 3, D, days, &ok))
        got << QStringLiteral("%1 %2 %3 %4").arg(e.day.toString("MM-dd")).arg(e.kind).arg(e.id).arg(e.text);
    QVERIFY(ok);
    using E = reminders::ScheduleEntry;
    QCOMPARE(got, (QStringList{
                      QStringLiteral("03-01 %1 %2 许可到期:P4").arg(E::Permit).arg(p4),
                      QStringLiteral("03-03 %1 %2 付款:房东甲").arg(E::LeasePayment).arg(loan),
                      QStringLiteral("03-10 %1 %2 上画:甲公司").arg(E::PaintingUp).arg(starting),
                      QStringLiteral("03-18 %1 %2 到期:甲公司").arg(E::Expiry).arg(ending),
                      QStringLiteral("03-25 %1 %2 收款:甲公司").arg(E::Collection).arg(starting),
                      QStringLiteral("03-31 %1 %2 跟踪顾客:乙客户").arg(E::FollowUp).arg(prospect),
                  }));
    QStringList april;
    for (const reminders::ScheduleEntry& e : reminders::monthEntries(2026, 4, D, days))
        april << QStringLiteral("%1 %2").arg(e.day.toString("MM-dd"), e.text);
    QCOMPARE(april, QStringList{"04-01 换画:甲公司:新画面"});
    Q_UNUSED(change);
}

QTEST_GUILESS_MAIN(TestReminderQueries)
#include "tst_reminderqueries.moc"
