/*
 * Checks the text, number, date, list and file helpers of Pub. Most tests are data-driven: a _data
 * function lists input and expected output, and the test function compares the helper's result.
 * The money tests cover Chinese capital amounts with units, zeros, signs, rounding and overlong
 * numbers, plus the exception for non-numbers. The CopyFileStream tests copy real files in
 * temporary folders, including a folder closed to new files by permission bits and one marked
 * immutable through a Linux ioctl. These last tests change the effective user or the file flags
 * and put them back before checking.
 */
#include "core/Pub.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

class TestPub : public QObject {
    Q_OBJECT
private slots:
    void moneyToCapital_data();
    void moneyToCapital();
    void moneyToCapitalRejectsNonNumbers();
    void trimNumberText_data();
    void trimNumberText();
    void textPredicates();
    void cutToLength_data();
    void cutToLength();
    void fileExtOf_data();
    void fileExtOf();
    void weekdayIndex();
    void indexOfText();
    void copyFileStream();
    void copyFileStreamErrors();
    void copyFileStreamLockedFolder();
    void copyFileStreamImmutableFolder();
    void leftUtf8Bytes();
    void removeControlChars();
    void replaceLoneSurrogates_data();
    void replaceLoneSurrogates();
};

void TestPub::moneyToCapital_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("capital");
    // Uses every unit from thousands down to fen in one amount.
    QTest::newRow("all units to thousands") << "5678.94" << "伍仟陆佰柒拾捌元玖角肆分";
    QTest::newRow("ten") << "10" << "壹拾元";
    QTest::newRow("jiao only") << "100.50" << "壹佰元伍角";
    // A run of zero digits inside the number becomes a single 零.
    QTest::newRow("zeros collapse") << "1005" << "壹仟零伍元";
    QTest::newRow("wan after empty") << "100000" << "壹拾万元";
    QTest::newRow("zero inside wan") << "1010000" << "壹佰零壹万元";
    QTest::newRow("wan carried once") << "1100000" << "壹佰壹拾万元";
    // Below one yuan the unit 元 stays, with no digit before it.
    QTest::newRow("below one yuan") << "0.5" << "元伍角";
    QTest::newRow("fen after zero jiao") << "0.05" << "元零伍分";
    QTest::newRow("zero") << "0" << "元";
    QTest::newRow("negative") << "-5" << "欠伍元";
    // The expected result needs half-up rounding of the decimal digits as written. 1.005 held as a
    // double lies just below 1.005.
    QTest::newRow("rounded half up as typed") << "1.005" << "壹元零壹分";
    // 99.995 rounds to 100.00, so the carry reaches the hundreds and the zero jiao and fen vanish.
    QTest::newRow("rounding carries") << "99.995" << "壹佰元";
    QTest::newRow("yi") << "300000000" << "叁亿元";
    QTest::newRow("shi yi") << "2000000000" << "贰拾亿元";
    // Thirteen digits reach the 万亿 unit; the zero in the 万 group before 壹佰 gives 零.
    QTest::newRow("thirteen digits") << "1234567890123" << "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元";
    QTest::newRow("thirteen digits wan yi") << "1000000000000" << "壹万亿元";
    // Digits beyond the unit table come out as bare digits before the highest unit: 12 then 万亿.
    QTest::newRow("fourteen digits without units") << "12000000000000" << "壹贰万亿元";
    // Here the first three digits are bare (壹零零) and the rest keeps its units (贰仟亿).
    QTest::newRow("leading zero digits bare") << "100200000000000" << "壹零零贰仟亿元";
}

void TestPub::moneyToCapital()
{
    QFETCH(QString, amount);
    QFETCH(QString, capital);
    QCOMPARE(MoneyToCapital(amount), capital);
}

void TestPub::moneyToCapitalRejectsNonNumbers()
{
    // An empty text, letters, a comma, two points and "inf" all throw NumberConversionError.
    for (const char* text : {"", "abc", "12,5", "1..2", "inf"})
        QVERIFY_THROWS_EXCEPTION(NumberConversionError, MoneyToCapital(QString::fromLatin1(text)));
}

