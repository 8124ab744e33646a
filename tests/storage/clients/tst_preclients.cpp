// Prospects with their follow-ups and holds: the save's checks in order with
// nothing written on refusal, everything written at once or nothing, the
// state and the list's latest follow-up, holds that no other party nor a
// contract may take in their period (also when two salesmen race), holds
// closed by the contract, and the demonstration clients.
#include "storage/clients/DemoClients.h"
#include "storage/clients/PreClientRecords.h"
#include "storage/contracts/ContractStore.h"
#include "support/storage/Race.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QTest>

using namespace prospects;
// Registers the two types as metatypes so that QTest data columns can carry a ProspectFilter, a
// FollowUp and a QList<FollowUp>, and QFETCH can read them back in the test slots.
Q_DECLARE_METATYPE(prospects::ProspectFilter)
Q_DECLARE_METATYPE(prospects::FollowUp)

class TestProspects : public QObject {
    Q_OBJECT
private slots:
    // Each *_data slot adds named rows. QTest then runs the slot of the same name once per row, in
    // a fresh TempApp where the slot creates one.
    void checksInOrder_data();
    void checksInOrder();
    void savesAllOrNothing();
    void latestFollowUp_data();
    void latestFollowUp();
    void listShowsLatestFollowUp();
    void holdConflicts_data();
    void holdConflicts();
    void racingSalesmenHoldOnce();
    void contractClosesHolds();
    void listFilters_data();
    void listFilters();
    void demoClients();
};

namespace {
// A fixed day for what the tests compare against: the prospect's registration time, and the
// "today" passed to prospectListSql. Next follow-up dates are still set from QDate::currentDate(),
// because the save's next-date check uses the real clock.
const QDate kToday(2025, 3, 10);
QDate march(int day) { return QDate(2025, 3, day); }
// Midnight unless an hour is given. Several tests use hour 23 or 15 to show that a check or a
// stored value works by whole days.
QDateTime at(const QDate& d, int hour = 0) { return QDateTime(d, QTime(hour, 0)); }

// Every position gets the same fixed attributes; only the code differs. The address is the code
// plus "路口", so P1's refusal message reads "[P1:P1路口]".
int addPosition(const QString& code)
{
    return insert("INSERT INTO TGGP (GGPCode, Address, MideaType, MideaStyle, AreaClass, Unit, Price, ClassCode, UseStu) "
                  "VALUES (?, ?, '单立柱', '三面', '城区', 1, 100, '0001', 1) RETURNING ID",
                  {code, code + QStringLiteral("路口")});
}

// The count comes back as text from GetDataBySQL, so callers compare with "0", "1" and so on. The
// condition is pasted into the SQL unbound.
QString rowsIn(const QString& table, const QString& where = QStringLiteral("1=1"))
{
    return DM().GetDataBySQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
}

// Builds an unsaved hold from what the store knows about the position. Its id is -1 until a save
// succeeds, and savesAllOrNothing checks that this is still so after a failed save.
Hold holdFor(int positionId)
{
    contracts::PositionFacts facts;
    contracts::loadPositionFacts(positionId, facts);
    return holdOf(facts);
}

// The defaults hold from 1 to 20 March. The next follow-up is three days after the real today, so
// that the next-date check passes unless a test changes it.
Prospect prospectNamed(const QString& name, const QDate& holdStart = march(1), const QDate& holdEnd = march(20))
{
    Prospect p = newProspect(at(kToday, 9));
    p.name = name;
    p.mobile = QStringLiteral("139");
    p.trackDate = at(QDate::currentDate().addDays(3));
    // The 15:00 here becomes 00:00:00 in TPreHoldDetail, as savesAllOrNothing reads back.
    p.preHoldStart = at(holdStart, 15);  // the time of day is dropped
    p.preHoldEnd = at(holdEnd, 15);
    return p;
}

// An id of -1 marks a follow-up that is not yet saved. latestFollowUp_data gives explicit ids to
// settle ties between saved ones.
FollowUp followUp(const QDateTime& when, int step, const QString& desp = QStringLiteral("电话"), int id = -1)
{
    FollowUp f;
    f.id = id;
    f.date = when;
    f.step = step;
    f.desp = desp;
    return f;
}

// Takes its arguments by value, so any keys the save writes back land in copies. It is used where
// only the outcome matters, for example to set up another party's hold.
SaveOutcome save(Prospect p, QList<Hold> holds, QList<FollowUp> followUps = {})
{
    return saveProspect(p, followUps, holds).outcome;
}

// A contract of the client booking the position for the period.
contracts::SaveOutcome book(int clientId, int positionId, const QDate& start, const QDate& end)
{
    contracts::Contract c;
    c.billId = QStringLiteral("HT-%1").arg(clientId);
    c.recDate = at(start);
    c.clientId = clientId;
    c.salerId = insert("INSERT INTO TEmployee (Name) VALUES ('张三') RETURNING ID");
    c.pubStart = at(start);
    c.pubEnd = at(end);
    contracts::ContractLine line;
    line.positionId = positionId;
    c.lines << line;
    return contracts::saveContract(c).outcome;
}
}  // namespace

