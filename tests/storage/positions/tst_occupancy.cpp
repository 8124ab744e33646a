// The occupancy reads on a small company: the board's filters (classes, typed
// texts with quote and wildcard characters, salesmen), its latest-booking
// columns, a position's latest contract and contract list, and where a
// booking falls on the year-long day strip.
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/positions/Occupancy.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QSqlQuery>
#include <QTest>

using positions::BoardFilter;
using positions::StripSpan;

// Registering these types lets the data functions below carry a SetStatus and an optional
// StripSpan as QTest columns and read them back with QFETCH.
Q_DECLARE_METATYPE(positions::SetStatus)
Q_DECLARE_METATYPE(std::optional<StripSpan>)

namespace {
// This is read once, so every date made by at() and every strip expectation is counted from the
// same day.
const QDate kToday = QDate::currentDate();

// This gives the database text for kToday shifted by days, at the given time. For example, at(-10)
// is midnight ten days before today.
QString at(int days, const QTime& time = QTime(0, 0)) { return sql::dbDateTime(QDateTime(kToday.addDays(days), time)); }

// The name is also stored as the code. The returned ID becomes a position's SalerID.
int addSaler(const QString& name) { return insert("INSERT INTO TEmployee (Name, Code, WorkStu) VALUES (?, ?, 1)", {name, name}); }

// AddressPY is the upper-cased code, so typing "P1-" as a place reaches p1-1 through its letters
// and not through its address. salerId 0 leaves the position without a salesman, and useStu 0
// disables it.
int addPosition(const QString& code, const QString& classCode, const QString& address, int salerId = 0, int useStu = 1)
{
    return insert("INSERT INTO TGGP (GGPCode, ClassCode, Address, AddressPY, AreaClass, UseStu, SalerID) "
                  "VALUES (?, ?, ?, ?, '成都', ?, ?)",
                  {code, classCode, address, code.toUpper(), useStu, salerId});
}

// A contract with one line per position (IsZS on every line); its ID.
int book(const QString& billId, const QList<int>& positions, const QString& start, const QString& end,
         const QString& client = QString(), int isZS = 0)
{
    // A client row is inserted only for a named client. Otherwise ClientID stays 0, which
    // contractsOfPosition reads back as an empty ClientName.
    const int clientId = client.isEmpty() ? 0 : insert("INSERT INTO TBuy (Name, ClientType) VALUES (?, 1)", {client});
    const int contract = insert("INSERT INTO TContract (BillID, ClientID, PubStart, PubEnd, PubContent) VALUES (?, ?, ?, ?, ?)",
                                {billId, clientId, start, end, billId + " 内容"});
    // Passing the same position twice gives one contract two detail lines for it.
    for (int ggp : positions)
        insert("INSERT INTO TContractDetail (MainID, GGPID, PubStart, PubEnd, IsZS) VALUES (?, ?, ?, ?, ?)",
               {contract, ggp, start, end, isZS});
    return contract;
}

// These are the IDs of the positions made by buildCompany, in insertion order.
struct Fixture {
    int parent, child, other, unfiled, quoted, booked, disabled;
};

// Class codes are four-digit groups, so p1-1's "00010001" sits under p1's "0001". Only later and
// off get contracts, both running from 10 to 40 days ahead. Because off has UseStu 0, it is
// missing from every expected list below, even the Booked one.
Fixture buildCompany()
{
    const int zhang = addSaler("张三");
    const int obrien = addSaler("O'Brien");
    Fixture f;
    f.parent = addPosition("p1", "0001", "人民路口", zhang);
    f.child = addPosition("p1-1", "00010001", "人民路 10%", zhang);
    f.other = addPosition("p2", "0002", "春熙路", obrien);
    f.unfiled = addPosition("loose", "", "无分类");
    f.quoted = addPosition("O'Neil", "0002", "O'Neil 大道");
    f.booked = addPosition("later", "0002", "天府大道");
    f.disabled = addPosition("off", "0001", "人民路 停用", zhang, 0);
    book("C1", {f.booked}, at(10), at(40), "甲公司");
    book("C2", {f.disabled}, at(10), at(40));
    return f;
}

// The codes come back in the query's row order, so each expected list also checks ordering.
QStringList codesOf(const sql::BoundQuery& query) { return column(query, "GGPCode"); }
}  // namespace

class TestOccupancy : public QObject {
    Q_OBJECT
private slots:
    // init runs before each test function, and for a data-driven test before each row. Every row
    // therefore fills a fresh TempApp and never sees another row's inserts.
    void init() { app_ = std::make_unique<TempApp>(); }
    void cleanup() { app_.reset(); }
    void boardFilters_data();
    void boardFilters();
    void boardRowOfLatestBooking();
    void latestContract();
    void contractsOfPosition();
    void stripColumns_data();
    void stripColumns();

private:
    std::unique_ptr<TempApp> app_;
};