void TestPub::trimNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    // Blanks anywhere are removed and a trailing point is dropped. A text of only blanks and a
    // point gives "0.0", while an empty text gives "0".
    QTest::newRow("number then point and blanks") << "12      .  " << "12";
    QTest::newRow("only blanks and point") << "        .  " << "0.0";
    QTest::newRow("point zero") << "  .0" << "0.0";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("kept") << "3.5" << "3.5";
    QTest::newRow("inner blanks") << "1 234.5 " << "1234.5";
    QTest::newRow("fraction only") << "   .25" << ".25";
}

void TestPub::trimNumberText()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimNumberText(text), trimmed);
}

void TestPub::cutToLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");
    // "a😀b" is four UTF-16 units: the emoji is a surrogate pair at 1 and 2.
    const QString emoji = QStringLiteral("a😀b");
    // Index n is the limit. Limit 2 falls between the two halves of the surrogate pair, so the
    // emoji is left out and "a" remains.
    const QStringList emojiCuts{"", "a", "a", "a😀", "a😀b", "a😀b"};
    for (int n = 0; n < emojiCuts.size(); ++n)
        QTest::addRow("emoji, cut at %d", n) << emoji << n << emojiCuts[n];
    // The pair starts at unit 149, so a limit of 150 would split it.
    QTest::newRow("emoji at 150") << QString(149, u'x') + "😀" << 150 << QString(149, u'x');
    QTest::newRow("emoji first, one place") << QStringLiteral("😀") << 1 << "";
    // The expected "a" shows that é here counts as a letter plus a combining mark. A cut at 2
    // keeps neither of the two.
    QTest::newRow("combining accent stays with its letter") << QStringLiteral("aé") << 2 << "a";
    QTest::newRow("chinese") << QStringLiteral("广告公司") << 2 << "广告";
    // A negative limit gives an empty text, like zero.
    QTest::newRow("negative length") << QStringLiteral("abc") << -1 << "";
    QTest::newRow("shorter than the limit") << QStringLiteral("abc") << 5 << "abc";
    QTest::newRow("plain cut") << QStringLiteral("abc") << 2 << "ab";
    QTest::newRow("zero length") << QStringLiteral("abc") << 0 << "";
    QTest::newRow("emoji after two, cut in it") << QStringLiteral("ab😀c") << 3 << "ab";
    QTest::newRow("emoji after two, cut after it") << QStringLiteral("ab😀c") << 4 << "ab😀";
    QTest::newRow("combining mark, cut before it") << QStringLiteral("xe\u0301y") << 2 << "x";
    QTest::newRow("combining mark, cut after it") << QStringLiteral("xe\u0301y") << 3 << QStringLiteral("xe\u0301");
}

void TestPub::cutToLength()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    QCOMPARE(CutToLength(text, maxLength), expected);
}

void TestPub::textPredicates()
{
    // PadZeroLeft pads only. A text already as long as the width, or a negative width, leaves the
    // text as it is.
    QCOMPARE(PadZeroLeft("7", 4), "0007");
    QCOMPARE(PadZeroLeft("", 3), "000");
    QCOMPARE(PadZeroLeft("12345", 4), "12345");
    QCOMPARE(PadZeroLeft("12", -1), "12");

    // A lone sign counts as an integer; an empty text, an inner or trailing sign, a blank and
    // full-width digits do not.
    QVERIFY(!IsIntegerText(""));
    QVERIFY(IsIntegerText("-"));
    QVERIFY(IsIntegerText("+"));
    QVERIFY(IsIntegerText("-120"));
    QVERIFY(IsIntegerText("007"));
    QVERIFY(!IsIntegerText("1.5"));
    QVERIFY(!IsIntegerText("--1"));
    QVERIFY(!IsIntegerText("1-"));
    QVERIFY(!IsIntegerText(" 1"));
    QVERIFY(!IsIntegerText(QStringLiteral("１２")));  // full-width digits

    // The needle comes first. Matches do not overlap: "aa" occurs twice in "aaaa" but once in
    // "aaa". An empty needle counts 0.
    QCOMPARE(CountOccurrences("aa", "aaaa"), 2);
    QCOMPARE(CountOccurrences("aa", "aaa"), 1);
    QCOMPARE(CountOccurrences("页", QStringLiteral("第1页/共2页")), 2);
    QCOMPARE(CountOccurrences("x", ""), 0);
    QCOMPARE(CountOccurrences("", "abc"), 0);
}

