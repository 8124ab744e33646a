// The list window base on a small declared list: which filter changes query,
// the one message of a failed read, and the row an edit returns to.
#include "common/ClassTree.h"
#include "common/DateEdit.h"
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/DM.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QDate kToday = QDate::currentDate();

// Items of two kinds; 乙 was registered long ago.
void createItems()
{
    // The query below filters on Name, Kind, Owner, UseStu and RecDate, so those are the columns
    // the expected lists depend on.
    QVERIFY(DM().execute("CREATE TABLE TItem(ID INTEGER PRIMARY KEY, Name TEXT, Kind INTEGER, Owner TEXT,"
                         " UseStu INTEGER, RecDate TEXT)"));
    const QString insert = QStringLiteral("INSERT INTO TItem VALUES(?,?,?,?,?,?)");
    // 甲 is kind 0, owned by 张三, enabled and dated today. 乙 is kind 1, owned by 李四, enabled and
    // dated a year back. 丙 is kind 1, owned by 张三, disabled and dated today. Each expected list in
    // the tests is traced against these three rows.
    QVERIFY(DM().execute(insert, {1, "甲", 0, "张三", 1, sql::dbDay(kToday)}));
    QVERIFY(DM().execute(insert, {2, "乙", 1, "李四", 1, sql::dbDay(kToday.addYears(-1))}));
    QVERIFY(DM().execute(insert, {3, "丙", 1, "张三", 0, sql::dbDay(kToday)}));
}

// A dialog that is also its own list window. It declares one filter of each kind, a hidden ID
// column beside Name, and edit and exit commands. Its public fields let the tests drive and
// observe every filter and command.
class ItemList : public ListDialog, public ListWindow {
public:
    ItemList()
        : ListDialog(nullptr)
        , ListWindow(this)
    {
        setWindowTitle(QStringLiteral("物品"));
        // declare fills nameBox, kindBox and the other widget pointers through the addresses
        // passed in, so those fields are usable only after this call.
        declare({
            .filters = {
                ListFilter::text(QStringLiteral("名称"), &nameBox),
                ListFilter::dates(QStringLiteral("登记"), &registered, 30, true),
                ListFilter::combo(QStringLiteral("类别"), &kindBox, {"全部", "一", "二"}),
                ListFilter::combo(QStringLiteral("保管人"), &ownerBox, {"张三", "李四"}, 0, true),
                ListFilter::chooser(QStringLiteral("经手"), &chooserBox, [this] { return chooserAnswer; }, &chooserButton),
                ListFilter::check(QStringLiteral("仅启用"), &enabledOnly),
            },
            .columns = {GridColumn("ID", "ID").hide(), GridColumn("Name", "名称")},
            .query = [this] { return query(); },
            .commands = {
                ListCommand::edit(QStringLiteral("修改"), [this](int id) {
                    // Each edited ID is recorded. When editMoves is set, the row's Kind becomes 0,
                    // which takes it out of the kind-1 filter used in editReturnsToRow. The
                    // returned editSaves decides whether the list reads again.
                    edited << id;
                    if (editMoves) DM().execute("UPDATE TItem SET Kind=0 WHERE ID=?", {id});
                    return editSaves;
                }).into(&editButton).doubleClick(),
                ListCommand::exit().into(&exitButton),
            },
        });
        // The editable owner drop-down starts with empty text, so the first read adds no owner
        // condition and lists rows of both owners.
        ownerBox->setEditText(QString());
    }

