/*
 * Checks the sql helpers that build statement text and read stored dates. It covers literal
 * quoting and LIKE escaping, writing dates with a format, reading every form a date value can
 * arrive in, and the replacement of lone surrogates on save, in a filter and in a bind. Each
 * data-driven slot has a matching _data function that adds rows, and the slot fetches each row and
 * compares. The surrogate test runs against a TempApp database through clients::saveClient,
 * clients::loadClient, TDM::run and DM(). A last slot scans the source tree so that no file other
 * than storage/Sql.cpp binds a value directly.
 */
#include "storage/Sql.h"

#include "storage/DM.h"
#include "storage/clients/ClientRecords.h"
#include "support/Files.h"
#include "support/storage/TempApp.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class TestSql : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs each slot once per row added by the function named like it plus _data.
    void literals_data();
    void literals();
    void readingDates();
    void datesWrittenAsQtWritesThem();
    void readingDateForms_data();
    void readingDateForms();
    void loneSurrogatesStoredAsReplacement_data();
    void loneSurrogatesStoredAsReplacement();
    void everyBindGoesThroughBindAll();
};

void TestSql::literals_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // sqlDay writes a day in the same full form as stored date-times, at midnight: 2024-03-05
    // gives '2024-03-05 00:00:00'.
    QTest::newRow("day is midnight in full form") << sql::sqlDay(QDate(2024, 3, 5)) << "'2024-03-05 00:00:00'";
    QTest::newRow("apostrophe doubled") << sql::sqlText("O'Brien") << "'O''Brien'";
    // sqlAddDays writes the sign itself: -5 gives '-5 days', and 3 gives '+3 days' with an
    // explicit plus.
    QTest::newRow("add days keeps sign") << sql::sqlAddDays("PubStart", -5) << "datetime(PubStart,'-5 days')";
    QTest::newRow("add positive days") << sql::sqlAddDays("PubEnd", 3) << "datetime(PubEnd,'+3 days')";
    // For 5%_a'b the escape character ! goes before % and _, the apostrophe is doubled, and % is
    // added on both sides for a contains match.
    QTest::newRow("contains escapes wildcards") << sql::sqlContains("Name", "5%_a'b")
                                                << "Name LIKE '%5!%!_a''b%' ESCAPE '!'";
    // A NUL would end the statement text inside the literal.
    QTest::newRow("control characters left out")
        << sql::sqlStartsWith("Code", QString("a") + QChar(0) + "b\t\x7f\r\n" + QChar(0x85) + "c")
        << "Code LIKE 'abc%' ESCAPE '!'";
    // dbDateTime gives a bind value, not a quoted literal, and an invalid QDateTime becomes the
    // unset date text.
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
    // showDate blanks the unset date and keeps only the day of any other, so an unset date shows
    // as an empty cell.
    QCOMPARE(sql::showDate(QStringLiteral("1899-12-30 00:00:00")), QString());
    QCOMPARE(sql::showDate(QStringLiteral("2024-03-05 10:11:12")), QStringLiteral("2024-03-05"));
}

// The forms lists show are written digit by digit: the same text as Qt's,
// at the edges of four-digit years and past them.
void TestSql::datesWrittenAsQtWritesThem()
{
    // The moments include a leap day, the first and last four-digit years, a three-digit year and
    // a five-digit year, where the width and padding of the year matter.
    const QList<QDateTime> moments{
        {QDate(2024, 2, 29), QTime(23, 59, 58)}, {QDate(2024, 3, 5), QTime(0, 0)},
        {QDate(1000, 1, 1), QTime(0, 0, 1)},     {QDate(9999, 12, 31), QTime(23, 59, 59)},
        {QDate(999, 5, 6), QTime(7, 8, 9)},      {QDate(10000, 1, 2), QTime(3, 4, 5)},
        {QDate(1900, 4, 9), QTime(12, 0, 30)}};
    // The formats mix 24-hour HH with 12-hour hh and AP, a two-digit yy and another separator, so
    // 7 moments by 6 formats give 42 comparisons against QDateTime::toString.
    const QStringList formats{"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", "yy-MM-dd", "yyyy-MM-dd hh:mm AP",
                              "yyyy/MM/dd"};
    for (const QDateTime& moment : moments)
        for (const QString& format : formats)
            QCOMPARE(sql::writeDateTime(moment, format), moment.toString(format));
}

