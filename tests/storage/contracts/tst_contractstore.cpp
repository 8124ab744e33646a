// A contract with its lines, plan and attachments: the booking conflicts, the
// quantities of new lines, saving all at once or nothing, two clerks booking
// one position, deleting with everything that hangs on the contract, and the
// list's filters.
#include "core/Globals.h"
#include "storage/contracts/ContractStore.h"
#include "support/Files.h"
#include "support/storage/Race.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace contracts;
// Registering the filter type lets it serve as a QTest data column in listFilters_data.
Q_DECLARE_METATYPE(contracts::ContractListFilter)

class TestContractStore : public QObject {
    Q_OBJECT
private slots:
    void conflicts_data();
    void conflicts();
    void failedCheckIsNotFree();
    void oneCheckForManyPositions();
    void linesKeepTheContractsPeriod();
    void quantities_data();
    void quantities();
    void savesEverythingAndUpdatesInPlace();
    void refusedSaves();
    void failureWritesNothing();
    void completionFollowsMoney();
    void racingClerksBookOnce();
    void deleteCascade();
    void completeOrFailedDeleteKeepsAll();
    void listFilters_data();
    void listFilters();
};

namespace {
// All test dates fall in March 2025.
QDate march(int day) { return QDate(2025, 3, day); }
// The default hour 0 puts a date-time at midnight of that day.
QDateTime at(const QDate& d, int hour = 0) { return QDateTime(d, QTime(hour, 0)); }

// A null QVariant price stores a position with no price, which P3 relies on below. The address is
// the code followed by "路口".
int addPosition(const QString& code, const QVariant& price = 100.0)
{
    return insert("INSERT INTO TGGP (GGPCode, Address, MideaType, MideaStyle, AreaClass, Unit, Price, ClassCode) "
                  "VALUES (?, ?, '单立柱', '三面', '城区', 1, ?, '0001') RETURNING ID",
                  {code, code + QStringLiteral("路口"), price});
}
// Clients start with ClientType 0, so a save that marks them signed is visible. Tel and Mobile are
// later joined into the loaded phone text.
int addClient(const QString& name, int type = 0)
{
    return insert("INSERT INTO TBuy (Name, ClientType, UserType, LinkName, Tel, Mobile) "
                  "VALUES (?, ?, 0, '李四', '0571-1', '139') RETURNING ID",
                  {name, type});
}
int addSaler(const QString& name) { return insert("INSERT INTO TEmployee (Name) VALUES (?) RETURNING ID", {name}); }

// The line takes the position's stored facts. Price and list price both fall back to 0 when the
// position has no price, and the quantity is always 1.
ContractLine lineFor(int positionId, double total = 100)
{
    PositionFacts p;
    loadPositionFacts(positionId, p);
    ContractLine l;
    l.positionId = positionId;
    l.code = p.code;
    l.address = p.address;
    l.unit = p.unit;
    l.price = l.souPrice = p.price.value_or(0);
    l.qty = 1;
    l.total = total;
    return l;
}

// The record date is 9 o'clock on the start day. The period runs from midnight of the start to
// midnight of the end.
Contract contractOf(const QString& billId, int clientId, const QDate& start, const QDate& end,
                    const QList<int>& positions, double total = 0)
{
    Contract c;
    c.billId = billId;
    c.recDate = at(start, 9);
    c.clientId = clientId;
    // The first salesman, made when there is none: a save holds the salesman it names.
    const QString saler = DM().GetDataBySQL("SELECT ID FROM TEmployee ORDER BY ID LIMIT 1");
    c.salerId = saler.isEmpty() ? addSaler("张三") : saler.toInt();
    c.pubStart = at(start);
    c.pubEnd = at(end);
    for (int p : positions) c.lines << lineFor(p);
    // The pre-total and the total always start equal.
    c.preTotal = c.total = total;
    return c;
}

// The count comes back as text, so tests can concatenate several counts, e.g. "000" for three
// empty tables.
QString rowsIn(const QString& table, const QString& where = QStringLiteral("1=1"))
{
    return DM().GetDataBySQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
}
}  // namespace

