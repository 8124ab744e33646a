/*
 * Checks the three pinyin routines, which turn text into letters for its Chinese characters,
 * against a table of expected outputs. Each row gives one text to PinyinInitials, PinyinCode and
 * PinyinInitialsFull together, so their differences are shown side by side. The byte routines are
 * also checked directly on GBK bytes, including a character cut in half and every code of the
 * level-2 table. A final sweep holds the string routine to what the byte routine gives for the
 * same text's GBK bytes.
 */
#include "core/GbkText.h"
#include "core/Pinyin.h"

#include <QTest>

namespace {
// Splits a two-byte GBK code into lead and trail byte, high byte first: 0xB0A1 gives the bytes
// 0xB0 and 0xA1.
QByteArray codeBytes(int code)
{
    const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
    return QByteArray(bytes, 2);
}
// Lets a row name a character by its GBK code when it has no handy literal, by decoding the two
// bytes.
QString gbkChar(int code) { return fromGbk(codeBytes(code)); }
}  // namespace

class TestPinyin : public QObject {
    Q_OBJECT
private slots:
    void threeRoutines_data();
    void threeRoutines();
    void loneLeadByteAtEnd();
    void levelTwoTable();
    void initialsOfEveryCharacter();
};

void TestPinyin::threeRoutines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("full");

    // The routines differ in three ways shown below: PinyinCode capitalises letters ("abc-1" gives
    // "ABC-1"), a character without a letter gives a blank, a letter or nothing, and some ranges
    // get different letters.
    QTest::newRow("latin capitals, blank, digits") << "ABC 123" << "ABC 123" << "ABC 123" << "ABC 123";
    QTest::newRow("small latin letters") << "abc-1" << "abc-1" << "ABC-1" << "abc-1";
    QTest::newRow("level 1") << "恒展户外广告" << "HZHWGG" << "HZHWGG" << "HZHWGG";
    QTest::newRow("mixed") << "北京2号路a座" << "BJ2HLaZ" << "BJ2HLAZ" << "BJ2HLaZ";
    QTest::newRow("level 2 first of table") << "亍" << " " << "Z" << "C";
    QTest::newRow("level 2 last row") << "鳌头" << " T" << "ZT" << "AT";
    QTest::newRow("full-width symbol") << "，" << " " << "A" << "";
    QTest::newRow("gbk extension below level 1") << gbkChar(0xB0A0) << " " << "A" << "";
    QTest::newRow("range bounds A/B") << gbkChar(0xB0A1) + gbkChar(0xB0C4) + gbkChar(0xB0C5) << "AAB" << "AAB"
                                      << "AAB";
    QTest::newRow("last level 1 code") << gbkChar(0xD7F9) << "Z" << "Z" << "Z";
    QTest::newRow("after level 1") << gbkChar(0xD7FA) << " " << "Z" << "";
    // Both ends of a range and the code just past it are checked, so a moved bound in any routine
    // shows up.
    QTest::newRow("D1A1-D1B8: Y only in PinyinInitials")
        << gbkChar(0xD1A1) + gbkChar(0xD1B8) + gbkChar(0xD1B9) << "YYY" << "XXY" << "XXY";
    QTest::newRow("BFA6-BFA7: J only in PinyinCode")
        << gbkChar(0xBFA6) + gbkChar(0xBFA7) + gbkChar(0xBFA8) << "KKK" << "JJK" << "KKK";
    QTest::newRow("B2CE is S only in PinyinInitialsFull") << "参加" << "CJ" << "CJ" << "SJ";
    // Characters GBK cannot encode give nothing in all three routines, not a blank.
    QTest::newRow("unencodable characters give nothing") << "a\U0001F600b\u00ff" << "ab" << "AB" << "ab";
    QTest::newRow("nothing to give") << "\U0001F600" << "" << "" << "";
    QTest::newRow("empty") << "" << "" << "" << "";
}

void TestPinyin::threeRoutines()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QFETCH(QString, code);
    QFETCH(QString, full);
    QCOMPARE(PinyinInitials(text), initials);
    QCOMPARE(PinyinCode(text), code);
    QCOMPARE(PinyinInitialsFull(text), full);
    // An empty code is an empty text, never a null one (stored as NULL).
    QVERIFY(!PinyinInitials(text).isNull() && !PinyinCode(text).isNull() && !PinyinInitialsFull(text).isNull());
}

void TestPinyin::loneLeadByteAtEnd()
{
    const QByteArray cut("A\xd6\xd0\xd6", 4);  // "A中" and half of another character
    // A lead byte with no trail byte after it gives a blank, nothing, or the byte itself,
    // depending on the routine.
    QCOMPARE(PinyinInitialsBytes(cut), QByteArray("AZ "));
    QCOMPARE(PinyinCodeBytes(cut), QByteArray("AZ"));
    QCOMPARE(PinyinInitialsFullBytes(cut), QByteArray("AZ\xd6"));
}

void TestPinyin::levelTwoTable()
{
    // Codes already stored were made with these row beginnings.
    const QByteArray rowD8("CJWGNSPGCGNESYPBTYYZDXYKYGTDJNMJQMBSGZSC");
    const QByteArray rowF7("AQTGYLBXMMYGSZLDYDQMJJRGBJTKGDHGKBLQKBDM");
    // Both strings hold 40 letters, the first 40 trail bytes of each row starting at 0xA1.
    for (int i = 0; i < 40; ++i) {
        QCOMPARE(PinyinInitialsFullBytes(codeBytes(0xD8A1 + i)), rowD8.mid(i, 1));
        QCOMPARE(PinyinInitialsFullBytes(codeBytes(0xF7A1 + i)), rowF7.mid(i, 1));
    }
    // Every level-2 character has a letter.
    for (int lead = 0xD8; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const QByteArray letter = PinyinInitialsFullBytes(codeBytes(lead * 256 + trail));
            QVERIFY2(letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z',
                     qPrintable(QString::number(lead * 256 + trail, 16)));
        }
    }
    // A trail byte outside the table gives nothing.
    QCOMPARE(PinyinInitialsFullBytes(QByteArray("\xe0\x40", 2)), QByteArray());
}

// PinyinInitials reads most texts a character at a time: for every character
// it gives what the byte routine gives for the text's GBK bytes, between
// others (one-byte codes above ASCII pair with the next byte there).
void TestPinyin::initialsOfEveryCharacter()
{
    // Every BMP code point from 0x80, skipping surrogates, which QString cannot hold alone. Each
    // is put between "a" and "中b" so a one-byte code meets a following lead byte.
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (QChar::isSurrogate(c)) continue;
        const QString text = QStringLiteral("a") + QChar(c) + QStringLiteral("中b");
        // Drop leaves out what GBK cannot encode, which matches the string routine giving nothing
        // for such characters.
        const QString bytewise = QString::fromLatin1(PinyinInitialsBytes(toGbk(text, GbkUnencodable::Drop)));
        if (PinyinInitials(text) != bytewise) QFAIL(qPrintable(QString::number(c, 16)));
    }
}

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
