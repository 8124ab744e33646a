// Class codes under a parent and the position code proposed for a prefix.
#include "storage/DM.h"
#include "storage/positions/PositionCodes.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QTest>

namespace {
// Class rows as "code" (parent: the code without its last group).
void addClasses(const QString& table, const QStringList& codes)
{
    for (const QString& code : codes) {
        // The parent is the code without its last four characters. For a root such as "0001", qMax
        // keeps this at 0 characters, giving an empty parent and level 0. For "O'10001" the parent
        // is "O'1", and the level is 3/4, which is 0.
        const QString parent = code.left(qMax(0, code.size() - 4));
        // A fixture insert that fails stops the whole test run through qFatal.
        if (!DM().execute(QStringLiteral("INSERT INTO %1 (TypeCode, TypeName, ParTypeCode, nLeveal) VALUES (?, ?, ?, ?)")
                              .arg(table),
                          {code, "分类" + code, parent, int(parent.size() / 4)}))
            qFatal("fixture class");
    }
}

// The codes are zero-padded to four digits. For example, range("0002", 1, 3) gives 00020001,
// 00020002 and 00020003.
QStringList range(const QString& parent, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i) out << parent + QString::number(i).rightJustified(4, '0');
    return out;
}
}  // namespace

class TestPositionCodes : public QObject {
    Q_OBJECT
private slots:
    void nextClassCode_data();
    void nextClassCode();
    void classCodeWhenUnreadable();
    void nextPositionCode_data();
    void nextPositionCode();
    void firstLettersRefreshed();
};

void TestPositionCodes::nextClassCode_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("error");
    QTest::newRow("first root") << QStringList() << "" << "0001" << "";
    // With roots 0001 to 0009 taken, the next root is 0010.
    QTest::newRow("10th root") << range("", 1, 9) << "" << "0010" << "";
    // A null parent is treated like the empty one, giving the next root.
    QTest::newRow("root asked with a null parent") << range("", 1, 3) << QString() << "0004" << "";
    // Only 0002's own children count. Neither the roots nor 0003's twelve children change the
    // answer.
    QTest::newRow("00020009 then 00020010") << range("", 1, 3) + range("0002", 1, 9) + range("0003", 1, 12) << "0002"
                                            << "00020010" << "";
    QTest::newRow("first child") << range("", 1, 3) << "0003" << "00030001" << "";
    // With only 00030001 present, the next code is one past the highest remaining child.
    QTest::newRow("freed last code reused") << QStringList{"0003", "00030001"} << "0003" << "00030002" << "";
    QTest::newRow("grandchild") << QStringList{"0003", "00030002", "000300020001", "000300020002"} << "00030002"
                                << "000300020003" << "";
    // With 00019999 taken, no code is proposed, even though lower numbers such as 00010001 are
    // unused. The proposal does not fill gaps.
    QTest::newRow("9999 children refused") << QStringList{"0001", "00019998", "00019999"} << "0001" << ""
                                           << positions::kClassGroupFull;
    // A root named 9999 leaves no root code to propose.
    QTest::newRow("9999 roots refused") << QStringList{"9999"} << "" << "" << positions::kClassGroupFull;
    // An apostrophe in the parent is kept as a character, both in the lookup and in the proposed
    // code.
    QTest::newRow("apostrophe in parent") << QStringList{"O'1", "O'10001"} << "O'1" << "O'10002" << "";
}

void TestPositionCodes::nextClassCode()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, parent);
    QFETCH(QString, code);
    QFETCH(QString, error);
    TempApp app;
    addClasses("TGGPClass", existing);
    const positions::CodeResult result = positions::nextClassCode(parent);
    QCOMPARE(result.code, code);
    QCOMPARE(result.error, error);
    // ok() holds exactly when the error text is empty.
    QCOMPARE(result.ok(), error.isEmpty());
}

void TestPositionCodes::classCodeWhenUnreadable()
{
    TempApp app;
    // With the class table renamed away, the proposal fails with the read error and an empty code.
    QVERIFY(DM().execute("ALTER TABLE TGGPClass RENAME TO Gone"));
    const positions::CodeResult result = positions::nextClassCode("0001");
    QCOMPARE(result.code, QString());
    QCOMPARE(result.error, positions::kClassReadError);
}