// Another contract books the position from 10 to 20 March; it is numbered
// HT-A, has an empty number or none at all (NULL, as rows of older versions
// may have), which changes nothing: the own contract is told by its key.
void TestContractStore::conflicts_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("conflict");
    // Both ends are inclusive: ending on the 9th is free, but ending on the 10th overlaps A's
    // first day.
    QTest::newRow("before") << march(1) << march(9) << false << false;
    QTest::newRow("touching its first day") << march(1) << march(10) << false << true;
    QTest::newRow("covering its start") << march(5) << march(15) << false << true;
    QTest::newRow("covering its end") << march(15) << march(25) << false << true;
    QTest::newRow("touching its last day") << march(20) << march(25) << false << true;
    QTest::newRow("after") << march(21) << march(31) << false << false;
    QTest::newRow("containing it") << march(1) << march(31) << false << true;
    QTest::newRow("contained") << march(12) << march(18) << false << true;
    // The same contained range finds nothing once A's own key is excluded.
    QTest::newRow("its own lines") << march(12) << march(18) << true << false;
}

void TestContractStore::conflicts()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, own);
    QFETCH(bool, conflict);
    TempApp app;
    const int position = addPosition("P1");
    const int other = addPosition("P2");
    Contract a = contractOf("HT-A", addClient("甲"), march(10), march(20), {position});
    // Even with an 18:00 end, a booking starting on the 20th still conflicts, and the text still
    // shows 2025-03-20.
    a.pubEnd = at(march(20), 18);  // a time of day does not shorten the last day
    QCOMPARE(saveContract(a).outcome, SaveOutcome::Saved);

    // A's number is tried as "HT-A", as an empty string and as a NULL string, with the same
    // expected outcome each time.
    for (const QVariant& number : {QVariant("HT-A"), QVariant(""), QVariant(QMetaType::fromType<QString>())}) {
        QVERIFY(DM().execute("UPDATE TContract SET BillID=?", {number}));
        // -1 excludes no contract.
        const int ownId = own ? a.id : -1;
        const auto found = bookingConflicts({position}, start, end, ownId);
        // An engaged optional means the check itself ran. An empty list inside it means no
        // conflict.
        QVERIFY(found);
        QCOMPARE(!found->isEmpty(), conflict);
        // The text is "合同：", the number, " 合同期间 ", the start~end days, then "\r". An empty or NULL
        // number leaves its place empty.
        if (conflict)
            QCOMPARE(conflictText(*found),
                     QStringLiteral("合同：%1 合同期间 2025-03-10~2025-03-20\r").arg(number.toString()));
        // The unbooked position never conflicts, whatever the range.
        QVERIFY(bookingConflicts({other}, start, end, ownId)->isEmpty());
    }
}

void TestContractStore::failedCheckIsNotFree()
{
    TempApp app;
    // With an invalid connection the check returns no result at all, so a failed check cannot be
    // read as "no conflicts".
    QVERIFY(!bookingConflicts({1}, march(1), march(2), -1, QSqlDatabase()));
}

// The positions of a batch are checked together, also past one statement's
// share of positions; each conflict names its position, and a contract
// without a number is excluded by its key, not by the empty number.
void TestContractStore::oneCheckForManyPositions()
{
    TempApp app;
    const int first = addPosition("P1"), second = addPosition("P2"), free = addPosition("P3");
    Contract a = contractOf("HT-A", addClient("甲"), march(10), march(20), {first, second});
    QCOMPARE(saveContract(a).outcome, SaveOutcome::Saved);
    Contract b = contractOf("HT-B", addClient("乙"), march(1), march(12), {second});
    // B ends up booking the second position from 1 to 5 March.
    b.pubEnd = at(march(5));
    QCOMPARE(saveContract(b).outcome, SaveOutcome::Saved);
    // B loses its number, so only its key can tell it apart.
    QVERIFY(DM().execute("UPDATE TContract SET BillID=NULL WHERE ID=?", {b.id}));

    QList<int> batch{second};
    // kConflictChunk unknown IDs push the later positions into the next share of the batch. The
    // second position appears at both ends of the batch.
    for (int n = 0; n < kConflictChunk; ++n) batch << 100000 + n;
    batch << free << first << second;
    // 4 to 10 March touches A's first day and overlaps B's 1 to 5.
    const auto found = bookingConflicts(batch, march(4), march(10), -1);
    QVERIFY(found);
    QStringList seen;
    for (const Conflict& c : *found) seen << QStringLiteral("%1 %2 %3").arg(c.positionId).arg(c.billId, c.start.toString("MM-dd"));
    // The expected list names each position once, even though the second was passed twice. The
    // numberless B appears with an empty number and its start 03-01.
    QCOMPARE(seen, (QStringList{QStringLiteral("%1 HT-A 03-10").arg(first), QStringLiteral("%1  03-01").arg(second),
                                QStringLiteral("%1 HT-A 03-10").arg(second)}));
    // A position with no booking yields an empty list.
    QCOMPARE(conflictsOfPosition(*found, free).size(), 0);
    // The numberless contract's own save checks past its lines only.
    const auto own = bookingConflicts({second}, march(4), march(10), b.id);
    QVERIFY(own);
    QCOMPARE(own->size(), 1);
    QCOMPARE(own->first().billId, QStringLiteral("HT-A"));
}

