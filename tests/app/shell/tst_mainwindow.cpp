// The main window: its menus, the window rules, start-up checks and the system dialogs.
#include "storage/DM.h"
#include "core/Globals.h"
#include "common/Dialogs.h"
#include "common/UiRoutines.h"
#include "storage/ParaSettings.h"
#include "core/Password.h"
#include "shell/Commands.h"
#include "shell/OpenDataModule.h"
#include "shell/TfrmAbout.h"
#include "shell/TfrmHWGGMain.h"
#include "shell/TfrmParaSet.h"
#include "shell/TfrmPassSet.h"
#include "common/WindowRules.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {
class ListA : public ChildWindow {
    Q_OBJECT
public:
    // A plain child window whose loading succeeds, used wherever a window must open.
    ListA() { setWindowTitle("A"); }
};
class ListB : public ChildWindow {
    Q_OBJECT
public:
    // Its loading always fails, so ShowChild must return nullptr and add no subwindow.
    bool ReadyData() override { return false; }
};

// Separators are skipped. With visibleOnly false, hidden actions are listed too, which is how the
// hidden menu entries below are checked.
QStringList captions(const QList<QAction*>& actions, bool visibleOnly)
{
    QStringList out;
    for (QAction* a : actions)
        if (!a->isSeparator() && (!visibleOnly || a->isVisible())) out << a->text();
    return out;
}

// Compares the full text with its accelerator mark. Returns nullptr when no top-level action
// matches, or the matching action's menu, which may be null.
QMenu* menuNamed(QMainWindow& w, const QString& title)
{
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}

// Runs `body` against the modal dialog of type D once it is shown.
template <class D>
void whenShown(std::function<void(D*)> body)
{
    // A zero-delay timer fires only once the caller's code has opened the modal dialog and entered
    // its loop. A failed QVERIFY2 returns from the lambda alone, so body is skipped and the test
    // is marked failed. Only the first modal dialog is handled.
    QTimer::singleShot(0, [body] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        QVERIFY2(d, "expected dialog is not shown");
        body(d);
    });
}
}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { commands::registerCommands(); }
    void menuBarAndToolBar();
    void childWindowRule();
    void startupChecks_data();
    void startupChecks();
    void passwordGate();
    void reminderWaitsForLogin();
    void exitClosesProgram();
    void parameterDialogSavesAndReloads();
    void parameterDialogErrors();
    void passwordDialog();
    void aboutShowsVersion();
    void unusableDatabaseSaysWhy();
    void updateCommandStartsUpdater();
    void captionFallsBackToProductTitle_data();
    void captionFallsBackToProductTitle();
    void helpPageNamesMenusAsShown();
    void inputBoxesShowCaptionAndPrompt_data();
    void inputBoxesShowCaptionAndPrompt();
};