// The rows fix one fault at a time, from everything wrong to nothing wrong. Each row's expected
// refusal is the first check that still fails, in this order: name, mobile, next date, hold
// period, duplicate hold.
void TestProspects::checksInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<int>("nextInDays");  // the next follow-up, from today
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("periodBackwards");
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("message");
    const auto none = int(Refusal::None);
    // A name of a single space is refused like an empty one.
    QTest::newRow("all wrong: the name first") << " " << "" << 0 << 0 << true << true << int(Refusal::Name) << "顾客名称必须输入！";
    QTest::newRow("then the mobile") << "甲" << " " << 0 << 0 << true << true << int(Refusal::Mobile) << "顾客手机号务必输入！";
    QTest::newRow("followed up, next today") << "甲" << "139" << 0 << 0 << true << true << int(Refusal::NextDate)
                                             << "您选择了继续跟踪，但没有正确设置下次跟踪的时间！";
    // State 2 is accepted with the next follow-up today, so the next-date check applies to state 0
    // only. Both hold faults are off in this row, so the save succeeds.
    QTest::newRow("given up, next today") << "甲" << "139" << 0 << 2 << false << false << none << "";
    QTest::newRow("hold period backwards") << "甲" << "139" << 1 << 0 << true << true << int(Refusal::HoldPeriod)
                                           << "预留期限的结束日期不能早于开始日期！";
    QTest::newRow("a position held twice") << "甲" << "139" << 1 << 0 << false << true << int(Refusal::DuplicateHold)
                                           << "广告位：[P1:P1路口]重复预留，请删除重复的预留记录！";
    QTest::newRow("all right") << "甲" << "139" << 1 << 0 << false << false << none << "";
}

// Every row saves one follow-up whose step is the row's state, plus one hold on P1, or two holds
// when duplicate is set.
void TestProspects::checksInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, mobile);
    QFETCH(int, nextInDays);
    QFETCH(int, state);
    QFETCH(bool, periodBackwards);
    QFETCH(bool, duplicate);
    QFETCH(int, refusal);
    QFETCH(QString, message);
    TempApp app;
    const int position = addPosition("P1");
    // A backwards period ends on 28 February, one day before its 1 March start.
    Prospect p = prospectNamed(name, march(1), periodBackwards ? march(1).addDays(-1) : march(20));
    p.mobile = mobile;
    p.trackStu = state;
    // 23:00 today is still refused when nextInDays is 0, so the next follow-up must fall on a
    // later day, not merely a later hour.
    p.trackDate = at(QDate::currentDate().addDays(nextInDays), 23);
    QList<FollowUp> followUps{followUp(at(QDate::currentDate()), state)};
    QList<Hold> holds{holdFor(position)};
    if (duplicate) holds << holdFor(position);
    const SaveResult result = saveProspect(p, followUps, holds);
    QCOMPARE(int(result.refusal), refusal);
    QCOMPARE(result.message, message);
    QCOMPARE(result.outcome, refusal == int(Refusal::None) ? SaveOutcome::Saved : SaveOutcome::Refused);
    const QString written = refusal == int(Refusal::None) ? "1" : "0";
    // A refusal writes nothing to any of the three tables. A success writes exactly one party, one
    // follow-up and one hold, even when a hold was duplicated in a refused row.
    for (const char* table : {"TBuy", "TPreClientDetail", "TPreHoldDetail"}) QCOMPARE(rowsIn(table), written);
}