// Every write of a contract leaves each line with its contract's period:
// a new contract, a changed period, a copy and a delete.
void TestContractStore::linesKeepTheContractsPeriod()
{
    TempApp app;
    // Counts lines whose contract is missing or whose period differs from it. IS DISTINCT FROM
    // treats two NULLs as equal, so an unset period on both sides matches.
    const auto differing = [] {
        return DM().GetDataBySQL(
            "SELECT COUNT(*) FROM TContractDetail d LEFT JOIN TContract c ON c.ID = d.MainID "
            "WHERE c.ID IS NULL OR d.PubStart IS DISTINCT FROM c.PubStart OR d.PubEnd IS DISTINCT FROM c.PubEnd");
    };
    const int p1 = addPosition("P1"), p2 = addPosition("P2");
    Contract c = contractOf("HT-A", addClient("甲"), march(1), march(10), {p1, p2});
    QCOMPARE(saveContract(c).outcome, SaveOutcome::Saved);
    QCOMPARE(differing(), QStringLiteral("0"));
    QCOMPARE(rowsIn("TContractDetail", "PubEnd='2025-03-10 00:00:00'"), QStringLiteral("2"));

    // The new period carries hours. The first line is dropped and a fresh line for p1 added, so
    // both a kept and a new line must take it.
    c.pubStart = at(march(2), 10);
    c.pubEnd = at(march(20), 18);
    c.lines.removeFirst();
    c.lines << lineFor(p1);
    QCOMPARE(saveContract(c).outcome, SaveOutcome::Saved);
    QCOMPARE(differing(), QStringLiteral("0"));
    // Both lines hold the contract's exact times, not just its days.
    QCOMPARE(rowsIn("TContractDetail", "PubStart='2025-03-02 10:00:00' AND PubEnd='2025-03-20 18:00:00'"),
             QStringLiteral("2"));

    Contract copy;
    QCOMPARE(loadContractByNumber("HT-A", copy), LoadResult::Found);
    QCOMPARE(copy.lines.first().pubEnd, at(march(20), 18));
    // Clearing every key to -1 makes the save insert a new contract with new lines.
    copy.id = -1;
    copy.billId = "HT-B";
    for (ContractLine& l : copy.lines) l.id = -1;
    copy.pubStart = at(march(21));
    // With no end set, the copy's lines must also hold none for differing() to stay 0.
    copy.pubEnd = QDateTime();  // not set
    QCOMPARE(saveContract(copy).outcome, SaveOutcome::Saved);
    QCOMPARE(differing(), QStringLiteral("0"));

    QCOMPARE(deleteContract(c.id), DeleteOutcome::Deleted);
    QCOMPARE(differing(), QStringLiteral("0"));
    // After the delete, only the copy's two lines remain and none is orphaned.
    QCOMPARE(rowsIn("TContractDetail"), QStringLiteral("2"));
}

void TestContractStore::quantities_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("days");
    QTest::addColumn<QList<double>>("byUnit");  // 天, 月, 年
    // The expected values match days / 30 months and days / 365 years, rounded to two places: 1
    // day is 0.03 months and 0 years.
    QTest::newRow("same day") << march(5) << march(5) << 1 << QList<double>{1, 0.03, 0};
    QTest::newRow("10 days") << march(1) << march(10) << 10 << QList<double>{10, 0.33, 0.03};
    QTest::newRow("January") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << 31 << QList<double>{31, 1.03, 0.08};
    // 45 days give 45 / 30 = 1.5 months and 45 / 365 ≈ 0.12 years.
    QTest::newRow("45 days") << march(1) << QDate(2025, 4, 14) << 45 << QList<double>{45, 1.5, 0.12};
    // 400 days give 13.33 months and 400 / 365 ≈ 1.1 years.
    QTest::newRow("400 days") << march(1) << QDate(2026, 4, 4) << 400 << QList<double>{400, 13.33, 1.1};
    // An end before the start still counts as one day.
    QTest::newRow("end before start") << march(5) << march(1) << 1 << QList<double>{1, 0.03, 0};
}