    // Each call counts one read. The base text "where 1=1" lets every later condition start with "
    // and", whichever ones apply.
    sql::BoundQuery query()
    {
        ++reads;
        sql::BoundQuery q{QStringLiteral("select * from TItem where 1=1"), {}};
        // Empty box text adds no condition here; the first read, with every box empty, still lists
        // both owners.
        q.andContains({QStringLiteral("Name")}, nameBox->text());
        q.andContains({QStringLiteral("Owner")}, ownerBox->currentText());
        q.andContains({QStringLiteral("Owner")}, chooserBox->text());
        if (registered.on())
            q.add(QStringLiteral(" and RecDate>=? and RecDate<?"), {sql::dbDay(registered.from()), sql::dbDay(registered.to().addDays(1))});
        // Index 0 is 全部 and adds no condition. Index 1 selects Kind 0 and index 2 selects Kind 1.
        if (kindBox->currentIndex() > 0) q.add(QStringLiteral(" and Kind=?"), {kindBox->currentIndex() - 1});
        if (enabledOnly->isChecked()) q.add(QStringLiteral(" and UseStu=1"));
        // Ordering by ID keeps the grid order fixed, so the tests can compare name lists in order.
        return q.add(QStringLiteral(" order by ID"));
    }

    QLineEdit *nameBox, *chooserBox;
    QComboBox *kindBox, *ownerBox;
    DateRange registered;
    QCheckBox* enabledOnly;
    QToolButton* chooserButton;
    QPushButton *editButton, *exitButton;
    // The value the chooser callback returns; the chooser case sets it to 张三 before clicking the
    // button.
    std::optional<QString> chooserAnswer;
    // Counts query() calls, so tests can check that one user action causes exactly one read.
    int reads = 0;
    bool editSaves = true, editMoves = false;
    QList<int> edited;
};

// Items filed under classes: the list shows the chosen class's code.
class ClassedList : public ListDialog, public ListWindow {
public:
    // A list with a class tree whose query only echoes chosenClassCode(), so the grid shows
    // whichever code the tree has chosen.
    ClassedList()
        : ListDialog(nullptr)
        , ListWindow(this)
    {
        declare({
            .classTree = {.title = QStringLiteral("分类"), .load = [this](QTreeWidget* tree) {
                              // With classesReadable cleared, the loader reports failure before
                              // touching the tree.
                              if (!classesReadable) return false;
                              // 华东 is a top class with code 0001, and 上海 is its child, with code
                              // 00010001 and level 1. The test finds 华东 at top index 1, so the
                              // fill puts an extra top entry first.
                              classtree::fillWithAll(tree, {{"0001", "华东", "", 0}, {"00010001", "上海", "0001", 1}});
                              return true;
                          }},
            .columns = {GridColumn("ID", "ID").hide(), GridColumn("Code", "分类")},
            .query = [this] {
                ++reads;
                // A single row whose Code is the bound chosen code, so the grid shows exactly what
                // the tree chose.
                return sql::BoundQuery{QStringLiteral("select 1 as ID, ? as Code"), {chosenClassCode()}};
            },
        });
    }
    bool classesReadable = true;
    int reads = 0;
};

}  // namespace

class TestListWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filterChangesQuery_data();
    void filterChangesQuery();
    void failedReadSaysSoEverywhere_data();
    void failedReadSaysSoEverywhere();
    void editReturnsToRow_data();
    void editReturnsToRow();
    void exitClosesDialog();
    void classTreeChoosesClass();

private:
    std::unique_ptr<ScriptedDialogsGuard> ui_;
    std::unique_ptr<TempApp> app_;
};

void TestListWindow::init()
{
    // Every test gets a fresh dialog script and a fresh temporary app, with the item table created
    // in it; cleanup releases them in reverse order.
    ui_ = std::make_unique<ScriptedDialogsGuard>();
    app_ = std::make_unique<TempApp>();
    createItems();
}

void TestListWindow::cleanup()
{
    app_.reset();
    ui_.reset();
}

