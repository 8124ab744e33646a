// The system menu's backup, restore and rebuild, as a user reaches them.
#include "core/Globals.h"
#include "shell/BackupCommands.h"
#include "shell/Commands.h"
#include "shell/OpenDataModule.h"
#include "shell/TfrmHWGGMain.h"
#include "shell/TfrmReBulid.h"
#include "common/WindowRules.h"
#include "storage/DM.h"
#include "storage/maintenance/Backup.h"
#include "storage/maintenance/RestoreJournal.h"
#include "support/Files.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/storage/AllTables.h"
#include "support/storage/TempApp.h"

#include <QCheckBox>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QTest>

namespace {
// An empty child window type. rebuildAsksThenClears opens one before rebuilding so it can watch a
// successful rebuild close every open child window.
class SomeList : public ChildWindow {
    Q_OBJECT
};

// Every table filled and backed up from the menu to Bak/all.GGBK, then the
// contracts deleted: a restore of that archive brings them back.
void backUpThenDeleteContracts(const TempApp& app, ScriptedDialogs& ui)
{
    // The file queued in ui.files answers the save dialog of the Backup command, so the archive
    // lands at a path that the restore tests queue again. Deleting the contracts only after the
    // backup lets a restore show as TContract filling up again, and a refused or cancelled one as
    // it staying empty.
    fillEveryTable();
    ui.files << app.file("Bak/all.GGBK");
    commands::trigger("Backup");
    QVERIFY(DM().execute("DELETE FROM TContract"));
}
}  // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    // Registering the commands once for the class lets commands::trigger find "Backup", "Restore"
    // and "Rebuild" in every test.
    void initTestCase() { commands::registerCommands(); }
    void rebuildTickBoxesGoTogether_data();
    void rebuildTickBoxesGoTogether();
    void rebuildAsksThenClears();
    void rebuildBehindPassword();
    void backupFromMenu();
    void restoreFromMenu();
    void refusedRestoreKeepsProgramRunning();
    void restoreCancelledFromItsProgress();
    void startFinishesKilledRestore();
    void startRemovesOrphanAttachments();
};

void TestMaintenance::rebuildTickBoxesGoTogether_data()
{
    QTest::addColumn<QString>("clicks");  // b: 清除业务数据, j: 清除基本信息
    QTest::addColumn<bool>("business");
    QTest::addColumn<bool>("basic");
    QTest::newRow("business only") << "b" << true << false;
    QTest::newRow("basic ticks business") << "j" << true << true;
    // Clicks apply in order. For "jb", ticking basic also ticks business, then unticking business
    // unticks basic, so both end false. For "jj", the first click ticks both and the second
    // unticks only basic.
    QTest::newRow("unticking business unticks basic") << "jb" << false << false;
    QTest::newRow("unticking basic keeps business") << "jj" << true << false;
}

void TestMaintenance::rebuildTickBoxesGoTogether()
{
    QFETCH(QString, clicks);
    TfrmReBulid d;
    QVERIFY(!d.clearBusinessBox->isChecked() && !d.clearBasicsBox->isChecked());
    // Each 'b' clicks the business box; any other character clicks the basic box.
    for (QChar c : clicks) (c == 'b' ? d.clearBusinessBox : d.clearBasicsBox)->click();
    QTEST(d.clearBusinessBox->isChecked(), "business");
    QTEST(d.clearBasicsBox->isChecked(), "basic");
}