void TestContractStore::quantities()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, days);
    QFETCH(QList<double>, byUnit);
    QCOMPARE(contractDays(start, end), days);
    // Unit indexes 0, 1 and 2 stand for days, months and years, in the column's order.
    for (int unit = 0; unit < 3; ++unit) QCOMPARE(lineQuantity(days, unit), byUnit[unit]);
}

void TestContractStore::savesEverythingAndUpdatesInPlace()
{
    TempApp app;
    // p3 has no price, so its line's price falls back to 0.
    const int p1 = addPosition("P1"), p2 = addPosition("P2"), p3 = addPosition("P3", QVariant());
    const int client = addClient("顾客甲");
    // A pre-hold of p1 by this client, still open (DealStu 0), which the save is checked to close.
    insert("INSERT INTO TPreHoldDetail (MainID, GGPID, DealStu) VALUES (?, ?, 0) RETURNING ID", {client, p1});
    Contract c = contractOf("HT-1", client, march(1), march(31), {p1, p2}, 200);
    c.plan << PlanRow{-1, -1, QString(), "首期款", at(march(5)), 120, 0};
    c.attachments << AttachmentRow{-1, -1, "报价.doc", "doc", "20250301090000.doc"};

    // One save writes the header, lines, plan and attachments, and fills every key.
    QCOMPARE(saveContract(c).outcome, SaveOutcome::Saved);
    QVERIFY(c.id > 0);
    QVERIFY(c.lines[0].id > 0 && c.lines[1].id > 0 && c.plan[0].id > 0 && c.attachments[0].id > 0);
    // The save also marks the client signed, closes the pre-hold and writes one TContractDetailSK
    // row under the bill number.
    QCOMPARE(DM().GetDataBySQL("SELECT ClientType FROM TBuy WHERE ID=?", {client}), "1");
    QCOMPARE(DM().GetDataBySQL("SELECT DealStu FROM TPreHoldDetail WHERE MainID=?", {client}), "1");
    QCOMPARE(DM().GetDataBySQL("SELECT BillID FROM TContractDetailSK WHERE MainID=?", {c.id}), "HT-1");
    // Four extra contracts supply store addresses. The duplicate and the empty one must not appear
    // in the list.
    for (const char* place : {"上海办", "北京办", "", "北京办"})
        insert("INSERT INTO TContract (BillID, StoreAdd) VALUES ('X', ?) RETURNING ID", {place});
    QCOMPARE(storeAddresses(), (QStringList{"北京办", "上海办"}));
    // Removing them keeps the later contract count at one.
    QVERIFY(DM().execute("DELETE FROM TContract WHERE BillID='X'"));

    Contract loaded;
    QCOMPARE(loadContract(c.id, loaded), LoadResult::Found);
    QCOMPARE(loaded.clientName, "顾客甲");
    // The phone text joins Tel and Mobile with a space.
    QCOMPARE(loaded.tele, "0571-1 139");
    QCOMPARE(loaded.lines.size(), 2);
    QCOMPARE(loaded.lines[1].code, "P2");
    QCOMPARE(loaded.plan[0].desp, "首期款");
    QCOMPARE(loaded.attachments[0].fileName, "20250301090000.doc");
    QCOMPARE(loaded.pubEnd.date(), march(31));

    // Saved again with one line gone, one changed and one added: the kept line
    // keeps its key (it orders a position's bookings), nothing is doubled.
    const int keptId = loaded.lines[1].id;
    loaded.lines.removeFirst();
    loaded.lines[0].total = 150;
    loaded.lines << lineFor(p3);
    loaded.pubStart = QDateTime();  // unticked
    // Saving the same contract twice must update rows in place, not insert them again.
    QCOMPARE(saveContract(loaded).outcome, SaveOutcome::Saved);
    QCOMPARE(saveContract(loaded).outcome, SaveOutcome::Saved);
    QCOMPARE(rowsIn("TContract"), "1");
    // The kept line keeps its original key, and the added line follows it.
    QCOMPARE(joined("SELECT ID FROM TContractDetail ORDER BY ID", ","),
             QStringLiteral("%1,%2").arg(keptId).arg(loaded.lines[1].id));
    QCOMPARE(rowsIn("TContractDetailSK"), "1");
    Contract again;
    loadContract(c.id, again);
    // An unset start loads back as an invalid date-time.
    QVERIFY(!again.pubStart.isValid());
    QCOMPARE(again.lines[0].total, 150.0);
    PositionFacts noPrice;
    QCOMPARE(loadPositionFacts(p3, noPrice), LoadResult::Found);
    // A position without a price loads with an empty optional price, not 0.
    QVERIFY(!noPrice.price);
}