void TestPub::fileExtOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    // The rows show that four dots keep the last two parts ("d.e"), while three dots or two
    // extensions keep one. A name without a dot is returned whole, and dots in a folder part are
    // ignored for both separators.
    QTest::newRow("plain") << "report.doc" << "doc";
    QTest::newRow("three dots") << "a.b.c.d" << "d";
    QTest::newRow("four dots keep the rest") << "a.b.c.d.e" << "d.e";
    QTest::newRow("no dot") << "readme" << "readme";
    QTest::newRow("dots in folder ignored") << "/tmp/v1.2/report.doc" << "doc";
    QTest::newRow("backslash folder") << "C:\\my.docs\\plan.xls" << "xls";
    QTest::newRow("two extensions") << "backup.tar.gz" << "gz";
}

void TestPub::fileExtOf()
{
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QCOMPARE(FileExtOf(path), ext);
}

void TestPub::weekdayIndex()
{
    // Monday is 0 and Sunday is 6, one less than Qt's dayOfWeek.
    QCOMPARE(WeekdayIndex(QDate(1980, 1, 7)), 0);
    QCOMPARE(WeekdayIndex(QDate(1980, 1, 13)), 6);
    // The loop spans the turn of a century and a leap February, and compares each day with QDate.
    for (QDate d(1999, 12, 20); d <= QDate(2000, 3, 10); d = d.addDays(1))
        QCOMPARE(WeekdayIndex(d), d.dayOfWeek() - 1);
    QCOMPARE(WeekdayIndex(QDate(2026, 12, 12)), 5);  // a Saturday
}

void TestPub::indexOfText()
{
    // The null entry at the end checks matching against a null text.
    const QStringList list{QStringLiteral("北京市"), QStringLiteral("北京"), QStringLiteral("上海"), QString()};
    // With false, only an exact match counts (index 1). With true, a prefix is enough, so "北京市" at
    // index 0 comes first.
    QCOMPARE(IndexOfText(list, QStringLiteral("北京"), false), 1);
    QCOMPARE(IndexOfText(list, QStringLiteral("北京"), true), 0);
    QCOMPARE(IndexOfText(list, QStringLiteral("上"), true), 2);
    QCOMPARE(IndexOfText(list, QStringLiteral("上"), false), -1);
    // "京" lies inside "北京市" but starts no entry, so prefix matching finds nothing.
    QCOMPARE(IndexOfText(list, QStringLiteral("京"), true), -1);
    // A null needle matches the null entry exactly, yet with prefix matching it matches no entry.
    QCOMPARE(IndexOfText(list, QString(), false), 3);
    QCOMPARE(IndexOfText(list, QString(), true), -1);
    QCOMPARE(IndexOfText({}, QStringLiteral("x"), false), -1);
}

void TestPub::copyFileStream()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The NUL, 0xFF, CR LF and GBK bytes catch any text-mode or encoding change during the copy.
    QByteArray content("\x00\xff\r\n\xd6\xd0", 6);
    content += QByteArray(200000, 'x');  // more than one chunk
    const QString src = dir.filePath("src.bin");
    const QString dst = dir.filePath("dst.bin");
    writeFile(src, content);

    CopyFileStream(src, dst);
    QCOMPARE(readAll(dst), content);

    // A longer destination is truncated.
    writeFile(src, "short");
    CopyFileStream(src, dst);
    QCOMPARE(readAll(dst), QByteArray("short"));

    // Copying a file onto itself keeps it.
    CopyFileStream(src, src);
    QCOMPARE(readAll(src), QByteArray("short"));
}

