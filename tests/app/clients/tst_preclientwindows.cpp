// The prospect windows as a salesman reaches them: follow-ups that set the
// state (the latest one's, also after the latest is deleted), a formal client
// taken over by its name, the editor's refusals, and from the menu a prospect
// followed to a signed contract that closes its holds. Then the client
// analysis, the demonstration clients and their start-up chooser.
#include "clients/TfrmCLientList.h"
#include "clients/TfrmClientAly.h"
#include "clients/TfrmClientGGP.h"
#include "clients/TfrmClientTrackEdit.h"
#include "clients/TfrmPreClientList.h"
#include "clients/TfrmPreClientTrackEdit.h"
#include "clients/TfrmSelectYSClient.h"
#include "core/Globals.h"
#include "common/DateEdit.h"
#include "common/ListGrid.h"
#include "contracts/ContractLines.h"
#include "contracts/TfrmContractEdit.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"
#include "staff/TfrmOperator.h"
#include "storage/contracts/ContractStore.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"
#include "support/WhenShown.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class TestProspectWindows : public QObject {
    Q_OBJECT
private slots:
    // Registered once before any test, so that the menu actions used by the later tests have
    // commands to run.
    void initTestCase() { commands::registerCommands(); }
    void followUpsSetTheState();
    void takesOverAFormalClientByName();
    void refusalWritesNothing();
    void menuToSignedContract();
    void clientAnalysis();
    void demonstrationClients();
};

namespace {
// Adds a follow-up through its dialog with that next step and description.
void addFollowUp(TfrmClientTrackEdit& editor, int step, const QString& desp)
{
    // step is the combo index of the next step. The handler is registered before the click,
    // because the dialog opens inside it.
    whenShown<TfrmPreClientTrackEdit>([step, desp](TfrmPreClientTrackEdit* d) {
        d->inputs->box<QComboBox>("下一步跟踪措施")->setCurrentIndex(step);
        d->inputs->box<QPlainTextEdit>("跟踪说明")->setPlainText(desp);
        d->okButton->click();
    });
    editor.addFollowUpButton->click();
}

// Shorthand for the first value of a query, as text.
QString stored(const QString& sql) { return DM().GetDataBySQL(sql); }
}  // namespace

void TestProspectWindows::followUpsSetTheState()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // -1 opens the editor for a new prospect.
    TfrmClientTrackEdit editor(-1);
    QVERIFY(editor.ReadyData());
    QCOMPARE(editor.windowTitle(), "新增潜在顾客档案");
    // Giving up needs a reason: refused blank, then taken with one.
    whenShown<TfrmPreClientTrackEdit>([&](TfrmPreClientTrackEdit* d) {
        d->inputs->box<QComboBox>("下一步跟踪措施")->setCurrentIndex(prospects::GivenUp);
        d->inputs->box<QPlainTextEdit>("跟踪说明")->setPlainText("  ");
        d->okButton->click();
        // Spaces only count as no reason: the dialog stays open for the second try in the same
        // handler.
        QVERIFY(d->isVisible());
        d->inputs->box<QPlainTextEdit>("跟踪说明")->setPlainText("预算不够");
        d->okButton->click();
    });
    editor.addFollowUpButton->click();
    QCOMPARE(ui->messages(), QStringList{"您选择了放弃跟踪，请输入放弃理由！"});
    // The state box follows the next step of the latest follow-up.
    QCOMPARE(editor.trackStateBox->currentIndex(), int(prospects::GivenUp));
    addFollowUp(editor, prospects::Tracking, "又有预算了");
    QCOMPARE(editor.trackStateBox->currentIndex(), int(prospects::Tracking));
    // Deleting the latest gives the state of the one that remains.
    ui->confirms << true;
    editor.deleteFollowUpButton->click();
    // The scripted dialogs log each question with a "confirm:" prefix.
    QCOMPARE(ui->log.last(), "confirm:您确认删除最新的跟踪记录吗？");
    QCOMPARE(editor.followUps().size(), 1);
    QCOMPARE(editor.followUps()[0].desp, "预算不够");
    QCOMPARE(editor.trackStateBox->currentIndex(), int(prospects::GivenUp));

    editor.nameBox->setText("远航商场");
    editor.mobileBox->setText("13900000000");
    editor.SaveData();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // "2/0/" reads TrackStu 2 (the GivenUp state left by the deletion), ClientType 0 for a
    // prospect, and an empty Code.
    QCOMPARE(stored("SELECT TrackStu || '/' || ClientType || '/' || Code FROM TBuy"), "2/0/");
    // Only the remaining follow-up is stored, with the result text of its step.
    QCOMPARE(stored("SELECT TrackDesp || '/' || TrackResultDesp FROM TPreClientDetail"), "预算不够/放弃跟踪");
}