void TestMainWindow::menuBarAndToolBar()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmHWGGMain w;
    QCOMPARE(captions(w.menuBar()->actions(), true),
             (QStringList{"系统(&S)", "媒体资源管理(&G)", "销售管理(&S)", "租赁管理(&L)", "统计报表(&C)", "基本信息(&B)",
                          "窗口(&W)", "帮助(&H)"}));
    const QMap<QString, QStringList> entries = {
        {"系统(&S)", {"日程表", "弹出综合提醒", "备份数据库(&B)", "还原数据库(&R)", "设置登陆密码", "期初媒体Excel导入",
                      "系统参数设置", "系统重建", "退出(&X)"}},
        {"媒体资源管理(&G)", {"广告位状态查询", "上画提醒", "空闲报警", "到期提醒", "许可到期提醒", "为顾客指定演示介绍广告位"}},
        {"销售管理(&S)", {"销售提案筛选->展示与输出", "潜在顾客跟踪", "合同管理", "合同回款跟踪", "合同成本登记与核算",
                          "合同回款历程", "换画登记提醒"}},
        {"租赁管理(&L)", {"租赁合同登记", "付款提醒与登记", "租赁付款历程"}},
        {"统计报表(&C)", {"发布率统计-按时间", "发布率统计-按广告位分类", "客户分析", "业务员业绩统计", "广告位业绩统计",
                          "时间段业绩统计", "广告位盈亏", "收入与回款预测", "租赁承诺"}},
        {"基本信息(&B)", {"业务员信息", "客户信息", "供应商档案", "广告位信息维护", "广告位自定义列设置", "意向等级设置"}},
        {"窗口(&W)", {"层叠平铺(&C)", "水平排列(&H)", "垂直排列(&V)", "全部最小化(&M)", "关闭活动窗口"}},
        {"帮助(&H)", {"动画教程", "使用说明(&H)", "在线升级", "功能不够用？没有财务功能？", "关于(&A)..."}},
    };
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        QMenu* menu = menuNamed(w, it.key());
        QVERIFY2(menu, qPrintable(it.key()));
        QCOMPARE(captions(menu->actions(), true), it.value());
    }
    // Hidden entries still exist: one 打印设置(&P) under 系统, two daily reports at the head of 统计报表,
    // and a whole hidden 财务管理 menu of eight entries.
    QCOMPARE(captions(menuNamed(w, "系统(&S)")->actions(), false).filter("打印设置(&P)").size(), 1);
    QCOMPARE(captions(menuNamed(w, "统计报表(&C)")->actions(), false).mid(0, 2), (QStringList{"财务日报", "销售日报"}));
    QCOMPARE(captions(menuNamed(w, "财务管理(&C)")->actions(), false).size(), 8);
    // The fifth entry of the window menu, 关闭活动窗口, carries F10.
    QCOMPARE(menuNamed(w, "窗口(&W)")->actions().at(4)->shortcut(), QKeySequence(Qt::Key_F10));

    auto* bar = w.findChild<QToolBar*>("ToolBar1");
    QVERIFY(bar);
    QCOMPARE(captions(bar->actions(), true),
             (QStringList{"广告位状态查询", "合同登记", "潜在顾客跟踪", "合同回款跟踪", "成本核算", "空闲报警", "上画提醒",
                          "到期提醒", "换画提醒", "租赁合同登记", "付款提醒与登记", "在线升级", "退出"}));
    QStringList afterSeparator;
    const QList<QAction*> tools = bar->actions();
    // The loop starts at 1 so that tools[i - 1] always exists. Each separator records the caption
    // just before it.
    for (int i = 1; i < tools.size(); ++i)
        if (tools[i]->isSeparator()) afterSeparator << tools[i - 1]->text();
    QCOMPARE(afterSeparator, (QStringList{"合同登记", "成本核算", "换画提醒", "付款提醒与登记", "在线升级"}));
}

void TestMainWindow::childWindowRule()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmHWGGMain w;
    // Menu and tool bar both run IdleHint. ShowChild finds the ListA already open, so two triggers
    // still leave one subwindow.
    commands::bind("IdleHint", [] { windows::ShowChild<ListA>(); });
    w.findChild<QAction*>("mnuIdleHint")->trigger();
    w.findChild<QAction*>("tbIdleHint")->trigger();
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    // Another way in (the combined reminder's buttons) opens further instances.
    QVERIFY(windows::ShowNewChild<ListA>());
    QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
    // A window whose loading fails is never shown.
    QCOMPARE(windows::ShowChild<ListB>(), nullptr);
    QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
    // F10 closes the active one, and a closed window frees itself.
    QPointer<QWidget> active = w.mdiArea()->activeSubWindow();
    w.mdiArea()->closeActiveSubWindow();
    QTRY_VERIFY(active.isNull());
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
}

void TestMainWindow::startupChecks_data()
{
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<QStringList>("shown");
    const QString notice = "您是首次运行本软件，点击确认按钮然后查看软件使用动画说明！";
    // On a first run "908" counts as no password, so only the first-run notice shows.
    QTest::newRow("first run, no password") << true << "908" << "" << true << QStringList{notice};
    QTest::newRow("later run, no password") << false << "" << "" << true << QStringList{};
    QTest::newRow("right password") << false << *password::storedForm("Ab1") << "Ab1" << true
                                    << QStringList{"请输入登陆密码："};
    QTest::newRow("older plain text") << false << "Ab1" << "Ab1" << true << QStringList{"请输入登陆密码："};
    // A planted hash cost is refused as unusable, not as a wrong password, and the login fails.
    QTest::newRow("planted hash cost") << false << "pbkdf2-sha256$2000000000$MDEy$MDEy" << "Ab1" << false
                                       << QStringList{"请输入登陆密码：", kUnusablePasswordMessage};
    // The comparison is case-sensitive, so "ab1" does not match "Ab1".
    QTest::newRow("wrong case") << false << "Ab1" << "ab1" << false << QStringList{"请输入登陆密码：", "密码错误！"};
    // An empty answer counts as a cancelled prompt and fails like a wrong password.
    QTest::newRow("cancelled prompt") << false << "Ab1" << "" << false << QStringList{"请输入登陆密码：", "密码错误！"};
    // Deleting the marker file must not skip the login.
    QTest::newRow("first run with password") << true << "Ab1" << "x" << false
                                             << QStringList{notice, "请输入登陆密码：", "密码错误！"};
}