void TestListWindow::filterChangesQuery_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("listed");
    // Start from the first read, which lists 甲 and 丙. Filtering kind index 2 (Kind 1) leaves only
    // 丙, because 乙 is outside the date range. The pick of 李四 lists nothing for the same reason.
    // Unticking the dates brings back all three rows.
    QTest::newRow("Enter in a text box") << "text" << QStringList{"甲"};
    QTest::newRow("查询") << "query" << QStringList{"甲"};
    QTest::newRow("unticking the dates") << "untick" << QStringList{"甲", "乙", "丙"};
    QTest::newRow("a choice in a drop-down") << "combo" << QStringList{"丙"};
    QTest::newRow("Enter in an editable drop-down") << "owner" << QStringList{"甲", "丙"};
    QTest::newRow("a pick from an editable drop-down's list") << "ownerPick" << QStringList{};
    QTest::newRow("a chooser's pick") << "chooser" << QStringList{"甲", "丙"};
    QTest::newRow("Enter in a chooser's box") << "chooserEnter" << QStringList{"甲", "丙"};
    QTest::newRow("a tick box") << "tick" << QStringList{"甲"};
}

void TestListWindow::filterChangesQuery()
{
    QFETCH(QString, action);
    QFETCH(QStringList, listed);
    ItemList w;
    QVERIFY(w.read());
    // 乙 is missing because it is a year old, outside the date range the filter starts with.
    QCOMPARE(shown(w.grid, "Name"), (QStringList{"甲", "丙"}));
    const int before = w.reads;
    if (action == "text") {
        w.nameBox->setText("甲");
        QTest::keyClick(w.nameBox, Qt::Key_Return);
    } else if (action == "query") {
        w.nameBox->setText("甲");
        w.queryButton->click();
    } else if (action == "untick") {
        w.registered.tick->setChecked(false);
        // Unticking disables the start date and rereads with no date condition.
        QVERIFY(!w.registered.start->isEnabled());
    } else if (action == "combo") {
        w.kindBox->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, so the test emits it the way a user's choice
        // would.
        emit w.kindBox->activated(2);
    } else if (action == "owner") {
        w.ownerBox->setEditText("张");
        QTest::keyClick(w.ownerBox->lineEdit(), Qt::Key_Return);
    } else if (action == "ownerPick") {
        // The box's list is first built when it drops down.
        w.show();
        // showPopup needs a shown window; QTRY_VERIFY then waits until the popup's list is
        // visible.
        w.ownerBox->showPopup();
        QAbstractItemView* choices = w.ownerBox->view();
        QTRY_VERIFY(choices->isVisible());
        // Row 1 of the owner list is 李四.
        choices->setCurrentIndex(choices->model()->index(1, 0));
        QTest::keyClick(choices, Qt::Key_Return);
        QCOMPARE(w.ownerBox->currentText(), QString("李四"));
    } else if (action == "chooser") {
        w.chooserAnswer = QStringLiteral("张三");
        // Clicking runs the chooser callback, puts its answer in the box and rereads.
        w.chooserButton->click();
        QCOMPARE(w.chooserBox->text(), QString("张三"));
    } else if (action == "chooserEnter") {
        w.chooserBox->setText("张");
        QTest::keyClick(w.chooserBox, Qt::Key_Return);
    } else if (action == "tick") {
        w.enabledOnly->setChecked(true);
    }
    // Each action must cause exactly one read and must show no dialog at all.
    QCOMPARE(w.reads, before + 1);
    QCOMPARE(shown(w.grid, "Name"), listed);
    QCOMPARE((*ui_)->log, QStringList());
}

void TestListWindow::failedReadSaysSoEverywhere_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("opening") << "open";
    QTest::newRow("Enter in a filter") << "enter";
    QTest::newRow("after an edit") << "edit";
}

void TestListWindow::failedReadSaysSoEverywhere()
{
    QFETCH(QString, action);
    ItemList w;
    QVERIFY(w.read());
    // Dropping the table after a good read makes the next read fail, whichever path asks for it.
    QVERIFY(DM().execute("DROP TABLE TItem"));
    if (action == "open") QVERIFY(!w.read());
    else if (action == "enter") QTest::keyClick(w.nameBox, Qt::Key_Return);
    else w.editButton->click();
    // Each path shows one and the same message, and leaves the grid closed and empty.
    QCOMPARE((*ui_)->messages(), QStringList{"读取数据发生错误！"});
    QVERIFY(!w.grid->isOpen());
    QCOMPARE(w.grid->recordCount(), 0);
}