// A formal client named again is taken over: saved back as a prospect
// followed up, its other columns kept, no second row.
void TestProspectWindows::takesOverAFormalClientByName()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int client = insert("Insert into TBuy (Name,ClientType,UserType,City,Mobile,TrackStu) "
                              "Values ('远航广告',1,0,'浙江\\杭州','139',1)");
    TfrmClientTrackEdit editor(-1);
    QVERIFY(editor.ReadyData());
    editor.nameBox->setText("远航广告");
    ui->confirms << true;
    // Leaving the name box finds the existing row by name and, once confirmed, loads it into this
    // editor.
    editor.EditNameExit();
    QCOMPARE(ui->log, QStringList{"confirm:名称为：远航广告的顾客已经存在，是否立即调入修改？"});
    // The editor now edits the client's own row, so the save updates it instead of adding a second
    // one.
    QCOMPARE(editor.prospectId(), client);
    QCOMPARE(editor.windowTitle(), "修改潜在顾客档案");
    QVERIFY(editor.saveButton->isVisibleTo(&editor));
    QCOMPARE(editor.mobileBox->text(), "139");
    editor.SaveData();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(stored("SELECT COUNT(*) FROM TBuy"), "1");
    // ClientType goes from 1 to 0 and TrackStu from 1 to 0, while City is kept.
    QCOMPARE(stored("SELECT ClientType || '/' || TrackStu || '/' || City FROM TBuy"), "0/0/浙江\\杭州");
}

// The editor shows the first refusal, keeps the focus on its box and writes nothing.
void TestProspectWindows::refusalWritesNothing()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmClientTrackEdit editor(-1);
    QVERIFY(editor.ReadyData());
    editor.nameBox->setText("甲");
    editor.SaveData();
    QCOMPARE(ui->messages(), QStringList{"顾客手机号务必输入！"});
    // The mobile number is required: the focus moves to its box and the editor is not accepted.
    QCOMPARE(editor.focusWidget(), editor.mobileBox);
    QCOMPARE(editor.result(), 0);
    QCOMPARE(stored("SELECT COUNT(*) FROM TBuy"), "0");
}

// 潜在顾客跟踪 lists the prospect due now; 开销售合同 books the position it
// holds; the hold is dealt and the prospect is a client.
void TestProspectWindows::menuToSignedContract()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // A department and an employee in it, so the saler chooser has someone to pick.
    const int depart = insert("Insert into TDepart (DepartName) Values ('销售部')");
    insert("Insert into TEmployee (Name,Code,DepartID,WorkStu) Values ('张三','ZS',?,1)", {depart});
    const int position = insert("Insert into TGGP (GGPCode,Address,Price,Unit,UseStu) Values ('P1','人民路',300,0,1)");
    const QDate today = QDate::currentDate();
    // The prospect's TrackDate is today, with a follow-up and a 30-day hold on the position, so it
    // is due now and has a hold to close.
    const int prospect = insert("Insert into TBuy (Name,ClientType,UserType,TrackStu,TrackDate,Mobile) Values ('甲',0,0,0,?,'1')",
                                {sql::dbDay(today)});
    insert("Insert into TPreClientDetail (MainID,TrackDate,TrackDesp,TrackResult) Values (?,?,'来电',0)",
           {prospect, sql::dbDay(today)});
    insert("Insert into TPreHoldDetail (MainID,GGPID,GGPCode,PreHoldStart,PreHoldEnd,DealStu) Values (?,?,'P1',?,?,0)",
           {prospect, position, sql::dbDay(today), sql::dbDay(today.addDays(30))});
    TfrmHWGGMain main;
    main.findChild<QAction*>("mnuPreClientList")->trigger();
    // QPointer turns null when the list window is deleted, which the end of the test waits for.
    QPointer<TfrmPreClientList> list = qobject_cast<TfrmPreClientList*>(main.mdiArea()->activeSubWindow()->widget());
    QVERIFY(list);
    QCOMPARE(shown(list->grid, "Name"), QStringList{"甲"});
    QCOMPARE(shown(list->grid, "LastTrackDesp"), QStringList{"来电"});
    QCOMPARE(shown(list->followUpsGrid, "TrackDesp"), QStringList{"来电"});
    whenShown<TfrmContractEdit>([&](TfrmContractEdit* e) {
        // The saler chooser opens inside sbSalerClick, so its handler is registered first and
        // takes the current row.
        whenShown<TfrmOperator>([](TfrmOperator* d) { d->chooseButton->click(); });
        e->sbSalerClick();
        e->pubStartBox->setDate(today);
        e->pubEndBox->setDate(today.addDays(9));
        contracts::PositionFacts facts;
        QCOMPARE(contracts::loadPositionFacts(position, facts), LoadResult::Found);
        // The line is built from the stored facts of the held position for the contract's days, as
        // the contract editor itself would.
        QVERIFY(e->addLine(contracts::lineFromPosition(facts, e->contractDays())));
        e->saveButton->click();
    });
    // The contract editor opens inside this click, and its handler above fills it and saves it.
    list->contractButton->click();
    QCOMPARE(stored("SELECT ClientID FROM TContract"), QString::number(prospect));
    // The saved contract marks the hold dealt (DealStu 1) and turns the prospect into a client
    // (ClientType 1).
    QCOMPARE(stored("SELECT DealStu || '/' || (SELECT ClientType FROM TBuy) FROM TPreHoldDetail"), "1/1");
    list->exitButton->click();
    // QTRY_VERIFY keeps the event loop running until the window is gone, because its deletion can
    // come after exit returns.
    QTRY_VERIFY(list.isNull());
}

