// The contract editor: totals, the save checks, lines from the line dialog with
// the duplicate and conflict checks, the batch tools, the payment plan,
// attachments, copies, the view mode and the printout.
#include "common/AmountEdit.h"
#include "common/DateEdit.h"
#include "common/ListGrid.h"
#include "common/TfrmLoanPayEdit.h"
#include "common/TfrmPreviewDoc.h"
#include "contracts/ContractPrint.h"
#include "contracts/TfrmContractEdit.h"
#include "contracts/TfrmContractEditDetail.h"
#include "contracts/TfrmInputAFloat.h"
#include "clients/TfrmCLientList.h"
#include "staff/TfrmOperator.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "support/Files.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/storage/TempApp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextFrame>
#include <QTextTable>
#include <QToolButton>
#include <QValidator>

namespace {
using Opening = TfrmContractEdit::Opening;

// A line as the line dialog hands it over, on a position with that list price
// (null: none).
struct LineCase {
    // Passed straight to addPosition as the position's Price; a null QVariant gives a position
    // with no list price, which turns off the unit-price discount for that line.
    QVariant listPrice;
    // totals() builds the line total from these fields as price × qty + pubCust + makeCust, so the
    // fees count fully in the total.
    double price, qty, pubCust = 0, makeCust = 0;
    // Copied into the line's isZS flag; the free line in the second totals row still counts in the
    // receivable.
    int free = 0;
};
}  // namespace
// QTest data columns of type LineCase and QList<LineCase> need these metatype declarations, and
// the macro has to stand at global scope, so the anonymous namespace is closed just before it.
Q_DECLARE_METATYPE(LineCase)
Q_DECLARE_METATYPE(QList<LineCase>)

namespace {
// Common period start; with addDays(9) it gives the ten-day span 2026-03-01~2026-03-10 that the
// expected conflict messages quote.
const QDate kMarch1(2026, 3, 1);

// Inserts a TGGP row for a position that is not marked (SelectStu 0) and returns the id from
// insert; unit 0, 1 or 2 counts the line by the day, month or year, as batchAddQuantities shows.
int addPosition(const QString& code, const QVariant& price = 1000, int unit = 0, const QString& classCode = "0001")
{
    // The address is the code plus 路口, the same form lineFor uses, so refusal texts read like
    // "[A:A路口]".
    return insert("Insert into TGGP (GGPCode, ClassCode, Address, AreaClass, UseStu, Price, Unit, MideaType, MideaStyle, "
                  "PosBandID, SelectStu, SalerID) Values (?,?,?,'成都',1,?,?,'灯箱','喷绘',0,0,0)",
                  {code, classCode, code + "路口", price, unit});
}

// A formal client (clientType 1) or a prospect (0).
int addClient(const QString& name = "本市商场", int clientType = 1)
{
    // The contact 李四 is what saveChecks expects in the contact box once this client is chosen.
    return insert("Insert into TBuy (Name,Code,ClientType,UserType,LinkName,Tel,Mobile) Values (?,'C',?,0,'李四','028-1','139')",
                  {name, clientType});
}

int addSaler(const QString& name = "张三")
{
    // Each call also adds its own department, since the employee row refers to one.
    const int depart = insert("Insert into TDepart (DepartName) Values ('销售部')");
    return insert("Insert into TEmployee (Name,Code,DepartID,WorkStu,IsSystemUser) Values (?,'ZS',?,1,0)", {name, depart});
}

// Another contract booking the positions from start to end.
int addBooking(const QString& billId, const QDate& start, const QDate& end, const QList<int>& positions)
{
    // ClientID and SalerID are 0; only BillID and the dates matter to the conflict and number
    // checks that read this row.
    const int id = insert("Insert into TContract (BillID, RecDate, PubStart, PubEnd, ClientID, SalerID) Values (?,?,?,?,0,0)",
                          {billId, sql::dbDay(start), sql::dbDay(start), sql::dbDay(end)});
    // An empty list gives a contract with no lines, which only takes a bill number, as
    // numberTakenAndSaveAgain uses it.
    for (int p : positions)
        insert("Insert into TContractDetail (MainID, GGPID, GGPCode, Price, Qty, Total, PubStart, PubEnd) "
               "Select ?, ID, GGPCode, 100, 1, 100, ?, ? from TGGP where ID=?",
               {id, sql::dbDay(start), sql::dbDay(end), p});
    return id;
}


// A null result means ReadyData failed, so every caller checks it with QVERIFY before use.
std::unique_ptr<TfrmContractEdit> editor(const Opening& opening = {})
{
    auto e = std::make_unique<TfrmContractEdit>(opening);
    if (!e->ReadyData()) return nullptr;
    return e;
}

// No period set means the editor keeps its own default period, which lineFromPosition shows to be
// 31 days long.
void setPeriod(TfrmContractEdit& e, const QDate& start, const QDate& end)
{
    e.pubStartBox->setDate(start);
    e.pubEndBox->setDate(end);
}

// The client and the salesman through their choosers (one of each in the database).
void chooseParties(TfrmContractEdit& e)
{
    // The handler has to be registered before the click that opens the modal chooser, or the
    // chooser would wait with nobody to press its button.
    whenShown<TfrmCLientList>([](TfrmCLientList* d) { d->chooseButton->click(); });
    e.sbClientClick();
    whenShown<TfrmOperator>([](TfrmOperator* d) { d->chooseButton->click(); });
    e.sbSalerClick();
}

// Declared ahead because readyEditor builds its line before the definition below.
contracts::ContractLine lineFor(int positionId, const QString& code, double price, double qty);

// A new contract ready to save: a client and a salesman (added and chosen) and
// one line for a new position A at price × qty.
std::unique_ptr<TfrmContractEdit> readyEditor(double price, double qty)
{
    addClient();
    addSaler();
    auto e = editor();
    if (!e) return nullptr;
    chooseParties(*e);
    // A fails the whole helper if the editor refuses the line, so callers see a null editor rather
    // than a half-ready one.
    if (!e->addLine(lineFor(addPosition("A"), "A", price, qty))) return nullptr;
    return e;
}

// Builds a line with no fees and total = price × qty; souPrice and priceZK are left for the editor
// to fill on addLine.
contracts::ContractLine lineFor(int positionId, const QString& code, double price, double qty)
{
    contracts::ContractLine l;
    l.positionId = positionId;
    l.code = code;
    l.address = code + "路口";
    l.price = price;
    l.qty = qty;
    l.total = price * qty;
    return l;
}

// An editor with two lines: A listed at 1000 (1000 × 2) and B without a list
// price (250 × 4).
std::unique_ptr<TfrmContractEdit> twoLineEditor()
{
    // No period is set, so both lines sit in the default period; batchModify and priceDiscount
    // start from A at 1000 × 2 = 2000 and B at 250 × 4 = 1000.
    auto e = editor();
    if (!e || !e->addLine(lineFor(addPosition("A", 1000), "A", 1000, 2))
        || !e->addLine(lineFor(addPosition("B", QVariant()), "B", 250, 4)))
        return nullptr;
    return e;
}

// Every line as "price/souPrice/zk/qty/pubCust/makeCust/total/free".
QStringList lineTexts(const TfrmContractEdit& e)
{
    // The field order matches the expected strings in batchModify_data and priceDiscount_data, so
    // a change here changes every expected row.
    QStringList out;
    for (const contracts::ContractLine& l : e.contract().lines) {
        QStringList cells;
        // Two decimals each, e.g. a price of 20.5 prints as 20.50.
        for (double v : {l.price, l.souPrice, l.priceZK, l.qty, l.pubCust, l.makeCust, l.total})
            cells << QString::number(v, 'f', 2);
        // The free flag is printed as a plain integer, 0 or 1, after the money fields.
        out << cells.join('/') + '/' + QString::number(l.isZS);
    }
    return out;
}

// Answers the number prompt with text and 确认.
void answerNumber(const QString& text, QString* prompt = nullptr)
{
    // Registers a one-shot answer for the next number prompt and, when asked, records the prompt's
    // label so the caller can compare it with the action text.
    whenShown<TfrmInputAFloat>([text, prompt](TfrmInputAFloat* d) {
        if (prompt) *prompt = d->promptLabel->text();
        d->valueBox->setText(text);
        d->okButton->click();
    });
}

// The line rows of a printed contract; -1 without a line table.
int printedLineRows(const QTextDocument& doc)
{
    // Only a text table whose format carries the kContractLinesTable property counts; other frames
    // of the document are skipped.
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame); table && table->format().boolProperty(kContractLinesTable))
            return table->rows() - 1;
    return -1;
}
}  // namespace

