// Attachment files left by saves that never wrote their row go at a later
// start; a file a row names, a picture of a document a row names, a file of
// the current run and a file the program did not name all stay.
#include "storage/DM.h"
#include "storage/maintenance/AttachmentSweep.h"
#include "support/Files.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QTest>

class TestAttachmentSweep : public QObject {
    Q_OBJECT
private slots:
    void sweep_data();
    void sweep();
    void firstStartRemovesNothing();
    void failingQueryRemovesNothing();
};

namespace {

// The first sweep in each test records this start. Unnamed files modified before it are removed at
// kNow, one day later.
const QDateTime kPreviousStart(QDate(2024, 3, 5), QTime(8, 0));
const QDateTime kNow(QDate(2024, 3, 6), QTime(8, 0));

void writeFileAt(const QString& path, const QDateTime& modified)
{
    // The content is written before the time is set, because writing moves the modification time.
    writeFile(path, "attachment");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // The sweep decides by this modification time, set one minute before or after kPreviousStart.
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

}  // namespace

void TestAttachmentSweep::sweep_data()
{
    QTest::addColumn<QString>("file");     // below DB
    QTest::addColumn<bool>("beforeStart"); // written before the previous start
    QTest::addColumn<bool>("stays");
    QTest::newRow("contract file a row names") << "20240301101010.doc" << true << true;
    // The row names ".doc" and the file ends in ".DOC". The file stays, so the match ignores case.
    QTest::newRow("contract file a row names, other case") << "20240301101011.DOC" << true << true;
    QTest::newRow("contract file no row names") << "20240301101012.doc" << true << false;
    // The "_2" suffix keeps the stem of a named contract file, yet the file is still removed,
    // because no row names it.
    QTest::newRow("numbered contract file no row names") << "20240301101010_2.pdf" << true << false;
    QTest::newRow("contract file of the last run") << "20240305101012.doc" << false << true;
    QTest::newRow("a file the program did not name") << "GGPMain.txt" << true << true;
    QTest::newRow("picture a row names") << "FJImage/20240301101010.JPG" << true << true;
    QTest::newRow("picture no row names") << "FJImage/20240301101013.JPG" << true << false;
    // A TGGPFJ row names "20240301101014.HTM" with FJType 1. Its "_p1" picture and "_pbg"
    // background share that stem and stay.
    QTest::newRow("picture of a document a row names") << "FJImage/20240301101014_p1.png" << true << true;
    QTest::newRow("background of a document a row names") << "FJImage/20240301101014_pbg.png" << true << true;
    QTest::newRow("picture of a document no row names") << "FJImage/20240301101015_p1.png" << true << false;
    QTest::newRow("picture of the last run") << "FJImage/20240305101013.JPG" << false << true;
    // A contract-style name in FJImage with no row naming it is removed, just like an unnamed
    // picture.
    QTest::newRow("contract name among pictures") << "FJImage/20240301101012.doc" << true << false;
}

void TestAttachmentSweep::sweep()
{
    QFETCH(QString, file);
    QFETCH(bool, beforeStart);
    QFETCH(bool, stays);
    TempApp app;
    // The first sweep finds no recorded start, removes nothing and records kPreviousStart. It runs
    // before any row or file exists.
    QCOMPARE(attachmentsweep::sweep(app.path(), kPreviousStart), 0);
    QCOMPARE(attachmentsweep::lastStart(app.path()), kPreviousStart);
    QVERIFY(DM().execute("INSERT INTO TContractFJ (MainID, FJName, ExdNAME, FileName) VALUES (1, 'a', 'doc', ?)",
                         {"20240301101010.doc"}));
    QVERIFY(DM().execute("INSERT INTO TContractFJ (MainID, FJName, ExdNAME, FileName) VALUES (1, 'b', 'doc', ?)",
                         {"20240301101011.doc"}));
    QVERIFY(DM().execute("INSERT INTO TGGPFJ (MainID, FJName, FJType, FileName) VALUES (1, 'p', 0, ?)",
                         {"20240301101010.JPG"}));
    QVERIFY(DM().execute("INSERT INTO TGGPFJ (MainID, FJName, FJType, FileName) VALUES (1, 'd', 1, ?)",
                         {"20240301101014.HTM"}));
    const QString path = app.file("DB/" + file);
    writeFileAt(path, beforeStart ? kPreviousStart.addSecs(-60) : kPreviousStart.addSecs(60));

    // The sweep returns how many files it removed, which is 0 or 1 here. The recorded start moves
    // to kNow either way.
    QCOMPARE(attachmentsweep::sweep(app.path(), kNow), stays ? 0 : 1);
    QCOMPARE(QFile::exists(path), stays);
    QCOMPARE(attachmentsweep::lastStart(app.path()), kNow);
}

void TestAttachmentSweep::firstStartRemovesNothing()
{
    TempApp app;
    const QString orphan = app.file("DB/FJImage/20240301101013.JPG");
    writeFileAt(orphan, kPreviousStart.addDays(-30));
    // No start has been recorded yet, so even a file 30 days old with no row naming it stays. This
    // run only records kNow.
    QCOMPARE(attachmentsweep::sweep(app.path(), kNow), 0);
    QVERIFY(QFile::exists(orphan));
    QCOMPARE(attachmentsweep::lastStart(app.path()), kNow);
}

void TestAttachmentSweep::failingQueryRemovesNothing()
{
    TempApp app;
    // The return value is not checked. This sweep only records kPreviousStart.
    attachmentsweep::sweep(app.path(), kPreviousStart);
    const QString orphan = app.file("DB/FJImage/20240301101013.JPG");
    writeFileAt(orphan, kPreviousStart.addDays(-30));
    // With TGGPFJ gone, the sweep cannot learn which pictures are named. It must then remove
    // nothing, rather than treat every picture as unnamed.
    QVERIFY(DM().execute("DROP TABLE TGGPFJ"));
    QCOMPARE(attachmentsweep::sweep(app.path(), kNow), 0);
    QVERIFY(QFile::exists(orphan));
}

QTEST_GUILESS_MAIN(TestAttachmentSweep)
#include "tst_attachmentsweep.moc"
