// Zip archives written and read back through ZipWriter and ZipReader.
#include "core/ZipArchive.h"
#include "support/Files.h"
#include "support/HostileZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>

namespace {



// Bytes that do not compress: a damaged byte in them is found by the checksum.
QByteArray noise(int size)
{
    // Qt::Uninitialized skips the zero fill, since the loop below overwrites every byte anyway.
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run, so a failure can be reproduced.
    quint32 x = 2463534242u;
    for (char& c : bytes) {
        // Each byte takes three xorshift steps, and only the low eight bits of the state are kept
        // in the char.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

}  // namespace

class TestZipArchive : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test slot. All slots share the one temporary directory, so each test uses
    // its own file names.
    void init() { QVERIFY(dir_.isValid()); }
    void writeAndRead();
    void extract();
    void readErrors();
    void writeErrors();
    void failedWriteKeepsOldArchive();
    void damagedEntry();
    void entryKinds();
    void sizeGuards();

private:
    QTemporaryDir dir_;
};

void TestZipArchive::writeAndRead()
{
    const QString path = dir_.filePath("a.zip");
    // This is 500000 bytes of repeating text. It compresses far below the tenth (50000 bytes)
    // checked after commit.
    const QByteArray big = QByteArray("line\n").repeated(100000);
    // The explicit length keeps the leading zero byte. Without it the literal would end at the
    // first NUL and be empty.
    const QByteArray binary("\x00\xff\x01zip", 6);
    writeFile(dir_.filePath("source.dat"), binary);

    ZipWriter out(path);
    out.add("docs/readme.txt", "hello");
    out.add(QStringLiteral("数据/合同.xml"), big);
    out.add("empty", QByteArray());
    out.addFile("ZYDB.dat", dir_.filePath("source.dat"));
    QVERIFY2(out.commit(), qPrintable(out.errorString()));
    QVERIFY(QFileInfo(path).size() < big.size() / 10);  // compressed

    ZipReader in(path);
    QVERIFY2(in.isOpen(), qPrintable(in.errorString()));
    // Entries come back in the order they were added, including the non-ASCII name and the empty
    // entry.
    QCOMPARE(in.entries(), QStringList({"docs/readme.txt", QStringLiteral("数据/合同.xml"), "empty", "ZYDB.dat"}));
    QVERIFY(in.contains(QStringLiteral("数据/合同.xml")));
    // contains matches whole stored names only, so the tail of "docs/readme.txt" is not found.
    QVERIFY(!in.contains("readme.txt"));
    // value_or turns a missing entry into a mismatch that the comparison reports, instead of
    // dereferencing an empty optional.
    QCOMPARE(in.read("docs/readme.txt").value_or("<none>"), QByteArray("hello"));
    QCOMPARE(in.read(QStringLiteral("数据/合同.xml")).value_or("<none>"), big);
    QCOMPARE(in.read("empty").value_or("<none>"), QByteArray());
    QCOMPARE(in.read("ZYDB.dat").value_or("<none>"), binary);

    // A second commit of the same writer replaces the archive with the same entries.
    QVERIFY(out.commit());
    // Four, not eight: the second commit writes the writer's entries again rather than appending
    // to the file.
    QCOMPARE(ZipReader(path).entries().size(), 4);
}

void TestZipArchive::extract()
{
    const QString path = dir_.filePath("b.zip");
    const QByteArray content = noise(300000);
    ZipWriter out(path);
    out.add("ZYDB.dat", content);
    QVERIFY(out.commit());

    ZipReader in(path);
    const QString target = dir_.filePath("restored.dat");
    // The target already holds "old", so the comparison proves that extract replaced its content.
    writeFile(target, "old");
    QVERIFY2(in.extract("ZYDB.dat", target), qPrintable(in.errorString()));
    QCOMPARE(readAll(target), content);

    // A missing entry or an unwritable target leaves the target as it was.
    writeFile(target, "old");
    QVERIFY(!in.extract("missing.dat", target));
    QVERIFY2(in.errorString().contains("missing.dat"), qPrintable(in.errorString()));
    QCOMPARE(readAll(target), QByteArray("old"));
    // The parent folders do not exist, and extract fails with the path in its reason.
    QVERIFY(!in.extract("ZYDB.dat", dir_.filePath("no/such/folder/x.dat")));
    QVERIFY(in.errorString().contains("no/such/folder"));
}

void TestZipArchive::readErrors()
{
    ZipReader missing(dir_.filePath("missing.zip"));
    QVERIFY(!missing.isOpen());
    QVERIFY2(missing.errorString().contains("missing.zip"), qPrintable(missing.errorString()));
    QVERIFY(missing.entries().isEmpty());
    // When the archive never opened, read returns an empty optional, which tests false.
    QVERIFY(!missing.read("x"));

    writeFile(dir_.filePath("text.zip"), "this is not an archive");
    ZipReader notZip(dir_.filePath("text.zip"));
    QVERIFY(!notZip.isOpen());
    // A file that exists but has no zip structure fails at open with its own message, distinct
    // from a missing file.
    QVERIFY2(notZip.errorString().contains("Not a zip archive"), qPrintable(notZip.errorString()));

    // An entry larger than the caller takes is refused, not read whole.
    const QString path = dir_.filePath("c.zip");
    ZipWriter out(path);
    // 1 << 20 is 1048576 bytes, far over the 1000-byte limit passed to read below.
    out.add("big", QByteArray(1 << 20, 'a'));
    QVERIFY(out.commit());
    ZipReader in(path);
    QVERIFY(!in.read("big", 1000));
    QVERIFY2(in.errorString().contains("larger than 1000 bytes"), qPrintable(in.errorString()));
    // Each failure replaces the error string, so it now names the missing entry instead of the
    // size.
    QVERIFY(!in.read("nothing"));
    QVERIFY(in.errorString().contains("no entry nothing"));
    // A limit equal to the entry's size is accepted, so the limit is inclusive.
    QCOMPARE(in.read("big", 1 << 20).value_or("").size(), 1 << 20);
}

void TestZipArchive::writeErrors()
{
    ZipWriter empty(dir_.filePath("empty.zip"));
    // A writer with no entries refuses to commit and creates no file.
    QVERIFY(!empty.commit());
    QVERIFY(empty.errorString().contains("nothing to write"));
    QVERIFY(!QFile::exists(dir_.filePath("empty.zip")));

    ZipWriter twice(dir_.filePath("twice.zip"));
    twice.add("a.txt", "1");
    twice.add("a.txt", "2");
    // add accepts a duplicate name; commit rejects it and names it in the reason.
    QVERIFY(!twice.commit());
    QVERIFY2(twice.errorString().contains("a.txt"), qPrintable(twice.errorString()));

    ZipWriter noSource(dir_.filePath("nosource.zip"));
    // The source is only found missing at commit, and no archive is left behind.
    noSource.addFile("db", dir_.filePath("gone.dat"));
    QVERIFY(!noSource.commit());
    QVERIFY2(noSource.errorString().contains("gone.dat"), qPrintable(noSource.errorString()));
    QVERIFY(!QFile::exists(dir_.filePath("nosource.zip")));

    ZipWriter noFolder(dir_.filePath("no/such/folder/x.zip"));
    noFolder.add("a", "1");
    QVERIFY(!noFolder.commit());
    QVERIFY2(noFolder.errorString().contains("no/such/folder/x.zip"), qPrintable(noFolder.errorString()));
}

void TestZipArchive::failedWriteKeepsOldArchive()
{
    const QString path = dir_.filePath("keep.zip");
    ZipWriter first(path);
    first.add("old.txt", "old");
    QVERIFY(first.commit());
    const QByteArray before = readAll(path);

    // The source vanishes between adding and writing.
    writeFile(dir_.filePath("short-lived.dat"), "x");
    ZipWriter second(path);
    second.add("new.txt", "new");
    second.addFile("data", dir_.filePath("short-lived.dat"));
    // The source is removed after addFile, so the failure happens during commit rather than when
    // adding.
    QVERIFY(QFile::remove(dir_.filePath("short-lived.dat")));
    QVERIFY(!second.commit());
    QCOMPARE(readAll(path), before);
    QCOMPARE(QDir(dir_.path()).entryList({"keep.zip*"}, QDir::Files), QStringList({"keep.zip"}));  // no temporary left
}

void TestZipArchive::damagedEntry()
{
    const QString path = dir_.filePath("damaged.zip");
    const QByteArray content = noise(100000);
    ZipWriter out(path);
    out.add("data", content);
    QVERIFY(out.commit());
    QByteArray bytes = readAll(path);
    // Looks for 16 bytes from the middle of the content in the archive. Finding them depends on
    // the entry being stored as raw bytes.
    const qsizetype at = bytes.indexOf(content.mid(50000, 16));  // stored as is: noise does not compress
    QVERIFY(at > 0);
    // XOR with 0x55 flips four bits, so the byte always differs from its original and the entry's
    // CRC no longer matches.
    bytes[at] = char(bytes[at] ^ 0x55);
    writeFile(path, bytes);

    ZipReader in(path);
    QVERIFY(in.isOpen());
    QVERIFY(!in.read("data"));
    QVERIFY2(in.errorString().contains("CRC"), qPrintable(in.errorString()));
    // Read a piece at a time, the damage fails the read just the same.
    const std::unique_ptr<QIODevice> piecewise = in.stream("data");
    QVERIFY(piecewise);
    // Opening the stream does not yet verify the checksum, so no error is set at this point.
    QVERIFY(in.errorString().isEmpty());
    qint64 n = 0;
    // Drains the stream until read returns 0 or less. The final -1 shows the CRC mismatch is
    // reported as a read error, not as a clean end of data.
    for (char buffer[4096]; (n = piecewise->read(buffer, sizeof buffer)) > 0;) {}
    QCOMPARE(n, qint64(-1));
    QVERIFY2(in.errorString().contains("CRC"), qPrintable(in.errorString()));
}

void TestZipArchive::entryKinds()
{
    const QString path = dir_.filePath("kinds.zip");
    // writeRawZip stores Unix mode bits in the entries, which a ZipWriter archive does not carry.
    QVERIFY(writeRawZip(path, {{"folder/", "", S_IFDIR | 0755},
                               {"folder/file.txt", QByteArray(5000, 'x')},
                               {"link", "/etc/passwd", S_IFLNK | 0777},
                               {"pipe", "", S_IFIFO | 0644},
                               {"device", "", S_IFCHR | 0644}}));
    const QList<ZipEntry> entries = ZipReader(path).entryList();
    QCOMPARE(entries.size(), 5);
    const QList<ZipEntry::Kind> kinds = {ZipEntry::Kind::Folder, ZipEntry::Kind::File, ZipEntry::Kind::Link,
                                         ZipEntry::Kind::Special, ZipEntry::Kind::Special};
    // On a mismatch the entry name is printed. The pipe and the character device both map to
    // Special.
    for (int i = 0; i < entries.size(); ++i) QVERIFY2(entries[i].kind == kinds[i], qPrintable(entries[i].name));
    QCOMPARE(entries[1].size, 5000);
    // 5000 repeated bytes pack to under 100. So size is the unpacked length and packedSize is the
    // stored one.
    QVERIFY(entries[1].packedSize < 100);
    // Written by this program (no Unix mode kept): plain files.
    ZipWriter plain(dir_.filePath("plain.zip"));
    plain.add("a.txt", "a");
    QVERIFY(plain.commit());
    // value(0) yields a default entry instead of indexing past the end if the list were empty.
    QVERIFY(ZipReader(dir_.filePath("plain.zip")).entryList().value(0).kind == ZipEntry::Kind::File);
}

void TestZipArchive::sizeGuards()
{
    const QString path = dir_.filePath("bomb.zip");
    // 4 << 20 is 4194304 zero bytes, which pack very small.
    const QByteArray zeros(4 << 20, '\0');
    QVERIFY(writeRawZip(path, {{"honest", zeros}, {"liar", zeros}}));
    // Sets the declared size of "liar" to 1000 bytes, while its data still unpacks to 4194304.
    QVERIFY(declareSize(path, "liar", 1000));
    ZipReader in(path);
    QVERIFY(in.isOpen());
    // Declared beyond what the caller takes: refused before a byte is read.
    QVERIFY(!in.read("honest", 1 << 20));
    QVERIFY2(in.errorString().contains("larger than"), qPrintable(in.errorString()));
    // Declared small, unpacks large: refused as soon as it passes its declared size.
    QVERIFY(!in.read("liar"));
    QVERIFY(!in.errorString().isEmpty());
    const QString target = dir_.filePath("out.dat");
    writeFile(target, "old");
    qint64 most = 0;
    // The callback receives the running count of bytes produced. Keeping the last value shows how
    // far extraction got before it stopped.
    QVERIFY(!in.extract("liar", target, [&](qint64 bytes) {
        most = bytes;
        return true;
    }));
    QVERIFY(most <= 1000);
    QVERIFY(!in.errorString().isEmpty());
    QCOMPARE(readAll(target), QByteArray("old"));
    // Stopped by its progress: no reason, the target untouched.
    QVERIFY(!in.extract("honest", target, [](qint64) { return false; }));
    // Cancelling from the callback is not an error, so unlike the failures above no reason is set.
    QVERIFY(in.errorString().isEmpty());
    QCOMPARE(readAll(target), QByteArray("old"));
    QVERIFY(in.extract("honest", target));
    // Without a callback, the honest entry extracts to its full 4194304 bytes.
    QCOMPARE(QFileInfo(target).size(), zeros.size());
}

QTEST_GUILESS_MAIN(TestZipArchive)
#include "tst_ziparchive.moc"