// Each test makes its own ScriptedDialogsGuard, which answers and logs message boxes,
// confirmations and file choices, and its own TempApp, which starts from an empty database, as the
// counts of 0 and 1 after saves show.
class TestContractEditor : public QObject {
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void saveChecks_data();
    void saveChecks();
    void numberTakenAndSaveAgain();
    void lineFromPosition();
    void lineDialog();
    void duplicateLine();
    void conflicts_data();
    void conflicts();
    void failedCheckStopsAdd();
    void failedSaveKeepsEverything();
    void editAndDeleteLine();
    void batchAddQuantities_data();
    void batchAddQuantities();
    void batchAddAndClassImportRefusals();
    void batchModify_data();
    void batchModify();
    void priceDiscount_data();
    void priceDiscount();
    void numberPrompt_data();
    void numberPrompt();
    void paymentPlan();
    void payWordings_data();
    void payWordings();
    void attachments_data();
    void attachments();
    void copyRechecksOnSave();
    void viewHidesSave();
    void headerKeys();
    void printRows_data();
    void printRows();
    void printFromEditor();
};

// The discount figure is the sum of (list price − agreed price) × qty over listed lines plus the
// discount box, e.g. row one gives 2 × (1000 − 800) = 400; the second row has no unit-price gap,
// so it shows only the 150 typed.
void TestContractEditor::totals_data()
{
    QTest::addColumn<QList<LineCase>>("lines");
    QTest::addColumn<double>("other");
    QTest::addColumn<double>("zk");
    QTest::addColumn<QString>("preTotal");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("zkTotal");
    // 1000 listed, 800 agreed: 2 × 200 given through the unit price; the
    // production fee keeps its fraction in the total.
    QTest::newRow("unit-price discount") << QList<LineCase>{{1000, 800, 2, 50, 100.5}} << 0.0 << 0.0 << "1750.50"
                                         << "1750.50" << "400.00";
    // Receivable 500 + 100 + 300 × 3 = 1500 (the free line still counts), then total 1500 + 200 −
    // 150 = 1550.
    QTest::newRow("fees, a free line, other charges and a discount")
        << QList<LineCase>{{500, 500, 1, 100}, {300, 300, 3, 0, 0, 1}} << 200.0 << 150.0 << "1500.00" << "1550.00"
        << "150.00";
    // 250 × 4 = 1000 receivable, 1000 − 10 = 990 total; the 10 shown is the discount box alone.
    QTest::newRow("no list price: no unit-price discount")
        << QList<LineCase>{{QVariant(), 250, 4}} << 0.0 << 10.0 << "1000.00" << "990.00" << "10.00";
}

void TestContractEditor::totals()
{
    QFETCH(QList<LineCase>, lines);
    QFETCH(double, other);
    QFETCH(double, zk);
    ScriptedDialogsGuard ui;
    TempApp app;
    auto e = editor();
    QVERIFY(e);
    setPeriod(*e, kMarch1, kMarch1.addDays(30));
    for (int i = 0; i < lines.size(); ++i) {
        const LineCase& c = lines[i];
        const QString code = QString("P%1").arg(i);
        // Each line gets its own position P0, P1, … so the duplicate check never refuses a row's
        // second line.
        contracts::ContractLine l = lineFor(addPosition(code, c.listPrice), code, c.price, c.qty);
        l.pubCust = c.pubCust;
        l.makeCust = c.makeCust;
        l.isZS = c.free;
        // The total is set here from price, qty and both fees, because lineFor counts price × qty
        // only.
        l.total = c.price * c.qty + c.pubCust + c.makeCust;
        QVERIFY(e->addLine(l));
    }
    e->otherCostBox->setValue(other);
    e->discountBox->setValue(zk);
    // The sums are recomputed explicitly after the other-charges and discount boxes are set,
    // before the three boxes are read.
    e->AutoCalc2();
    QTEST(e->receivableBox->text(), "preTotal");
    QTEST(e->totalBox->text(), "total");
    QTEST(e->EditZKTotalDesp->text(), "zkTotal");
}

// The rows show the order of the save checks: client, then salesman, then the dates, then the
// lines, since each row fails on the first of them that is unmet even when later ones would fail
// too.
void TestContractEditor::saveChecks_data()
{
    QTest::addColumn<bool>("client");
    QTest::addColumn<bool>("saler");
    // Negative values put the end before the start, e.g. −1 ends on 28 February.
    QTest::addColumn<int>("endAfterStart");  // days
    QTest::addColumn<bool>("endTicked");
    QTest::addColumn<bool>("line");
    QTest::addColumn<QString>("message");  // empty: saved
    QTest::newRow("no client") << false << true << -5 << true << false << "请选择客户名称！";
    QTest::newRow("no salesman") << true << false << -5 << true << false << "请选择业务员名称！";
    QTest::newRow("start after end") << true << true << -1 << true << true << "结束时间必须在发布时间之后！";
    // With the end unticked the dates are not compared, so the save goes on to the lines check and
    // stops there.
    QTest::newRow("start after an unticked end: not compared") << true << true << -1 << false << false
                                                                << "您需要选择至少一个广告位！";
    QTest::newRow("no line") << true << true << 0 << true << false << "您需要选择至少一个广告位！";
    QTest::newRow("saved") << true << true << 0 << true << true << "";
}