void TestMaintenance::rebuildAsksThenClears()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    fillEveryTable();
    QMdiArea area;
    windows::setChildArea(&area);
    QPointer<SomeList> list = windows::ShowChild<SomeList>();

    TfrmReBulid d;
    // With no box ticked the rebuild is refused with a message before any confirmation is asked,
    // so no queued answer is used.
    QVERIFY(!d.onRebuildClicked());
    QCOMPARE(ui->lastMessage(), QString("至少需要选择一项清除项目！"));
    d.clearBusinessBox->click();
    // A refused confirmation leaves the contract row in place and the child window open.
    ui->confirms << false;
    QVERIFY(!d.onRebuildClicked());
    QCOMPARE(rowCount("TContract"), 1);
    QVERIFY(list);

    ui->confirms << true;
    // Only the business box is ticked, so the business tables TContract and TChgRec are emptied
    // while TBuy keeps its row, and the dialog is accepted.
    QVERIFY(d.onRebuildClicked());
    QCOMPARE(ui->lastMessage(), QString("系统重建完成！"));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(rowCount("TContract"), 0);
    QCOMPARE(rowCount("TChgRec"), 0);
    QCOMPARE(rowCount("TBuy"), 1);
    // QTRY_VERIFY keeps processing events until the QPointer turns null, so a window that is freed
    // only later still passes.
    QTRY_VERIFY(!list);
    // The area is a local, so it is unset before it is destroyed, and later tests cannot reach it.
    windows::setChildArea(nullptr);
}

void TestMaintenance::rebuildBehindPassword()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    fillEveryTable();
    // The password goes into both the table row and GLogPass, so the gate in front of Rebuild asks
    // for it.
    QVERIFY(DM().execute("UPDATE TPara SET LogPass='k'"));
    GLogPass = "k";
    // A wrong answer stops the command with a message before the rebuild dialog opens.
    ui->passwords << "wrong";
    commands::trigger("Rebuild");
    QCOMPARE(ui->lastMessage(), QString("密码错误！"));

    ui->passwords << "k";
    ui->confirms << true;
    whenShown<TfrmReBulid>([](TfrmReBulid* d) {
        // Ticking basic also ticks business, so this rebuild empties basic tables such as TBuy as
        // well.
        d->clearBasicsBox->click();
        d->rebuildButton->click();
    });
    commands::trigger("Rebuild");
    QCOMPARE(ui->lastMessage(), QString("系统重建完成！"));
    QCOMPARE(rowCount("TBuy"), 0);
    // Puts back "908", under which PasswordGate passes without a prompt, as passwordGate shows.
    GLogPass = "908";
}

void TestMaintenance::backupFromMenu()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // The suggested file is Bak/<today as yyyyMMdd>.GGBK inside the program folder.
    QVERIFY(DefaultBackupPath().endsWith("/Bak/" + QDate::currentDate().toString("yyyyMMdd") + ".GGBK"));
    // An empty file name stands for a cancelled save dialog. Only the prompt is logged, with no
    // message after it.
    ui->files << "";  // cancelled
    commands::trigger("Backup");
    QCOMPARE(ui->log, QStringList{"save: 存储户外广告数据库"});

    ui->files << app.file("Bak/mine");  // typed without the extension
    commands::trigger("Backup");
    QCOMPARE(ui->lastMessage(), QString("数据文件备份成功！"));
    QVERIFY(QFile::exists(app.file("Bak/mine.GGBK")));

    // The folder does not exist, so the backup fails. The check uses startsWith because the reason
    // follows the fixed text.
    ui->files << app.file("no-such-folder/x/y.GGBK");
    commands::trigger("Backup");
    QVERIFY(ui->lastMessage().startsWith("备份文件发生错误，确认目标位置可写入！"));
}

void TestMaintenance::restoreFromMenu()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    backUpThenDeleteContracts(app, *ui);
    QVERIFY(DM().execute("UPDATE TPara SET LogPass='k'"));
    GLogPass = "k";

    ui->passwords << "wrong";
    // A wrong password ends the command before the file dialog, so no queued file is used.
    commands::trigger("Restore");  // no file is asked for
    QCOMPARE(ui->lastMessage(), QString("密码错误！"));

    // A heap window with WA_DeleteOnClose lets the QPointer show that a successful restore ends
    // the program.
    auto* main = new TfrmHWGGMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TfrmHWGGMain> watch = main;
    main->show();
    ui->passwords << "k";
    ui->files << app.file("Bak/all.GGBK");
    commands::trigger("Restore");
    QCOMPARE(ui->lastMessage(), QString("还原数据成功，软件将关闭，请手工重新启动系统。"));
    QTRY_VERIFY(!watch);  // the program ends
    QCOMPARE(rowCount("TContract"), 1);
    GLogPass = "908";
}

