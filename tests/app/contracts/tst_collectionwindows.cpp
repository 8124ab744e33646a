// The windows of the money of contracts from the menu: the collection list
// with its receipts, the receipt dialog with its checks, capitals and
// printout, the plan confirmation, the cost dialog, picture changes and the
// client's statement.
#include "common/AmountEdit.h"
#include "common/Commands.h"
#include "common/DateEdit.h"
#include "common/ListGrid.h"
#include "contracts/CollectionPrint.h"
#include "contracts/TfrmClientStatement.h"
#include "contracts/TfrmContractCB.h"
#include "contracts/TfrmContractCBEdit.h"
#include "contracts/TfrmContractHKEdit.h"
#include "contracts/TfrmContractHKList.h"
#include "contracts/TfrmContractSKEnt.h"
#include "contracts/TfrmContractTrack.h"
#include "contracts/TfrmHHHIntEdit.h"
#include "contracts/TfrmHHHint.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/storage/TempApp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
// Read once when the test binary starts, so every inserted date and every comparison use the same
// day.
const QDate kToday = QDate::currentDate();

// Returns the new row's ID from the RETURNING clause; the fixture uses it as the contract's
// ClientID.
int addClient(const QString& name) { return insert("INSERT INTO TBuy (Name, ClientType) VALUES (?, 1) RETURNING ID", {name}); }

int addContract(const QString& billId, double total, int client)
{
    // FinStu starts at 0, which these tests treat as open; 1 means paid in full. The publication
    // runs thirty days from today.
    return insert("INSERT INTO TContract (BillID, RecDate, ClientID, SalerID, PubStart, PubEnd, PubContent, Total, FinStu)"
                  " VALUES (?, ?, ?, 0, ?, ?, '户外灯箱', ?, 0) RETURNING ID",
                  {billId, sql::dbDay(kToday), client, sql::dbDay(kToday), sql::dbDay(kToday.addDays(30)), total});
}

int addReceipt(const QString& contract, double amount)
{
    collections::Receipt r;
    r.contractBillId = contract;
    r.ocrTime = QDateTime(kToday, QTime(9, 0));
    r.amount = amount;
    // The receipt goes through saveReceipt rather than plain SQL, so HT-2's 500 receipt marks that
    // contract complete. r.id is read back, which relies on saveReceipt filling it.
    collections::saveReceipt(r);
    return r.id;
}

// count() is used here to read the single FinStu value rather than to count rows.
int finStu(const QString& contract) { return count("SELECT FinStu FROM TContract WHERE BillID=?", {contract}); }

// A contract of 10000.00 with a receipt of 4000.00, and one of 500.00 paid in full.
struct Fixture {
    // Members are initialised in declaration order, so the client exists before the contracts and
    // the contracts before their receipts. HT-1 leaves 6000.00 to receive.
    int client = addClient("远航广告");
    int open = addContract("HT-1", 10000, client);
    int paid = addContract("HT-2", 500, client);
    int first = addReceipt("HT-1", 4000);
    int settled = addReceipt("HT-2", 500);
};
}  // namespace

class TestCollectionWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests; trigger, isBound and triggerForKey depend on the registration.
    void initTestCase() { commands::registerCommands(); }
    void receiptChecks_data();
    void receiptChecks();
    void capitalsOnScreenAndPrintout();
    void trackReceipts();
    void menuOpensTheWindows();
    void planConfirmation();
    void costBoxes();
    void pictureChangeConfirmation();
    void statementWindow();
};

// The receipt dialog's save: the amount against what the other receipts
// leave, the messages, the completion state and the plan offered after it.
void TestCollectionWindows::receiptChecks_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("complete");
    QTest::newRow("settles") << false << "6000" << QString() << 1;
    // For a new receipt the limit is the total less the other receipts: 10000 - 4000 = 6000.00, so
    // 6000.01 is refused.
    QTest::newRow("a cent over") << false << "6000.01" << "您输入的回款金额大于应收挂帐金额:6000.00！" << 0;
    QTest::newRow("blank") << false << "" << "请输入回款仅额！" << 0;
    // Editing the 4000 receipt leaves it out of the sum, so the limit becomes 10000. Raising it to
    // 6000 still leaves 4000 open, so FinStu stays 0.
    QTest::newRow("edit up, still open") << true << "6000" << QString() << 0;
    QTest::newRow("edit to the total") << true << "10000" << QString() << 1;
    QTest::newRow("edit over") << true << "10000.01" << "您输入的回款金额大于应收挂帐金额:10000.00！" << 0;
}