void TestPositionCodes::nextPositionCode_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("code");
    // Codes under other prefixes are ignored, and the first code is numbered 0001.
    QTest::newRow("first of prefix") << QStringList{"HZ0003"} << "SC" << "SC0001";
    QTest::newRow("after SC0050") << QStringList{"SC0050", "SC0049"} << "SC" << "SC0051";
    // The suffixes are compared as numbers: 12, 50 and 9 give 50, so the answer is SC0051. A text
    // comparison would pick "SC9".
    QTest::newRow("numeric, not text maximum") << QStringList{"SC12", "SC0050", "SC9"} << "SC" << "SC0051";
    // For prefix C, "CD0001" leaves "D0001", which is no number, so only C0001 counts.
    QTest::newRow("nested prefix C ignores CD") << QStringList{"C0001", "CD0001", "CD0007"} << "C" << "C0002";
    QTest::newRow("nested prefix CD") << QStringList{"C0009", "CD0001", "CD0002"} << "CD" << "CD0003";
    QTest::newRow("prefix with dash, none yet") << QStringList{"SC0050"} << "SC-" << "SC-0001";
    // SC00A1's suffix is not a number and is ignored, leaving SC0002 as the highest.
    QTest::newRow("non-number suffix ignored") << QStringList{"SC00A1", "SC0002"} << "SC" << "SC0003";
    // Four-digit padding is a minimum. After 9999 the code widens to SC10000.
    QTest::newRow("past 9999") << QStringList{"SC9999"} << "SC" << "SC10000";
    QTest::newRow("blanks trimmed") << QStringList{"SC0004"} << "  SC " << "SC0005";
    // The stored lower-case sc0004 counts for the prefix SC, and the result keeps the prefix as
    // typed.
    QTest::newRow("letter case") << QStringList{"sc0004"} << "SC" << "SC0005";
    QTest::newRow("apostrophe") << QStringList{"O'B0007"} << "O'B" << "O'B0008";
    // % is a plain character here. SX0009 and S_0002 do not count, so S% starts at 0001.
    QTest::newRow("wildcards typed") << QStringList{"SX0009", "S_0002"} << "S%" << "S%0001";
}

void TestPositionCodes::nextPositionCode()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, prefix);
    QFETCH(QString, code);
    TempApp app;
    // Only the code, an address and UseStu are stored. The other columns are left to the table.
    for (const QString& c : existing)
        QVERIFY(DM().execute("INSERT INTO TGGP (GGPCode, Address, UseStu) VALUES (?, 'x', 1)", {c}));
    QCOMPARE(positions::nextPositionCode(prefix), code);
}

// Positions stored without their letter columns get them; others keep theirs.
void TestPositionCodes::firstLettersRefreshed()
{
    TempApp app;
    // In a fresh TempApp these rows get IDs 1 to 4. Rows 1 and 2 lack letters, row 3 has OLD, and
    // row 4 is all empty.
    const QList<QStringList> rows{{"西湖区", "文三路128号b座", "", ""},
                                  {"滨江区", "江南大道O'Neil广场", "", ""},
                                  {"上城区", "延安路", "OLD", "OLD"},
                                  {"", "", "", ""}};
    for (const QStringList& r : rows)
        QVERIFY(DM().execute("INSERT INTO TGGP (GGPCode, AreaClass, Address, AreaClassPY, AddressPY, UseStu) "
                             "VALUES ('X', ?, ?, ?, ?, 1)",
                             {r[0], r[1], r[2], r[3]}));
    // ID 3 is not passed and keeps OLD. ID 4 is passed with empty texts and gets empty letters.
    // The unknown ID 99 does not fail the call.
    QVERIFY(positions::refreshFirstLetters({1, 2, 4, 99}));
    // Chinese characters become upper-case first letters, while digits, Latin letters and the
    // apostrophe are kept as typed. For example, "文三路128号b座" becomes WSL128HbZ.
    QCOMPARE(joined("SELECT AreaClassPY || '/' || AddressPY FROM TGGP ORDER BY ID", "|"),
             QStringLiteral("XHQ/WSL128HbZ|BJQ/JNDDO'NeilGC|OLD/OLD|/"));
    // firstLetters computes the pair without touching the database.
    const positions::FirstLetters letters = positions::firstLetters("上城区", "延安路");
    QCOMPARE(letters.AreaClassPY + "/" + letters.AddressPY, QStringLiteral("SCQ/YAL"));

    QVERIFY(DM().execute("ALTER TABLE TGGP RENAME TO Gone"));
    // A refresh that cannot reach the table reports failure.
    QVERIFY(!positions::refreshFirstLetters({1}));
}

QTEST_GUILESS_MAIN(TestPositionCodes)
#include "tst_positioncodes.moc"
