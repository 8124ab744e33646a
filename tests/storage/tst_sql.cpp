#include "storage/Sql.h"

#include <QTest>

class TestSql : public QObject {
    Q_OBJECT
private slots:
    void literals_data();
    void literals();
    void readingDates();
};

void TestSql::literals_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("day is midnight in full form") << sql::sqlDay(QDate(2024, 3, 5)) << "'2024-03-05 00:00:00'";
    QTest::newRow("apostrophe doubled") << sql::sqlText("O'Brien") << "'O''Brien'";
    QTest::newRow("add days keeps sign") << sql::sqlAddDays("PubStart", -5) << "datetime(PubStart,'-5 days')";
    QTest::newRow("add positive days") << sql::sqlAddDays("PubEnd", 3) << "datetime(PubEnd,'+3 days')";
    QTest::newRow("contains escapes wildcards") << sql::sqlContains("Name", "5%_a'b")
                                                << "Name LIKE '%5!%!_a''b%' ESCAPE '!'";
    // A NUL would end the statement text inside the literal.
    QTest::newRow("control characters left out")
        << sql::sqlStartsWith("Code", QString("a") + QChar(0) + "b\t\x7f\r\n" + QChar(0x85) + "c")
        << "Code LIKE 'abc%' ESCAPE '!'";
    QTest::newRow("invalid date binds unset") << sql::dbDateTime(QDateTime()) << "1899-12-30 00:00:00";
}

void TestSql::literals()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestSql::readingDates()
{
    QVERIFY(sql::isUnsetDate(QVariant()));
    QVERIFY(sql::isUnsetDate(QVariant(QStringLiteral("1899-12-30 00:00:00"))));
    QVERIFY(!sql::isUnsetDate(QVariant(QStringLiteral("2024-03-05 10:00:00"))));
    QCOMPARE(sql::readDateTime(QStringLiteral("2024-03-05 10:11:12")),
             QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));
    QCOMPARE(sql::showDate(QStringLiteral("1899-12-30 00:00:00")), QString());
    QCOMPARE(sql::showDate(QStringLiteral("2024-03-05 10:11:12")), QStringLiteral("2024-03-05"));
}

QTEST_GUILESS_MAIN(TestSql)
#include "tst_sql.moc"