// Only contracts signed in the period count, to the end day's last second.
void TestProspectWindows::clientAnalysis()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int a = insert("Insert into TBuy (Name,ClientType) Values ('甲',1)");
    const int b = insert("Insert into TBuy (Name,ClientType) Values ('乙',1)");
    const QDate today = QDate::currentDate();
    // Each contract has its signing time at a chosen second around the default period.
    auto contract = [](const QString& bill, int client, const QDateTime& signedAt, double total) {
        insert("Insert into TContract (BillID,ClientID,RecDate,Total) Values (?,?,?,?)",
               {bill, client, sql::dbDateTime(signedAt), total});
    };
    // C1 at the first second 30 days back and C2 at the last second of today both count, so 甲
    // totals 100 + 50.5 = 150.5. C3, one second before the start, and C4, at tomorrow's start, are
    // left out.
    contract("C1", a, QDateTime(today.addDays(-30), QTime(0, 0)), 100);
    contract("C2", a, QDateTime(today, QTime(23, 59, 59)), 50.5);
    contract("C3", a, QDateTime(today.addDays(-31), QTime(23, 59, 59)), 1000);
    contract("C4", b, QDateTime(today.addDays(1), QTime(0, 0)), 1000);
    TfrmHWGGMain main;
    main.findChild<QAction*>("mnuClientAly")->trigger();
    auto* w = qobject_cast<TfrmClientAly*>(main.mdiArea()->activeSubWindow()->widget());
    QVERIFY(w);
    QCOMPARE(shown(w->clientsGrid, "Name"), QStringList{"甲"});
    QCOMPARE(shown(w->clientsGrid, "Total"), QStringList{"150.5"});
    // The contracts of the chosen client are listed newest first.
    QCOMPARE(shown(w->contractsGrid, "BillID"), (QStringList{"C2", "C1"}));
    w->startBox->setDate(today.addDays(-60));
    w->endBox->setDate(today.addDays(1));
    w->countButton->click();
    // Widening the period to 60 days back through tomorrow takes in C3 and C4, so 乙 is listed as
    // well.
    QCOMPARE(shown(w->clientsGrid, "Name").size(), 2);
    QCOMPARE(ui->log, QStringList());
}

// A client is listed once; deleting it takes its positions; the start-up
// chooser makes the chosen client the target.
void TestProspectWindows::demonstrationClients()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int client = insert("Insert into TBuy (Name,ClientType,UserType) Values ('远航广告',1,0)");
    const int position = insert("Insert into TGGP (GGPCode,Address,UseStu) Values ('P1','人民路',1)");
    TfrmClientGGP w;
    QVERIFY(w.ReadyData());
    // Positions cannot be added before a demonstration client is chosen.
    w.addPositionClick();
    QCOMPARE(ui->messages(), QStringList{"请首先增加或选定演示的顾客对象！"});
    // The second pick of the same client is refused, so it is listed only once.
    for (int i = 0; i < 2; ++i) {
        whenShown<TfrmCLientList>([](TfrmCLientList* d) { d->chooseButton->click(); });
        w.addClientButton->click();
    }
    QCOMPARE(shown(w.clientsGrid, "ClientName"), QStringList{"远航广告"});
    QCOMPARE(ui->messages().last(), "选定客户记录已经存在！");
    QCOMPARE(w.positionsBox->title(), "顾客[远航广告]的演示广告位");
    insert("Insert into NeedGLClientGGP (ClientID,GGPID) Values (?,?)", {client, position});
    // The position row is inserted directly, and showPositions reloads the grid for the current
    // client.
    w.showPositions();
    QCOMPARE(shown(w.positionsGrid, "Address"), QStringList{"人民路"});

    // GGPGL=1 makes the main window ask for a demonstration client at start-up. closePara drops
    // the loaded parameters so the new value is read, and GDemoClientID is reset so the chooser's
    // choice is what sets it.
    QVERIFY(DM().execute("UPDATE TPara SET GGPGL=1"));
    DM().closePara();
    GDemoClientID = 0;
    whenShown<TfrmSelectYSClient>([](TfrmSelectYSClient* d) { d->chooseButton->click(); });
    // Constructing the main window shows the start-up chooser, and the handler picks the current
    // client.
    TfrmHWGGMain main;
    QCOMPARE(GDemoClientID, client);

    ui->confirms << true;
    w.deleteClientButton->click();
    QCOMPARE(ui->log.last(), "confirm:您确认删除选定客户[远航广告]的演示广告位定义吗？");
    // The two counts are joined as text, so "00" means both tables are empty.
    QCOMPARE(stored("SELECT COUNT(*) FROM NeedGLClient") + stored("SELECT COUNT(*) FROM NeedGLClientGGP"), "00");
    // With no client selected, the title keeps its brackets with nothing between them.
    QCOMPARE(w.positionsBox->title(), "顾客[]的演示广告位");
}

QTEST_MAIN(TestProspectWindows)
#include "tst_preclientwindows.moc"
