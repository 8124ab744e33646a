// The contract list: what it shows, its filter boxes, the editor commands with
// the list read again on the saved contract, the delete rules, and the menu's
// one list.
#include "common/ListGrid.h"
#include "common/TfrmPreviewDoc.h"
#include "common/DateEdit.h"
#include "contracts/ContractLines.h"
#include "contracts/TfrmContract.h"
#include "contracts/TfrmContractEdit.h"
#include "clients/TfrmCLientList.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"
#include "staff/TfrmOperator.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"
#include "support/WhenShown.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// The signing day that every fixture contract, receipt and scripted save is dated from. It is far
// older than the list's default 90-day span, so that span shows nothing unless its tick is off.
const QDate kDay(2024, 3, 15);

// Each contract gets content 灯箱 and a Total of 100.5, so the three fixture contracts sum to 3 ×
// 100.5 = 301.50 in the footer. PubStart is the record's date and PubEnd is stored as an empty
// day, which the list must show blank. The returned key is what `insert` gives back.
int addContract(const QString& billId, const QDateTime& recDate, int clientId, int salerId,
                const QString& trueNo = {}, int finStu = 0)
{
    return insert("Insert into TContract (BillID,RecDate,ClientID,SalerID,PubStart,PubEnd,PubContent,TrueContractNo,"
                  "Total,FinStu) Values (?,?,?,?,?,?,'灯箱',?,100.5,?)",
                  {billId, sql::dbDateTime(recDate), clientId, salerId, sql::dbDay(recDate.date()), sql::dbDay({}),
                   trueNo, finStu});
}

// The receipt is tied to its contract by bill number through MainBillID, not by key. That is why
// deleteRules passes "C001" and expects I01 and I02 to go with it.
int addReceipt(const QString& billId, const QString& contract)
{
    return insert("Insert into TContractHK (BillID,MainBillID,BillType,OcrTime,HKTotal) Values (?,?,1,?,50)",
                  {billId, contract, sql::dbDay(kDay)});
}

// Salesmen 张三, 小张 and 李四; C001 and C002 signed on 15 March, C'003 the day after.
struct Fixture {
    // Keys of C001, C002 and C'003. They stay -1 until the constructor has inserted them.
    int c1 = -1, c2 = -1, c3 = -1;
    Fixture()
    {
        const int depart = insert("Insert into TDepart (DepartName) Values ('销售部')");
        // Each employee's Code is the number of employees already added, so they get "0", "1" and
        // "2".
        QList<int> salers;
        // 张三 and 小张 both contain 张 and 李四 does not, which the 业务员 filter row relies on.
        for (const char* name : {"张三", "小张", "李四"})
            salers << insert("Insert into TEmployee (Name,Code,DepartID,WorkStu) Values (?,?,?,1)",
                             {QString::fromUtf8(name), QString::number(salers.size()), depart});
        const int client = insert("Insert into TBuy (Name,ClientType) Values ('远航广告',1)");
        // The doubled apostrophe is SQL quoting, so the stored name is O'Brien 传媒. Apostrophes in
        // this name, in GS'002 and in C'003 test that the filter boxes quote what is typed.
        const int quoted = insert("Insert into TBuy (Name,ClientType) Values ('O''Brien 传媒',1)");
        c1 = addContract("C001", QDateTime(kDay, QTime(0, 0)), client, salers[0], "GS-001");
        // Signed at 23:59:59, C002 only stays in a one-day registration filter if the end day
        // counts whole. C'003, at midnight the next day, must drop out.
        c2 = addContract("C002", QDateTime(kDay, QTime(23, 59, 59)), quoted, salers[1], "GS'002");
        c3 = addContract("C'003", QDateTime(kDay.addDays(1), QTime(0, 0)), client, salers[2]);
    }
};

// Keeps only the text before the first newline of each message. Tests can then compare a
// multi-line error by its heading alone.
QStringList firstLines(const QStringList& messages)
{
    QStringList out;
    for (const QString& m : messages) out << m.section(QLatin1Char('\n'), 0, 0);
    return out;
}