void TestCollectionWindows::receiptChecks()
{
    QFETCH(bool, edit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, complete);
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    // An ID of -1 opens a new receipt; f.first edits the existing 4000 one.
    TfrmContractHKEdit w(edit ? f.first : -1, "HT-1");
    QList<int> plans;
    // Stands in for the plan dialog shown after a save and records the contract ID it is given.
    w.confirmPlan = [&](int id) { plans << id; };
    QVERIFY(w.ReadyData());
    QCOMPARE(w.inputs->box<QLineEdit>("客户名称")->text(), QStringLiteral("远航广告"));
    QVERIFY(w.billBox->text().startsWith("I" + QDate::currentDate().toString("yyyyMMdd")));
    w.totalBox->setText(typed);
    w.saveButton->click();
    QCOMPARE(ui->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(w.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // A plan is offered only after a successful save, for HT-1's contract ID.
    QCOMPARE(plans, message.isEmpty() ? QList<int>{f.open} : QList<int>{});
    QCOMPARE(finStu("HT-1"), complete);
    // Only a successful new receipt adds a second row. An edit or a refused save leaves the one
    // row.
    QCOMPARE(count("SELECT COUNT(*) FROM TContractHK WHERE MainBillID='HT-1'"), edit || !message.isEmpty() ? 1 : 2);
}

// 金额大写 follows what is typed; the printout shows the stored amount's
// capitals once, without a second "元", with the contract's content.
void TestCollectionWindows::capitalsOnScreenAndPrintout()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    {
        TfrmContractHKEdit w(-1, "HT-1");
        QVERIFY(w.ReadyData());
        w.totalBox->setText("1005");
        // The hundreds and tens are skipped, so one 零 stands between 仟 and 伍.
        QCOMPARE(w.amountInWordsBox->text(), QStringLiteral("壹仟零伍元"));
        w.totalBox->setText("100.5");
        QCOMPARE(w.amountInWordsBox->text(), QStringLiteral("壹佰元伍角"));
        w.printButton->click();
        // A receipt not yet saved cannot be printed.
        QCOMPARE(ui->lastMessage(), QStringLiteral("打印之前，请首先保存当前单据！"));
    }
    // With the third argument true, the save button is hidden, as checked next.
    TfrmContractHKEdit w(f.first, QString(), true);
    QVERIFY(w.ReadyData());
    QVERIFY(!w.saveButton->isVisibleTo(&w));
    QCOMPARE(w.amountInWordsBox->text(), QStringLiteral("肆仟元"));
    const std::optional<ReceiptPrintout> p = w.printout();
    QVERIFY(p);
    const QString text = receiptDocument(*p)->toPlainText();
    QVERIFY2(text.contains("肆仟元") && !text.contains("元元"), qPrintable(text));
    QVERIFY(text.contains("户外灯箱"));
    QVERIFY(text.contains("4000.00"));
    QVERIFY(text.contains(p->receipt.billId));
}

void TestCollectionWindows::trackReceipts()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmContractTrack w;
    QStringList opened;
    // Replaces the receipt dialog. A new receipt is saved as 0.01 and an edited one as 3999.99, so
    // the effect on NeedRcv can be traced.
    w.receiptEditor = [&](int id, const QString& contract) {
        opened << QStringLiteral("%1 %2").arg(id).arg(contract);
        collections::Receipt r;
        if (id >= 0) collections::loadReceipt(id, r);
        r.contractBillId = contract;
        r.ocrTime = QDateTime(kToday, QTime(11, 0));
        r.amount = id >= 0 ? 3999.99 : 0.01;
        return collections::saveReceipt(r).outcome == collections::ReceiptOutcome::Saved;
    };
    QVERIFY(w.ReadyData());
    // Only the open contract is listed by default; the settled HT-2 is not.
    QCOMPARE(shown(w.grid, "BillID"), QStringList{"HT-1"});  // 执行中
    QCOMPARE(shown(w.grid, "NeedRcv"), QStringList{"6000"});
    QCOMPARE(w.receiptsBox->title(), QStringLiteral("合同 [HT-1 ]的回款记录！"));
    QCOMPARE(shown(w.receiptsGrid, "HKTotal"), QStringList{"4000"});
    // Index 2 lists settled contracts too, HT-2 ahead of HT-1.
    w.stateBox->setCurrentIndex(2);
    w.read();
    QCOMPARE(shown(w.grid, "BillID"), (QStringList{"HT-2", "HT-1"}));
    QVERIFY(w.grid->locate("BillID", "HT-1"));
    w.addReceiptButton->click();
    QCOMPARE(w.grid->value("BillID").toString(), QStringLiteral("HT-1"));  // back at the same contract
    // Adding 0.01 leaves 10000 - 4000 - 0.01 = 5999.99, which is 599999 cents.
    QCOMPARE(money::cents(w.grid->value("NeedRcv").toDouble()), 599999);
    w.receiptsGrid->locate("HKTotal", 4000);
    w.editReceiptButton->click();
    QCOMPARE(opened, (QStringList{"-1 HT-1", QStringLiteral("%1 HT-1").arg(f.first)}));
    // The 4000 receipt becomes 3999.99, so the receipts again total 4000.00 and 6000.00 is owed.
    QCOMPARE(money::cents(w.grid->value("NeedRcv").toDouble()), 600000);
    // Deleting the settled contract's receipt reopens it.
    QVERIFY(w.grid->locate("BillID", "HT-2"));
    // Queued answers: the first deletion is declined and the second accepted.
    ui->confirms << false << true;
    w.deleteReceiptButton->click();
    QCOMPARE(finStu("HT-2"), 1);
    w.deleteReceiptButton->click();
    // Deleting HT-2's only receipt sets FinStu back to 0, and the contract stays selected.
    QCOMPARE(finStu("HT-2"), 0);
    QCOMPARE(w.grid->value("BillID").toString(), QStringLiteral("HT-2"));
    QCOMPARE(w.receiptsGrid->recordCount(), 0);
    QCOMPARE(ui->messages(), (QStringList{"您确认删除选定合同回款记录吗？", "您确认删除选定合同回款记录吗？"}));
    // Without contracts there is nothing to receive on.
    w.billBox->setText("无此合同");
    // The filter matches no contract, so no row is current when adding.
    w.read();
    w.addReceiptButton->click();
    QCOMPARE(ui->lastMessage(), QStringLiteral("请首先选择回款的合同"));
}