void TestListWindow::editReturnsToRow_data()
{
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("leavesFilter");
    QTest::addColumn<int>("reads");
    QTest::addColumn<QString>("current");
    // A saved edit reads once and stays on 丙. An unsaved edit causes no read.
    QTest::newRow("saved") << true << false << 1 << "丙";
    QTest::newRow("not saved: no read") << false << false << 0 << "丙";
    // The kind filter leaves the edited row out: the list stays on the first row.
    QTest::newRow("saved, filtered out") << true << true << 1 << "";
}

void TestListWindow::editReturnsToRow()
{
    QFETCH(bool, saves);
    QFETCH(bool, leavesFilter);
    QFETCH(int, reads);
    QFETCH(QString, current);
    ItemList w;
    w.editSaves = saves;
    w.editMoves = leavesFilter;
    // The kind index changes without a read. Unticking the dates then rereads with Kind 1 and no
    // date condition, which lists 乙 and 丙.
    w.kindBox->setCurrentIndex(2);
    w.registered.tick->setChecked(false);
    QCOMPARE(shown(w.grid, "Name"), (QStringList{"乙", "丙"}));
    QVERIFY(w.grid->locate("Name", "丙"));
    const int before = w.reads;
    // Enter on the grid runs the edit command with the current row's ID, which is 3 for 丙.
    QTest::keyClick(w.grid->view(), Qt::Key_Return);
    QCOMPARE(w.edited, QList<int>{3});
    QCOMPARE(w.reads, before + reads);
    if (leavesFilter) QCOMPARE(shown(w.grid, "Name"), QStringList{"乙"});
    // An empty expected name stands for the first row, 乙, the row the list falls back to when the
    // edited row is gone.
    QCOMPARE(w.grid->value("Name").toString(), current.isEmpty() ? QString("乙") : current);
}

void TestListWindow::exitClosesDialog()
{
    ItemList w;
    QVERIFY(w.read());
    w.show();
    // The exit command rejects the dialog and hides it.
    w.exitButton->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
}

void TestListWindow::classTreeChoosesClass()
{
    ClassedList w;
    QVERIFY(w.loadClassTree());
    QVERIFY(w.read());
    // No class is chosen yet, so the echoed Code is empty.
    QCOMPARE(shown(w.grid, "Code"), QStringList{""});
    // Top item 0 is the entry without a code, so 华东 is at index 1 with 上海 as its first child.
    QTreeWidgetItem* shanghai = w.classTree->topLevelItem(1)->child(0);
    QCOMPARE(shanghai->text(0), QString("上海"));
    w.classTree->setCurrentItem(shanghai);
    // Two reads: the first one plus one for the choice of 上海.
    QCOMPARE(w.reads, 2);
    QCOMPARE(shown(w.grid, "Code"), QStringList{"00010001"});
    // Choosing the top entry without a code clears the chosen code again.
    w.classTree->setCurrentItem(w.classTree->topLevelItem(0));
    QCOMPARE(shown(w.grid, "Code"), QStringList{""});
    QCOMPARE((*ui_)->log, QStringList());

    // Classes that cannot be read leave the tree as it was and say so.
    w.classesReadable = false;
    QVERIFY(!w.loadClassTree());
    // The failed load leaves the two top items it found before.
    QCOMPARE(w.classTree->topLevelItemCount(), 2);
    QCOMPARE((*ui_)->messages(), QStringList{"读取数据发生错误！"});
}

QTEST_MAIN(TestListWindow)
#include "tst_listwindow.moc"