// The editor's calls, and what a save does to the database.
struct ScriptedEditor {
    // One entry per editor call, formatted "id,position,copyFrom". Empty means the list never
    // opened the editor.
    QStringList calls;
    bool saves = true;
    std::function<int(int, int, const QString&)> hook()
    {
        return [this](int id, int position, const QString& copyFrom) {
            calls << QStringLiteral("%1,%2,%3").arg(id).arg(position).arg(copyFrom);
            // With saves off the hook reports -1, the editor's result when nothing was saved.
            if (!saves) return -1;
            // Editing an existing key rewrites its PubContent to 换画 and returns the same key, or
            // -1 if the update fails. Any other id books a new C010 at 09:00 on kDay and returns
            // its key.
            if (id > 0) return DM().execute("Update TContract Set PubContent='换画' where ID=?", {id}) ? id : -1;
            return addContract("C010", QDateTime(kDay, QTime(9, 0)), 1, 1);
        };
    }
};

// The BillID of every row, in the order the grid shows them.
QStringList listed(const TfrmContract& w) { return shown(w.grid, QStringLiteral("BillID")); }
}  // namespace

class TestContractList : public QObject {
    Q_OBJECT
private slots:
    // Registered once for the whole run, before any test builds a list or main window.
    void initTestCase() { commands::registerCommands(); }
    void shows();
    void filterBoxes_data();
    void filterBoxes();
    void salesmanChooser();
    void readFailureSaysSo();
    void editorCommands_data();
    void editorCommands();
    void nothingSelected_data();
    void nothingSelected();
    void deleteRules_data();
    void deleteRules();
    void menuOpensOneList();
    void booksThroughTheEditor();
};

void TestContractList::shows()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmContract w;
    QVERIFY(w.ReadyData());
    // Unticked, the registration dates are ignored. That is why the 2024 fixture is listed in full
    // even though the default span is the last 90 days.
    QVERIFY(!w.registered.tick->isChecked());
    QCOMPARE(w.registered.start->date(), QDate::currentDate().addDays(-90));
    QCOMPARE(w.registered.end->date(), QDate::currentDate());
    ListGridModel* m = w.grid->model();
    // The first row's text in the column showing field.
    auto text = [m](const QString& field) {
        // Gives "<no column>" for a field with no column. A missing column then fails the
        // comparison instead of reading out of range.
        for (int c = 0; c < m->columns().size(); ++c)
            if (m->columns()[c].field == field) return m->displayText(m->recordAt(0), c);
        return QStringLiteral("<no column>");
    };
    // C002 is the first row, so the text() values below belong to it: salesman 小张 and client
    // O'Brien 传媒. Its 23:59:59 record time shows as the bare date.
    QCOMPARE(listed(w), (QStringList{"C002", "C001", "C'003"}));
    // An unset publishing end is blank; dates without their time.
    QCOMPARE((QStringList{text("RecDate"), text("PubStart"), text("PubEnd"), text("SalerName"), text("ClientName")}),
             (QStringList{"2024-03-15", "2024-03-15", "", "小张", "O'Brien 传媒"}));
    QStringList footers;
    for (int c = 0; c < m->columns().size(); ++c)
        if (!m->footerText(c).isEmpty()) footers << m->footerText(c);
    // Only non-empty footers are collected: the label, the row count 3条 and the sum 3 × 100.5 =
    // 301.50.
    QCOMPARE(footers, (QStringList{"合计", "3条", "301.50"}));
    auto* header = qobject_cast<GroupHeader*>(w.grid->view()->horizontalHeader());
    QVERIFY(header);
    QCOMPARE(header->levels(), 2);
    // An empty log means opening and reading the list raised no dialog.
    QCOMPARE(ui->log, QStringList());
}

void TestContractList::filterBoxes_data()
{
    // Index into the boxes array of filterBoxes, in the order the comment lists them.
    QTest::addColumn<int>("box");  // 业务员, 业务号, 客户名称, 工商批号
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("业务员 contains 张") << 0 << "张" << QStringList{"C002", "C001"};
    // Only C'003 has an apostrophe in its bill number.
    QTest::newRow("业务号 apostrophe") << 1 << "'" << QStringList{"C'003"};
    QTest::newRow("客户名称 apostrophe") << 2 << "O'B" << QStringList{"C002"};
    // GS-001 has no apostrophe and C'003 has no approval number, so only C002 matches.
    QTest::newRow("工商批号 apostrophe") << 3 << "GS'" << QStringList{"C002"};
}