void TestPub::copyFileStreamErrors()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dst = dir.filePath("dst.bin");
    writeFile(dst, "keep");

    // A missing source throws and leaves the existing destination unchanged.
    QVERIFY_THROWS_EXCEPTION(FileCopyError, CopyFileStream(dir.filePath("missing"), dst));
    QCOMPARE(readAll(dst), QByteArray("keep"));

    // A destination in a missing folder, or a folder as source, also throws.
    QVERIFY_THROWS_EXCEPTION(FileCopyError, CopyFileStream(dst, dir.filePath("no/such/folder/x.bin")));
    QVERIFY_THROWS_EXCEPTION(FileCopyError, CopyFileStream(dir.path(), dir.filePath("folder.bin")));
}

void TestPub::copyFileStreamLockedFolder()
{
    // A folder that takes no new file while the destination in it is writable:
    // the copy fails rather than write over the destination in place.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Group and others alike: root's group stays while it acts as another user.
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto enter = readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    // Only the owner may add files to the outer folder; the copy should change nothing there.
    QVERIFY(QFile::setPermissions(dir.path(), enter | QFile::WriteOwner));
    const QString src = dir.filePath("src.bin");
    writeFile(src, QByteArray(200000, 'n'));
    const QString locked = dir.filePath("locked");
    QVERIFY(QDir().mkdir(locked));
    const QString dst = locked + "/dst.bin";
    const QByteArray before = QByteArray("keep") + QByteArray(1000, 'k');
    writeFile(dst, before);
    QVERIFY(QFile::setPermissions(src, readOnly));
    // The destination is writable by everyone, but the locked folder only allows reading and
    // entering. A copy that puts a new file beside the destination is refused with EACCES.
    QVERIFY(QFile::setPermissions(dst, readOnly | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    QVERIFY(QFile::setPermissions(locked, enter));

    // Permission bits bind root only when it acts as another user for a moment.
    const bool asRoot = geteuid() == 0;
    // The effective user goes back to root before any QVERIFY check, so a failing check cannot
    // leave the rest of the run as another user.
    if (asRoot) QVERIFY(seteuid(65534) == 0);
    QString reason;
    try {
        CopyFileStream(src, dst);
    } catch (const FileCopyError& e) {
        reason = QString::fromUtf8(e.what());
    }
    if (asRoot) QVERIFY(seteuid(0) == 0);
    // Gives the owner write access again so QTemporaryDir can remove the folder.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The message must name the destination and the system text for EACCES.
    QVERIFY2(reason.contains(dst) && reason.contains(QString::fromLocal8Bit(std::strerror(EACCES))), qPrintable(reason));
    QCOMPARE(readAll(dst), before);
    // No partial or temporary file is left beside the destination.
    QCOMPARE(QDir(locked).entryList(QDir::Files), QStringList("dst.bin"));
}

void TestPub::copyFileStreamImmutableFolder()
{
    // A folder marked immutable refuses new files to root as well.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString src = dir.filePath("src.bin");
    writeFile(src, QByteArray(200000, 'n'));
    const QString locked = dir.filePath("immutable");
    QVERIFY(QDir().mkdir(locked));
    const QString dst = locked + "/dst.bin";
    writeFile(dst, "keep");

    // The immutable flag is read and set through FS_IOC_GETFLAGS and FS_IOC_SETFLAGS on a
    // descriptor opened with O_DIRECTORY.
    const int fd = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    int flags = 0;
    bool marked = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (marked) {
        flags |= FS_IMMUTABLE_FL;
        marked = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // If the file system or the process's rights do not allow the flag, the test is skipped rather
    // than failed, after closing the descriptor.
    if (!marked) {
        ::close(fd);
        QSKIP("this file system or user cannot mark a folder immutable");
    }
    QString reason;
    try {
        CopyFileStream(src, dst);
    } catch (const FileCopyError& e) {
        reason = QString::fromUtf8(e.what());
    }
    // The flag is cleared before any check, so the folder can still be removed if a check fails.
    flags &= ~FS_IMMUTABLE_FL;
    QVERIFY(ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    ::close(fd);

    // The immutable folder refuses with EPERM rather than EACCES.
    QVERIFY2(reason.contains(dst) && reason.contains(QString::fromLocal8Bit(std::strerror(EPERM))), qPrintable(reason));
    QCOMPARE(readAll(dst), QByteArray("keep"));
}

void TestPub::leftUtf8Bytes()
{
    // The limit counts UTF-8 bytes. Each Chinese character is 3 bytes, so 8 bytes hold two and 9
    // hold three.
    QCOMPARE(LeftUtf8Bytes(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    QCOMPARE(LeftUtf8Bytes(QStringLiteral("中文字"), 8), QStringLiteral("中文"));  // 3 bytes each
    QCOMPARE(LeftUtf8Bytes(QStringLiteral("中文字"), 9), QStringLiteral("中文字"));
    QCOMPARE(LeftUtf8Bytes(QStringLiteral("a😀b"), 4), QStringLiteral("a"));  // the emoji is 4 bytes
    QCOMPARE(LeftUtf8Bytes(QStringLiteral("a😀b"), 5), QStringLiteral("a😀"));
    // e plus U+0301 takes 3 bytes, so a limit of 3 holds x but not the whole letter with its mark.
    QCOMPARE(LeftUtf8Bytes(QStringLiteral("xe\u0301y"), 3), QStringLiteral("x"));
    // The text is 18 UTF-8 bytes, so limits 0 to 39 try every cut point and several beyond the
    // end.
    for (int max = 0; max < 40; ++max) {
        const QString cut = LeftUtf8Bytes(QStringLiteral("广告😀位e\u0301ab"), max);
        QVERIFY(cut.toUtf8().size() <= max);
        QCOMPARE(QString::fromUtf8(cut.toUtf8()), cut);  // never half a character
    }
}

void TestPub::removeControlChars()
{
    // The input has NUL, U+0001, tab, CR, LF, DEL (0x7F) and the C1 code 0x9F.
    const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b\x01\t\r\nc\x7f") + QChar(0x9F) + QStringLiteral("中");
    // With true, tab, CR and LF survive; with false they go too. The other control codes are
    // dropped either way.
    QCOMPARE(RemoveControlChars(text, true), QStringLiteral("ab\t\r\nc中"));
    QCOMPARE(RemoveControlChars(text, false), QStringLiteral("abc中"));
    QCOMPARE(RemoveControlChars(QStringLiteral("plain 文字"), false), QStringLiteral("plain 文字"));
}

void TestPub::replaceLoneSurrogates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // A surrogate without its partner becomes U+FFFD; a correct pair is kept.
    const QString high(QChar(0xD800)), low(QChar(0xDC00)), fffd(QChar::ReplacementCharacter);
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
    QTest::newRow("high alone") << "x" + high + "y" << "x" + fffd + "y";
    QTest::newRow("low alone") << "x" + low + "y" << "x" + fffd + "y";
    QTest::newRow("high before a quote") << "x" + high + "'" << "x" + fffd + "'";
    QTest::newRow("high at the end") << "x" + high << "x" + fffd;
    QTest::newRow("low at the start") << low + "x" << fffd + "x";
    // A low before a high is no pair, so both are replaced.
    QTest::newRow("pair in the wrong order") << low + high << fffd + fffd;
    // The first high has no low after it; the second one pairs with the low and stays.
    QTest::newRow("second high makes the pair") << high + high + low << fffd + high + low;
    QTest::newRow("emoji kept") << "a" + emoji + emoji + "b" << "a" + emoji + emoji + "b";
    QTest::newRow("plain text kept") << QStringLiteral("文字 'x' %_") << QStringLiteral("文字 'x' %_");
}

void TestPub::replaceLoneSurrogates()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceLoneSurrogates(text), expected);
}

QTEST_GUILESS_MAIN(TestPub)
#include "tst_pub.moc"
