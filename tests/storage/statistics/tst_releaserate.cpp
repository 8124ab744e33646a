// Release rates on a small fixture against a direct count per day (and per
// class) written the way the figures are defined: bookings that start or end
// at a time of day, one position booked twice at once, a class with a
// sub-class, positions not in use or without a class, an empty inventory, and
// the roll-ups by month and year.
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/statistics/ReleaseRate.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QTest>
#include <memory>

using statistics::RollUp;

namespace {

// The time defaults to midnight. Bookings at a time of day test which days a part-day booking
// counts.
QString at(const QDate& d, const QTime& t = QTime(0, 0)) { return sql::dbDateTime(QDateTime(d, t)); }

int addPosition(const QVariant& classCode, double area, int useStu = 1)
{
    // Every position gets code 'P'. A useStu of 1 marks a position in use, and the reference
    // counts keep only UseStu=1.
    return insert("INSERT INTO TGGP (GGPCode, ClassCode, AreaCount, UseStu) VALUES ('P', ?, ?, ?)",
                  {classCode, area, useStu});
}

// A contract booking the positions, its period copied onto its lines as a save writes it.
void book(const QList<int>& positions, const QString& start, const QString& end)
{
    // The contract's period is copied onto each line, so the reference queries can read periods
    // from TContract alone.
    const int contract = insert("INSERT INTO TContract (BillID, PubStart, PubEnd) VALUES ('K', ?, ?)", {start, end});
    for (int p : positions)
        QVERIFY(insert("INSERT INTO TContractDetail (MainID, GGPID, PubStart, PubEnd) VALUES (?, ?, ?, ?)",
                       {contract, p, start, end}) > 0);
}

void addFixture()
{
    // ParTypeCode is the first four characters of the code. 00010001 gets parent 0001 at level 1,
    // while a top class names itself as its parent, at level 0.
    for (const auto& [code, name, level] : {std::tuple{"0001", "路牌", 0}, std::tuple{"00010001", "大型路牌", 1},
                                            std::tuple{"0002", "灯箱", 0}, std::tuple{"0003", "停用", 0}})
        QVERIFY(insert("INSERT INTO TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) VALUES (?, ?, ?, ?)",
                       {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(code).left(4), level}) > 0);
    const int a = addPosition("0001", 10.5);
    const int b = addPosition("00010001", 20.25);
    const int c = addPosition("00010001", 3.3);
    const int d = addPosition("0002", 7);
    // Class 0003 holds only this position, which is not in use.
    const int disabled = addPosition("0003", 100, 0);
    // A NULL ClassCode never matches LIKE, so even the pattern '%' of the empty class leaves this
    // position out.
    const int classless = insert("INSERT INTO TGGP (GGPCode, ClassCode, AreaCount, UseStu) VALUES ('P', NULL, 5, 1)");
    addPosition("0002", 1.1);  // never booked
    const QDate jan(2024, 1, 1);
    // Starting at 10:00, a and b are not booked on the 29th, only from the 30th.
    book({a, b}, at(jan.addDays(28), QTime(10, 0)), at(jan.addDays(31)));          // 29 Jan 10:00 – 1 Feb
    // On 31 January and 1 February, a is booked by two contracts but must count once.
    book({a}, at(jan.addDays(30)), at(jan.addDays(32), QTime(18, 0)));             // overlaps for a
    // An end at 09:30 still counts the 30th.
    book({c, d}, at(QDate(2023, 12, 30)), at(jan.addDays(29), QTime(9, 30)));      // 30 Dec – 30 Jan 09:30
    book({disabled, classless}, at(jan), at(QDate(2024, 2, 28)));
    // Start and end fall on the same midnight, so the booking covers exactly that day.
    book({d}, at(QDate(2024, 2, 3)), at(QDate(2024, 2, 3)));                        // one day
    book({b}, at(jan), QString::fromLatin1(sql::kUnsetDate));                       // no end: never published
}

// The figures of one day, one query each, as defined.
struct DayCount {
    int blocks;
    double area;
};
// The DISTINCT GGPID makes a position count once a day however many contracts cover it, and ID IN
// sums its area once.
DayCount countDay(const QDate& day, const QString& classCode)
{
    // A prefix pattern, so a class takes in its sub-classes; an empty code gives '%', which
    // matches every position that has a class.
    const QString pattern = classCode + QLatin1Char('%');
    const QString d = sql::dbDay(day);
    // A contract covers the day when it starts on or before it and ends on or after it.
    const QString booked = QStringLiteral("SELECT ID FROM TContract WHERE PubStart<=? AND PubEnd>=?");
    return {count("SELECT COUNT(*) FROM (SELECT DISTINCT GGPID FROM TContractDetail WHERE GGPID IN "
                  "(SELECT ID FROM TGGP WHERE UseStu=1 AND ClassCode LIKE ?) AND MainID IN (" + booked + ")) AS t",
                  {pattern, d, d}),
            DM().GetDataBySQL("SELECT SUM(AreaCount) FROM TGGP WHERE UseStu=1 AND ClassCode LIKE ? AND ID IN "
                              "(SELECT GGPID FROM TContractDetail WHERE MainID IN (" + booked + "))",
                              {pattern, d, d}).toDouble()};
}

}  // namespace