// A new prospect's follow-ups and holds get its key and the hold period's
// days; a failing hold leaves nothing, not even the party.
void TestProspects::savesAllOrNothing()
{
    // The trigger refuses only P2's hold, which is the second insert. The party, its follow-up and
    // P1's hold have already been written in the same save by then, and they must be rolled back
    // too.
    TempApp app;
    const int p1 = addPosition("P1"), p2 = addPosition("P2");
    Prospect p = prospectNamed("甲");
    QList<FollowUp> followUps{followUp(at(march(2)), 0)};
    QList<Hold> holds{holdFor(p1), holdFor(p2)};
    QVERIFY(refuseWhen("TPreHoldDetail", "INSERT", "NEW.GGPID=" + QString::number(p2)));
    QCOMPARE(saveProspect(p, followUps, holds).outcome, SaveOutcome::Failed);
    for (const char* table : {"TBuy", "TPreClientDetail", "TPreHoldDetail"}) QCOMPARE(rowsIn(table), "0");
    // A failed save leaves the keys unset in the objects as well, so a retry inserts again rather
    // than updating rows that were rolled back.
    QCOMPARE(p.id, -1);
    QCOMPARE(holds[0].id, -1);

    // With P2's hold gone, the same objects save. The trigger is still in place but never fires.
    holds.removeLast();
    QCOMPARE(saveProspect(p, followUps, holds).outcome, SaveOutcome::Saved);
    QVERIFY(p.id > 0);
    QCOMPARE(rowsIn("TPreClientDetail", "MainID=" + QString::number(p.id)), "1");
    // The hold carries the new party's key and the period's days with the time of day dropped.
    QCOMPARE(joined("SELECT PreHoldStart || '/' || PreHoldEnd || '/' || MainID FROM TPreHoldDetail", ","),
             "2025-03-01 00:00:00/2025-03-20 00:00:00/" + QString::number(p.id));
    // The follow-up's step 0 is stored with the text 继续跟踪.
    QCOMPARE(DM().GetDataBySQL("SELECT TrackResultDesp FROM TPreClientDetail"), "继续跟踪");
    // A second save updates in place; a removed follow-up goes.
    followUps.clear();
    p.name = "甲公司";
    // p now has its key, so this save updates TBuy in place. The emptied follow-up list deletes
    // the stored follow-up, and the unchanged hold stays as it is.
    QCOMPARE(saveProspect(p, followUps, holds).outcome, SaveOutcome::Saved);
    QCOMPARE(rowsIn("TBuy"), "1");
    QCOMPARE(rowsIn("TPreClientDetail"), "0");
    QCOMPARE(rowsIn("TPreHoldDetail"), "1");
}

void TestProspects::latestFollowUp_data()
{
    // latest is an index into followUps, with -1 for an empty list.
    QTest::addColumn<QList<FollowUp>>("followUps");
    QTest::addColumn<int>("latest");
    const QDateTime early = at(march(1), 9), late = at(march(2), 9);
    QTest::newRow("none") << QList<FollowUp>{} << -1;
    // Date decides before position in the list: the early follow-up at index 1 loses to the late
    // one at index 0.
    QTest::newRow("by date, not by place") << QList<FollowUp>{followUp(late, 2, "", 5), followUp(early, 0, "", 9)} << 0;
    // At the same moment, id 9 beats id 5.
    QTest::newRow("same moment: the higher ID") << QList<FollowUp>{followUp(late, 0, "", 9), followUp(late, 1, "", 5)} << 0;
    // Both unsaved entries, at indexes 0 and 2, rank after saved id 9 at the same moment. Of the
    // two, the later one in the list, index 2, is the latest.
    QTest::newRow("same moment: unsaved after saved")
        << QList<FollowUp>{followUp(late, 0), followUp(late, 1, "", 9), followUp(late, 2)} << 2;
}