void TestOccupancy::boardFilters_data()
{
    QTest::addColumn<QString>("classCode");
    QTest::addColumn<bool>("withSubClasses");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<positions::SetStatus>("status");
    QTest::addColumn<QStringList>("expected");
    const auto all = positions::SetStatus::All;
    // An empty class with sub-classes is 全部. It lists every enabled position in the order
    // inserted, and off is the one left out.
    QTest::newRow("全部, disabled left out") << "" << true << "" << "" << all
                                           << QStringList{"p1", "p1-1", "p2", "loose", "O'Neil", "later"};
    QTest::newRow("class with sub-classes") << "0001" << true << "" << "" << all << QStringList{"p1", "p1-1"};
    // Without sub-classes, 0001 gives only p1. p1-1 is a sub-class, and off is disabled.
    QTest::newRow("class alone") << "0001" << false << "" << "" << all << QStringList{"p1"};
    // An empty class without sub-classes selects only the position whose ClassCode is empty.
    QTest::newRow("全部 alone: positions without a class") << "" << false << "" << "" << all << QStringList{"loose"};
    QTest::newRow("code with a quote") << "" << true << "code" << "O'N" << all << QStringList{"O'Neil"};
    QTest::newRow("place with a quote") << "" << true << "place" << "O'Neil 大" << all << QStringList{"O'Neil"};
    // The typed % is matched as a character, so only the address "人民路 10%" qualifies.
    QTest::newRow("place: % matches itself") << "" << true << "place" << "10%" << all << QStringList{"p1-1"};
    QTest::newRow("place by first letters") << "" << true << "place" << "P1-" << all << QStringList{"p1-1"};
    QTest::newRow("salesman with a quote") << "" << true << "saler" << "O'Bri" << all << QStringList{"p2"};
    // 张三 is salesman of p1, p1-1 and off, and off drops out as disabled.
    QTest::newRow("salesman in a class") << "0001" << true << "saler" << "张" << all << QStringList{"p1", "p1-1"};
    // Only later holds an enabled booking, running 10 to 40 days ahead.
    QTest::newRow("booked") << "" << true << "" << "" << positions::SetStatus::Booked << QStringList{"later"};
}

void TestOccupancy::boardFilters()
{
    QFETCH(QString, classCode);
    QFETCH(bool, withSubClasses);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(positions::SetStatus, status);
    QFETCH(QStringList, expected);
    buildCompany();
    BoardFilter f;
    f.classCode = classCode;
    f.withSubClasses = withSubClasses;
    f.status = status;
    if (field == "code") f.code = typed;
    if (field == "place") f.place = typed;
    if (field == "saler") f.saler = typed;
    // Both queries must give the same codes in the same order for every row.
    QCOMPARE(codesOf(positions::boardSql(f)), expected);
    // The speed reference reads the same rows.
    QCOMPARE(codesOf(positions::boardPlainSql(f)), expected);
}

void TestOccupancy::boardRowOfLatestBooking()
{
    const int zhang = addSaler("张三");
    const int position = addPosition("p", "0001", "路口", zhang);
    // C-old covers today, from 100 days back to 100 days ahead.
    book("C-old", {position}, at(-100), at(100), "甲公司");
    // C-new was inserted after C-old and also starts later, at -60. It ended 30 days ago and
    // carries IsZS 1 and a second client.
    book("C-new", {position}, at(-60), at(-30), "乙公司", 1);
    QSqlQuery q(DM().ADOLocal());
    const sql::BoundQuery board = positions::boardSql({});
    QVERIFY(TDM::run(q, board.text, board.binds));
    // With one position on the board, this first row is the only row.
    QVERIFY(q.next());
    QCOMPARE(q.value("ClientName").toString(), QStringLiteral("乙公司"));
    QCOMPARE(q.value("PubContent").toString(), QStringLiteral("C-new 内容"));
    QCOMPARE(q.value("IsZS").toInt(), 1);
    QCOMPARE(q.value("SalerName").toString(), QStringLiteral("张三"));
    // The newest line has ended: idle, though the older booking runs on.
    QCOMPARE(positions::latestBookingStatus(q.value("PubStart"), q.value("PubEnd"), kToday), int(positions::Idle));
}