// The menu and the combined reminder's commands: one collection list, a
// further one with 需要马上收款 ticked; the cost list; the picture changes.
void TestCollectionWindows::menuOpensTheWindows()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    // A plan due in ten days falls inside this hint window, which puts HT-1 in the pay-now list.
    GSKHintDays = 10;
    insert("INSERT INTO TContractDetailSK (MainID, BillID, SKDate, SKTotal, SKDesp, DealStu) VALUES (?, 'HT-1', ?, 6000, '尾款', 0)"
           " RETURNING ID",
           {f.open, sql::dbDay(kToday.addDays(10))});
    TfrmHWGGMain main;
    main.findChild<QAction*>("mnuContractTrack")->trigger();
    QVERIFY(commands::trigger("ContractTrack"));
    // The menu action and the command reach the same list, so the second one brings up the open
    // window instead of adding another.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    // The pay-now variant opens its own window beside the plain list.
    QVERIFY(commands::trigger("ContractTrackPayNow"));
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
    auto* payNow = qobject_cast<TfrmContractTrack*>(main.mdiArea()->activeSubWindow()->widget());
    QVERIFY(payNow && payNow->payNowBox->isChecked());
    QCOMPARE(shown(payNow->grid, "BillID"), QStringList{"HT-1"});
    QCOMPARE(shown(payNow->grid, "SKDesp"), QStringList{"尾款"});
    for (const char* id : {"ContractHKList", "ContractCB", "HHHint", "HHHintDue"}) QVERIFY(commands::trigger(id));
    // The four commands each add a window: 2 + 4 = 6.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 6);
    auto* receipts = main.findChild<TfrmContractHKList*>();
    QVERIFY(receipts);
    QCOMPARE(shown(receipts->grid, "HKTotal"), (QStringList{"4000", "500"}));
    auto* costs = main.findChild<TfrmContractCB*>();
    QCOMPARE(shown(costs->grid, "ML1"), (QStringList{"500", "10000"}));  // never costed: the whole turnover
    QCOMPARE(ui->log, QStringList());
}

