// The login password: what counts as no password, matching, changing it.
#include "storage/DM.h"
#include "core/Globals.h"
#include "storage/PasswordStore.h"
#include "support/storage/TempApp.h"

#include <QTest>

using namespace password;

class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void storedValues_data();
    void storedValues();
    void change_data();
    void change();
};

void TestPassword::storedValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("noPassword");
    QTest::addColumn<bool>("matches");
    QTest::newRow("empty") << "" << "" << true << true;
    QTest::newRow("initial") << "908" << "908" << true << true;
    QTest::newRow("legacy plain text") << "Secret" << "Secret" << false << true;
    QTest::newRow("legacy other case") << "Secret" << "secret" << false << false;
    QTest::newRow("hashed") << storedForm("Secret") << "Secret" << false << true;
    QTest::newRow("hashed other case") << storedForm("Secret") << "SECRET" << false << false;
    QTest::newRow("hashed blanks count") << storedForm(" pw ") << "pw" << false << false;
    QTest::newRow("hashed with blanks") << storedForm(" pw ") << " pw " << false << true;
    QTest::newRow("hash text typed") << storedForm("x") << storedForm("x") << false << false;
}

void TestPassword::storedValues()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, noPassword);
    QFETCH(bool, matches);
    QCOMPARE(isNoPassword(stored), noPassword);
    QCOMPARE(password::matches(typed, stored), matches);
    // A stored hash never holds the password itself (short ones may turn up in
    // random base64 by chance, so only longer ones are looked for).
    if (!noPassword && stored.startsWith("pbkdf2") && typed.size() >= 6) QVERIFY(!stored.contains(typed));
}

void TestPassword::change_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("oldNewConfirm");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("nowAccepted");
    using R = ChangeResult;
    QTest::newRow("no parameter row yet") << QString() << QStringList{"", "k", "k"} << int(R::Saved) << "k";
    QTest::newRow("from initial") << "908" << QStringList{"908", "abc", "abc"} << int(R::Saved) << "abc";
    QTest::newRow("to empty") << "908" << QStringList{"908", "", ""} << int(R::Saved) << "";
    QTest::newRow("from empty") << "" << QStringList{"", "k", "k"} << int(R::Saved) << "k";
    QTest::newRow("legacy replaced") << "old" << QStringList{"old", "new", "new"} << int(R::Saved) << "new";
    QTest::newRow("confirmation differs") << "908" << QStringList{"908", "a", "b"} << int(R::ConfirmMismatch) << "908";
    QTest::newRow("wrong old") << "Old" << QStringList{"old", "a", "a"} << int(R::WrongOld) << "Old";
    QTest::newRow("apostrophe") << "908" << QStringList{"908", "a'b", "a'b"} << int(R::Saved) << "a'b";
}

void TestPassword::change()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, oldNewConfirm);
    QFETCH(int, result);
    QFETCH(QString, nowAccepted);
    TempApp app;
    if (stored.isNull()) QVERIFY(DM().execute("DELETE FROM TPara"));
    else QVERIFY(DM().execute("UPDATE TPara SET LogPass=?", {stored}));
    GLogPass = stored;
    QCOMPARE(int(password::change(oldNewConfirm[0], oldNewConfirm[1], oldNewConfirm[2])), result);
    const QString now = DM().GetDataBySQL("SELECT LogPass FROM TPara");
    QCOMPARE(GLogPass, now);
    QVERIFY(matches(nowAccepted, now));
    if (!isNoPassword(nowAccepted) && result == int(ChangeResult::Saved)) QVERIFY(now != nowAccepted);
}

QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