void TestOccupancy::latestContract()
{
    // never has no contract. twice gets two contracts. orphaned's newer contract is deleted below,
    // which leaves its detail line pointing at a missing contract ID.
    const int never = addPosition("never", "0001", "a");
    const int twice = addPosition("twice", "0001", "b");
    const int orphaned = addPosition("orphaned", "0001", "c");
    book("C-1", {twice}, at(-100), at(-50));
    const int newest = book("C-2", {twice}, at(-40), at(-20));
    book("C-3", {orphaned}, at(-100), at(-50));
    const int gone = book("C-4", {orphaned}, at(-40), at(-20));
    QVERIFY(DM().execute("DELETE FROM TContract WHERE ID=?", {gone}));

    // id is an optional that stays empty for a position never booked.
    QVERIFY(!positions::latestContractOf(never).id);
    QCOMPARE(positions::latestContractOf(twice).id, std::optional<int>(newest));
    // The latest line's contract is gone: nothing, as the board shows no booking.
    const positions::LatestContract none = positions::latestContractOf(orphaned);
    QVERIFY(!none.failed && !none.id);
    // A read that fails is not "no contract".
    QVERIFY(DM().execute("ALTER TABLE TContractDetail RENAME TO TContractDetailGone"));
    QVERIFY(positions::latestContractOf(twice).failed);
}

void TestOccupancy::contractsOfPosition()
{
    const int position = addPosition("p", "0001", "a");
    const int neighbour = addPosition("q", "0001", "b");
    // C-1 runs from 10 days back to 10 days ahead and has no client.
    book("C-1", {position}, at(-10), at(10));
    // One contract booking the position on two lines.
    book("C-2", {position, position}, at(20), at(30), "甲公司");
    // The neighbour's contract must not appear in the position's list.
    book("C-3", {neighbour}, at(20), at(30));
    // C-2 starts later and comes first. Its two lines for the position still yield a single row.
    QCOMPARE(column(positions::positionContractsSql(position), "BillID"), (QStringList{"C-2", "C-1"}));
    // C-1 was booked without a client, and its ClientName reads as an empty string.
    QCOMPARE(column(positions::positionContractsSql(position), "ClientName"), (QStringList{"甲公司", ""}));
}

void TestOccupancy::stripColumns_data()
{
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("end");
    QTest::addColumn<std::optional<StripSpan>>("span");
    // This helper builds an expected span from its first and last columns.
    const auto span = [](int first, int last) { return std::optional(StripSpan{first, last}); };
    const std::optional<StripSpan> none;
    // The column is the day's offset from today plus 180, held within 0..364. The start at -200 is
    // held at 0, and the end at -10 gives 170.
    QTest::newRow("200 to 10 days ago") << QVariant(at(-200)) << QVariant(at(-10)) << span(0, 170);
    // Today is column 180. The end at +365 would be 545, which is held at the last column, 364.
    QTest::newRow("today for a year") << QVariant(at(0)) << QVariant(at(365)) << span(180, 364);
    // Only the day counts, not the hour, so 23:00 today puts both ends in column 180.
    QTest::newRow("today at 23:00, one day") << QVariant(at(0, QTime(23, 0))) << QVariant(at(0, QTime(23, 0))) << span(180, 180);
    // 181 days ahead is column 361. The end at +200 is held at 364.
    QTest::newRow("starts 181 days ahead") << QVariant(at(181)) << QVariant(at(200)) << span(361, 364);
    // 184 days ahead is column 364, the strip's last day.
    QTest::newRow("starts 184 days ahead, the last column") << QVariant(at(184)) << QVariant(at(184)) << span(364, 364);
    // 185 days ahead would be column 365, past the strip, so the booking has no span.
    QTest::newRow("starts 185 days ahead") << QVariant(at(185)) << QVariant(at(300)) << none;
    // 180 days back is column 0, and the 18:00 on that day does not move it.
    QTest::newRow("ended 180 days ago, the first column") << QVariant(at(-300)) << QVariant(at(-180, QTime(18, 0))) << span(0, 0);
    // 181 days back would be column -1, so a booking ending then lies wholly before the strip.
    QTest::newRow("ended 181 days ago") << QVariant(at(-300)) << QVariant(at(-181)) << none;
    // An unset end gives no span, even though the start lies inside the strip.
    QTest::newRow("no end") << QVariant(at(-10)) << QVariant(sql::kUnsetDate) << none;
    // An unset start is drawn from the first column. The end at +1 is column 181.
    QTest::newRow("no start") << QVariant(sql::kUnsetDate) << QVariant(at(1)) << span(0, 181);
    // An end before the start gives no span.
    QTest::newRow("ends before it starts") << QVariant(at(5)) << QVariant(at(2)) << none;
}

void TestOccupancy::stripColumns()
{
    QFETCH(QVariant, start);
    QFETCH(QVariant, end);
    QFETCH(std::optional<StripSpan>, span);
    QCOMPARE(positions::stripColumns(start, end, kToday), span);
    // stripDay maps a column back to its date. Column 0 is 180 days back and the last column is
    // 184 days ahead, which is 365 days in all.
    QCOMPARE(positions::stripDay(0, kToday), kToday.addDays(-180));
    QCOMPARE(positions::stripDay(positions::kStripDays - 1, kToday), kToday.addDays(184));
}

QTEST_GUILESS_MAIN(TestOccupancy)
#include "tst_occupancy.moc"
