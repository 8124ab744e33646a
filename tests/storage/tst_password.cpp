// The login password: what counts as no password, matching the current and the
// older stored forms, refusing planted costs, upgrading at login, changing it.
#include "storage/DM.h"
#include "core/Globals.h"
#include "storage/PasswordStore.h"
#include "support/storage/TempApp.h"

#include <QElapsedTimer>
#include <QTest>

using namespace password;

namespace {
// Written by earlier versions (and by the reference implementations) for "Secret".
const QString kPbkdf2Secret =
    "pbkdf2-sha256$60000$MDEyMzQ1Njc4OWFiY2RlZg==$8LblSsz3415ZrbmgcvQ5loK2TcfedlrmVF04CaK4B1E=";
// Same salt as kArgon2Secret but lower memory and pass settings (m=4096, t=1), so it matches
// "Secret" yet is flagged for rehash.
const QString kWeakArgon2Secret =
    "$argon2id$v=19$m=4096,t=1,p=1$Zml4ZWRzYWx0MTIzNDU2Nw$lZ/NouXXvD9qdMUegoW0tQHZZ+sWKRzS9VN7EVI8Xeo";
const QString kArgon2Secret =
    "$argon2id$v=19$m=19456,t=2,p=1$Zml4ZWRzYWx0MTIzNDU2Nw$upgs2BVYbrtTl9WkxWQcLGSs8S2Es41d32jhZH0M+V0";
// Every newly made stored form starts with these parameters; the tests use this to tell an
// upgraded value from an older one.
const QString kCurrentPrefix = "$argon2id$v=19$m=19456,t=2,p=1$";

// storedForm salts anew on each call, so two calls for the same password give different texts, as
// storedValues checks.
QString hashed(const QString& password) { return storedForm(password).value(); }

// Writes the value to the TPara row and to GLogPass, so checkLogin and change see the same stored
// form as the database.
void storePassword(const QString& stored)
{
    QVERIFY(DM().execute("UPDATE TPara SET LogPass=?", {stored}));
    GLogPass = stored;
}
}  // namespace

// Covers the stored-password rules on plain values, then login and change against a temporary
// database holding the value.
class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void storedValues_data();
    void storedValues();
    void plantedCostRefusedQuickly_data();
    void plantedCostRefusedQuickly();
    void loginUpgradesOlderForms_data();
    void loginUpgradesOlderForms();
    void change_data();
    void change();
};

void TestPassword::storedValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("noPassword");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<bool>("rehash");
    // An empty value and "908" both count as no password: they accept exactly themselves and are
    // never flagged for rehash.
    QTest::newRow("empty") << "" << "" << true << true << false;
    QTest::newRow("initial") << "908" << "908" << true << true << false;
    // A plain-text legacy value is compared case-sensitively and is always flagged for rehash.
    QTest::newRow("legacy plain text") << "Secret" << "Secret" << false << true << true;
    QTest::newRow("legacy other case") << "Secret" << "secret" << false << false << true;
    QTest::newRow("legacy pbkdf2") << kPbkdf2Secret << "Secret" << false << true << true;
    QTest::newRow("legacy pbkdf2 wrong") << kPbkdf2Secret << "secret" << false << false << true;
    QTest::newRow("weaker argon2id") << kWeakArgon2Secret << "Secret" << false << true << true;
    QTest::newRow("weaker argon2id wrong") << kWeakArgon2Secret << "Secret " << false << false << true;
    QTest::newRow("argon2id") << kArgon2Secret << "Secret" << false << true << false;
    QTest::newRow("argon2id wrong") << kArgon2Secret << "" << false << false << false;
    QTest::newRow("hashed") << hashed("Secret") << "Secret" << false << true << false;
    QTest::newRow("hashed other case") << hashed("Secret") << "SECRET" << false << false << false;
    // Blanks are part of the password: " pw " is not matched by "pw", but it is matched by itself.
    QTest::newRow("hashed blanks count") << hashed(" pw ") << "pw" << false << false << false;
    QTest::newRow("hashed with blanks") << hashed(" pw ") << " pw " << false << true << false;
    QTest::newRow("hashed non-latin") << hashed("密码😀") << "密码😀" << false << true << false;
    // Typing the stored hash text itself must not match.
    QTest::newRow("hash text typed") << hashed("x") << hashed("x") << false << false << false;
}

void TestPassword::storedValues()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, noPassword);
    QFETCH(bool, matches);
    QFETCH(bool, rehash);
    QCOMPARE(isNoPassword(stored), noPassword);
    QCOMPARE(password::matches(typed, stored), matches);
    // needsRehash depends only on the stored form, never on whether the typed text was right.
    QCOMPARE(needsRehash(stored), rehash);
    // A stored hash never holds the password itself (short ones may turn up in
    // random base64 by chance, so only longer ones are looked for).
    if (stored.startsWith(kCurrentPrefix)) {
        if (typed.size() >= 6) QVERIFY(!stored.contains(typed));
        QVERIFY(stored != hashed(typed));  // salted anew every time
    }
}