void TestProspects::latestFollowUp()
{
    QFETCH(QList<FollowUp>, followUps);
    QFETCH(int, latest);
    QCOMPARE(prospects::latestFollowUp(followUps), latest);
    // With no follow-ups the state falls back to the given default 7; otherwise it is the latest
    // follow-up's step.
    QCOMPARE(stateFrom(followUps, 7), latest < 0 ? 7 : followUps[latest].step);
}

// The latest follow-up by date shows, whatever order the rows were written in.
void TestProspects::listShowsLatestFollowUp()
{
    TempApp app;
    Prospect p = prospectNamed("甲");
    // Two follow-ups share 5 March. The one written last wins in the list, and the follow-up list
    // orders by date and then by write order.
    QList<FollowUp> followUps{followUp(at(march(5)), 0, "第二次"), followUp(at(march(1)), 0, "第一次"),
                              followUp(at(march(5)), 0, "第二次补记")};
    QList<Hold> holds;
    QCOMPARE(saveProspect(p, followUps, holds).outcome, SaveOutcome::Saved);
    ProspectFilter all;
    // A trackStu of -1 lists every state, as the "all" row of listFilters also shows.
    all.trackStu = -1;
    QCOMPARE(column(prospectListSql(all), "LastTrackDesp"), QStringList{"第二次补记"});
    QCOMPARE(column(followUpListSql(p.id), "TrackDesp"), (QStringList{"第一次", "第二次", "第二次补记"}));
}

// Another party holds the position from 10 to 20 March (or a contract books
// it then); this prospect's period decides.
void TestProspects::holdConflicts_data()
{
    // For "hold", another party holds P1 from 10 to 20 March. For "dealt hold", that hold is
    // marked dealt. For "contract", a contract books P1 for that period.
    QTest::addColumn<QString>("other");  // "hold", "dealt hold", "contract"
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("conflict");
    for (const char* other : {"hold", "contract"}) {
        const QByteArray o(other);
        QTest::newRow(o + ": before") << other << march(1) << march(9) << false;
        // Both ends count: a period ending on the 10th meets a hold starting on the 10th, and one
        // starting on the 20th meets a hold ending on the 20th.
        QTest::newRow(o + ": touching its first day") << other << march(1) << march(10) << true;
        QTest::newRow(o + ": inside") << other << march(12) << march(14) << true;
        QTest::newRow(o + ": touching its last day") << other << march(20) << march(25) << true;
        QTest::newRow(o + ": after") << other << march(21) << march(31) << false;
    }
    // A dealt hold (DealStu 1) blocks nobody, even for a period wholly inside it.
    QTest::newRow("a dealt hold") << "dealt hold" << march(12) << march(14) << false;
}

void TestProspects::holdConflicts()
{
    QFETCH(QString, other);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, conflict);
    TempApp app;
    // P2 is free and listed first, so the message must name only P1, and a conflict on one hold
    // stops the whole save.
    const int position = addPosition("P1"), free = addPosition("P2");
    if (other == "contract") {
        // The contract's client is written directly as a client (ClientType 1) rather than going
        // through saveProspect.
        const int client = insert("INSERT INTO TBuy (Name, ClientType) VALUES ('乙', 1) RETURNING ID");
        QCOMPARE(book(client, position, march(10), march(20)), contracts::SaveOutcome::Saved);
    } else {
        QCOMPARE(save(prospectNamed("乙", march(10), march(20)), {holdFor(position)}), SaveOutcome::Saved);
        if (other == "dealt hold") QVERIFY(DM().execute("UPDATE TPreHoldDetail SET DealStu=1"));
    }
    Prospect p = prospectNamed("甲", start, end);
    QList<FollowUp> followUps;
    QList<Hold> holds{holdFor(free), holdFor(position)};
    const SaveResult result = saveProspect(p, followUps, holds);
    QCOMPARE(result.outcome, conflict ? SaveOutcome::Conflicts : SaveOutcome::Saved);
    QCOMPARE(result.message.contains("广告位[ P1 ]"), conflict);
    QVERIFY(!result.message.contains("P2"));
    // On a conflict the prospect itself is not written either.
    QCOMPARE(rowsIn("TBuy", "Name='甲'"), conflict ? "0" : "1");
    // Saving again does not meet its own holds.
    if (!conflict) QCOMPARE(saveProspect(p, followUps, holds).outcome, SaveOutcome::Saved);
}