void TestCollectionWindows::planConfirmation()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    contracts::Contract c;
    // Two planned payments of 600.10 and 600.20 on HT-1.
    QList<contracts::PlanRow> plan{{-1, -1, QString(), "首期款", QDateTime(kToday, QTime(0, 0)), 600.10, 0},
                                   {-1, -1, QString(), "尾款", QDateTime(kToday.addDays(9), QTime(0, 0)), 600.20, 0}};
    QVERIFY(contracts::savePlan(f.open, plan));
    TfrmContractSKEnt w(f.open);
    QVERIFY(w.ReadyData());
    QCOMPARE(w.inputs->box<AmountEdit>("总 金 额")->value(), 10000.0);
    // Remaining is the total less the planned payments, with receipts not counted: 10000 - 600.10
    // - 600.20 = 8799.70.
    QCOMPARE(money::cents(w.remaining()), 879970);
    w.planGrid->setCurrentRecord(0);
    QVERIFY(w.confirmButton->isEnabled());
    ui->confirms << false << true;
    w.confirmButton->click();
    QVERIFY(w.confirmButton->isEnabled());  // No keeps it open
    w.confirmButton->click();
    // Once the first row is confirmed, it can no longer be edited, deleted or confirmed again. The
    // unconfirmed second row still can.
    for (QPushButton* b : {w.editButton, w.deleteButton, w.confirmButton}) QVERIFY(!b->isEnabled());
    w.planGrid->setCurrentRecord(1);
    QVERIFY(w.editButton->isEnabled());
    // Confirmations are held in the dialog until 保存 writes them.
    QCOMPARE(count("SELECT COUNT(*) FROM TContractDetailSK WHERE DealStu=1"), 0);  // nothing before 保存
    w.saveButton->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(joined("SELECT SKDesp FROM TContractDetailSK WHERE DealStu=1", ","), QStringLiteral("首期款"));
    QCOMPARE(ui->messages().first().section('\n', 0, 0), QStringLiteral("你确认选定的收款约定的款项已经收完吗？"));
}

// 成本合计 follows the boxes, a blank box counting 0; saving writes the costs.
void TestCollectionWindows::costBoxes()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmContractCBEdit w(f.open);
    QVERIFY(w.ReadyData());
    QCOMPARE(w.costTotalBox->text(), QStringLiteral("0.00"));
    // 1.5 + 2.25 + a blank counted as 0 gives 3.75; adding 996.25 then makes 1000.00.
    w.inputs->box<AmountEdit>("租    金")->setText("1.5");
    w.inputs->box<AmountEdit>("税    款")->setText("2.25");
    w.inputs->box<AmountEdit>("画面制作")->setText("");
    QCOMPARE(w.costTotalBox->text(), QStringLiteral("3.75"));
    w.inputs->box<AmountEdit>("其他成本")->setText("996.25");
    QCOMPARE(w.costTotalBox->text(), QStringLiteral("1000.00"));
    w.saveButton->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    TfrmContractCB list;
    QVERIFY(list.ReadyData());
    QVERIFY(list.grid->locate("BillID", "HT-1"));
    // ML1 is the turnover less the costs: 10000 - 1000 = 9000.
    QCOMPARE(list.grid->value("ML1").toDouble(), 9000.0);
    QCOMPARE(list.grid->value("CBTotal").toDouble(), 1000.0);
    QCOMPARE(ui->log, QStringList());
}