void TestSql::readingDateForms_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDateTime>("expected");
    // Every row that is not a readable date expects this unset moment.
    const QDateTime unset(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58));
    QTest::newRow("stored form") << QVariant("2024-02-29 23:59:58") << moment;
    QTest::newRow("unset date") << QVariant(sql::kUnsetDate) << unset;
    QTest::newRow("day alone is midnight") << QVariant("2024-02-29") << QDateTime(moment.date(), QTime(0, 0));
    QTest::newRow("T separator") << QVariant("2024-02-29T23:59:58") << moment;
    // Values the driver already typed as QDateTime or QDate are taken as they are, and a QDate
    // becomes that day at midnight.
    QTest::newRow("engine's date-time kept") << QVariant(moment) << moment;
    QTest::newRow("engine's date") << QVariant(moment.date()) << QDateTime(moment.date(), QTime(0, 0));
    QTest::newRow("null") << QVariant() << unset;
    // A QVariant built from a QMetaType alone is a typed null, unlike the untyped null of the row
    // before, and both must read as unset.
    QTest::newRow("engine's NULL date-time") << QVariant(QMetaType(QMetaType::QDateTime)) << unset;
    QTest::newRow("empty") << QVariant("") << unset;
    // 2023 is not a leap year, so this text has the right shape but names no real day.
    QTest::newRow("no such day") << QVariant("2023-02-29 10:00:00") << unset;
    QTest::newRow("month 13") << QVariant("2024-13-01 10:00:00") << unset;
    QTest::newRow("hour 24") << QVariant("2024-02-29 24:00:00") << unset;
    QTest::newRow("letter in year") << QVariant("2O24-02-29 10:00:00") << unset;
    QTest::newRow("sign in year") << QVariant("-024-02-29 10:00:00") << unset;
    QTest::newRow("slashes") << QVariant("2024/02/29 10:00:00") << unset;
    // Only the stored pattern, the day alone and the T form are read. Milliseconds, missing
    // seconds or slashes each make the text unreadable.
    QTest::newRow("milliseconds") << QVariant("2024-02-29 10:00:00.000") << unset;
    QTest::newRow("no seconds") << QVariant("2024-02-29 10:00") << unset;
    // A plain integer is not taken as a count of days and reads as unset.
    QTest::newRow("a number") << QVariant(45351) << unset;
}

// Every form a value can reach a reader in; anything not a stored date reads as unset.
void TestSql::readingDateForms()
{
    QFETCH(QVariant, value);
    QFETCH(QDateTime, expected);
    QCOMPARE(sql::readDateTime(value), expected);
    // Read without its time, the value gives the same day.
    QCOMPARE(sql::readDay(value), expected.date());
}

void TestSql::loneSurrogatesStoredAsReplacement_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // 0xD800 and 0xDC00 are the first high and the first low surrogate, and ReplacementCharacter
    // is U+FFFD.
    const QString high(QChar(0xD800)), low(QChar(0xDC00)), fffd(QChar::ReplacementCharacter);
    // A properly paired surrogate, built from one UCS-4 code point, must come back unchanged, so
    // only unpaired units are replaced.
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
    QTest::newRow("high alone") << "x" + high + "y" << "x" + fffd + "y";
    QTest::newRow("low alone") << "x" + low + "y" << "x" + fffd + "y";
    // With the surrogate replaced, the quote after it stays part of the stored text.
    QTest::newRow("high before a quote") << "x" + high + "' OR 1=1 --" << "x" + fffd + "' OR 1=1 --";
    // A high surrogate as the last unit has no following unit to pair with.
    QTest::newRow("high at the end") << "x" + high << "x" + fffd;
    QTest::newRow("emoji kept") << "x" + emoji + "y'" << "x" + emoji + "y'";
}

// A pasted text with a lone surrogate: the driver would pass it on as UTF-16,
// where the surrogate swallows the next unit (a letter, or the quote closing
// a filter's literal, so the rest of the typed text became SQL).
void TestSql::loneSurrogatesStoredAsReplacement()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // TempApp is created first so that the saves and queries below run against its database.
    TempApp app;

    clients::Client client;
    client.name = typed;
    client.code = "C1";
    QList<clients::Contact> contacts(1);
    contacts[0].name = typed;
    // The typed name is saved for the client and its one contact, then read back by the id that
    // saveClient leaves in client.
    QVERIFY(clients::saveClient(client, contacts, {}));
    clients::Client loaded;
    QList<clients::Contact> loadedContacts;
    QCOMPARE(clients::loadClient(client.id, loaded, loadedContacts), LoadResult::Found);
    QCOMPARE(loaded.name, stored);
    QCOMPARE(loadedContacts.value(0).name, stored);

    // Typed into the list's filter box: a literal in the statement text.
    const sql::BoundQuery list = clients::clientListSql({typed});
    // The filter must match exactly one row, the client saved above, and that row carries the
    // replaced name.
    QSqlQuery q(DM().ADOLocal());
    QVERIFY2(TDM::run(q, list.text, list.binds), qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    QCOMPARE(q.value("Name").toString(), stored);
    QVERIFY(!q.next());

    // Bound by a statement of its own.
    QVERIFY2(DM().execute("UPDATE TBuy SET Desp=? WHERE ID=?", {typed, client.id}), qPrintable(DM().lastError()));
    QCOMPARE(DM().GetDataBySQL("SELECT Desp FROM TBuy WHERE Desp=?", {typed}), stored);
}

// The cleaning above holds only while no value is bound past sql::bindAll.
void TestSql::everyBindGoesThroughBindAll()
{
    // The pattern matches addBindValue or bindValue as a whole word followed by an opening
    // parenthesis, with optional spaces between.
    static const QRegularExpression directBind(QStringLiteral("\\b(addBindValue|bindValue)\\s*\\("));
    QStringList directBinds;
    QDirIterator it(QStringLiteral(HZ_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // storage/Sql.cpp is the one file allowed to bind directly. readAll returns "<unreadable>"
        // for a file it cannot open, which never matches.
        if (!path.endsWith("/storage/Sql.cpp") && directBind.match(QString::fromUtf8(readAll(path))).hasMatch())
            directBinds << path;
    }
    // Comparing against an empty list makes a failure print every offending path.
    QCOMPARE(directBinds, QStringList());
}

QTEST_GUILESS_MAIN(TestSql)
#include "tst_sql.moc"