void TestMaintenance::refusedRestoreKeepsProgramRunning()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // A file that is not a zip archive must be refused while the database stays connected and
    // untouched.
    QFile bad(app.file("bad.GGBK"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a zip");
    bad.close();
    ui->files << bad.fileName();
    commands::trigger("Restore");
    QVERIFY(ui->lastMessage().startsWith("数据文件还原失败，原有数据没有改动！"));
    QVERIFY(DM().isConnected());
}

void TestMaintenance::restoreCancelledFromItsProgress()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    backUpThenDeleteContracts(app, *ui);
    QString shown;
    // A zero-delay timer first fires inside the modal loop of the restore's progress dialog, where
    // it reads the label and cancels. If no progress dialog is active, shown stays empty and the
    // comparison below fails.
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
            shown = box->labelText();
            box->cancel();
        }
    });
    ui->files << app.file("Bak/all.GGBK");
    commands::trigger("Restore");
    QCOMPARE(shown, QString("正在解压备份文件…"));
    QCOMPARE(ui->lastMessage(), QString("还原已取消，原有数据没有改动。"));
    QVERIFY(DM().isConnected());
    // The cancel leaves the data as it was before the restore, with the contracts still deleted.
    QCOMPARE(rowCount("TContract"), 0);
}

// Killed after the database moved in: the next start finishes the restore
// before it reads the data.
void TestMaintenance::startFinishesKilledRestore()
{
    // The server's own restore path is covered by the storage backup tests.
    SKIP_ON_SERVER();
    ScriptedDialogsGuard ui;
    TempApp app;
    fillEveryTable();
    writeFile(app.file("DB/FJImage/p1.jpg"), "picture");
    QVERIFY(QDir().mkpath(app.file("Bak")));
    QString error;
    QVERIFY2(backup::create(app.path(), app.file("Bak/all.GGBK"), &error), qPrintable(error));
    // These are the rows from before the deletion, which the next start must bring back.
    const QStringList rows = allRows();
    QVERIFY(DM().execute("DELETE FROM TContract"));
    QVERIFY(QFile::remove(app.file("DB/FJImage/p1.jpg")));
    int steps = 0;
    // The hook returns true for calls 1 to 3 and false on call 4 (4 < 4 fails), so the restore
    // stops after three steps and reports failure.
    restorejournal::setStepHook([&steps] { return ++steps < 4; });  // the journal, the kept database, the new one in
    QVERIFY(!backup::restore(app.path(), app.file("Bak/all.GGBK"), &error));
    // The hook is cleared so later restores run to the end.
    restorejournal::setStepHook({});
    QVERIFY(!QFile::exists(app.file("DB/FJImage/p1.jpg")));

    // Opening the data module is the next start. It must finish the journal: all rows and the
    // attachment are back, no DB-* entry is left, and no message is shown.
    QVERIFY(OpenDataModule(app.path()));
    QCOMPARE(allRows(), rows);
    QVERIFY(QFile::exists(app.file("DB/FJImage/p1.jpg")));
    QCOMPARE(QDir(app.path()).entryList({"DB-*"}, QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(ui->messages().isEmpty());
}

void TestMaintenance::startRemovesOrphanAttachments()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    QVERIFY(OpenDataModule(app.path()));  // the first start only notes its time
    const QString orphan = app.file("DB/FJImage/20240301101013.JPG");
    writeFile(orphan, "copied by a save that never wrote its row");
    {
        QFile f(orphan);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The file's modification time is set an hour back, so it predates the start that the
        // first OpenDataModule noted.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // Disconnecting makes the next OpenDataModule a second start, which removes the attachment
    // that no row refers to.
    DM().disconnect();
    QVERIFY(OpenDataModule(app.path()));
    QVERIFY(!QFile::exists(orphan));
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