void TestContractEditor::saveChecks()
{
    QFETCH(bool, client);
    QFETCH(bool, saler);
    QFETCH(int, endAfterStart);
    QFETCH(bool, endTicked);
    QFETCH(bool, line);
    QFETCH(QString, message);
    ScriptedDialogsGuard ui;
    TempApp app;
    addClient();
    addSaler();
    const int p = addPosition("P1");
    auto e = editor();
    QVERIFY(e);
    if (client) {
        whenShown<TfrmCLientList>([](TfrmCLientList* d) { d->chooseButton->click(); });
        e->sbClientClick();
        // Choosing the client fills the contact box from the client row.
        QCOMPARE(e->contactBox->text(), QString("李四"));
    }
    if (saler) {
        whenShown<TfrmOperator>([](TfrmOperator* d) { d->chooseButton->click(); });
        e->sbSalerClick();
    }
    if (line) QVERIFY(e->addLine(lineFor(p, "P1", 100, 1)));
    // The period is set after the line is added, so the date checks are the save's own and not
    // those of addLine.
    setPeriod(*e, kMarch1, kMarch1.addDays(endAfterStart));
    e->pubEndBox->setChecked(endTicked);
    // Cleared so that lastMessage holds only what the save showed; an empty message then means the
    // save ran through.
    ui->log.clear();
    e->onSaveClicked();
    QCOMPARE(ui->lastMessage(), message);
    // The dialog is accepted only when no check message appeared.
    QCOMPARE(e->result() == QDialog::Accepted, message.isEmpty());
    // A failed check writes no contract row at all.
    QCOMPARE(count("Select count(*) from TContract"), message.isEmpty() ? 1 : 0);
    if (message.isEmpty()) QCOMPARE(count("Select count(*) from TContractDetail"), 1);
}

void TestContractEditor::numberTakenAndSaveAgain()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addSaler();
    const int p = addPosition("P1");
    // A prospect holding the position books it (prospect tracking opens the editor so).
    const int prospect = addClient("潜在客户", 0);
    insert("Insert into TPreHoldDetail (MainID, GGPID, DealStu) Values (?,?,0)", {prospect, p});
    auto e = editor(Opening{.clientId = prospect});
    QVERIFY(e);
    QCOMPARE(e->clientBox->text(), QString("潜在客户"));
    whenShown<TfrmOperator>([](TfrmOperator* d) { d->chooseButton->click(); });
    e->sbSalerClick();
    setPeriod(*e, kMarch1, kMarch1.addDays(9));
    QVERIFY(e->addLine(lineFor(p, "P1", 100, 10)));
    // The editor has drawn a bill number by this point; the test takes it to book a clash under
    // the same number.
    const QString drawn = e->billBox->text();
    QVERIFY(!drawn.isEmpty());
    // Another clerk saved a contract with the same number meanwhile.
    addBooking(drawn, QDate(2020, 1, 1), QDate(2020, 1, 2), {});
    // The save is refused because the number is taken; a message shows, a fresh number replaces
    // the drawn one, and only the clash row is in TContract.
    QVERIFY(!e->SaveData());
    QVERIFY(!ui->lastMessage().isEmpty());
    QVERIFY(e->billBox->text() != drawn);
    QCOMPARE(count("Select count(*) from TContract"), 1);
    QVERIFY(e->SaveData());
    // A second save must update, not insert, so both TContract and TContractDetail keep their
    // counts.
    QVERIFY(e->SaveData());  // a second save updates what the first wrote
    QCOMPARE(count("Select count(*) from TContract"), 2);
    QCOMPARE(count("Select count(*) from TContractDetail"), 1);
    // The prospect, the only client row, reads ClientType 1 after the save, and its hold's DealStu
    // reads 1 too.
    QCOMPARE(count("Select ClientType from TBuy"), 1);  // a signed client now
    QCOMPARE(count("Select DealStu from TPreHoldDetail"), 1);  // its hold dealt

    addClient();
    auto empty = editor();
    QVERIFY(empty);
    chooseParties(*empty);
    QVERIFY(empty->addLine(lineFor(addPosition("P2"), "P2", 100, 1)));
    // A cleared bill number must stop the save with a message and write nothing.
    empty->billBox->clear();
    ui->log.clear();
    QVERIFY(!empty->SaveData());
    QVERIFY(!ui->lastMessage().isEmpty());
    QCOMPARE(count("Select count(*) from TContract"), 2);
}

void TestContractEditor::lineFromPosition()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // Unit 1 counts the position by the month, at 600 per unit.
    const int p = addPosition("P1", 600, 1);  // by the month
    // Opening with a positionId creates the first line from that position before the user does
    // anything.
    auto e = editor(Opening{.positionId = p});
    QVERIFY(e);
    QCOMPARE(e->windowTitle(), QString("新增广告发布合同信息"));
    QCOMPARE(e->contract().lines.size(), 1);
    const contracts::ContractLine& l = e->contract().lines.first();
    QCOMPARE(l.positionId, p);
    QCOMPARE(l.unit, 1);
    // The default period of 31 days by the month gives 31 / 30 = 1.033…, kept at two decimals.
    QCOMPARE(l.qty, 1.03);  // 31 days of the default period
    QCOMPARE(l.souPrice, 600.0);
    QCOMPARE(l.priceZK, 1.0);
    // 600 × 1.03 = 618; souPrice takes the list price and the rate starts at 1.
    QCOMPARE(l.total, 618.0);
    QCOMPARE(l.areaClass, QString("成都"));
    QCOMPARE(e->receivableBox->text(), QString("618.00"));
}