// Two salesmen hold the same positions for overlapping periods at the same
// moment: for each position exactly one succeeds.
void TestProspects::racingSalesmenHoldOnce()
{
    // Clerk 0 holds from 1 to 10 March and clerk 1 from 6 to 15 March, so the two periods overlap
    // from the 6th to the 10th for every position.
    TempApp app;
    constexpr int kPositions = 8;
    QList<int> positions;
    for (int i = 0; i < kPositions; ++i) positions << addPosition(QStringLiteral("P%1").arg(i));
    // One template hold per position, shared by both clerks.
    QList<Hold> holds[kPositions];
    for (int i = 0; i < kPositions; ++i) holds[i] << holdFor(positions[i]);
    QList<SaveOutcome> outcomes[2];
    race(app, 2, [&](QSqlDatabase& db, int clerk) {
        for (int i = 0; i < kPositions; ++i) {
            Prospect p = prospectNamed(QStringLiteral("顾客%1-%2").arg(clerk).arg(i), march(1 + clerk * 5), march(10 + clerk * 5));
            QList<FollowUp> followUps;
            // Each clerk saves a copy, because the save writes keys back into the list it is
            // given, and the shared template must stay unsaved for the other clerk.
            QList<Hold> own = holds[i];
            outcomes[clerk] << saveProspect(p, followUps, own, db).outcome;
        }
    });
    for (int i = 0; i < kPositions; ++i) {
        // Sorting drops which clerk won, so that only the pair of outcomes is compared.
        QList<int> pair{int(outcomes[0][i]), int(outcomes[1][i])};
        std::sort(pair.begin(), pair.end());
        QCOMPARE(pair, (QList<int>{int(SaveOutcome::Saved), int(SaveOutcome::Conflicts)}));
    }
    // Exactly one hold per position was written, so no race let both clerks through.
    QCOMPARE(rowsIn("TPreHoldDetail"), QString::number(kPositions));
}

// The prospect signs: its holds are dealt and it is a client.
void TestProspects::contractClosesHolds()
{
    // The prospect's own hold, from 1 to 20 March, does not stop its own contract from 5 to 15
    // March.
    TempApp app;
    const int position = addPosition("P1");
    Prospect p = prospectNamed("甲");
    QList<FollowUp> followUps;
    QList<Hold> holds{holdFor(position)};
    QCOMPARE(saveProspect(p, followUps, holds).outcome, SaveOutcome::Saved);
    QCOMPARE(book(p.id, position, march(5), march(15)), contracts::SaveOutcome::Saved);
    // The booking marks the party's hold dealt and makes the party a client.
    QCOMPARE(DM().GetDataBySQL("SELECT DealStu FROM TPreHoldDetail"), "1");
    QCOMPARE(DM().GetDataBySQL("SELECT ClientType FROM TBuy"), "1");
    // Another prospect may hold the position after the contract's period.
    QCOMPARE(save(prospectNamed("乙", march(16), march(30)), {holdFor(position)}), SaveOutcome::Saved);
}