void TestMainWindow::startupChecks()
{
    QFETCH(bool, firstRun);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, proceeds);
    QFETCH(QStringList, shown);
    ScriptedDialogsGuard ui;
    TempApp app;
    // openPara reloads the parameters so the window sees the stored value.
    QVERIFY(DM().execute("UPDATE TPara SET LogPass=?", {stored}));
    DM().openPara();
    // The missing NotFirst.txt marker is what makes a first run. Every case leaves the file in
    // place afterwards.
    if (!firstRun) QFile(app.file("NotFirst.txt")).open(QIODevice::WriteOnly);
    TfrmHWGGMain w;
    QSignalSpy failed(&w, &TfrmHWGGMain::loginFailed);
    // A prompt is expected only when the stored value is a real password, so only then is an
    // answer queued.
    if (!password::isNoPassword(stored)) ui->passwords << typed;
    QCOMPARE(w.FormShow(), proceeds);
    QCOMPARE(ui->messages(), shown);
    // A refused login emits loginFailed exactly once and leaves the database disconnected.
    QCOMPARE(failed.size(), proceeds ? 0 : 1);
    QCOMPARE(DM().isConnected(), proceeds);
    // A password kept in an older form is stored anew once it was accepted.
    if (proceeds) QVERIFY(!password::needsRehash(DM().GetDataBySQL("SELECT LogPass FROM TPara")));
    QVERIFY(QFile::exists(app.file("NotFirst.txt")));
    // Only a first run opens a URL, and then exactly one.
    QCOMPARE(ui->openedUrls.size(), firstRun ? 1 : 0);
}

void TestMainWindow::passwordGate()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // "908" lets the gate pass without a prompt or message.
    GLogPass = "908";
    QVERIFY(TfrmHWGGMain::PasswordGate());
    QVERIFY(DM().execute("UPDATE TPara SET LogPass='k'"));
    GLogPass = "k";
    // "k" passes and GLogPass is stored anew in the current form. "K" then fails against that new
    // form, because case counts.
    ui->passwords << "k" << "K";
    QVERIFY(TfrmHWGGMain::PasswordGate());
    QVERIFY(!password::needsRehash(GLogPass));
    QVERIFY(!TfrmHWGGMain::PasswordGate());
    // A stored hash with time cost t=99999: the prompt still shows, then kUnusablePasswordMessage
    // instead of 密码错误.
    GLogPass = "$argon2id$v=19$m=19456,t=99999,p=1$Zml4ZWRzYWx0MTIzNDU2Nw$upgs2BVYbrtTl9WkxWQcLGSs8S2Es41d32jhZH0M+V0";
    ui->passwords << "k";
    QVERIFY(!TfrmHWGGMain::PasswordGate());
    QCOMPARE(ui->messages(), (QStringList{"请输入登陆/管理密码：", "请输入登陆/管理密码：", "密码错误！",
                                          "请输入登陆/管理密码：", kUnusablePasswordMessage}));
}

void TestMainWindow::reminderWaitsForLogin()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    QFile(app.file("NotFirst.txt")).open(QIODevice::WriteOnly);
    QVERIFY(DM().execute("UPDATE TPara SET LogPass=?", {*password::storedForm("k")}));
    DM().openPara();
    int reminders = 0;
    commands::bind("HintAuto", [&reminders] { ++reminders; });
    TfrmHWGGMain w;
    // The construction starts a single-shot 5000 ms timer.
    QVERIFY(w.timerCheck().isActive());
    QVERIFY(w.timerCheck().isSingleShot());
    QCOMPARE(w.timerCheck().interval(), 5000);
    // The five seconds run out while the login prompt is still open.
    w.TimerCheckTimer();
    QCOMPARE(reminders, 0);
    ui->passwords << "k";
    QVERIFY(w.FormShow());
    QCOMPARE(reminders, 1);
    QVERIFY(!w.timerCheck().isActive());
    // HintAuto is bound again to a no-op because the old lambda refers to the local reminders,
    // which is about to go out of scope.
    commands::bind("HintAuto", [] {});
}