void TestContractEditor::lineDialog()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int listed = addPosition("P1", 1000, 1);
    const int unlisted = addPosition("P2", QVariant(), 2);
    // The first argument is the period's length in days, 31 here, from which the quantity is
    // worked out once a position is chosen.
    TfrmContractEditDetail d(31, contracts::ContractLine{});
    QVERIFY(d.isNewLine());
    // Saving with no position chosen shows a message and leaves the dialog rejected.
    d.SaveData();
    QCOMPARE(ui->lastMessage(), QString("请选择广告位！"));
    QCOMPARE(d.result(), int(QDialog::Rejected));

    d.choosePosition(listed);
    QCOMPARE(d.inputs->box<QLineEdit>("广告牌类别")->text(), QString("灯箱"));
    QCOMPARE(d.inputs->box<QComboBox>("单位")->currentText(), QString("月"));
    // 31 days by the month gives 1.03, and 1000 × 1.03 = 1030.
    QCOMPARE(d.quantityBox->text(), QString("1.03"));
    QCOMPARE(d.totalBox->text(), QString("1030.00"));
    d.discountedPriceBox->setText("0.8");
    // The rate drives the price when a list price exists: 1000 × 0.8 = 800, and 800 × 1.03 = 824.
    d.EditPriceZKExit();
    QCOMPARE(d.priceBox->text(), QString("800.00"));
    QCOMPARE(d.totalBox->text(), QString("824.00"));
    d.makeCostBox->setText("100.5");
    // Fees are added after the price × quantity part: 824 + 100.5 = 924.5.
    d.calcTotal();
    QCOMPARE(d.line().total, 924.5);

    d.choosePosition(unlisted);
    // 31 / 365 = 0.0849…, kept as 0.08.
    QCOMPARE(d.quantityBox->text(), QString("0.08"));  // by the year
    d.priceBox->setText("300");
    // With no list price the rate cannot be derived from the price and shows 1.00.
    d.EditPriceExit();
    QCOMPARE(d.discountedPriceBox->text(), QString("1.00"));
    d.discountedPriceBox->setText("0.5");
    // A rate of 0.5 leaves the typed price 300 as it is, since there is no list price to scale.
    d.EditPriceZKExit();
    QCOMPARE(d.priceBox->text(), QString("300"));  // no list price: the agreed price stays
    d.SaveData();
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TestContractEditor::duplicateLine()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int a = addPosition("A");
    const int b = addPosition("B");
    auto e = editor();
    QVERIFY(e);
    QVERIFY(e->addLine(lineFor(a, "A", 100, 1)));
    QVERIFY(e->addLine(lineFor(b, "B", 100, 1)));
    // Adding a second line on position A is refused with the message below, whatever its price.
    QVERIFY(!e->addLine(lineFor(a, "A", 200, 1)));
    QCOMPARE(ui->lastMessage(), QString("您选择的广告位：[A:A路口]已经添加！"));
    // Turning B's line into A fails for the same reason, and B stays as it was.
    QVERIFY(!e->changeLine(1, lineFor(a, "A", 200, 1)));  // B changed into A
    QCOMPARE(e->contract().lines.size(), 2);
    QCOMPARE(e->contract().lines[1].code, QString("B"));
    // A line may keep its own position: A becomes 300 × 2 = 600, and with B's 100 the receivable
    // is 700.
    QVERIFY(e->changeLine(0, lineFor(a, "A", 300, 2)));  // the line itself may stay on its position
    QCOMPARE(e->receivableBox->text(), QString("700.00"));
}

// Both ends of a booking count: a span that starts on 20 March, the booking's last day, is
// refused, one that starts on 21 March is not, and one ending on 9 March is not.
void TestContractEditor::conflicts_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("refused");
    // The other contract books the position from 10 to 20 March.
    QTest::newRow("first day inside") << QDate(2026, 3, 15) << QDate(2026, 3, 25) << true;
    QTest::newRow("last day inside") << QDate(2026, 3, 5) << QDate(2026, 3, 15) << true;
    QTest::newRow("around it") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << true;
    QTest::newRow("its last day") << QDate(2026, 3, 20) << QDate(2026, 3, 22) << true;
    QTest::newRow("after it") << QDate(2026, 3, 21) << QDate(2026, 3, 31) << false;
    QTest::newRow("before it") << QDate(2026, 3, 1) << QDate(2026, 3, 9) << false;
}

void TestContractEditor::conflicts()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, refused);
    ScriptedDialogsGuard ui;
    TempApp app;
    const int p = addPosition("P1");
    addBooking("C1", QDate(2026, 3, 10), QDate(2026, 3, 20), {p});
    auto e = editor();
    QVERIFY(e);
    setPeriod(*e, start, end);
    // A refused line is not added and addLine returns false.
    QCOMPARE(e->addLine(lineFor(p, "P1", 100, 1)), !refused);
    QCOMPARE(e->contract().lines.size(), refused ? 0 : 1);
    if (refused)
        QCOMPARE(ui->lastMessage(), QString("选定广告位[ P1 ]的已签定档期与当前合同的期间有冲突，有冲突的合同号为：\n"
                                            "合同：C1 合同期间 2026-03-10~2026-03-20\r"));
}

void TestContractEditor::failedCheckStopsAdd()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int p = addPosition("P1");
    // Marks every position so that addMarkedPositions has something to add.
    DM().execute("Update TGGP Set SelectStu=1");
    auto e = editor();
    QVERIFY(e);
    // Renaming the bookings table makes the conflict check's read fail, which must stop the add.
    QVERIFY(DM().execute("ALTER TABLE TContractDetail RENAME TO TGone"));  // the bookings cannot be read
    // A failed check refuses the line rather than letting it through unchecked.
    QVERIFY(!e->addLine(lineFor(p, "P1", 100, 1)));
    QCOMPARE(ui->lastMessage(), QString("读取数据库发生错误！"));
    // The batch add stops in the same way and adds nothing.
    e->addMarkedPositions();
    QCOMPARE(ui->lastMessage(), QString("读取数据库发生错误！"));
    QVERIFY(e->contract().lines.isEmpty());
}

void TestContractEditor::failedSaveKeepsEverything()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    SKIP_ON_SERVER();
    // Total 500 × 2 = 1000, of which the plan below covers 300.
    auto e = readyEditor(500, 2);
    QVERIFY(e);
    whenShown<TfrmLoanPayEdit>([](TfrmLoanPayEdit* d) {
        d->payTotalBox->setText("300");
        d->okButton->click();
    });
    e->onAddPlanClicked();
    // A SQLite trigger that aborts every insert into the plan table, so the save fails at its last
    // step after the contract and its lines were written.
    DM().execute("Create Trigger NoPlan Before Insert On TContractDetailSK Begin Select Raise(Abort, 'plan refused'); End");
    e->onSaveClicked();
    // The shown message starts with the write error and carries the database's own text.
    QVERIFY(ui->lastMessage().startsWith("存储数据库发生错误！"));
    QVERIFY(ui->lastMessage().contains("plan refused"));
    QVERIFY(e->result() != QDialog::Accepted);
    // No contract row remains, so the header and lines written before the plan rows were undone
    // with them.
    QCOMPARE(count("Select count(*) from TContract"), 0);  // nothing of it was written
    // The in-memory contract keeps id −1 and keeps its lines and plan, so a later save can write
    // them all again.
    QCOMPARE(e->contract().id, -1);
    QCOMPARE(e->contract().lines.size(), 1);
    QCOMPARE(e->contract().plan.size(), 1);
    DM().execute("Drop Trigger NoPlan");
    // With the trigger gone the same editor saves everything once.
    e->onSaveClicked();
    QCOMPARE(e->result(), int(QDialog::Accepted));
    QCOMPARE(count("Select count(*) from TContract"), 1);
    QCOMPARE(count("Select count(*) from TContractDetail"), 1);
    QCOMPARE(count("Select count(*) from TContractDetailSK"), 1);
}