// The rows that listFilters writes: 甲, state 0, next follow-up at 23:00 on kToday, registered 1
// March. 乙, state 0, next follow-up tomorrow, registered 2 March, salesman 李四. 丙, state 2, next
// follow-up yesterday, registered at 23:00 on 3 March.
void TestProspects::listFilters_data()
{
    QTest::addColumn<ProspectFilter>("filter");
    QTest::addColumn<QStringList>("names");
    ProspectFilter f;
    f.trackStu = -1;
    QTest::newRow("all") << f << QStringList{"丙", "甲", "乙"};
    f.needTrack = true;
    f.byDate = true;  // given way to 需立即跟踪
    f.start = f.end = march(1);
    // 甲's next follow-up at 23:00 on kToday counts as due. 乙's at midnight tomorrow does not, and
    // 丙 is excluded by its state.
    QTest::newRow("due now: followed up, next before tomorrow") << f << QStringList{"甲"};
    // Rows share one filter object, so each group resets it before setting its own fields.
    f = ProspectFilter();
    f.trackStu = -1;
    f.byDate = true;
    f.start = march(2);
    f.end = march(3);  // the end day counts whole
    // 丙, registered at 23:00 on the end day, is included.
    QTest::newRow("registered") << f << QStringList{"丙", "乙"};
    f = ProspectFilter();
    f.trackStu = -1;
    f.saler = "%";  // typed % matches itself
    // The % is searched for as a character, so it finds no salesman.
    QTest::newRow("salesman") << f << QStringList{};
    f.saler = "李";
    // Part of the name finds 李四, who is 乙's salesman.
    QTest::newRow("salesman's name") << f << QStringList{"乙"};
    f = ProspectFilter();
    f.trackStu = GivenUp;
    // Only 丙 has state 2.
    QTest::newRow("given up") << f << QStringList{"丙"};
}

void TestProspects::listFilters()
{
    QFETCH(ProspectFilter, filter);
    QFETCH(QStringList, names);
    TempApp app;
    // The salesman's key is needed for 乙's row. The other rows use -1 for no salesman.
    const int saler = insert("INSERT INTO TEmployee (Name) VALUES ('李四') RETURNING ID");
    struct Row {
        const char* name;
        int state;
        QDateTime next, registered;
        int saler;
    };
    for (const Row& r : {Row{"甲", 0, at(kToday, 23), at(march(1), 10), -1},
                         Row{"乙", 0, at(kToday.addDays(1)), at(march(2), 10), saler},
                         Row{"丙", 2, at(kToday.addDays(-1)), at(march(3), 23), -1}})
        insert("INSERT INTO TBuy (Name, TrackStu, TrackDate, RecordDate, SalerID, ClientType) VALUES (?, ?, ?, ?, ?, 0) RETURNING ID",
               {QString::fromUtf8(r.name), r.state, sql::dbDateTime(r.next), sql::dbDateTime(r.registered), r.saler});
    // Both lists are sorted because these rows test which prospects pass the filter, not the
    // list's order.
    QStringList shown = column(prospectListSql(filter, kToday));
    std::sort(shown.begin(), shown.end());
    std::sort(names.begin(), names.end());
    QCOMPARE(shown, names);
}

// A client is listed once; deleting it takes its positions in the same
// transaction or leaves both.
void TestProspects::demoClients()
{
    TempApp app;
    const int p1 = addPosition("P1");
    // The second add of client 7 is reported as Exists, not added again.
    QCOMPARE(democlients::addDemoClient(7, "甲"), democlients::AddResult::Added);
    QCOMPARE(democlients::addDemoClient(7, "甲"), democlients::AddResult::Exists);
    QVERIFY(democlients::addDemoPosition(7, p1));
    QVERIFY(democlients::addDemoPosition(7, p1));  // the same position twice is two rows
    QCOMPARE(column(democlients::demoPositionsSql(7), "GGPCode"), (QStringList{"P1", "P1"}));
    QVERIFY(refuseWhen("NeedGLClient", "DELETE", "OLD.ClientID=7"));
    // The trigger makes deleting client 7 fail, and its two position rows survive with it.
    QVERIFY(!democlients::deleteDemoClient(7));
    QCOMPARE(rowsIn("NeedGLClientGGP"), "2");
    QCOMPARE(democlients::addDemoClient(8, "乙"), democlients::AddResult::Added);
    QVERIFY(democlients::addDemoPosition(8, p1));
    // Client 8's position and client row go together, and client 7's two rows stay untouched.
    QVERIFY(democlients::deleteDemoClient(8));
    QCOMPARE(rowsIn("NeedGLClientGGP", "ClientID=8"), "0");
    QCOMPARE(rowsIn("NeedGLClient", "ClientID=8"), "0");
    QCOMPARE(rowsIn("NeedGLClientGGP"), "2");
}

QTEST_GUILESS_MAIN(TestProspects)
#include "tst_preclients.moc"