void TestCollectionWindows::pictureChangeConfirmation()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmHHHIntEdit w(-1, "HT-1");
    QVERIFY(w.ReadyData());
    QCOMPARE(w.windowTitle(), QStringLiteral("新增换画登记信息"));
    // An empty description is refused before any question is asked.
    w.okButton->click();
    QCOMPARE(ui->lastMessage(), QStringLiteral("换画内容信息不能为空！"));
    w.descriptionBox->setPlainText(QString(250, QChar(u'画')));
    // The box keeps only the first 200 characters of the 250 typed.
    QCOMPARE(w.descriptionBox->toPlainText().size(), 200);
    w.inputs->box<QComboBox>("执行状态")->setCurrentIndex(1);
    // Choosing status index 1 asks for confirmation. Declining leaves the dialog rejected and
    // writes nothing.
    ui->confirms << false;
    w.okButton->click();
    QVERIFY(ui->lastMessage().startsWith("您确认选定换画已经执行完成吗？"));
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(count("SELECT COUNT(*) FROM TChgRec"), 0);  // No writes nothing
    ui->confirms << true;
    w.okButton->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // count() reads the stored DealStu, which is 1 after the confirmed save.
    QCOMPARE(count("SELECT DealStu FROM TChgRec WHERE MainBillID='HT-1'"), 1);

    // The list below the contract, and the keyed command of the schedule.
    TfrmHHHint list;
    QStringList edited;
    // Replaces the change editor and records the change ID and contract it is given.
    list.changeEditor = [&](int id, const QString& contract) {
        edited << QStringLiteral("%1 %2").arg(id).arg(contract);
        return true;
    };
    QVERIFY(list.ReadyData());
    QVERIFY(list.grid->locate("BillID", "HT-1"));
    QCOMPARE(list.changesGrid->recordCount(), 1);
    list.editButton->click();
    QCOMPARE(edited, QStringList{QStringLiteral("%1 HT-1").arg(list.changesGrid->currentId())});
    QVERIFY(commands::isBound("EditPictureChange"));
    // The log is cleared so that only the keyed command's message is compared.
    ui->log.clear();
    // No change record has ID 9999, so the command reports it as deleted.
    commands::triggerForKey("EditPictureChange", 9999);
    QCOMPARE(ui->messages(), QStringList{"该换画记录已被删除！"});
}

// The statement from the collection list: its rows, the balance carried and
// owed, and its sums as the list shows them.
void TestCollectionWindows::statementWindow()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmContractTrack track;
    int asked = -1;
    track.statement = [&](int client) { asked = client; };
    QVERIFY(track.ReadyData());
    // Index 2 brings HT-2 into the list as well, so the statement's total can be compared with
    // both rows.
    track.stateBox->setCurrentIndex(2);
    track.read();
    track.showStatement();
    QCOMPARE(asked, f.client);
    TfrmClientStatement w(f.client);
    QVERIFY(w.ReadyData());
    QCOMPARE(w.windowTitle(), QStringLiteral("客户对账单 - 远航广告"));
    // From the zero row, the contracts add 10000 and 500, then the receipts take off 4000 and 500,
    // ending at 6000.
    QCOMPARE(shown(w.grid, "Balance"), (QStringList{"0", "10000", "10500", "6500", "6000"}));
    QCOMPARE(money::cents(w.statement().owed), 600000);
    qint64 listOwed = 0;
    // Each row is summed in whole cents so that rounding in the doubles cannot make the totals
    // differ. HT-2 adds 0.
    for (int r = 0; r < track.grid->recordCount(); ++r) listOwed += money::cents(track.grid->value(r, "NeedRcv").toDouble());
    QCOMPARE(money::cents(w.statement().owed), listOwed);
    const QString text = statementDocument(w.statement(), ParaSettings())->toPlainText();
    // The printout carries the 上期结转 label and the 6000.00 balance.
    QVERIFY(text.contains("上期结转") && text.contains("6000.00"));
    QVERIFY(commands::isBound("ClientStatement"));
    QCOMPARE(ui->log, QStringList());
}

QTEST_MAIN(TestCollectionWindows)
#include "tst_collectionwindows.moc"