void TestContractEditor::editAndDeleteLine()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addClient();
    addSaler();
    const int p = addPosition("A", 1000);
    auto e = editor();
    QVERIFY(e);
    chooseParties(*e);
    QVERIFY(e->addLine(lineFor(p, "A", 1000, 1)));
    // The list price changes in the database after the line was added, and the line dialog is
    // expected to read the new one.
    DM().execute("Update TGGP Set Price=1250");  // the list price changed meanwhile
    e->linesGrid->setCurrentRecord(0);
    whenShown<TfrmContractEditDetail>([](TfrmContractEditDetail* d) {
        QCOMPARE(d->listPriceBox->text(), QString("1250.00"));
        // Editing keeps the line's quantity and does not work it out again from the period.
        QCOMPARE(d->quantityBox->text(), QString("1.00"));  // not recomputed from days
        d->priceBox->setText("1000");
        d->EditPriceExit();
        // The rate follows the new list price: 1000 / 1250 = 0.80.
        QCOMPARE(d->discountedPriceBox->text(), QString("0.80"));
        d->publishCostBox->setText("60");
        // 1000 × 1 + 60 = 1060.
        d->calcTotal();
        d->okButton->click();
    });
    e->onEditClicked();
    QCOMPARE(e->contract().lines[0].souPrice, 1250.0);
    QCOMPARE(e->contract().lines[0].total, 1060.0);
    // (1250 − 1000) × 1 = 250 of unit-price discount.
    QCOMPARE(e->EditZKTotalDesp->text(), QString("250.00"));

    // The first delete is declined and the second confirmed.
    ui->confirms << false << true;
    e->onDeleteClicked();
    // A declined confirmation leaves the line in place.
    QCOMPARE(e->contract().lines.size(), 1);
    e->onDeleteClicked();
    QCOMPARE(ui->lastMessage(), QString("您确认取消对指定广告牌的发布吗？"));
    QVERIFY(e->contract().lines.isEmpty());
    // With no lines left the receivable falls to 0.00, and saving stops on the lines check.
    QCOMPARE(e->receivableBox->text(), QString("0.00"));
    e->onSaveClicked();
    QCOMPARE(ui->lastMessage(), QString("您需要选择至少一个广告位！"));
}

// By the day the quantity is the day count, by the month days / 30, by the year days / 365, at two
// decimals, e.g. 45 days give 45, 1.5 and 0.12.
void TestContractEditor::batchAddQuantities_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QList<double>>("quantities");  // by the day, month, year
    QTest::newRow("10 days") << 10 << QList<double>{10, 0.33, 0.03};
    QTest::newRow("45 days") << 45 << QList<double>{45, 1.5, 0.12};
    // 400 / 30 = 13.33 and 400 / 365 = 1.0958…, kept as 1.1.
    QTest::newRow("400 days") << 400 << QList<double>{400, 13.33, 1.1};
}

void TestContractEditor::batchAddQuantities()
{
    QFETCH(int, days);
    QFETCH(QList<double>, quantities);
    ScriptedDialogsGuard ui;
    TempApp app;
    // One position per unit, all at 300, so the lines come back in unit order 0, 1, 2.
    for (int unit = 0; unit < 3; ++unit) addPosition(QString("U%1").arg(unit), 300, unit);
    DM().execute("Update TGGP Set SelectStu=1");
    auto e = editor();
    QVERIFY(e);
    // Both ends count, so start plus days − 1 gives a period of exactly that many days.
    setPeriod(*e, kMarch1, kMarch1.addDays(days - 1));
    e->addMarkedPositions();
    QCOMPARE(e->contract().lines.size(), 3);
    for (int unit = 0; unit < 3; ++unit) {
        const contracts::ContractLine& l = e->contract().lines[unit];
        QCOMPARE(l.unit, unit);
        QCOMPARE(l.qty, quantities[unit]);
        // The total uses the rounded quantity, e.g. 0.33 × 300 = 99.
        QCOMPARE(l.total, quantities[unit] * 300);
    }
    // A batch add with no refusals shows no message.
    QVERIFY(ui->log.isEmpty());
}

void TestContractEditor::batchAddAndClassImportRefusals()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // A is already on the contract, B is booked by another contract over the period and C is free;
    // all three share the class 0002.
    const int there = addPosition("A", 100, 0, "0002");
    const int booked = addPosition("B", 100, 0, "0002");
    addPosition("C", 100, 0, "0002");
    addBooking("C1", kMarch1, kMarch1.addDays(9), {booked});
    const QString refusals = "您选择的广告位：[A:A路口]已经添加！\n"
                             "选定广告位[ B ]的已签定档期与当前合同的期间有冲突，有冲突的合同号为：\n"
                             "合同：C1 合同期间 2026-03-01~2026-03-10\r";
    for (bool byClass : {false, true}) {
        auto e = editor();
        QVERIFY(e);
        // A five-day period, 1 to 5 March, which overlaps B's booking of 1 to 10 March.
        setPeriod(*e, kMarch1, kMarch1.addDays(4));
        QVERIFY(e->addLine(lineFor(there, "A", 100, 1)));
        ui->log.clear();
        if (byClass) {
            // Importing a class takes all its positions, not only marked ones.
            e->importClass("0002");
        } else {
            // Marks every position, A and B included, so the batch add meets both refusals.
            DM().execute("Update TGGP Set SelectStu=1");
            e->addMarkedPositions();
        }
        QStringList codes;
        for (const contracts::ContractLine& l : e->contract().lines) codes << l.code;
        QCOMPARE(codes, (QStringList{"A", "C"}));
        // Both refusals come in one message, in position order, rather than one message each.
        QCOMPARE(ui->messages(), QStringList{refusals});
        // The marked-positions add works the quantity out from the period, 5 days by the day; the
        // class import leaves it at 1.
        QCOMPARE(e->contract().lines[1].qty, byClass ? 1.0 : 5.0);
    }
}

// Setting the price on an unlisted line moves its list price along with it (B becomes 500/500 at
// rate 1), while a listed line keeps its list price and the rate follows (A at 500/1000 = 0.50);
// the free row takes no number and only sets the flag.
void TestContractEditor::batchModify_data()
{
    QTest::addColumn<int>("item");  // N1 … N6
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("expected");  // per line "price/souPrice/zk/qty/pub/make/total/free"
    const QString a = "1000.00/1000.00/1.00/2.00/0.00/0.00/2000.00/0";
    const QString b = "250.00/250.00/1.00/4.00/0.00/0.00/1000.00/0";
    QTest::newRow("单价") << 1 << "500" << QList<int>{0, 1} << QStringList{"500.00/1000.00/0.50/2.00/0.00/0.00/1000.00/0",
                                                                         "500.00/500.00/1.00/4.00/0.00/0.00/2000.00/0"};
    QTest::newRow("数量") << 2 << "3" << QList<int>{1} << QStringList{a, "250.00/250.00/1.00/3.00/0.00/0.00/750.00/0"};
    QTest::newRow("发布费") << 3 << "20.5" << QList<int>{0}
                          << QStringList{"1000.00/1000.00/1.00/2.00/20.50/0.00/2020.50/0", b};
    QTest::newRow("制作费") << 4 << "30" << QList<int>{0, 1}
                          << QStringList{"1000.00/1000.00/1.00/2.00/0.00/30.00/2030.00/0",
                                         "250.00/250.00/1.00/4.00/0.00/30.00/1030.00/0"};
    QTest::newRow("赠送") << 5 << "" << QList<int>{1} << QStringList{a, "250.00/250.00/1.00/4.00/0.00/0.00/1000.00/1"};
    // With no row selected the batch tools change nothing, even though a number is asked for.
    QTest::newRow("no row selected: nothing changes") << 1 << "500" << QList<int>{} << QStringList{a, b};
}