void TestMainWindow::exitClosesProgram()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // Heap plus WA_DeleteOnClose lets the QPointer show that Exit destroys the main window even
    // with a child window open.
    auto* w = new TfrmHWGGMain;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    windows::ShowChild<ListA>();
    QPointer<TfrmHWGGMain> alive = w;
    w->findChild<QAction*>("mnuExit")->trigger();
    QTRY_VERIFY(alive.isNull());
}

void TestMainWindow::parameterDialogSavesAndReloads()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmHWGGMain w;
    // The queued colour answers the colour dialog that chooseColor opens.
    ui->colors << QColor(1, 2, 3);
    whenShown<TfrmParaSet>([](TfrmParaSet* d) {
        QCOMPARE(d->billFormatBox->text(), QStringLiteral("C[YYYY][MM][DD][IIII]"));
        QCOMPARE(d->startHintDaysBox->value(), 10);
        d->systemTitleBox->setText("O'Brien 广告");
        // Blanks at both ends must be kept as typed, as the GBillIDTemplate check shows.
        d->billFormatBox->setText(" HT-[YY][III] ");
        d->dueHintDaysBox->setValue(250);  // the spinner stops at 100
        d->mapVersionBox->setCurrentIndex(1);
        d->chooseColor(d->fontColorBox);
        d->saveButton->click();
    });
    w.findChild<QAction*>("mnuParaSet")->trigger();
    // The log holds the colour prompt and one info message, and no error.
    QCOMPARE(ui->log, (QStringList{"color:", "info:设置后，刷新地图方生效！"}));
    QCOMPARE(w.windowTitle(), QStringLiteral("O'Brien 广告"));
    QCOMPARE(GBillIDTemplate, QStringLiteral(" HT-[YY][III] "));
    QCOMPARE(GDQHintDays, 100);
    QCOMPARE(GMapVer, 1);
    QCOMPARE(colorFromStored(GBZFontColor), QColor(1, 2, 3));
    // Saving parameters leaves the login password at its stored "908".
    QCOMPARE(DM().GetDataBySQL("SELECT LogPass FROM TPara"), QStringLiteral("908"));

    // A fresh dialog reads the saved values back from the table.
    TfrmParaSet again;
    QVERIFY(again.ReadyData());
    QCOMPARE(again.systemTitleBox->text(), QStringLiteral("O'Brien 广告"));
    QCOMPARE(again.mapVersionBox->currentIndex(), 1);
}

void TestMainWindow::parameterDialogErrors()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    {
        TfrmParaSet d;
        QVERIFY(d.ReadyData());
        // With TPara renamed away the save fails. The dialog stays Rejected with a single error,
        // and a new dialog cannot read.
        QVERIFY(DM().execute("ALTER TABLE TPara RENAME TO TParaGone"));
        d.SaveData();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(app.file("x")));
        QCOMPARE(ui->messages(), QStringList{"存储数据发生错误！"});
        TfrmParaSet unreadable;
        QVERIFY(!unreadable.ReadyData());
        QCOMPARE(ui->lastMessage(), QStringLiteral("读取数据发生错误！"));
    }
    // An empty table: defaults shown, saving creates the row.
    QVERIFY(DM().execute("ALTER TABLE TParaGone RENAME TO TPara"));
    QVERIFY(DM().execute("DELETE FROM TPara"));
    TfrmParaSet d;
    QVERIFY(d.ReadyData());
    QCOMPARE(d.startHintDaysBox->value(), 1);
    // Fills the line edit labelled 企业名称 in the dialog's first part.
    d.parts[0]->box<QLineEdit>("企业名称")->setText("甲");
    d.SaveData();
    // The concatenation gives "甲1": the typed name followed by the default 1 for SHHintDays, which
    // shows that the insert kept both.
    QCOMPARE(DM().GetDataBySQL("SELECT EntName || SHHintDays FROM TPara"), QStringLiteral("甲1"));
}