void TestContractStore::refusedSaves()
{
    TempApp app;
    GBillIDTemplate = QStringLiteral("HT[YYYY][III]");
    const int p1 = addPosition("P1"), p2 = addPosition("P2");
    const int client = addClient("甲");
    Contract first = contractOf("HT2025001", client, march(10), march(20), {p1});
    QCOMPARE(saveContract(first).outcome, SaveOutcome::Saved);

    // Lines added before the dates moved are checked again on save, each
    // conflicting position named once.
    Contract second = contractOf("HT2025002", client, march(1), march(5), {p2, p1});
    second.pubEnd = at(march(12));
    const SaveResult conflict = saveContract(second);
    QCOMPARE(conflict.outcome, SaveOutcome::Conflicts);
    QVERIFY(conflict.message.contains("广告位[ P1 ]"));
    QVERIFY(conflict.message.contains("合同：HT2025001 合同期间 2025-03-10~2025-03-20"));
    QVERIFY(!conflict.message.contains("P2"));
    // A refused save leaves the contract without a key.
    QCOMPARE(second.id, -1);

    Contract taken = contractOf("HT2025001", client, march(21), march(25), {p2});
    const SaveResult number = saveContract(taken);
    QCOMPARE(number.outcome, SaveOutcome::NumberTaken);
    // A number already in use makes the save choose another number, so the repeated save goes
    // through.
    QVERIFY(!taken.billId.isEmpty() && taken.billId != "HT2025001");
    QCOMPARE(saveContract(taken).outcome, SaveOutcome::Saved);

    Contract empty = contractOf("", client, march(21), march(25), {p2});
    // An empty number is refused. The two saved contracts are the first one and the renumbered
    // one.
    QCOMPARE(saveContract(empty).outcome, SaveOutcome::Refused);
    QCOMPARE(rowsIn("TContract"), "2");
}

// A table missing midway (after the header and the lines are written) fails
// the save: no row of the contract is left, the client is not marked signed,
// and the editor's rows keep no keys.
void TestContractStore::failureWritesNothing()
{
    TempApp app;
    const int client = addClient("甲");
    Contract c = contractOf("HT-1", client, march(1), march(9), {addPosition("P1")});
    c.plan << PlanRow{-1, -1, QString(), "首期款", at(march(5)), 120, 0};
    c.attachments << AttachmentRow{-1, -1, "a.doc", "doc", "x.doc"};
    // Without the attachment table, the save fails after the header and lines have been written.
    QVERIFY(DM().execute("DROP TABLE TContractFJ"));
    const SaveResult result = saveContract(c);
    QCOMPARE(result.outcome, SaveOutcome::Failed);
    QVERIFY(result.message.startsWith("存储数据库发生错误！"));
    // Keys handed out during the failed attempt are taken back.
    QCOMPARE(c.id, -1);
    QCOMPARE(c.lines[0].id, -1);
    // Three concatenated counts of "0" each.
    QCOMPARE(rowsIn("TContract") + rowsIn("TContractDetail") + rowsIn("TContractDetailSK"), "000");
    // The client stays unsigned (0), so that write was undone too.
    QCOMPARE(DM().GetDataBySQL("SELECT ClientType FROM TBuy WHERE ID=?", {client}), "0");
}