void TestContractEditor::batchModify()
{
    QFETCH(int, item);
    QFETCH(QString, typed);
    QFETCH(QList<int>, selected);
    ScriptedDialogsGuard ui;
    TempApp app;
    auto e = twoLineEditor();
    QVERIFY(e);
    selectRecords(e->linesGrid, selected);
    // The data row's item number picks the action by its place in this list, counting from 1.
    const QList<QAction*> items{e->N1, e->N2, e->N3, e->N4, e->N5, e->N6};
    QString prompt;
    // The free-flag row asks for no number, so no answer is registered for it.
    if (!typed.isEmpty()) answerNumber(typed, &prompt);
    items[item - 1]->trigger();
    // The prompt shown is the action's own text.
    if (!typed.isEmpty()) QCOMPARE(prompt, items[item - 1]->text());
    QTEST(lineTexts(*e), "expected");
    double sum = 0;
    for (const contracts::ContractLine& l : e->contract().lines) sum += l.total;
    // After any batch change the receivable is again the sum of the line totals.
    QCOMPARE(e->receivableBox->text(), QString::number(sum, 'f', 2));
}

// The rate scales the price only on listed lines, and with no selection the tool falls back to the
// current line; a selection, when there is one, wins over the current line.
void TestContractEditor::priceDiscount_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("expected");
    // 1000 × 0.8 = 800 and 800 × 2 = 1600, leaving (1000 − 800) × 2 = 400 of discount.
    const QString a = "800.00/1000.00/0.80/2.00/0.00/0.00/1600.00/0";
    const QString unchangedA = "1000.00/1000.00/1.00/2.00/0.00/0.00/2000.00/0";
    // No list price: the agreed price stays.
    const QString b = "250.00/250.00/1.00/4.00/0.00/0.00/1000.00/0";
    QTest::newRow("both selected") << QList<int>{0, 1} << QStringList{a, b};
    QTest::newRow("none selected: the current line (A)") << QList<int>{} << QStringList{a, b};
    QTest::newRow("B selected, A current") << QList<int>{1} << QStringList{unchangedA, b};
}

void TestContractEditor::priceDiscount()
{
    QFETCH(QList<int>, selected);
    ScriptedDialogsGuard ui;
    TempApp app;
    auto e = twoLineEditor();
    QVERIFY(e);
    // Row 0 is current before the selection is made, which the fallback row depends on.
    e->linesGrid->setCurrentRecord(0);
    selectRecords(e->linesGrid, selected);
    QString prompt;
    answerNumber("0.8", &prompt);
    e->onDiscountClicked();
    QCOMPARE(prompt, QString("请输入单价折扣率：(新单价=原单价*单价折扣率)"));
    QTEST(lineTexts(*e), "expected");
    // Only a change to A gives a discount; B has no list price, so touching only B leaves 0.00.
    QCOMPARE(e->EditZKTotalDesp->text(), QString(selected == QList<int>{1} ? "0.00" : "400.00"));
}

// The mask fixes the digits before and after the point: "9.99" takes one and two, "9999999.99"
// takes seven and two, so 12, 0.855 and 12345678 fall outside.
void TestContractEditor::numberPrompt_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");  // by the box
    QTest::newRow("rate") << "9.99" << "0.85" << true;
    QTest::newRow("rate above 9.99") << "9.99" << "12" << false;
    QTest::newRow("rate with three decimals") << "9.99" << "0.855" << false;
    QTest::newRow("amount") << "9999999.99" << "1234567.89" << true;
    QTest::newRow("amount of eight digits") << "9999999.99" << "12345678" << false;
}

void TestContractEditor::numberPrompt()
{
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // The third argument is the starting value, shown with two decimals.
    TfrmInputAFloat d("批量修改数量", mask, 1);
    QCOMPARE(d.windowTitle(), QString("批量修改数量"));
    QCOMPARE(d.valueBox->text(), QString("1.00"));
    QString text = typed;
    // The cursor is put after the last character, as if the text had been typed.
    int pos = int(text.size());
    QCOMPARE(d.valueBox->validator()->validate(text, pos) == QValidator::Acceptable, accepted);

    // The box is read back also when the prompt is cancelled.
    whenShown<TfrmInputAFloat>([](TfrmInputAFloat* p) {
        p->valueBox->setText("2.5");
        p->cancelButton->click();
    });
    double value = 7;
    // Cancelling returns false but still writes what the box held into the value, so callers must
    // check the result before using it.
    QVERIFY(!InputAFloat("批量修改数量", mask, value));
    QCOMPARE(value, 2.5);
}

void TestContractEditor::paymentPlan()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    auto e = readyEditor(500, 2);
    QVERIFY(e);
    // 500 × 2 = 1000 with no other charges or discount.
    QCOMPARE(e->totalBox->text(), QString("1000.00"));
    // The remaining amount shown is the total minus the plan so far: 1000 before the first
    // instalment, 1000 − 600 = 400 before the second.
    for (const auto& [amount, remaining] : QList<std::pair<QString, QString>>{{"600", "1000.00"}, {"400", "400.00"}}) {
        whenShown<TfrmLoanPayEdit>([amount, remaining](TfrmLoanPayEdit* d) {
            QCOMPARE(d->remainLabel->text(), "剩余待分解支付金额：" + remaining);
            d->payTermsBox->setEditText("首期款");
            d->payTotalBox->setText(amount);
            d->okButton->click();
        });
        e->onAddPlanClicked();
    }
    QCOMPARE(e->contract().plan.size(), 2);
    // Once the plan reaches the total the add is refused with a message and the dialog does not
    // open.
    e->onAddPlanClicked();  // no dialog: the plan covers the total
    QCOMPARE(ui->lastMessage(), QString("各个收款约定的合计已经大于等于实收费用，请仔细检验！"));
    QCOMPARE(e->contract().plan.size(), 2);
    QVERIFY(e->SaveData());
    QCOMPARE(count("Select count(*) from TContractDetailSK"), 2);

    // A collected instalment that is changed has to be confirmed again.
    DM().execute("Update TContractDetailSK Set DealStu=1");
    // Opening with a contractId loads that contract for editing.
    auto again = editor(Opening{.contractId = e->contract().id});
    QVERIFY(again);
    QCOMPARE(again->windowTitle(), QString("修改广告发布合同信息"));
    again->planGrid->setCurrentRecord(0);
    whenShown<TfrmLoanPayEdit>([](TfrmLoanPayEdit* d) {
        // The remaining amount counts the instalment being edited too, so a full plan shows 0.00.
        QCOMPARE(d->remainLabel->text(), QString("剩余待分解支付金额：0.00"));
        d->payTotalBox->setText("550");
        d->okButton->click();
    });
    again->onEditPlanClicked();
    // Changing the amount of a collected instalment clears its DealStu.
    QCOMPARE(again->contract().plan[0].dealStu, 0);
    QCOMPARE(again->contract().plan[0].amount, 550.0);
    ui->confirms << true;
    again->planGrid->setCurrentRecord(1);
    // The delete asks first; the scripted true confirms it.
    again->onDeletePlanClicked();
    QCOMPARE(ui->lastMessage(), QString("您确认取删除选定的收款约定吗？"));
    QVERIFY(again->SaveData());
    // Only the edited instalment is left, with its new amount and cleared flag.
    QCOMPARE(joined("Select SKTotal from TContractDetailSK", ",").toDouble(), 550.0);
    QCOMPARE(joined("Select DealStu from TContractDetailSK", ","), QString("0"));
}