class TestReleaseRate : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets a fresh TempApp with the fixture already inserted.
        app_ = std::make_unique<TempApp>();
        addFixture();
    }
    void cleanup() { app_.reset(); }
    void dailyAsCountedPerDay_data();
    void dailyAsCountedPerDay();
    void rollUps();
    void endBeforeStart();
    void byClassAsCounted_data();
    void byClassAsCounted();

private:
    std::unique_ptr<TempApp> app_;
};

void TestReleaseRate::dailyAsCountedPerDay_data()
{
    QTest::addColumn<QString>("classCode");
    QTest::addColumn<int>("blocks");
    // This is a, b, c, d and the never-booked position.
    QTest::newRow("every class") << "" << 5;  // not the one without a class
    // This is a, b and c.
    QTest::newRow("class with its sub-class") << "0001" << 3;
    QTest::newRow("sub-class") << "00010001" << 2;
    // This is d and the never-booked position.
    QTest::newRow("other class") << "0002" << 2;
    QTest::newRow("only positions not in use") << "0003" << 0;
}

void TestReleaseRate::dailyAsCountedPerDay()
{
    QFETCH(QString, classCode);
    QFETCH(int, blocks);
    // 28 December 2023 to 4 February 2024 is 39 days and crosses the year turn and every booking
    // edge.
    const QDate first(2023, 12, 28), last(2024, 2, 4);
    const std::optional<statistics::DailyReleases> daily = statistics::dailyReleases(first, last, classCode);
    QVERIFY(daily);
    QCOMPARE(daily->inventory.blocks, blocks);
    QCOMPARE(daily->dayCount(), first.daysTo(last) + 1);
    const QList<statistics::ReleaseRow> days = statistics::rollUp(*daily, RollUp::Day);
    int published = 0;
    for (int i = 0; i < daily->dayCount(); ++i) {
        const QDate day = first.addDays(i);
        const DayCount expected = countDay(day, classCode);
        const QByteArray where = day.toString("yyyy-MM-dd").toLatin1();
        QVERIFY2(daily->blocks[i] == expected.blocks, where);
        QVERIFY2(qAbs(daily->area[i] - expected.area) < 1e-9, where);
        QCOMPARE(days[i].label, day.toString("yyyy-MM-dd"));
        // With no positions in use the rates are empty rather than zero. Otherwise, a position
        // booked twice must not push the rate past 100.
        if (blocks == 0) QVERIFY2(!days[i].blockRate && !days[i].areaRate, where);
        else QVERIFY2(*days[i].blockRate <= 100, where);
        published += expected.blocks;
    }
    // At least one day must be booked, so the comparison does not rest on zeros alone.
    if (blocks > 0) QVERIFY(published > 0);
}

void TestReleaseRate::rollUps()
{
    // 30 January to 2 February: four days, two months of two days, one year.
    const QDate first(2024, 1, 30), last(2024, 2, 2);
    const std::optional<statistics::DailyReleases> daily = statistics::dailyReleases(first, last, QString());
    QVERIFY(daily);
    const QList<statistics::ReleaseRow> days = statistics::rollUp(*daily, RollUp::Day);
    const QList<statistics::ReleaseRow> months = statistics::rollUp(*daily, RollUp::Month);
    const QList<statistics::ReleaseRow> years = statistics::rollUp(*daily, RollUp::Year);
    QCOMPARE(days.size(), 4);
    QCOMPARE(months.size(), 2);
    QCOMPARE(months[0].label, QStringLiteral("2024-01"));
    QCOMPARE(months[1].days, 2);
    QCOMPARE(years.size(), 1);
    QCOMPARE(years[0].label, QStringLiteral("2024"));
    // A month or year rate is the plain mean of its daily rates, such as January's two days here.
    const auto mean = [](const QList<statistics::ReleaseRow>& rows, int from, int n, bool area) {
        double sum = 0;
        for (int i = from; i < from + n; ++i) sum += area ? *rows[i].areaRate : *rows[i].blockRate;
        return sum / n;
    };
    QVERIFY(qAbs(*months[0].areaRate - mean(days, 0, 2, true)) < 1e-9);
    QVERIFY(qAbs(*months[1].blockRate - mean(days, 2, 2, false)) < 1e-9);
    QVERIFY(qAbs(*years[0].areaRate - mean(days, 0, 4, true)) < 1e-9);
    // A month's blocks are the sum of its daily counts.
    QCOMPARE(months[0].blocks, double(daily->blocks[0] + daily->blocks[1]));
    // 30 January: a and b from the day after their 29th 10:00 start, c and d up to
    // their 30th 09:30 end; of 5 positions in use with a class.
    QCOMPARE(daily->blocks[0], 4);
    // 4 of 5 positions is 80.
    QCOMPARE(*days[0].blockRate, 80.0);

    // Across a new year: a row per year.
    const std::optional<statistics::DailyReleases> turn
        = statistics::dailyReleases(QDate(2023, 12, 30), QDate(2024, 1, 2), QStringLiteral("0002"));
    QVERIFY(turn);
    const QList<statistics::ReleaseRow> turnYears = statistics::rollUp(*turn, RollUp::Year);
    QCOMPARE(turnYears.size(), 2);
    QCOMPARE(turnYears[0].label, QStringLiteral("2023"));
    QCOMPARE(turnYears[0].days, 2);
    QCOMPARE(*turnYears[1].blockRate, 50.0);  // d of d and the unbooked one
}