// Enter in a box lists again; ticking 登记时间 lists again with the whole end day.
void TestContractList::filterBoxes()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmContract w;
    QVERIFY(w.ReadyData());
    QLineEdit* boxes[] = {w.salerBox, w.billBox, w.clientBox, w.approvalBox};
    boxes[box]->setText(text);
    // Return in the box starts the filtered read. The result is checked without any other call.
    QTest::keyClick(boxes[box], Qt::Key_Return);
    QCOMPARE(listed(w), expected);
    // The box is emptied so the date check below sees all three contracts. The tick's re-read is
    // what applies the emptied box.
    boxes[box]->clear();
    w.registered.start->setDate(kDay);
    w.registered.end->setDate(kDay);
    w.registered.tick->setChecked(true);
    // Start and end are both 15 March. C002 at 23:59:59 stays, so the end bound covers the whole
    // day, and C'003 at 00:00 on the 16th drops out.
    QCOMPARE(listed(w), (QStringList{"C002", "C001"}));
    w.registered.tick->setChecked(false);
    // Unticking reads again without the date bound, bringing back all three.
    QCOMPARE(listed(w).size(), 3);
    QCOMPARE(ui->log, QStringList());
}

// A double-click in a filter box picks the salesman and lists his contracts.
void TestContractList::salesmanChooser()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmContract w;
    QVERIFY(w.ReadyData());
    bool chosen = false;
    // Runs when the salesman chooser opens. It picks 李四 by name and confirms, and `chosen` proves
    // the dialog really appeared.
    whenShown<TfrmOperator>([&](TfrmOperator* d) {
        QVERIFY(d->grid->locate("Name", "李四"));
        d->chooseButton->click();
        chosen = true;
    });
    QTest::mouseDClick(w.clientBox, Qt::LeftButton);
    QVERIFY(chosen);
    // The chosen name lands in the salesman box, and the list is narrowed to 李四's only contract,
    // C'003.
    QCOMPARE(w.salerBox->text(), QString("李四"));
    QCOMPARE(listed(w), QStringList{"C'003"});
}

void TestContractList::readFailureSaysSo()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmContract w;
    QVERIFY(w.ReadyData());
    // With the employee table gone, the list's next read fails. The failure is reported once and
    // the grid is left empty, not stale.
    QVERIFY(DM().execute("Drop table TEmployee"));
    QVERIFY(!w.read());
    QCOMPARE(ui->messages(), QStringList{"读取数据发生错误！"});
    QCOMPARE(w.grid->recordCount(), 0);
}

void TestContractList::editorCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("filter");  // 业务号
    // The expected editor call; %1 is replaced with f.c1 before comparing.
    QTest::addColumn<QString>("call");     // contract, position, number to copy; %1 is C001's key
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("current");
    // After an add the list reads again and moves to the key the editor returned, here the new
    // C010.
    QTest::newRow("增加") << "add" << "" << "-1,-1," << QStringList{"C010", "C002", "C001", "C'003"} << "C010";
    // Edit, double-click and Enter all pass the current contract's key. They leave the row on
    // C001, now showing the rewritten content.
    QTest::newRow("修改") << "edit" << "" << "%1,-1," << QStringList{"C002", "C001", "C'003"} << "C001";
    QTest::newRow("double-click") << "double" << "" << "%1,-1," << QStringList{"C002", "C001", "C'003"} << "C001";
    QTest::newRow("Enter on the grid") << "enter" << "" << "%1,-1," << QStringList{"C002", "C001", "C'003"} << "C001";
    QTest::newRow("复制新增") << "copy" << "" << "-1,-1,C001" << QStringList{"C010", "C002", "C001", "C'003"} << "C010";
    // The copy is not listed under the filter: the row stays on the source.
    QTest::newRow("复制新增, filtered out") << "copy" << "C001" << "-1,-1,C001" << QStringList{"C001"} << "C001";
}

void TestContractList::editorCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, filter);
    QFETCH(QString, call);
    QFETCH(QStringList, expected);
    QFETCH(QString, current);
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmContract w;
    ScriptedEditor editor;
    // The hook must be in place before the list is used, since every command goes through
    // editContract.
    w.editContract = editor.hook();
    QVERIFY(w.ReadyData());
    // Shown and exposed so visualRect and the mouse events hit a real, laid-out viewport.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.billBox->setText(filter);
    QVERIFY(w.read());
    // Makes C001 current; every command below acts on the current row.
    QVERIFY(w.grid->locate("BillID", "C001"));
    QTableView* view = w.grid->view();
    if (command == "add") w.addButton->click();
    else if (command == "edit") w.editButton->click();
    else if (command == "copy") w.copyButton->click();
    else if (command == "double") {
        // A view takes a double-click on the row that the first click pressed.
        const QPoint row = view->visualRect(view->currentIndex()).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
    } else QTest::keyClick(view, Qt::Key_Return);
    // Exactly one call is expected, so a command that opens the editor twice fails here.
    QCOMPARE(editor.calls, QStringList{QString(call).replace("%1", QString::number(f.c1))});
    QCOMPARE(listed(w), expected);
    QCOMPARE(w.grid->value("BillID").toString(), current);
    // Only calls that start with C001's key are edits. Copy and add calls start with -1, so their
    // rows skip the content check.
    if (call.startsWith(QString::number(f.c1))) QCOMPARE(w.grid->value("PubContent").toString(), QString("换画"));
    QCOMPARE(ui->log, QStringList());
}