void TestContractStore::completionFollowsMoney()
{
    TempApp app;
    Contract free = contractOf("HT-0", addClient("乙"), march(1), march(9), {addPosition("P0")}, 0);
    // With no money received, even a zero total is not complete.
    QCOMPARE(saveContract(free).outcome, SaveOutcome::Saved);
    QCOMPARE(free.finStu, 0);  // nothing received yet
    Contract c = contractOf("HT-1", addClient("甲"), march(1), march(9), {addPosition("P1")}, 100.10);
    QCOMPARE(saveContract(c).outcome, SaveOutcome::Saved);
    QCOMPARE(c.finStu, 0);
    // Receipts of 60 and 40.1 cover the 100.10 total, so the next save marks the contract
    // complete.
    for (double paid : {60.0, 40.1})
        insert("INSERT INTO TContractHK (MainBillID, HKTotal) VALUES ('HT-1', ?) RETURNING ID", {paid});
    QCOMPARE(saveContract(c).outcome, SaveOutcome::Saved);
    QCOMPARE(c.finStu, 1);
    // Raising the total to 120 leaves 100.1 received, so FinStu drops back to 0.
    c.total = 120;  // a raised total reopens it
    QCOMPARE(saveContract(c).outcome, SaveOutcome::Saved);
    QCOMPARE(DM().GetDataBySQL("SELECT FinStu FROM TContract WHERE ID=?", {c.id}), "0");
}

// Two clerks save overlapping bookings of the same positions at the same
// moment: for each position exactly one succeeds, the other hears of the conflict.
void TestContractStore::racingClerksBookOnce()
{
    TempApp app;
    constexpr int kPositions = 10;
    QList<int> positions;
    for (int i = 0; i < kPositions; ++i) positions << addPosition(QStringLiteral("P%1").arg(i));
    const int client = addClient("甲");
    QList<Contract> drafts[2];
    for (int i = 0; i < kPositions; ++i) {
        // For each position, A books 1 to 10 March and B books 5 to 15, so every pair overlaps
        // from the 5th to the 10th.
        drafts[0] << contractOf(QStringLiteral("A%1").arg(i), client, march(1), march(10), {positions[i]});
        drafts[1] << contractOf(QStringLiteral("B%1").arg(i), client, march(5), march(15), {positions[i]});
    }
    QList<SaveOutcome> outcomes[2];
    // Each clerk saves its ten drafts through the connection it is handed.
    race(app, 2, [&](QSqlDatabase& db, int clerk) {
        for (Contract& c : drafts[clerk]) outcomes[clerk] << saveContract(c, db).outcome;
    });
    for (int i = 0; i < kPositions; ++i) {
        QList<int> pair{int(outcomes[0][i]), int(outcomes[1][i])};
        // Sorting the pair makes the check independent of which clerk won each position.
        std::sort(pair.begin(), pair.end());
        QCOMPARE(pair, (QList<int>{int(SaveOutcome::Saved), int(SaveOutcome::Conflicts)}));
    }
    // Exactly one line per position was stored.
    QCOMPARE(rowsIn("TContractDetail"), QString::number(kPositions));
}

void TestContractStore::deleteCascade()
{
    TempApp app;
    const int client = addClient("甲");
    Contract gone = contractOf("HT-1", client, march(1), march(9), {addPosition("P1"), addPosition("P2")}, 100);
    Contract kept = contractOf("HT-2", client, march(1), march(9), {addPosition("P3")}, 100);
    for (Contract* c : {&gone, &kept}) {
        c->plan << PlanRow{-1, -1, QString(), "首期款", at(march(5)), 50, 0};
        const QString stored = c->billId + QStringLiteral(".doc");
        c->attachments << AttachmentRow{-1, -1, "a.doc", "doc", stored};
        // The attachment directory is created so a real file exists for the delete to remove.
        QDir().mkpath(QFileInfo(contractAttachmentPath(stored)).path());
        writeFile(contractAttachmentPath(stored), "x");
        QCOMPARE(saveContract(*c).outcome, SaveOutcome::Saved);
        // Receipts and change records hang on the bill number, not on the contract key.
        insert("INSERT INTO TContractHK (MainBillID, HKTotal) VALUES (?, 10) RETURNING ID", {c->billId});
        insert("INSERT INTO TChgRec (MainBillID, ChgContent) VALUES (?, '换画') RETURNING ID", {c->billId});
    }
    QCOMPARE(deleteContract(gone.id), DeleteOutcome::Deleted);
    // Every table keeps only the kept contract's row.
    for (const char* table : {"TContract", "TContractDetail", "TContractDetailSK", "TContractFJ", "TContractHK", "TChgRec"})
        QCOMPARE(rowsIn(table), "1");
    // Only the deleted contract's attachment file is removed from disk.
    QVERIFY(!QFile::exists(contractAttachmentPath("HT-1.doc")));
    QVERIFY(QFile::exists(contractAttachmentPath("HT-2.doc")));
    QCOMPARE(DM().GetDataBySQL("SELECT MainBillID FROM TContractHK"), "HT-2");
}