void TestReleaseRate::endBeforeStart()
{
    // Ending before the start gives no days, yet the inventory of class 0001 is still counted.
    const std::optional<statistics::DailyReleases> daily
        = statistics::dailyReleases(QDate(2024, 2, 1), QDate(2024, 1, 31), QStringLiteral("0001"));
    QVERIFY(daily);
    QCOMPARE(daily->dayCount(), 0);
    QCOMPARE(daily->inventory.blocks, 3);
    // The areas of a, b and c.
    QCOMPARE(daily->inventory.area, 10.5 + 20.25 + 3.3);
    QVERIFY(statistics::rollUp(*daily, RollUp::Month).isEmpty());
}

void TestReleaseRate::byClassAsCounted_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::newRow("one day") << QDate(2024, 1, 31) << QDate(2024, 1, 31);
    QTest::newRow("starts inside") << QDate(2024, 2, 3) << QDate(2024, 2, 10);
    QTest::newRow("spanned") << QDate(2024, 1, 5) << QDate(2024, 1, 6);
    // Nothing is booked in January 2023.
    QTest::newRow("nothing booked") << QDate(2023, 1, 1) << QDate(2023, 1, 31);
}

void TestReleaseRate::byClassAsCounted()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    const std::optional<QList<statistics::ClassRelease>> rows = statistics::releasesByClass(first, last);
    QVERIFY(rows);
    // One row per class, 0003 included, though none of its positions is in use.
    QCOMPARE(rows->size(), 4);
    // e is the day after last, so the window holds the times t with s <= t < e.
    const QString s = sql::dbDay(first), e = sql::dbDay(last.addDays(1));
    // A contract counts when it starts in the window, ends in it, or spans the whole of it.
    const QString booked = QStringLiteral(
        "SELECT ID FROM TContract WHERE (PubStart>=? AND PubStart<?) OR (PubEnd>=? AND PubEnd<?) OR (PubStart<? AND PubEnd>=?)");
    const QVariantList p{s, e, s, e, s, e};
    for (const statistics::ClassRelease& row : *rows) {
        // The pattern is the row's class prefix, so a parent's counts take in its sub-class.
        const QVariantList pattern{row.typeCode + QLatin1Char('%')};
        const QByteArray where = row.typeCode.toLatin1();
        QVERIFY2(row.blocks == count("SELECT COUNT(*) FROM (SELECT DISTINCT GGPID FROM TContractDetail WHERE GGPID IN "
                                     "(SELECT ID FROM TGGP WHERE UseStu=1 AND ClassCode LIKE ?) AND MainID IN (" + booked + ")) AS t",
                                     pattern + p), where);
        QVERIFY2(qAbs(row.area - DM().GetDataBySQL("SELECT SUM(AreaCount) FROM TGGP WHERE UseStu=1 AND ClassCode LIKE ? AND ID IN "
                                                  "(SELECT GGPID FROM TContractDetail WHERE MainID IN (" + booked + "))",
                                                  pattern + p).toDouble()) < 1e-9, where);
        QVERIFY2(row.totalBlocks == count("SELECT COUNT(*) FROM TGGP WHERE UseStu=1 AND ClassCode LIKE ?", pattern), where);
    }
    // The parent's row counts its sub-class's positions too.
    QCOMPARE(rows->at(0).totalBlocks, 3);
    // The second row is the sub-class 00010001, at level 1.
    QCOMPARE(rows->at(1).level, 1);
}

QTEST_GUILESS_MAIN(TestReleaseRate)
#include "tst_releaserate.moc"
