/*
 * Converts text between QString and GBK bytes, and reads and writes GBK line files, all checked
 * here by round trips. Characters GBK cannot hold become '?' or are dropped, and a cut-off lead
 * byte decodes to a replacement character. Each conversion is repeated to show that no state
 * carries from one call to the next. Line files accept LF, CRLF and a lone CR and are written with
 * CRLF after every line; a file that cannot be opened reads as no value, and one that cannot be
 * created fails to write. Input of unknown coding is decoded from UTF-8, with or without a
 * byte-order mark, and from GBK alike.
 */
#include "core/GbkText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestGbkText : public QObject {
    Q_OBJECT
private slots:
    void conversions();
    void readLines_data();
    void readLines();
    void writeLines();
    void utf8OrGbk_data();
    void utf8OrGbk();
};

void TestGbkText::conversions()
{
    const QString text = QStringLiteral("恒展户外广告 ABC-123 é·—");
    const QByteArray bytes = toGbk(text);
    QVERIFY(bytes.startsWith("\xba\xe3\xd5\xb9"));  // 恒展
    QCOMPARE(fromGbk(bytes), text);

    const QString unencodable = QStringLiteral("a\U0001F600b\u00ffc");
    // The emoji takes two UTF-16 units yet yields a single '?', so "a?b?c" is five bytes; Drop
    // leaves "abc".
    QCOMPARE(toGbk(unencodable), QByteArray("a?b?c"));
    QCOMPARE(toGbk(unencodable, GbkUnencodable::Drop), QByteArray("abc"));

    // A lead byte cut off at the end is not silently lost.
    QCOMPARE(fromGbk(QByteArray("\xd6\xd0\xb0")), QStringLiteral("中\uFFFD"));

    // Every text converts on its own: a character GBK has no code for, met in
    // an earlier text, changes nothing for the texts after it.
    for (int round = 0; round < 2; ++round) {
        // The second round repeats the first exactly, so any state a dropped character left behind
        // would show up there.
        QCOMPARE(toGbk(QStringLiteral("\u00ff"), GbkUnencodable::Drop), QByteArray());
        QCOMPARE(toGbk(QStringLiteral("中\u00ff文"), GbkUnencodable::Drop), QByteArray("\xd6\xd0\xce\xc4"));
        QCOMPARE(toGbk(QStringLiteral("中\u00ff文")), QByteArray("\xd6\xd0?\xce\xc4"));
        QCOMPARE(toGbk(QStringLiteral("中文")), QByteArray("\xd6\xd0\xce\xc4"));
        QCOMPARE(fromGbk(toGbk(QStringLiteral("恒展€"))), QStringLiteral("恒展€"));
    }
    // Nothing converts to an empty text, not a null one (stored as NULL).
    QVERIFY(!fromGbk(QByteArray()).isNull());
}

void TestGbkText::readLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf") << QByteArray("\xb5\xd8\xd6\xb7\r\n\xb1\xe0\xba\xc5\r\n")
                          << QStringList{QStringLiteral("地址"), QStringLiteral("编号")};
    QTest::newRow("mixed line ends, last unterminated") << QByteArray("a\nb\r\nc\rd")
                                                         << QStringList{"a", "b", "c", "d"};
    // Three terminators give three lines; the last terminator adds no empty line after them.
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\r\n") << QStringList{"a", "", ""};
    // An empty file reads as an empty list, not as a failure.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestGbkText::readLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile f(dir.filePath("in.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const auto read = readGbkLines(f.fileName());
    QVERIFY(read.has_value());
    QCOMPARE(*read, lines);
}

void TestGbkText::writeLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("GGPMain.txt");
    const QStringList lines{QStringLiteral("广告位编号"), QString(), QStringLiteral("Price")};
    QVERIFY(writeGbkLines(path, lines));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Every line, the last one too, ends in CRLF, and the null middle line is written as an empty
    // one.
    QCOMPARE(f.readAll(), QByteArray("\xb9\xe3\xb8\xe6\xce\xbb\xb1\xe0\xba\xc5\r\n\r\nPrice\r\n"));
    QCOMPARE(readGbkLines(path).value_or(QStringList{"<unreadable>"}), lines);

    // Rewriting replaces the whole file.
    QVERIFY(writeGbkLines(path, {QStringLiteral("x")}));
    QCOMPARE(readGbkLines(path).value_or(QStringList{"<unreadable>"}), QStringList{"x"});

    // A missing folder is not created, so the write fails.
    QVERIFY(!writeGbkLines(dir.filePath("no/such/folder/a.txt"), lines));
    QVERIFY(!readGbkLines(dir.filePath("missing.txt")).has_value());
}

void TestGbkText::utf8OrGbk_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString chinese = QStringLiteral("广告位");
    QTest::newRow("gbk") << toGbk(chinese) << chinese;
    QTest::newRow("utf-8") << chinese.toUtf8() << chinese;
    // The byte-order mark is dropped rather than decoded into the text.
    QTest::newRow("utf-8 with byte-order mark") << QByteArray("\xef\xbb\xbf") + chinese.toUtf8() << chinese;
    QTest::newRow("ascii") << QByteArray("GO") << QStringLiteral("GO");
}

void TestGbkText::utf8OrGbk()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(fromUtf8OrGbk(bytes), text);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile f(dir.filePath("in.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A second line after CRLF checks that readTextLines decodes the whole file with the same
    // choice of coding.
    f.write(bytes + "\r\nx");
    f.close();
    QCOMPARE(readTextLines(f.fileName()).value_or(QStringList()), QStringList({text, "x"}));
}

QTEST_GUILESS_MAIN(TestGbkText)
#include "tst_gbktext.moc"