void TestContractList::nothingSelected_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("复制新增") << "copy" << QStringList{"没有选择可以复制的记录！"};
    QTest::newRow("修改") << "edit" << QStringList{};
    QTest::newRow("删除") << "delete" << QStringList{};
}

void TestContractList::nothingSelected()
{
    QFETCH(QString, command);
    QFETCH(QStringList, messages);
    ScriptedDialogsGuard ui;
    TempApp app;
    // No Fixture here, so the list opens with no rows at all.
    TfrmContract w;
    ScriptedEditor editor;
    w.editContract = editor.hook();
    QVERIFY(w.ReadyData());
    QCOMPARE(w.grid->recordCount(), 0);
    if (command == "copy") w.copyButton->click();
    else if (command == "edit") w.editButton->click();
    else w.deleteButton->click();
    QCOMPARE(ui->messages(), messages);
    // Whatever the message, none of the three commands reaches the editor without a current row.
    QCOMPARE(editor.calls, QStringList{});
}

void TestContractList::deleteRules_data()
{
    QTest::addColumn<int>("finStu");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<QStringList>("messages");  // first lines
    QTest::addColumn<bool>("deleted");
    const QString question = "您确认删除选定合同资料吗？";
    // A finished contract (FinStu 1) is refused before the question is asked, so the queued answer
    // goes unused.
    QTest::newRow("completed") << 1 << true << false << QStringList{"已经完成的合同不能删除！"} << false;
    QTest::newRow("declined") << 0 << false << false << QStringList{question} << false;
    QTest::newRow("deleted with its receipts") << 0 << true << false << QStringList{question} << true;
    // The question is followed by the error, and the database keeps every row.
    QTest::newRow("database refuses") << 0 << true << true
                                      << QStringList{question, "删除合同资料发生错误，合同没有删除！"} << false;
}

void TestContractList::deleteRules()
{
    QFETCH(int, finStu);
    QFETCH(bool, answer);
    QFETCH(bool, failing);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    QVERIFY(DM().execute("Update TContract Set FinStu=? where ID=?", {finStu, f.c1}));
    // Two receipts for C001 and one for C002, so a deletion must take exactly I01 and I02.
    for (const auto& [receipt, contract] : {std::pair{"I01", "C001"}, {"I02", "C001"}, {"I03", "C002"}})
        QVERIFY(addReceipt(receipt, contract) > 0);
    // The contract row goes last: its refusal has to undo the receipts' delete.
    if (failing)
        QVERIFY(refuseWhen("TContract", "DELETE"));
    TfrmContract w;
    QVERIFY(w.ReadyData());
    QVERIFY(w.grid->locate("BillID", "C001"));
    // The scripted answer to 您确认删除选定合同资料吗？.
    ui->confirms.enqueue(answer);
    w.deleteButton->click();
    QCOMPARE(firstLines(ui->messages()), messages);
    const QStringList listedLeft = deleted ? QStringList{"C002", "C'003"} : QStringList{"C002", "C001", "C'003"};
    // The stored order is by ID, unlike the list's own order in listedLeft.
    const QStringList storedLeft = deleted ? QStringList{"C002", "C'003"} : QStringList{"C001", "C002", "C'003"};
    const QStringList receiptsLeft = deleted ? QStringList{"I03"} : QStringList{"I01", "I02", "I03"};
    QCOMPARE(listed(w), listedLeft);
    QCOMPARE(column("select BillID from TContract order by ID", "BillID"), storedLeft);
    QCOMPARE(column("select BillID from TContractHK order by BillID", "BillID"), receiptsLeft);
}

