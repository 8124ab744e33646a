// The program folder of a copied installation and of a packaged one.
#include "core/ProgramFolder.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void copiedInstallationIsItsOwnFolder();
    void packagedInstallationUsesUserFolder();
    void userFilesAreKept();
};

void TestProgramFolder::copiedInstallationIsItsOwnFolder()
{
    QTemporaryDir install, home;
    QString error;
    QVERIFY(!IsPackagedInstall(install.path()));
    QCOMPARE(ProgramFolder(install.path(), home.filePath("data"), &error), QDir(install.path()).absolutePath());
    QVERIFY(!QFileInfo::exists(home.filePath("data")));
}

void TestProgramFolder::packagedInstallationUsesUserFolder()
{
    QTemporaryDir install, home;
    writeFile(install.filePath(kPackagedMarker), {});
    writeFile(install.filePath("Help/Help.htm"), "help");
    writeFile(install.filePath("DB/ZYDBSS.dat"), "areas");
    writeFile(install.filePath("AdDeskUpdate"), "updater");
    QVERIFY(IsPackagedInstall(install.path()));
    const QString user = home.filePath("share/AdDesk");
    QString error;
    QCOMPARE(ProgramFolder(install.path(), user, &error), user);
    QVERIFY(QFileInfo(user + "/DB").isDir());
    QCOMPARE(readAll(user + "/Help/Help.htm"), QByteArray("help"));
    QCOMPARE(readAll(user + "/DB/ZYDBSS.dat"), QByteArray("areas"));
    QVERIFY(!QFileInfo::exists(user + "/AdDeskUpdate"));  // the package tool updates this installation

    // A second start, after the package was upgraded, finds the same files.
    writeFile(install.filePath("DB/ZYDBSS.dat"), "areas 2");
    QCOMPARE(ProgramFolder(install.path(), user, &error), user);
    QCOMPARE(readAll(user + "/DB/ZYDBSS.dat"), QByteArray("areas 2"));
}

// A restore replaces the link by a file of its own: later starts keep it.
void TestProgramFolder::userFilesAreKept()
{
    QTemporaryDir install, home;
    writeFile(install.filePath(kPackagedMarker), {});
    writeFile(install.filePath("DB/ZYDBSS.dat"), "areas");
    writeFile(home.filePath("DB/ZYDBSS.dat"), "restored");
    QString error;
    QCOMPARE(ProgramFolder(install.path(), home.path(), &error), QDir(home.path()).absolutePath());
    QCOMPARE(readAll(home.filePath("DB/ZYDBSS.dat")), QByteArray("restored"));
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