void TestMainWindow::passwordDialog()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    GLogPass = "908";
    TfrmPassSet d;
    d.oldPasswordBox->setText("908");
    d.newPasswordBox->setText("a");
    d.confirmPasswordBox->setText("b");
    // Mismatched new entries clear only the new box. A wrong old password clears only the old box.
    QVERIFY(!d.CheckPass());
    QCOMPARE(d.newPasswordBox->text(), QString());
    d.oldPasswordBox->setText("wrong");
    d.newPasswordBox->setText("new pw");
    d.confirmPasswordBox->setText("new pw");
    QVERIFY(!d.CheckPass());
    QCOMPARE(d.oldPasswordBox->text(), QString());
    d.oldPasswordBox->setText("908");
    // The new and confirm boxes still hold "new pw", so the right old password is enough.
    QVERIFY(d.CheckPass());
    QCOMPARE(ui->messages(), (QStringList{"新密码与确认输入的新密码不一致！", "要修改密码，必须输入正确的原密码！", "修改密码成功！"}));
    // GLogPass now holds a stored form that matches "new pw".
    QVERIFY(password::matches("new pw", GLogPass));
    // The next start asks for it.
    DM().openPara();
    // Reloads the parameters as a restart does.
    LoadRegPara();
    QFile(app.file("NotFirst.txt")).open(QIODevice::WriteOnly);
    TfrmHWGGMain w;
    ui->passwords << "new pw";
    QVERIFY(w.FormShow());
    // A stored value that cannot be checked is named as such, not as a wrong password.
    QVERIFY(DM().execute("UPDATE TPara SET LogPass='pbkdf2-sha256$2000000000$MDEy$MDEy'"));
    d.oldPasswordBox->setText("new pw");
    QVERIFY(!d.CheckPass());
    QCOMPARE(ui->lastMessage(), kUnusablePasswordMessage);
}

void TestMainWindow::aboutShowsVersion()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmAbout d;
    QVERIFY(d.ReadyData());
    QCOMPARE(d.versionLabel->text(), "版本：" + DM().GetDataBySQL("SELECT ClientVer FROM TPara"));
    // "版本：" is 3 characters, so a total of 13 means the stored ClientVer is 10 characters.
    QCOMPARE(d.versionLabel->text().size(), 13);
}

// The one start-up message carries the reason below it, and the reason goes
// to the log beside the database.
void TestMainWindow::unusableDatabaseSaysWhy()
{
    SKIP_ON_SERVER();
    ScriptedDialogsGuard ui;
    TempApp app(false);
    QDir().mkpath(app.file("DB"));
    QFile garbage(app.databasePath());
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a database");
    garbage.close();

    // The open fails with exactly one message that starts with the fixed text and carries the
    // reason. The same reason is written to DB/ZYDB.log.
    QVERIFY(!OpenDataModule(app.path()));
    QCOMPARE(ui->messages().size(), 1);
    QVERIFY(ui->messages().first().startsWith(TDM::kOpenFailedMessage));
    QVERIFY(ui->messages().first().contains(QStringLiteral("不是本程序的数据库文件")));
    QFile log(app.file("DB/ZYDB.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("不是本程序的数据库文件")));
}

// The menu and the tool bar start the update program that the build puts
// beside the main program.
void TestMainWindow::updateCommandStartsUpdater()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmHWGGMain w;
    w.findChild<QAction*>("mnuUpdate")->trigger();
    w.findChild<QAction*>("tbUpdate")->trigger();
    // Both actions start the updater from the program folder, so it is recorded twice.
    QCOMPARE(ui->startedPrograms, QStringList(2, app.path() + "AdDeskUpdate"));
    // The build places the updater, and it is executable.
    QVERIFY(QFileInfo(QStringLiteral(HZ_BIN_DIR "/AdDeskUpdate")).isExecutable());
}

void TestMainWindow::captionFallsBackToProductTitle_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("caption");
    QTest::newRow("own name") << "远航传媒广告管理" << "远航传媒广告管理";
    // An empty or blank-only name shows kDefaultSysTitle, while GSysTitle keeps the raw value.
    QTest::newRow("empty") << "" << kDefaultSysTitle;
    QTest::newRow("blanks") << "  " << kDefaultSysTitle;
}