// Each row is a stored value whose costs are out of bounds or whose fields are malformed; the salt
// and key are reused only to keep the rest well formed.
void TestPassword::plantedCostRefusedQuickly_data()
{
    QTest::addColumn<QString>("stored");
    const QString salt = "Zml4ZWRzYWx0MTIzNDU2Nw";
    const QString key = "upgs2BVYbrtTl9WkxWQcLGSs8S2Es41d32jhZH0M+V0";
    const QString argon2 = "$argon2id$v=19$%1$" + salt + "$" + key;
    const QString pbkdf2Tail = "$MDEyMzQ1Njc4OWFiY2RlZg==$8LblSsz3415ZrbmgcvQ5loK2TcfedlrmVF04CaK4B1E=";
    QTest::newRow("pbkdf2 two billion iterations") << "pbkdf2-sha256$2000000000" + pbkdf2Tail;
    QTest::newRow("pbkdf2 beyond int") << "pbkdf2-sha256$99999999999" + pbkdf2Tail;
    QTest::newRow("pbkdf2 no iterations") << "pbkdf2-sha256$0" + pbkdf2Tail;
    QTest::newRow("pbkdf2 negative") << "pbkdf2-sha256$-5" + pbkdf2Tail;
    QTest::newRow("pbkdf2 key not base64") << "pbkdf2-sha256$1000$MDEy$#notbase64#";
    QTest::newRow("pbkdf2 short key") << "pbkdf2-sha256$1000$MDEy$MDEy";
    QTest::newRow("argon2 4 GiB") << argon2.arg("m=4194303,t=2,p=1");
    QTest::newRow("argon2 a million passes") << argon2.arg("m=19456,t=1000000,p=1");
    QTest::newRow("argon2 255 lanes") << argon2.arg("m=19456,t=2,p=255");
    QTest::newRow("argon2 no passes") << argon2.arg("m=19456,t=0,p=1");
    // m=7 with p=1 is below the Argon2 minimum of 8 KiB of memory per lane.
    QTest::newRow("argon2 memory below lanes") << argon2.arg("m=7,t=1,p=1");
    // 4294967315 does not fit in 32 bits; cut down to 32 bits it would wrap to 19, so it must be
    // refused rather than truncated.
    QTest::newRow("argon2 number overflow") << argon2.arg("m=4294967315,t=2,p=1");
    // Only version 19 is accepted; v=16 is refused even with usable costs.
    QTest::newRow("argon2 old version") << "$argon2id$v=16$m=19456,t=2,p=1$" + salt + "$" + key;
    QTest::newRow("argon2i") << "$argon2i$v=19$m=19456,t=2,p=1$" + salt + "$" + key;
    QTest::newRow("argon2 short salt") << "$argon2id$v=19$m=19456,t=2,p=1$YWJj$" + key;
    QTest::newRow("argon2 bad base64") << "$argon2id$v=19$m=19456,t=2,p=1$" + salt + "$a";
    QTest::newRow("argon2 cut short") << "$argon2id$v=19$m=19456,t=2,p=1$" + salt;
}

void TestPassword::plantedCostRefusedQuickly()
{
    QFETCH(QString, stored);
    TempApp app;
    storePassword(stored);
    QElapsedTimer timer;
    timer.start();
    // Refusal is checked on all three entry points: the plain check, the login check and a
    // password change.
    QCOMPARE(check("Secret", stored), Check::Unusable);
    QCOMPARE(checkLogin("Secret"), Check::Unusable);
    QCOMPARE(int(password::change("Secret", "new", "new")), int(ChangeResult::UnusableStored));
    // The refusal has to come from reading the parameters, not from running the work, so all three
    // calls together stay under one second.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(needsRehash(stored));
    QCOMPARE(DM().GetDataBySQL("SELECT LogPass FROM TPara"), stored);  // left for the user to see
    // A refused value is not replaced in memory either.
    QCOMPARE(GLogPass, stored);
}

void TestPassword::loginUpgradesOlderForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("rewritten");
    using C = Check;
    QTest::newRow("plain text") << "Secret" << "Secret" << int(C::Match) << true;
    // Only a correct login rewrites the stored form; a wrong one leaves it as it was.
    QTest::newRow("plain text wrong") << "Secret" << "secret" << int(C::Mismatch) << false;
    QTest::newRow("pbkdf2") << kPbkdf2Secret << "Secret" << int(C::Match) << true;
    QTest::newRow("pbkdf2 wrong") << kPbkdf2Secret << "Secret!" << int(C::Mismatch) << false;
    QTest::newRow("weaker argon2id") << kWeakArgon2Secret << "Secret" << int(C::Match) << true;
    // A value already at the current parameters matches without being rewritten.
    QTest::newRow("current argon2id kept") << kArgon2Secret << "Secret" << int(C::Match) << false;
    // The apostrophe must survive being written through the rewrite.
    QTest::newRow("apostrophe") << "a'b" << "a'b" << int(C::Match) << true;
}

void TestPassword::loginUpgradesOlderForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(bool, rewritten);
    TempApp app;
    storePassword(stored);
    QCOMPARE(int(checkLogin(typed)), result);
    const QString now = DM().GetDataBySQL("SELECT LogPass FROM TPara");
    QCOMPARE(GLogPass, now);
    QCOMPARE(now != stored, rewritten);
    if (rewritten) {
        QVERIFY(now.startsWith(kCurrentPrefix));
        // The rewritten form has to accept the same password again.
        QCOMPARE(checkLogin(typed), Check::Match);
        QCOMPARE(DM().GetDataBySQL("SELECT LogPass FROM TPara"), now);  // once is enough
    }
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
    QTest::newRow("pbkdf2 replaced") << kPbkdf2Secret << QStringList{"Secret", "new", "new"} << int(R::Saved)
                                     << "new";
    // A confirmation that differs saves nothing, so the old "908" is still accepted.
    QTest::newRow("confirmation differs") << "908" << QStringList{"908", "a", "b"} << int(R::ConfirmMismatch) << "908";
    // The old password is compared case-sensitively, so "old" does not unlock "Old".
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
    // The result is checked with matches rather than by text, because a saved value is salted and
    // differs on each save.
    QVERIFY(matches(nowAccepted, now));
    // Only a real password that was saved must be stored in the current form.
    if (!isNoPassword(nowAccepted) && result == int(ChangeResult::Saved)) QVERIFY(now.startsWith(kCurrentPrefix));
}

QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