// 合同管理 and the tool bar's 合同登记 open one list; 退出 closes and frees it.
void TestContractList::menuOpensOneList()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    TfrmHWGGMain main;
    main.findChild<QAction*>("mnuContract")->trigger();
    // Both actions open the same list, so the second must reuse the first window rather than add
    // one.
    main.findChild<QAction*>("tbContract")->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    // QPointer turns null once the window is destroyed, which is how freeing is detected.
    QPointer<TfrmContract> list = qobject_cast<TfrmContract*>(main.mdiArea()->activeSubWindow()->widget());
    QVERIFY(list);
    QCOMPARE(listed(*list).size(), 3);
    list->exitButton->click();
    // The close frees the window through the event loop, so QTRY_VERIFY polls until the pointer
    // clears.
    QTRY_VERIFY(list.isNull());
    QCOMPARE(main.mdiArea()->subWindowList().size(), 0);
    QCOMPARE(ui->log, QStringList());
}

// From the menu with the real editor: a contract booked and listed, its copy
// refused for the same period, a change saved by printing, the contract
// deleted with its lines.
void TestContractList::booksThroughTheEditor()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    Fixture f;
    // One free position P1 priced 300. Booked from 15 to 24 March, ten days, it gives the Total of
    // 3000 checked below.
    const int position = insert("Insert into TGGP (GGPCode,Address,Price,Unit,UseStu) Values ('P1','人民路',300,0,1)");
    TfrmHWGGMain main;
    main.findChild<QAction*>("mnuContract")->trigger();
    QPointer<TfrmContract> list = qobject_cast<TfrmContract*>(main.mdiArea()->activeSubWindow()->widget());
    QVERIFY(list);
    auto bookInEditor = [position](TfrmContractEdit* e) {
        // Each chooser confirms its current row without searching, since any client and salesman
        // will do.
        whenShown<TfrmCLientList>([](TfrmCLientList* d) { d->chooseButton->click(); });
        e->sbClientClick();
        whenShown<TfrmOperator>([](TfrmOperator* d) { d->chooseButton->click(); });
        e->sbSalerClick();
        e->pubStartBox->setDate(kDay);
        e->pubEndBox->setDate(kDay.addDays(9));
        contracts::PositionFacts facts;
        // The line is built from P1's stored facts and the editor's contract length, as the editor
        // would build it.
        QCOMPARE(contracts::loadPositionFacts(position, facts), LoadResult::Found);
        QVERIFY(e->addLine(contracts::lineFromPosition(facts, e->contractDays())));
        e->saveButton->click();
    };
    whenShown<TfrmContractEdit>(bookInEditor);
    list->addButton->click();
    // Only the booked contract has a detail row, so this join yields its bill number.
    const QString number = DM().GetDataBySQL("Select BillID from TContractDetail d join TContract c on c.ID=d.MainID");
    QVERIFY(!number.isEmpty());
    QCOMPARE(ui->log, QStringList());
    // After the save the list has moved to the new contract.
    QCOMPARE(list->grid->value("BillID").toString(), number);
    QCOMPARE(list->grid->value("Total").toDouble(), 3000.0);

    // Saved unchanged, the copy books P1 for the same period again. It is refused with one message
    // naming the first contract, and no second line is stored.
    whenShown<TfrmContractEdit>([](TfrmContractEdit* e) { e->saveButton->click(); });
    list->copyButton->click();
    QCOMPARE(ui->messages().size(), 1);
    QVERIFY(ui->messages().first().contains("合同：" + number));
    QCOMPARE(DM().GetDataBySQL("Select count(*) from TContractDetail"), "1");

    // 打印 saves and keeps the editor open: left with 取消, the list still
    // shows what was saved.
    whenShown<TfrmContractEdit>([](TfrmContractEdit* e) {
        e->EditPubContent->setText("换画内容");
        // Swallows the print preview so the test does not block on it.
        whenShown<TfrmPreviewDoc>([](TfrmPreviewDoc*) {});
        e->printButton->click();
    });
    list->editButton->click();
    // After the editor closes, the list still sits on the contract and shows the content that
    // printing saved.
    QCOMPARE(list->grid->value("BillID").toString(), number);
    QCOMPARE(list->grid->value("PubContent").toString(), QString("换画内容"));

    ui->confirms.enqueue(true);
    list->deleteButton->click();
    // The confirmed delete also removes the contract's line.
    QCOMPARE(DM().GetDataBySQL("Select count(*) from TContractDetail"), "0");
    QVERIFY(!listed(*list).contains(number));
}

QTEST_MAIN(TestContractList)
#include "tst_contractlist.moc"