void TestContractStore::completeOrFailedDeleteKeepsAll()
{
    TempApp app;
    Contract c = contractOf("HT-1", addClient("甲"), march(1), march(9), {addPosition("P1")}, 10);
    QCOMPARE(saveContract(c).outcome, SaveOutcome::Saved);
    // A complete contract (FinStu 1) is not deleted and is reported as Complete.
    QVERIFY(DM().execute("UPDATE TContract SET FinStu=1"));
    QCOMPARE(deleteContract(c.id), DeleteOutcome::Complete);
    QVERIFY(DM().execute("UPDATE TContract SET FinStu=0"));
    // Without TChgRec the delete fails midway and reports an error text.
    QVERIFY(DM().execute("DROP TABLE TChgRec"));
    QString error;
    QCOMPARE(deleteContract(c.id, &error), DeleteOutcome::Failed);
    QVERIFY(!error.isEmpty());
    // "11" means one contract and one line survived both refusals.
    QCOMPARE(rowsIn("TContract") + rowsIn("TContractDetail"), "11");
}

void TestContractStore::listFilters_data()
{
    QTest::addColumn<ContractListFilter>("filter");
    QTest::addColumn<QString>("numbers");
    // Builds a filter by applying the given setter to a default one.
    auto f = [](auto set) {
        ContractListFilter filter;
        set(filter);
        return filter;
    };
    // With no filter, all three are listed, in the order HT-3, HT-2, HT-1.
    QTest::newRow("none") << ContractListFilter() << "HT-3,HT-2,HT-1";
    // HT-1 at 00:00 and HT-2 at 23:00 on the 15th both fall inside the day. HT-3 at midnight of
    // the 16th does not.
    QTest::newRow("one day, any time of it") << f([](auto& x) {
        x.byDate = true;
        x.start = x.end = march(15);
    }) << "HT-2,HT-1";
    // Matching is by containment: "张" finds both 张三 and 小张.
    QTest::newRow("salesman contains 张") << f([](auto& x) { x.saler = "张"; }) << "HT-3,HT-1";
    // An apostrophe in every text box must still give a running query, which here matches nothing.
    QTest::newRow("apostrophe in every box") << f([](auto& x) {
        x.saler = x.billId = x.client = x.trueContractNo = "O'";
    }) << "";
    QTest::newRow("client and number") << f([](auto& x) {
        x.client = "O'Neil";
        x.billId = "2";
    }) << "HT-2";
    // The "%" must match only a literal percent sign, so only HT-3's "100%" qualifies.
    QTest::newRow("registration number") << f([](auto& x) { x.trueContractNo = "%"; }) << "HT-3";
}

void TestContractStore::listFilters()
{
    QFETCH(ContractListFilter, filter);
    QFETCH(QString, numbers);
    TempApp app;
    const int zhang = addSaler("张三"), xiao = addSaler("小张"), li = addSaler("李四");
    const int client = addClient("O'Neil");
    // Three contracts differ in record time, salesman and registration number, while sharing one
    // client.
    const struct {
        const char* bill;
        QDateTime rec;
        int saler;
        const char* trueNo;
    } rows[] = {{"HT-1", at(march(15), 0), zhang, "京A"},
                {"HT-2", at(march(15), 23), li, "京B"},
                {"HT-3", at(march(16), 0), xiao, "100%"}};
    for (const auto& r : rows)
        insert("INSERT INTO TContract (BillID, RecDate, SalerID, ClientID, TrueContractNo) VALUES (?, ?, ?, ?, ?) "
               "RETURNING ID",
               {r.bill, sql::dbDateTime(r.rec), r.saler, client, r.trueNo});
    // The generated query is run, and its BillID column is compared in order with the expected
    // list.
    QCOMPARE(column(contractListSql(filter), "BillID").join(','), numbers);
}

QTEST_GUILESS_MAIN(TestContractStore)
#include "tst_contractstore.moc"