// The wording changes every label from payment to collection terms; the collection caption is
// expected empty, and the remaining amount 12.5 prints as 12.50.
void TestContractEditor::payWordings_data()
{
    QTest::addColumn<int>("wording");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("payment") << int(PayWording::Payment) << "新增/修改支付约定"
                             << QStringList{"支付说明", "支付日期", "支付金额", "剩余待分解支付金额：12.50"};
    QTest::newRow("collection") << int(PayWording::Collection) << ""
                                << QStringList{"收款说明", "收款日期", "收款金额", "剩余待分解收款金额：12.50"};
}

void TestContractEditor::payWordings()
{
    QFETCH(int, wording);
    const PayAgreement a{"尾款", QDateTime(QDate(2026, 5, 1), QTime(9, 30)), 7.25};
    // The last argument is the remaining amount shown in the dialog.
    TfrmLoanPayEdit d(PayWording(wording), a, 12.5);
    QTEST(d.windowTitle(), "caption");
    QTEST((QStringList{d.descriptionLabel->text(), d.dateLabel->text(), d.totalLabel->text(), d.remainLabel->text()}), "labels");
    // The agreement read back equals the one passed in, with no change from the form.
    const PayAgreement back = d.agreement();
    QCOMPARE(back.desp, a.desp);
    QCOMPARE(back.date, a.date);
    QCOMPARE(back.amount, a.amount);
}

void TestContractEditor::attachments_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TestContractEditor::attachments()
{
    QFETCH(bool, save);
    ScriptedDialogsGuard ui;
    TempApp app;
    addClient();
    addSaler();
    // app.file gives a path inside the test's own area, so the picked file lives beside the test
    // data.
    const QString picked = app.file("合同扫描.pdf");
    writeFile(picked, "scan");

    // A saved contract with one attachment.
    auto first = editor();
    QVERIFY(first);
    chooseParties(*first);
    QVERIFY(first->addLine(lineFor(addPosition("A"), "A", 100, 1)));
    // Each queued path answers one file chooser, in order.
    ui->files << picked;
    first->onAddAttachmentClicked();
    QVERIFY(first->SaveData());
    QCOMPARE(first->contract().attachments.size(), 1);
    // The kept copy lives at the attachment path for its stored file name, not at the picked path.
    const QString kept = contracts::contractAttachmentPath(first->contract().attachments[0].fileName);
    QCOMPARE(readAll(kept), QByteArray("scan"));

    auto e = editor(Opening{.contractId = first->contract().id});
    QVERIFY(e);
    // Two more in the same second: two files.
    ui->files << picked << picked;
    // Two copies of the same file in the same second must get different stored names, else the
    // second would overwrite the first.
    e->onAddAttachmentClicked();
    e->onAddAttachmentClicked();
    QCOMPARE(e->contract().attachments.size(), 3);
    const QString added1 = contracts::contractAttachmentPath(e->contract().attachments[1].fileName);
    const QString added2 = contracts::contractAttachmentPath(e->contract().attachments[2].fileName);
    QVERIFY(added1 != added2);
    QVERIFY(QFile::exists(added1) && QFile::exists(added2));
    QCOMPARE(e->contract().attachments[1].name, QString("合同扫描.pdf"));
    // The name is the picked file's name and the type its suffix.
    QCOMPARE(e->contract().attachments[1].type, QString("pdf"));

    ui->confirms << true;
    e->attachmentsGrid->setCurrentRecord(0);
    e->onDeleteAttachmentClicked();
    QCOMPARE(ui->lastMessage(), QString("您确认删除选定的附件吗？"));
    // Deleting in the grid only marks the attachment; its file stays until the contract is saved.
    QVERIFY(QFile::exists(kept));  // not before the save
    if (save) {
        e->onSaveClicked();
        QCOMPARE(e->result(), int(QDialog::Accepted));
        // On save the deleted attachment's file goes, the added ones stay, and two rows remain.
        QVERIFY(!QFile::exists(kept));
        QVERIFY(QFile::exists(added1) && QFile::exists(added2));
        QCOMPARE(count("Select count(*) from TContractFJ"), 2);
    } else {
        ui->confirms << true;
        e->cancelButton->click();
        // Cancelling asks before leaving, then removes the files of attachments added in this
        // session and keeps the one whose row still stands.
        QCOMPARE(ui->lastMessage(), QString("可能有数据没有保存，您确认不保存退出吗？"));
        QVERIFY(QFile::exists(kept));
        QVERIFY(!QFile::exists(added1) && !QFile::exists(added2));  // copies no row refers to
        QCOMPARE(count("Select count(*) from TContractFJ"), 1);
    }

    // This file was never written, so copying it fails.
    ui->files << app.file("none.doc");
    auto third = editor(Opening{.contractId = first->contract().id});
    third->onAddAttachmentClicked();
    QCOMPARE(ui->lastMessage(), QString("复制选定的文件失败！"));
    // A failed copy adds no attachment; the count is whatever the previous branch left.
    QCOMPARE(third->contract().attachments.size(), save ? 2 : 1);
}