// An empty caption would show the program file's name instead of the product's.
void TestMainWindow::captionFallsBackToProductTitle()
{
    QFETCH(QString, stored);
    QFETCH(QString, caption);
    ScriptedDialogsGuard ui;
    TempApp app;
    QVERIFY(DM().execute("UPDATE TPara SET SysTitle=?", {stored}));
    DM().openPara();
    TfrmHWGGMain w;
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(GSysTitle, stored);  // the parameter itself stays as stored

    // Also after the parameter dialog saved the system name.
    w.setWindowTitle("旧标题");
    whenShown<TfrmParaSet>([&stored](TfrmParaSet* d) {
        d->systemTitleBox->setText(stored);
        d->saveButton->click();
    });
    w.findChild<QAction*>("mnuParaSet")->trigger();
    QCOMPARE(w.windowTitle(), caption);
}

// Every menu path the help page names is a path of the menu bar, written as
// the menus read, without their accelerator marks ("系统", not "系统(&S)").
void TestMainWindow::helpPageNamesMenusAsShown()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmHWGGMain w;
    // Removes each "(&X)" group and then any lone '&'. For example, "退出(&X)" becomes "退出".
    auto plain = [](QString caption) { return caption.remove(QRegularExpression(QStringLiteral(R"(\(&.\)|&)"))); };
    QMap<QString, QStringList> menus;
    for (QAction* top : w.menuBar()->actions()) {
        if (!top->menu()) continue;
        for (QAction* entry : top->menu()->actions()) menus[plain(top->text())] << plain(entry->text());
    }

    QFile file(QStringLiteral(HZ_SOURCE_DIR "/resources/Help/Help.htm"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    // The page must carry no accelerator marks, neither escaped "&amp;" nor "(&".
    QVERIFY2(!page.contains(QLatin1String("&amp;")) && !page.contains(QLatin1String("(&")), "accelerator marks");
    int paths = 0;
    // Each bold "menu → entry" pair must name an entry under that top menu.
    const QRegularExpression path(QStringLiteral("<b>([^<]+) → ([^<]+)</b>"));
    for (const QRegularExpressionMatch& m : path.globalMatch(page)) {
        QVERIFY2(menus.value(m.captured(1)).contains(m.captured(2)), qPrintable(m.captured(0)));
        ++paths;
    }
    // At least five paths must match, so a page whose paths no longer fit the pattern fails
    // instead of passing with none checked.
    QVERIFY(paths >= 5);
}

void TestMainWindow::inputBoxesShowCaptionAndPrompt_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("password");
    // The provider window's input boxes give the same text as caption and prompt.
    QTest::newRow("provider class") << "输入供应商主分类名称" << "输入供应商主分类名称" << false;
    QTest::newRow("department") << "请输入部门名称" << "请输入部门名称：" << false;
    QTest::newRow("long prompt") << "改名" << "请输入新的供应商分类名称（最多三十个字，超出部分不保存）" << false;
    QTest::newRow("password") << "请输入登陆/管理密码：" << "请输入登陆/管理密码：" << true;
}

// The standard service's input boxes, each measured once it shows and then cancelled.
void TestMainWindow::inputBoxesShowCaptionAndPrompt()
{
    QFETCH(QString, caption);
    QFETCH(QString, prompt);
    QFETCH(bool, password);
    WidgetDialogs service;
    QString title, label;
    int width = 0, captionText = 0, labelWidth = 0, promptText = 0;
    // The input box is a modal QDialog. It is measured while shown, then rejected. The caption is
    // measured in a bold copy of the box's font.
    whenShown<QDialog>([&](QDialog* box) {
        title = box->windowTitle();
        width = box->width();
        QFont bold = box->font();
        bold.setBold(true);
        captionText = QFontMetrics(bold).horizontalAdvance(caption);
        if (auto* l = box->findChild<QLabel*>()) {
            label = l->text();
            labelWidth = l->width();
            promptText = l->fontMetrics().horizontalAdvance(prompt);
        }
        box->reject();
    });
    // A cancel gives an empty string for a password and std::nullopt for text.
    if (password) QCOMPARE(service.inputPassword(caption, prompt), QString());
    else QCOMPARE(service.inputText(caption, prompt, QString()), std::nullopt);
    QCOMPARE(title, caption);
    QCOMPARE(label, prompt);
    // Beside the caption the title bar holds the window icon and up to three buttons.
    QVERIFY2(width >= captionText + 6 * QFontMetrics(QApplication::font()).height(), qPrintable(QString::number(width)));
    // The label is at least as wide as the prompt, so the prompt is never cut.
    QVERIFY(labelWidth >= promptText);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
