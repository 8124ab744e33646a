// The prospect windows as a salesman reaches them: follow-ups that set the
// state (the latest one's, also after the latest is deleted), a formal client
// taken over by its name, the editor's refusals, and from the menu a prospect
// followed to a signed contract that closes its holds.
#include "clients/TfrmClientTrackEdit.h"
#include "clients/TfrmPreClientList.h"
#include "clients/TfrmPreClientTrackEdit.h"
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
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class TestProspectWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { commands::registerCommands(); }
    void followUpsSetTheState();
    void takesOverAFormalClientByName();
    void refusalWritesNothing();
    void menuToSignedContract();
};

namespace {
// Adds a follow-up through its dialog with that next step and description.
void addFollowUp(TfrmClientTrackEdit& editor, int step, const QString& desp)
{
    whenShown<TfrmPreClientTrackEdit>([step, desp](TfrmPreClientTrackEdit* d) {
        d->inputs->box<QComboBox>("下一步跟踪措施")->setCurrentIndex(step);
        d->inputs->box<QPlainTextEdit>("跟踪说明")->setPlainText(desp);
        d->cmdOK->click();
    });
    editor.cmdAddFollowUp->click();
}

QString stored(const QString& sql) { return DM().GetDataBySQL(sql); }
}  // namespace

void TestProspectWindows::followUpsSetTheState()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmClientTrackEdit editor(-1);
    QVERIFY(editor.ReadyData());
    QCOMPARE(editor.windowTitle(), "新增潜在顾客档案");
    // Giving up needs a reason: refused blank, then taken with one.
    whenShown<TfrmPreClientTrackEdit>([&](TfrmPreClientTrackEdit* d) {
        d->inputs->box<QComboBox>("下一步跟踪措施")->setCurrentIndex(prospects::GivenUp);
        d->inputs->box<QPlainTextEdit>("跟踪说明")->setPlainText("  ");
        d->cmdOK->click();
        QVERIFY(d->isVisible());
        d->inputs->box<QPlainTextEdit>("跟踪说明")->setPlainText("预算不够");
        d->cmdOK->click();
    });
    editor.cmdAddFollowUp->click();
    QCOMPARE(ui->messages(), QStringList{"您选择了放弃跟踪，请输入放弃理由！"});
    QCOMPARE(editor.cmbJsStu1->currentIndex(), int(prospects::GivenUp));
    addFollowUp(editor, prospects::Tracking, "又有预算了");
    QCOMPARE(editor.cmbJsStu1->currentIndex(), int(prospects::Tracking));
    // Deleting the latest gives the state of the one that remains.
    ui->confirms << true;
    editor.cmdDeleteFollowUp->click();
    QCOMPARE(ui->log.last(), "confirm:您确认删除最新的跟踪记录吗？");
    QCOMPARE(editor.followUps().size(), 1);
    QCOMPARE(editor.followUps()[0].desp, "预算不够");
    QCOMPARE(editor.cmbJsStu1->currentIndex(), int(prospects::GivenUp));

    editor.EditName->setText("远航商场");
    editor.EditMobile->setText("13900000000");
    editor.SaveData();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(stored("SELECT TrackStu || '/' || ClientType || '/' || Code FROM TBuy"), "2/0/");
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
    editor.EditName->setText("远航广告");
    ui->confirms << true;
    editor.EditNameExit();
    QCOMPARE(ui->log, QStringList{"confirm:名称为：远航广告的顾客已经存在，是否立即调入修改？"});
    QCOMPARE(editor.prospectId(), client);
    QCOMPARE(editor.windowTitle(), "修改潜在顾客档案");
    QVERIFY(editor.cmdSave->isVisibleTo(&editor));
    QCOMPARE(editor.EditMobile->text(), "139");
    editor.SaveData();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(stored("SELECT COUNT(*) FROM TBuy"), "1");
    QCOMPARE(stored("SELECT ClientType || '/' || TrackStu || '/' || City FROM TBuy"), "0/0/浙江\\杭州");
}

// The editor shows the first refusal, keeps the focus on its box and writes nothing.
void TestProspectWindows::refusalWritesNothing()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmClientTrackEdit editor(-1);
    QVERIFY(editor.ReadyData());
    editor.EditName->setText("甲");
    editor.SaveData();
    QCOMPARE(ui->messages(), QStringList{"顾客手机号务必输入！"});
    QCOMPARE(editor.focusWidget(), editor.EditMobile);
    QCOMPARE(editor.result(), 0);
    QCOMPARE(stored("SELECT COUNT(*) FROM TBuy"), "0");
}

// 潜在顾客跟踪 lists the prospect due now; 开销售合同 books the position it
// holds; the hold is dealt and the prospect is a client.
void TestProspectWindows::menuToSignedContract()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int depart = insert("Insert into TDepart (DepartName) Values ('销售部')");
    insert("Insert into TEmployee (Name,Code,DepartID,WorkStu) Values ('张三','ZS',?,1)", {depart});
    const int position = insert("Insert into TGGP (GGPCode,Address,Price,Unit,UseStu) Values ('P1','人民路',300,0,1)");
    const QDate today = QDate::currentDate();
    const int prospect = insert("Insert into TBuy (Name,ClientType,UserType,TrackStu,TrackDate,Mobile) Values ('甲',0,0,0,?,'1')",
                                {sql::dbDay(today)});
    insert("Insert into TPreClientDetail (MainID,TrackDate,TrackDesp,TrackResult) Values (?,?,'来电',0)",
           {prospect, sql::dbDay(today)});
    insert("Insert into TPreHoldDetail (MainID,GGPID,GGPCode,PreHoldStart,PreHoldEnd,DealStu) Values (?,?,'P1',?,?,0)",
           {prospect, position, sql::dbDay(today), sql::dbDay(today.addDays(30))});
    TfrmHWGGMain main;
    main.findChild<QAction*>("mnuPreClientList")->trigger();
    QPointer<TfrmPreClientList> list = qobject_cast<TfrmPreClientList*>(main.mdiArea()->activeSubWindow()->widget());
    QVERIFY(list);
    QCOMPARE(shown(list->grid, "Name"), QStringList{"甲"});
    QCOMPARE(shown(list->grid, "LastTrackDesp"), QStringList{"来电"});
    QCOMPARE(shown(list->followUpsGrid, "TrackDesp"), QStringList{"来电"});
    whenShown<TfrmContractEdit>([&](TfrmContractEdit* e) {
        whenShown<TfrmOperator>([](TfrmOperator* d) { d->chooseButton->click(); });
        e->sbSalerClick();
        e->dtPubStart->setDate(today);
        e->dtPubEnd->setDate(today.addDays(9));
        contracts::PositionFacts facts;
        QCOMPARE(contracts::loadPositionFacts(position, facts), LoadResult::Found);
        QVERIFY(e->addLine(contracts::lineFromPosition(facts, e->contractDays())));
        e->cmdSave->click();
    });
    list->contractButton->click();
    QCOMPARE(stored("SELECT ClientID FROM TContract"), QString::number(prospect));
    QCOMPARE(stored("SELECT DealStu || '/' || (SELECT ClientType FROM TBuy) FROM TPreHoldDetail"), "1/1");
    list->exitButton->click();
    QTRY_VERIFY(list.isNull());
}

QTEST_MAIN(TestProspectWindows)
#include "tst_prospectwindows.moc"