void TestContractEditor::copyRechecksOnSave()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addClient();
    addSaler();
    auto source = editor();
    QVERIFY(source);
    chooseParties(*source);
    setPeriod(*source, kMarch1, kMarch1.addDays(9));
    // A at 800 × 2 = 1600 against a list price of 1000, B at 500 × 1.
    QVERIFY(source->addLine(lineFor(addPosition("A", 1000), "A", 800, 2)));
    QVERIFY(source->addLine(lineFor(addPosition("B", 500), "B", 500, 1)));
    source->EditPubContent->setText("春季促销");
    QVERIFY(source->SaveData());
    const QString number = source->contract().billId;

    // Opening with copyFrom loads a contract by its bill number as the start of a new one.
    auto copy = editor(Opening{.copyFrom = number});
    QVERIFY(copy);
    // The copy draws a number of its own.
    QVERIFY(copy->billBox->text() != number);
    QCOMPARE(copy->clientBox->text(), QString("本市商场"));
    QCOMPARE(copy->salerBox->text(), QString("张三"));
    QCOMPARE(copy->EditPubContent->text(), QString("春季促销"));
    QCOMPARE(copy->pubStartBox->date(), kMarch1);
    QCOMPARE(copy->contract().lines.size(), 2);
    QCOMPARE(copy->contract().lines[0].price, 800.0);
    QCOMPARE(copy->contract().lines[0].total, 1600.0);
    // The copy keeps the agreed price and total but not the list price, and it brings no payment
    // plan.
    QCOMPARE(copy->contract().lines[0].souPrice, 0.0);
    // 1600 + 500 = 2100.
    QCOMPARE(copy->receivableBox->text(), QString("2100.00"));
    QVERIFY(copy->contract().plan.isEmpty());

    ui->log.clear();
    // The copy's lines are checked against bookings again on save, and the source contract's
    // number appears in the refusal.
    QVERIFY(!copy->SaveData());  // the same positions in the same period
    QVERIFY(ui->lastMessage().contains(number));
    QCOMPARE(count("Select count(*) from TContract"), 1);
    // 11 to 20 March starts after the source's last day, 10 March, so the save goes through.
    setPeriod(*copy, kMarch1.addDays(10), kMarch1.addDays(19));
    QVERIFY(copy->SaveData());
    QCOMPARE(count("Select count(*) from TContract"), 2);
    // Two lines from each contract.
    QCOMPARE(count("Select count(*) from TContractDetail"), 4);
}

void TestContractEditor::viewHidesSave()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // A null end date stores the contract without an end, which the editor shows as an unticked
    // end box.
    const int id = addBooking("C1", kMarch1, QDate(), {addPosition("A")});
    const Opening view{.contractId = id, .viewOnly = true};
    for (bool viewOnly : {false, true}) {
        auto e = editor(viewOnly ? view : Opening{.contractId = id});
        QVERIFY(e);
        // isVisibleTo is used because the dialog itself is not shown; view mode hides save but
        // keeps print.
        QCOMPARE(e->saveButton->isVisibleTo(e.get()), !viewOnly);
        QVERIFY(e->printButton->isVisibleTo(e.get()));
        QVERIFY(!e->pubEndBox->isChecked());  // stored without an end
        QCOMPARE(e->contract().lines.size(), 1);
    }
    whenShown<TfrmContractEdit>([](TfrmContractEdit* e) { QVERIFY(!e->saveButton->isVisible()); });
    // The handler checks the shown dialog; ViewContract is expected to return false when the
    // dialog closes without being accepted.
    QVERIFY(!ViewContract(id));
}

void TestContractEditor::headerKeys()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    auto e = editor();
    QVERIFY(e);
    // The editor has to be shown and active for keyboard focus to move at all.
    e->show();
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    // Composite boxes pass focus to a child, so a child of the expected box counts as a hit.
    const auto holdsFocus = [](QWidget* box) {
        QWidget* f = QApplication::focusWidget();
        return f == box || box->isAncestorOf(f);
    };
    // Row by row, 工商批号 included; a date box with its tick is one stop.
    const QList<QWidget*> path{e->recordDateBox, e->EditTrueContractNo, e->clientBox, e->sbClient, e->contactBox,
                               e->EditTele, e->salerBox, e->sbSaler, e->pubStartBox, e->pubEndBox,
                               e->EditPubContent, e->storedAtBox, e->receivableBox, e->otherCostBox, e->discountBox,
                               e->totalBox, e->EditZKTotalDesp, e->invoiceBox, e->descriptionBox};
    // The walk starts from the bill number box, the stop just before the first in the path.
    e->billBox->setFocus();
    for (QWidget* next : path) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // On a mismatch the failure names the class of the widget that holds focus.
        QVERIFY2(holdsFocus(next), qPrintable(QApplication::focusWidget()->metaObject()->className()));
    }
    // Enter moves on the same way: from 发布内容简述 to 合同存放点, not back up.
    e->EditPubContent->setFocus();
    // Enter moves focus forward like Tab instead of activating the default button.
    QTest::keyClick(e->EditPubContent, Qt::Key_Return);
    QVERIFY(holdsFocus(e->storedAtBox));
    // Enter on a date box or a chooser button moves on too and never saves.
    for (QWidget* w : QList<QWidget*>{e->pubStartBox->editor(), e->sbClient}) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QVERIFY(e->isVisible());
        QVERIFY(QApplication::focusWidget() != w);
    }
    // An empty log shows that no save check ran, since every check shows a message.
    QVERIFY(ui->log.isEmpty());  // no save check ran
}

void TestContractEditor::printRows_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rows");
    // Up to 22 lines the table keeps 24 line rows; 23 and 30 lines print one row per line.
    QTest::newRow("none") << 0 << 24;
    QTest::newRow("5 lines") << 5 << 24;
    QTest::newRow("22 lines") << 22 << 24;
    QTest::newRow("23 lines") << 23 << 23;
    QTest::newRow("30 lines") << 30 << 30;
}

// No dialog guard or temporary app is set up here; the document is built from the Contract value
// alone.
void TestContractEditor::printRows()
{
    QFETCH(int, lines);
    contracts::Contract c;
    c.billId = "C202603010001";
    // Only the start is set, so the end prints nothing.
    c.pubStart = QDateTime(kMarch1, QTime(0, 0));  // no end date
    for (int i = 0; i < lines; ++i) c.lines << lineFor(i + 1, QString("P%1").arg(i), 100, 1);
    // The title passed in is printed at the top of the document.
    const auto doc = contractDocument(c, "某某广告发布合同");
    QTEST(printedLineRows(*doc), "rows");
    const QString text = doc->toPlainText();
    QVERIFY(text.startsWith("某某广告发布合同"));
    QVERIFY(text.contains("2026-03-01"));
    // Exactly one date prints, the start, so an unset end leaves no date of its own.
    QCOMPARE(text.count("2026-"), 1);  // the unset end prints nothing
}

void TestContractEditor::printFromEditor()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    auto e = readyEditor(100, 1);
    QVERIFY(e);
    // Printing a contract that is not saved shows a message and prints nothing.
    e->onPrintClicked();
    QCOMPARE(ui->lastMessage(), QString("打印之前，请首先保存当前单据！"));
    QVERIFY(e->SaveData());
    const QString pdf = app.file("contract.pdf");
    whenShown<TfrmPreviewDoc>([pdf](TfrmPreviewDoc* d) {
        // The preview must hold at least one page before it is written out.
        QVERIFY(d->pageCount() >= 1);
        QVERIFY(d->writePdf(pdf));
    });
    e->onPrintClicked();
    // The written file starts with the PDF header.
    QVERIFY(readAll(pdf).startsWith("%PDF"));
    // Printing neither accepts nor closes the editor, and writes no new contract.
    QVERIFY(e->result() != QDialog::Accepted);  // printing leaves the editor open
    QCOMPARE(count("Select count(*) from TContract"), 1);
}

QTEST_MAIN(TestContractEditor)
#include "tst_contracteditor.moc"
