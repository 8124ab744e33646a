// The position windows: the browser with its class tree, its commands and its
// two chooser modes; the editor with its save checks, copies and attachments;
// the picture and document dialogs with the document preview; custom columns;
// renovation records.
#include "common/DateEdit.h"
#include "common/AmountEdit.h"
#include "common/ListGrid.h"
#include "common/TfrmPreviewDoc.h"
#include "core/Globals.h"
#include "positions/TfrmGGPEdit.h"
#include "positions/TfrmGGPMain.h"
#include "positions/TfrmResFJ.h"
#include "positions/TfrmResFJDocEdit.h"
#include "positions/TfrmSelfDefDataSet.h"
#include "positions/TfrmXZEdit.h"
#include "positions/TfrmXZList.h"
#include "shell/Commands.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/positions/AttachmentFiles.h"
#include "storage/positions/PositionClasses.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/storage/TempApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTextFrame>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

namespace {
// Inserts one position row and returns what insert gives back, which the tests use as the new
// row's ID. The address is always the code plus a fixed suffix, so "BOOKED" gets the address
// singleChooser checks. SelectStu starts at 0 and PosBandID at 0 unless a test updates them.
int addPosition(const QString& code, const QString& classCode = "0001", int useStu = 1)
{
    return insert("Insert into TGGP (GGPCode, ClassCode, Address, AreaClass, UseStu, Price, PosBandID, SelectStu, SalerID) "
                  "Values (?,?,?,'成都',?,100,0,0,0)",
                  {code, classCode, code + "路口", useStu});
}

QTreeWidgetItem* node(const QTreeWidget* tree, const QString& name)
{
    // Searches every level of the tree for the exact text.
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    // Returns null unless exactly one item matches, so a duplicated class name fails the calling
    // check instead of picking one item. Callers also use null to assert that a node is gone.
    return found.size() == 1 ? found.first() : nullptr;
}

// A small JPEG outside the attachment folder, as a user would pick it.
QString pictureFile(const TempApp& app, const QString& name)
{
    // The picture is written through app.file, outside the attachment folder, so adding it has to
    // copy it in before folderFiles sees it.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = app.file(name);
    image.save(path, "JPG");
    return path;
}

QStringList items(const QComboBox* box)
{
    // Reads the entries the box holds now, without clicking it, so any load that runs on first use
    // is not started here.
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// The entries of a drop-down as the user finds them on pressing in it.
QStringList offered(QComboBox* box)
{
    // Pressing in the line edit is what starts the browser's load of stored values, so the list
    // read next is the state after that load.
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    return items(box);
}

// Only plain files, sorted by name. Tests that compare this list with a FileName column depend on
// the two orders matching.
QStringList folderFiles() { return QDir(positions::attachmentFolder()).entryList(QDir::Files, QDir::Name); }


int recordOf(ListGrid* grid, const QString& code)
{
    // A linear scan over the grid's records. It returns the first record with the code, or -1 if
    // none has it; renovations depends on first-match when two positions share a code.
    for (int r = 0; r < grid->recordCount(); ++r)
        if (grid->value(r, "GGPCode").toString() == code) return r;
    return -1;
}

// A picture attachment added in the editor through the picture dialog.
void addPicture(TfrmGGPEdit& editor, ScriptedDialogs& ui, const QString& path, const QString& name = {})
{
    // The path is queued as the next file-dialog answer before the dialog opens, and choosePicture
    // consumes it.
    ui.files << path;
    whenShown<TfrmResFJ>([name](TfrmResFJ* d) {
        QVERIFY(d->choosePicture());
        // With no name given, the dialog's own name is kept: for "大牌.2024.jpg" pictureAttachments
        // expects "大牌", the text before the first dot.
        if (!name.isEmpty()) d->pathBox->setText(name);
        d->saveButton->click();
    });
    // The handler armed above runs while this call's dialog is shown, so the attachment is already
    // in the editor's list when the call returns.
    editor.onAppendClicked();
}
}  // namespace

// Each private slot is one QtTest case, and the *_data slots feed rows to the case of the same
// name. Every case builds its own ScriptedDialogsGuard and TempApp.
class TestPositions : public QObject {
    Q_OBJECT
private slots:
    void menuOpensBrowser();
    void classTreeOperations();
    void deletePosition();
    void firstLettersKey();
    void dropDownsOfferStoredValues();
    void singleChooser();
    void multiChooser_data();
    void multiChooser();
    void bindFromBrowser();
    void saveChecks_data();
    void saveChecks();
    void savedTexts();
    void copyRules();
    void pictureAttachments();
    void replacedPictureSwitchesOnSave();
    void pictureDialogChecks();
    void documentRoundTrip();
    void documentPreview();
    void customColumns();
    void renovations();
};

void TestPositions::menuOpensBrowser()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // The commands are registered before trigger is called, and trigger's return is checked.
    commands::registerCommands();
    // The handler is armed before the trigger so it is in place when the browser appears. Clicking
    // exit returns control to the test.
    whenShown<TfrmGGPMain>([](TfrmGGPMain* w) {
        QCOMPARE(w->windowTitle(), QString("广告位状态查询"));
        QVERIFY(w->classPanel->isVisibleTo(w));
        QVERIFY(!w->chooseButton->isVisibleTo(w));
        QCOMPARE(w->statusBox->currentText(), QString("全部"));
        w->exitButton->click();
    });
    QVERIFY(commands::trigger("GGPMain"));
    // The check runs after the window closes, because the column-order file under DB is expected
    // once the browser has been left.
    QVERIFY(QFileInfo::exists(app.file("DB/GGPMain.Txt")));  // the column order is kept
}

void TestPositions::classTreeOperations()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmGGPMain w;
    QVERIFY(w.ReadyData());
    // At the start only the all-classes node exists, and selecting it leaves add disabled.
    QCOMPARE(w.classTree->topLevelItemCount(), 1);
    QVERIFY(!w.addButton->isEnabled());  // "全部" is no class
    // 31 characters are offered and the class gets 30, both in the tree and in TGGPClass, so the
    // name input caps at 30.
    ui->texts << QString(31, QChar(u'甲'));
    w.addRootButton->click();
    // The new root comes after the all-classes node, which stays first at index 0.
    QTreeWidgetItem* root = w.classTree->topLevelItem(1);
    QCOMPARE(root->text(0).size(), 30);
    QCOMPARE(column("Select TypeName from TGGPClass", "TypeName"), QStringList{QString(30, QChar(u'甲'))});

    w.classTree->setCurrentItem(root);
    QVERIFY(w.addButton->isEnabled());  // a leaf
    // Two names are queued for the two sub-class adds that succeed. The third add, on a
    // third-level class, is refused with a message and takes no name.
    ui->texts << QString("乙") << QString("丙");
    w.addSubButton->click();
    QVERIFY(!w.addButton->isEnabled());
    w.classTree->setCurrentItem(node(w.classTree, "乙"));
    w.addSubButton->click();
    w.classTree->setCurrentItem(node(w.classTree, "丙"));
    w.addSubButton->click();
    QCOMPARE(ui->lastMessage(), QString("选择一级或二级分类再添加下级"));
    // Each level appends four digits to its parent's code: 0001, then 00010001, then 000100010001.
    QCOMPARE(column("Select TypeCode from TGGPClass order by TypeCode", "TypeCode"),
             (QStringList{"0001", "00010001", "000100010001"}));

    w.classTree->setCurrentItem(node(w.classTree, "乙"));
    w.deleteClassButton->click();
    // A class with children is refused before any confirmation is asked.
    QCOMPARE(ui->lastMessage(), QString("指定分类下有子分类，不能直接删除！请先删除子分类！"));
    addPosition("P1", "000100010001");
    w.classTree->setCurrentItem(node(w.classTree, "丙"));
    // The confirmation is answered first, and the refusal comes after it because a position still
    // uses the class. The grid shows P1 because selecting the class filters to it.
    ui->confirms << true;  // asked first, then refused
    w.deleteClassButton->click();
    QVERIFY(ui->lastMessage().startsWith("指定分类下有广告位资料，不能删除！"));
    QVERIFY(node(w.classTree, "丙"));
    QCOMPARE(shown(w.grid, "GGPCode"), QStringList{"P1"});

    ui->texts << QString("新名");
    w.renameClassButton->click();
    QCOMPARE(w.classTree->currentItem()->text(0), QString("新名"));
    // Once the positions are removed directly, the same delete goes through. The root and 乙
    // remain, so the count is 2.
    DM().execute("Delete from TGGP");
    ui->confirms << true;
    w.deleteClassButton->click();
    QVERIFY(!node(w.classTree, "新名"));
    QCOMPARE(count("Select count(*) from TGGPClass"), 2);
}

void TestPositions::deletePosition()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int used = addPosition("USED");
    const int free = addPosition("FREE");
    const int contract = insert("Insert into TContract (BillID) Values ('C1')");
    insert("Insert into TContractDetail (MainID, GGPID) Values (?,?)", {contract, used});
    // An empty file in the attachment folder, so the check at the end can prove that deleting FREE
    // removes it.
    QFile(positions::attachmentPath("pic.JPG")).open(QIODevice::WriteOnly);
    insert("Insert into TGGPFJ (MainID, FJName, FJType, FileName, MapType) Values (?,'图',0,'pic.JPG',1)", {free});
    TfrmGGPMain w;
    QVERIFY(w.ReadyData());
    w.grid->setCurrentRecord(recordOf(w.grid, "USED"));
    ui->confirms << true;
    w.deleteButton->click();
    // The confirmation names the position's code in brackets. The refusal for USED follows it
    // because a contract detail refers to that position.
    QCOMPARE(ui->messages().first(), QString("您确认删除选定广告牌信息[USED]吗？"));
    QCOMPARE(ui->lastMessage(), QString("选定广告牌资料已经在合同中使用，不能删除，但可以修改启用状态！\n"
                                        "修改为禁用状态后，将不能再选择使用！"));
    w.grid->setCurrentRecord(recordOf(w.grid, "FREE"));
    ui->confirms << true;
    w.deleteButton->click();
    // Deleting FREE removes its row, its TGGPFJ rows and the matching file in the attachment
    // folder.
    QCOMPARE(shown(w.grid, "GGPCode"), QStringList{"USED"});
    QCOMPARE(count("Select count(*) from TGGPFJ"), 0);
    QVERIFY(!folderFiles().contains("pic.JPG"));
}

void TestPositions::firstLettersKey()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addPosition("P1");  // stored without first letters, as an import leaves them
    TfrmGGPMain w;
    QVERIFY(w.ReadyData());
    // The key click reaches the grid only when the window is shown and active, hence the wait.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.grid->view(), Qt::Key_F9, Qt::ControlModifier);
    // Ctrl+F9 fills the first-letter columns from the stored texts: 成都 gives CD, and "P1路口" gives
    // P1LK, with letters and digits kept as they are.
    QCOMPARE(column("Select AreaClassPY, AddressPY from TGGP", "AreaClassPY"), QStringList{"CD"});
    QCOMPARE(column("Select AddressPY from TGGP", "AddressPY"), QStringList{"P1LK"});
    // The lowercase "lk" still finds P1 through the stored first letters.
    w.addressBox->setEditText("lk");
    w.read();
    QCOMPARE(shown(w.grid, "GGPCode"), QStringList{"P1"});
}

void TestPositions::dropDownsOfferStoredValues()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmGGPMain w;
    QVERIFY(w.ReadyData());
    // Two roots get the codes 0001 and 0002, which addPosition then uses as class codes.
    ui->texts << QString("甲") << QString("乙");
    w.addRootButton->click();
    w.addRootButton->click();
    // Stored after the window opened: the boxes read when they are used.
    addPosition("A1", "0001");
    const int b1 = addPosition("B1", "0002");
    DM().execute("Update TGGP Set AreaClass='绵阳', MideaType='灯箱' where ID=?", {b1});

    // With class 乙 selected, the district box offers only values from that class's positions, so
    // only B1's 绵阳 appears.
    w.classTree->setCurrentItem(node(w.classTree, "乙"));
    QCOMPARE(offered(w.districtBox), QStringList{"绵阳"});
    // Typed text survives a refill: after the all-classes node is selected, the box offers both
    // districts but still shows "阳". That text matches 绵阳 only, so the grid holds just B1.
    w.districtBox->setEditText("阳");
    w.classTree->setCurrentItem(w.classTree->topLevelItem(0));  // 全部
    QCOMPARE(offered(w.districtBox), (QStringList{"成都", "绵阳"}));
    QCOMPARE(w.districtBox->currentText(), QString("阳"));
    QCOMPARE(shown(w.grid, "GGPCode"), QStringList{"B1"});
    // Only B1 has a MideaType, so a position with an empty value adds no entry.
    QCOMPARE(offered(w.typeBox), QStringList{"灯箱"});
    QCOMPARE(items(w.addressBox), (QStringList{"成都", "绵阳"}));  // filled with the type box

    // An edited position's new values are offered at the next use.
    w.districtBox->setEditText("");
    w.read();
    w.grid->setCurrentRecord(recordOf(w.grid, "A1"));
    whenShown<TfrmGGPEdit>([](TfrmGGPEdit* d) {
        d->inputs->box<QComboBox>("广告位类型")->setEditText("三面翻");
        d->inputs->box<QComboBox>("所在地区")->setEditText("德阳");
        d->okButton->click();
    });
    w.editButton->click();
    QCOMPARE(column("Select MideaType from TGGP where GGPCode='A1'", "MideaType"), QStringList{"三面翻"});
    // The edited values show on the next use, in sorted order: 三面翻 before 灯箱, and 德阳 before 绵阳.
    QCOMPARE(offered(w.typeBox), (QStringList{"三面翻", "灯箱"}));
    QCOMPARE(offered(w.districtBox), (QStringList{"德阳", "绵阳"}));

    // The editor's boxes offer them too, at their first use: each once, after
    // the box's own entries, what the position holds still shown.
    TfrmGGPEdit editor("0002", b1, 0);
    QVERIFY(editor.ReadyData());
    QComboBox* type = editor.inputs->box<QComboBox>("广告位类型");
    const QStringList own = items(type);
    QCOMPARE(type->currentText(), QString("灯箱"));
    QStringList expected = own;
    // The expected list is the box's own entries followed by each stored value not already among
    // them, in stored order, so nothing appears twice.
    for (const QString& stored : QStringList{"三面翻", "灯箱"})
        if (!own.contains(stored)) expected << stored;
    QCOMPARE(offered(type), expected);
    QCOMPARE(type->currentText(), QString("灯箱"));
    // The district box was never clicked: the single load run by the type box filled it too.
    QCOMPARE(items(editor.inputs->box<QComboBox>("所在地区")), (QStringList{"德阳", "绵阳"}));  // one read for all
}

void TestPositions::singleChooser()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addPosition("IDLE");
    addPosition("OFF", "0001", 0);
    const int booked = addPosition("BOOKED");
    // The contract covers today through nine days ahead, so BOOKED counts as in use now.
    const int contract = insert("Insert into TContract (PubStart, PubEnd) Values (?,?)",
                                {sql::dbDay(QDate::currentDate()), sql::dbDay(QDate::currentDate().addDays(9))});
    insert("Insert into TContractDetail (MainID, GGPID) Values (?,?)", {contract, booked});
    whenShown<TfrmGGPMain>([](TfrmGGPMain* w) {
        // In chooser mode the class panel and add button are hidden, and the status filter starts
        // at idle, so only IDLE shows.
        QVERIFY(!w->classPanel->isVisibleTo(w));
        QVERIFY(!w->addButton->isVisibleTo(w));
        QCOMPARE(w->statusBox->currentText(), QString("空闲"));
        QCOMPARE(shown(w->grid, "GGPCode"), QStringList{"IDLE"});
        w->statusBox->setCurrentIndex(0);
        w->read();
        // Index 0 lists IDLE and BOOKED but not OFF, whose UseStu is 0.
        QCOMPARE(shown(w->grid, "GGPCode"), (QStringList{"IDLE", "BOOKED"}));
        w->grid->setCurrentRecord(recordOf(w->grid, "BOOKED"));
        // Emitting recordActivated stands in for the double-click that chooses a row.
        emit w->grid->recordActivated(w->grid->currentRecord());  // a double-click chooses
    });
    const std::optional<ChosenPosition> chosen = SelectPosition();
    QVERIFY(chosen);
    QCOMPARE(chosen->id, booked);
    QCOMPARE(chosen->code, QString("BOOKED"));
    QCOMPARE(chosen->address, QString("BOOKED路口"));

    // Second run: a code filter that matches nothing leaves the chooser empty, so choose is
    // refused, and exit makes SelectPosition return no value.
    whenShown<TfrmGGPMain>([&](TfrmGGPMain* w) {
        w->codeBox->setText("none");
        w->read();
        w->chooseButton->click();
        QCOMPARE(ui->lastMessage(), QString("请选择至少一面广告牌！"));
        w->exitButton->click();
    });
    QVERIFY(!SelectPosition());
}

void TestPositions::multiChooser_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("tickInstead");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("expected");
    // Columns: the codes the user marks, whether they are ticked in column 1 instead of selected
    // as rows, the highlighted record, and the codes chosen. Expected codes are listed in code
    // order whatever order they were marked in, for example Z1 then A1 gives A1, Z1.
    QTest::newRow("ctrl-click rows") << QStringList{"Z1", "A1"} << false << "M1" << QStringList{"A1", "Z1"};
    QTest::newRow("no marked row: the current") << QStringList{} << false << "M1" << QStringList{"M1"};
    QTest::newRow("ticked rows") << QStringList{"Z1", "M1"} << true << "M1" << QStringList{"M1", "Z1"};
    // The highlighted row was never ticked: it is not chosen.
    QTest::newRow("ticked rows, another highlighted") << QStringList{"Z1", "M1"} << true << "A1"
                                                      << QStringList{"M1", "Z1"};
}

void TestPositions::multiChooser()
{
    QFETCH(QStringList, selected);
    QFETCH(bool, tickInstead);
    QFETCH(QString, current);
    QFETCH(QStringList, expected);
    ScriptedDialogsGuard ui;
    TempApp app;
    QMap<QString, int> ids;
    for (const char* code : {"Z1", "A1", "M1"}) ids[code] = addPosition(code);
    // A1 carries a mark before the chooser opens. The final count equals the number chosen, so
    // stale marks are cleared and only the chosen rows keep SelectStu=1. In the "no marked row"
    // case only M1 ends up marked.
    DM().execute("Update TGGP Set SelectStu=1 where GGPCode='A1'");  // left over from an earlier pick
    whenShown<TfrmGGPMain>([&](TfrmGGPMain* w) {
        QCOMPARE(w->statusBox->currentText(), QString("全部"));
        QVERIFY(w->tickToChoose->isVisibleTo(w));
        w->grid->setCurrentRecord(recordOf(w->grid, current));
        if (tickInstead) {
            w->tickToChoose->setChecked(true);
            // Ticking mode shows the check column, index 1, that the model writes below target.
            QVERIFY(w->grid->view()->isColumnHidden(1) == false);
            for (const QString& code : selected)
                w->grid->model()->setData(
                    w->grid->model()->index(w->grid->model()->displayRowOf(recordOf(w->grid, code)), 1),
                    Qt::Checked, Qt::CheckStateRole);
            // Only the highlighted row is selected, so the row selection is shown to play no part
            // once ticks are in use.
            selectRecords(w->grid, {recordOf(w->grid, current)});
        } else if (!selected.isEmpty()) {
            QList<int> records;
            for (const QString& code : selected) records << recordOf(w->grid, code);
            selectRecords(w->grid, records);
        } else {
            selectRecords(w->grid, {});
        }
        w->chooseButton->click();
    });
    QList<int> expectedIds;
    for (const QString& code : expected) expectedIds << ids[code];
    QCOMPARE(SelectPositionsMarked(), expectedIds);
    QCOMPARE(count("Select count(*) from TGGP where SelectStu=1"), expected.size());
}

void TestPositions::bindFromBrowser()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int a = addPosition("A");
    const int b = addPosition("B");
    TfrmGGPMain w;
    QVERIFY(w.ReadyData());
    w.grid->setCurrentRecord(recordOf(w.grid, "A"));
    // bindToPosition opens a chooser. Picking A while A is the current row is refused.
    whenShown<TfrmGGPMain>([](TfrmGGPMain* chooser) {
        // Status index 0 is chosen so the chooser lists every position, not only idle ones.
        chooser->statusBox->setCurrentIndex(0);
        chooser->read();
        chooser->grid->setCurrentRecord(recordOf(chooser->grid, "A"));
        chooser->chooseButton->click();
    });
    w.bindToPosition();
    QCOMPARE(ui->lastMessage(), QString("不能将广告位绑定到它自己！"));
    whenShown<TfrmGGPMain>([](TfrmGGPMain* chooser) {
        chooser->grid->setCurrentRecord(recordOf(chooser->grid, "B"));
        chooser->chooseButton->click();
    });
    w.bindToPosition();
    // After binding, the grid is refreshed and returns to A's row. The bound name shows B's
    // address, and PosBandID holds B's ID, read here through count as a single value.
    QCOMPARE(w.grid->value("ID").toInt(), a);  // back on the same row
    QCOMPARE(w.grid->value("PosBandName").toString(), QString("B路口"));
    QCOMPARE(count(QString("Select PosBandID from TGGP where ID=%1").arg(a)), b);
    w.unbind();
    QCOMPARE(w.grid->value("PosBandName").toString(), QString());
}

void TestPositions::saveChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    // Rows follow the order of the checks: an empty code is reported before anything else, a blank
    // code counts as empty, then the address, then the price, where both empty and zero are
    // refused.
    QTest::newRow("no code first") << "" << "" << "" << "请输入广告牌编码，以方便查询！";
    QTest::newRow("blank code") << "  " << "路口" << "5" << "请输入广告牌编码，以方便查询！";
    QTest::newRow("no address") << "A1" << "" << "" << "请输入广告牌详细地址，以方便查询！";
    QTest::newRow("empty price") << "A1" << "路口" << "" << "请输入基本报价！";
    QTest::newRow("zero price") << "A1" << "路口" << "0.00" << "请输入基本报价！";
}

void TestPositions::saveChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, address);
    QFETCH(QString, price);
    QFETCH(QString, message);
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmGGPEdit editor("0001", -1, 0);
    QVERIFY(editor.ReadyData());
    QCOMPARE(editor.windowTitle(), QString("新增广告位信息"));
    editor.positionCodeBox->setText(code);
    editor.inputs->box<QLineEdit>("详细位置")->setText(address);
    editor.inputs->box<QLineEdit>("预 售 价")->setText(price);
    editor.SaveData();
    // Exactly one message per failed save. The dialog stays rejected and no row is written.
    QCOMPARE(ui->messages(), QStringList{message});
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(count("Select count(*) from TGGP"), 0);
}

void TestPositions::savedTexts()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // The class is created so that the editor's class code 0001 exists.
    QVERIFY(positions::addClass("", 0, "甲"));
    // An existing code that the Ctrl+A completion below builds on.
    insert("Insert into TGGP (GGPCode, Address) Values ('SC0050', 'x')");
    TfrmGGPEdit editor("0001", -1, 0);
    QVERIFY(editor.ReadyData());
    // Length caps: the code keeps 50 of 60 typed characters, the remark keeps 100 even when pasted
    // through insert, the type box keeps 50, and the introduction keeps 1000 even through
    // setPlainText.
    QTest::keyClicks(editor.positionCodeBox, QString(60, QChar('c')));
    QCOMPARE(editor.positionCodeBox->text().size(), 50);
    editor.inputs->box<QLineEdit>("备    注")->insert(QString(120, QChar(u'备')));  // as pasted
    QCOMPARE(editor.inputs->box<QLineEdit>("备    注")->text().size(), 100);
    QTest::keyClicks(editor.inputs->box<QComboBox>("广告位类型")->lineEdit(), QString(60, QChar('t')));
    QCOMPARE(editor.inputs->box<QComboBox>("广告位类型")->currentText().size(), 50);
    // Ctrl+A trims " sc ", finds the stored SC0050 regardless of case and proposes the next
    // number, sc0051, in the typed case.
    editor.positionCodeBox->setText(" sc ");
    QTest::keyClick(editor.positionCodeBox, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor.positionCodeBox->text(), QString("sc0051"));
    // The inner space is dropped, and the code is stored as A01.
    editor.positionCodeBox->setText("A 01");
    editor.inputs->box<QLineEdit>("详细位置")->setText("人民路");
    editor.inputs->box<QComboBox>("所在地区")->setEditText("成都");
    editor.inputs->box<QLineEdit>("预 售 价")->setText("12.5");
    editor.widthBox->setText("3");
    editor.heightBox->setText("2.5");
    // Finishing the height recomputes the area as width times height: 3 × 2.5 gives 7.50, which is
    // stored as AreaCount 7.5.
    emit editor.heightBox->editingFinished();
    QCOMPARE(editor.minAreaBox->text(), QString("7.50"));
    editor.inputs->box<QPlainTextEdit>("广告位详细介绍")->setPlainText(QString(1200, QChar('j')));
    QCOMPARE(editor.inputs->box<QPlainTextEdit>("广告位详细介绍")->toPlainText().size(), 1000);
    // An empty direction is stored as a single space, as is the unused custom field 3.
    editor.inputs->box<QComboBox>("方位")->setEditText("");
    // The permit: unticked is no date.
    QVERIFY(!editor.inputs->box<DateEdit>("许可到期")->isChecked());
    editor.inputs->box<QLineEdit>("许可证号")->setText("XK-2026-7");
    editor.inputs->box<QLineEdit>("审批单位")->setText("市规划局");
    editor.inputs->box<DateEdit>("许可到期")->setChecked(true);
    editor.inputs->box<DateEdit>("许可到期")->setDate(QDate(2027, 6, 30));
    editor.SaveData();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QSqlQuery q(DM().ADOLocal());
    QVERIFY(q.exec("Select * from TGGP where ID=" + QString::number(editor.positionId())) && q.next());
    QCOMPARE(q.value("GGPCode").toString(), QString("A01"));
    QCOMPARE(q.value("DPosition").toString(), QString(" "));
    QCOMPARE(q.value("SelfDField3").toString(), QString(" "));
    QCOMPARE(q.value("AreaClassPY").toString(), QString("CD"));
    QCOMPARE(q.value("AddressPY").toString(), QString("RML"));
    QCOMPARE(q.value("ClassCode").toString(), QString("0001"));
    QCOMPARE(q.value("UseStu").toInt(), 1);
    QCOMPARE(q.value("AreaCount").toDouble(), 7.5);
    // With no traffic figure entered, the stored text is a single space followed by the unit.
    QCOMPARE(q.value("RLL").toString(), QString(" 万(人次)/天"));
    QCOMPARE(q.value("PermitNo").toString() + "|" + q.value("PermitOffice").toString() + "|"
                 + q.value("PermitEnd").toString(),
             QString("XK-2026-7|市规划局|2027-06-30 00:00:00"));
}

void TestPositions::copyRules()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int saler = insert("Insert into TEmployee (Name) Values ('张三')");
    insert("Insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) Values ('00020001', '乙', '0002', 1)");
    const int source = addPosition("SRC", "00020001");
    DM().execute("Update TGGP Set SalerID=?, PosBandID=77, GWidth=2 where ID=?", {saler, source});
    insert("Insert into TGGPFJ (MainID, FJName, FJType, FileName) Values (?, '图', 0, 'x.JPG')", {source});
    // A source ID as the third argument makes a copy. The salesman's name and the width formatted
    // to two decimals are shown, but the source's attachments are not copied.
    TfrmGGPEdit editor("0001", -1, source);
    QVERIFY(editor.ReadyData());
    QCOMPARE(editor.inputs->box<QLineEdit>("所属业务员")->text(), QString("张三"));
    QCOMPARE(editor.widthBox->text(), QString("2.00"));
    QVERIFY(editor.attachments().isEmpty());
    editor.SaveData();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // The copy is a new row. It keeps the source's code, its class 00020001 rather than the
    // constructor's 0001, its salesman and its binding, and it gets no attachment rows.
    QVERIFY(editor.positionId() != source);
    QSqlQuery q(DM().ADOLocal());
    QVERIFY(q.exec("Select * from TGGP where ID=" + QString::number(editor.positionId())) && q.next());
    QCOMPARE(q.value("GGPCode").toString(), QString("SRC"));
    QCOMPARE(q.value("ClassCode").toString(), QString("00020001"));
    QCOMPARE(q.value("SalerID").toInt(), saler);
    QCOMPARE(q.value("PosBandID").toInt(), 77);
    QCOMPARE(count(QString("Select count(*) from TGGPFJ where MainID=%1").arg(editor.positionId())), 0);
}

void TestPositions::pictureAttachments()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const QString source = pictureFile(app, "大牌.2024.jpg");
    {
        // Added, then cancelled: neither row nor file stays.
        TfrmGGPEdit editor("0001", -1, 0);
        QVERIFY(editor.ReadyData());
        addPicture(editor, *ui, source);
        QCOMPARE(editor.attachments().size(), 1);
        QCOMPARE(editor.attachments()[0].name, QString("大牌"));
        QCOMPARE(folderFiles().size(), 1);
        ui->confirms << true;  // leaving drops the changes
        editor.reject();
        QVERIFY(folderFiles().isEmpty());
    }
    const int id = addPosition("P");
    {
        // Two pictures in the same second get names of their own.
        TfrmGGPEdit editor("0001", id, 0);
        QVERIFY(editor.ReadyData());
        addPicture(editor, *ui, source, "实景");
        addPicture(editor, *ui, source, "位置");
        editor.SaveData();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(folderFiles().size(), 2);
        QCOMPARE(column("Select FJName from TGGPFJ order by ID", "FJName"), (QStringList{"实景", "位置"}));
    }
    const QStringList files = column("Select FileName from TGGPFJ order by ID", "FileName");
    // The stored file names match the folder's files.
    QCOMPARE(QStringList(folderFiles()), QStringList(files));
    // The discarding pass runs first, so the saving pass still finds both attachments to delete
    // one from.
    for (bool save : {false, true}) {
        TfrmGGPEdit editor("", id, 0);
        QVERIFY(editor.ReadyData());
        editor.attachmentsGrid->setCurrentRecord(0);
        // This answer confirms the attachment delete. The delete only takes effect on disk and in
        // TGGPFJ when the position is saved: saving leaves the second file alone, while discarding
        // keeps both rows and files.
        ui->confirms << true;
        editor.onDeleteClicked();
        QCOMPARE(editor.attachments().size(), 1);
        if (save) {
            editor.SaveData();
            QCOMPARE(column("Select FileName from TGGPFJ", "FileName"), QStringList{files[1]});
            QCOMPARE(folderFiles(), QStringList{files[1]});
        } else {
            ui->confirms << true;
            editor.reject();
            QCOMPARE(count("Select count(*) from TGGPFJ"), 2);
            QCOMPARE(folderFiles(), files);
        }
    }
}

void TestPositions::replacedPictureSwitchesOnSave()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int id = addPosition("P");
    QFile(positions::attachmentPath("old.jpg")).open(QIODevice::WriteOnly);
    insert("Insert into TGGPFJ (MainID, FJName, FJType, FileName, MapType) Values (?, '旧', 0, 'old.jpg', 2)", {id});
    const QString replacement = pictureFile(app, "new.jpg");
    auto replace = [&](TfrmGGPEdit& editor) {
        editor.attachmentsGrid->setCurrentRecord(0);
        ui->files << replacement;
        whenShown<TfrmResFJ>([](TfrmResFJ* d) {
            // The dialog opens on the stored MapType of 2.
            QCOMPARE(d->mapTypeBox->currentIndex(), 2);
            QVERIFY(d->choosePicture());
            d->saveButton->click();
        });
        // Replacing the picture writes a new file right away, so the folder holds both files and
        // the attachment points at the new one.
        editor.onEditClicked();
        QVERIFY(editor.attachments()[0].fileName != "old.jpg");
        QCOMPARE(folderFiles().size(), 2);
    };
    {
        TfrmGGPEdit editor("", id, 0);
        QVERIFY(editor.ReadyData());
        replace(editor);
        ui->confirms << true;
        // Discarding deletes the new file and keeps the old row and file.
        editor.reject();
        QCOMPARE(folderFiles(), QStringList{"old.jpg"});
        QCOMPARE(column("Select FileName from TGGPFJ", "FileName"), QStringList{"old.jpg"});
    }
    TfrmGGPEdit editor("", id, 0);
    QVERIFY(editor.ReadyData());
    replace(editor);
    // Saving keeps only the new file, which is the one stored.
    editor.SaveData();
    const QStringList stored = column("Select FileName from TGGPFJ", "FileName");
    QCOMPARE(folderFiles(), stored);
    QVERIFY(stored != QStringList{"old.jpg"});
    // The new file keeps the replaced one's extension as written.
    QVERIFY2(stored.value(0).endsWith(".jpg"), qPrintable(stored.value(0)));
}

void TestPositions::pictureDialogChecks()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // A new picture dialog. Saving with no picture loaded is refused.
    TfrmResFJ dialog(-1, QString(), QString(), 0);
    QVERIFY(dialog.ReadyData());
    dialog.saveButton->click();
    QCOMPARE(ui->lastMessage(), QString("请选择附件图片！"));
    QFile broken(app.file("broken.jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // A file that does not decode as an image is rejected with a message.
    QVERIFY(!dialog.loadSource(broken.fileName()));
    QCOMPARE(ui->lastMessage(), QString("选定的文件可能不是完整的图片文件，不能打开查看！"));
    QVERIFY(dialog.loadSource(pictureFile(app, "a.jpg")));
    // With a valid picture loaded but its name cleared, saving is refused and nothing is written
    // to the folder.
    dialog.pathBox->clear();
    dialog.saveButton->click();
    QCOMPARE(ui->lastMessage(), QString("请输入附件名称。"));
    QVERIFY(folderFiles().isEmpty());
    // fittedSize scales down with the aspect ratio kept and never up: 800x300 inside 400x300 uses
    // factor 0.5, giving 400x150, while 40x30 stays as it is.
    QCOMPARE(fittedSize(QSize(40, 30), QSize(400, 300)), QSize(40, 30));   // never enlarged
    QCOMPARE(fittedSize(QSize(800, 300), QSize(400, 300)), QSize(400, 150));
}

void TestPositions::documentRoundTrip()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int id = addPosition("P");
    TfrmGGPEdit editor("", id, 0);
    QVERIFY(editor.ReadyData());
    whenShown<TfrmResFJDocEdit>([&](TfrmResFJDocEdit* d) {
        // The first save has no name and is refused. Filling the name later lets the final click
        // save.
        d->saveButton->click();
        QCOMPARE(ui->lastMessage(), QString("请输入附件名称。"));
        d->pathBox->setText("介绍");
        d->RichViewEdit1->setHtml("<p><b>灯箱</b>介绍</p>");
        d->RichViewEdit1->moveCursor(QTextCursor::End);
        QVERIFY(d->insertPicture(pictureFile(app, "in.jpg")));
        // A missing file fails and the message carries its full path.
        QVERIFY(!d->insertPicture(app.file("missing.jpg")));
        QCOMPARE(ui->lastMessage(), QString("不能读取图片文件：") + app.file("missing.jpg"));
        positions::setDocumentBackground(d->RichViewEdit1->document(), QImage(pictureFile(app, "bg.jpg")));
        // The export path is queued without an extension, and the written file is the same path
        // with .odt added.
        ui->files << app.file("out");
        d->onExportWordClicked();
        QVERIFY(QFileInfo(app.file("out.odt")).size() > 0);
        d->saveButton->click();
    });
    // Saving the document writes an .HTM attachment plus one file for each image: the text, the
    // inserted picture and the background make three.
    editor.Button2Click();
    QCOMPARE(editor.attachments().size(), 1);
    const QString fileName = editor.attachments()[0].fileName;
    QVERIFY(fileName.endsWith(".HTM"));
    QCOMPARE(positions::attachmentFileSet(fileName).size(), 3);  // the text, a picture, the background
    editor.SaveData();
    // Documents are stored with FJType 1.
    QCOMPARE(column("Select FJType from TGGPFJ", "FJType"), QStringList{"1"});

    QTextDocument loaded;
    QVERIFY(positions::loadDocument(&loaded, fileName));
    QVERIFY(loaded.toPlainText().contains("灯箱介绍"));
    const QString html = loaded.toHtml();
    // Reloading restores the text, the reference to the inserted picture's _p1.png file and the
    // background texture.
    QVERIFY(html.contains("_p1.png"));
    QVERIFY(!loaded.rootFrame()->frameFormat().background().textureImage().isNull());

    // Changing the document writes a fresh file; the old set goes when the position is saved.
    TfrmGGPEdit again("", id, 0);
    QVERIFY(again.ReadyData());
    again.attachmentsGrid->setCurrentRecord(0);
    whenShown<TfrmResFJDocEdit>([](TfrmResFJDocEdit* d) {
        QVERIFY(d->RichViewEdit1->toPlainText().contains("灯箱介绍"));
        d->RichViewEdit1->append("第二段");
        d->saveButton->click();
    });
    // Changing the document writes a file under a new name. Saving the position then leaves only
    // the new document's files in the folder.
    again.onEditClicked();
    const QString fresh = again.attachments()[0].fileName;
    QVERIFY(fresh != fileName);
    again.SaveData();
    QCOMPARE(folderFiles(), positions::attachmentFileSet(fresh));
}

void TestPositions::documentPreview()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    QTextDocument document;
    QTextCursor cursor(&document);
    // 200 lines make the document run to more than one page.
    for (int i = 0; i < 200; ++i) cursor.insertText(QString("第%1行\n").arg(i));
    TfrmPreviewDoc preview;
    QVERIFY(preview.setDocument(&document));
    QVERIFY(preview.pageCount() > 1);
    preview.lastPageButton->click();
    // The label reads "current / total" after each move.
    QCOMPARE(preview.pageLabel->text(), QString("%1 / %1").arg(preview.pageCount()));
    preview.firstPageButton->click();
    preview.nextPageButton->click();
    QCOMPARE(preview.pageLabel->text(), QString("2 / %1").arg(preview.pageCount()));
    preview.cmb->setEditText("150");
    // A bare number is taken as a percentage and shown with the sign. A value outside 10 to 500 is
    // refused, and the previous zoom stays.
    preview.applyZoomText();
    QCOMPARE(preview.cmb->currentText(), QString("150%"));
    preview.cmb->setEditText("5");
    preview.applyZoomText();
    QCOMPARE(ui->lastMessage(), QString("请输入数值 10 到 500"));
    QCOMPARE(preview.cmb->currentText(), QString("150%"));
    QVERIFY(preview.writePdf(app.file("doc.pdf")));
}

void TestPositions::customColumns()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int id = addPosition("P");
    DM().execute("Update TGGP Set SelfDField2='旧值' where ID=?", {id});
    {
        TfrmSelfDefDataSet dialog;
        QVERIFY(dialog.ReadyData());
        // The defaults: the names are numbered, width 4 shows 66, and custom columns start hidden.
        QCOMPARE(dialog.nameBox[0]->text(), QString("自定义1"));
        QCOMPARE(dialog.EditWidth[4]->text(), QString("66"));
        QVERIFY(!dialog.CheckBox[1]->isChecked());
        // An emptied width is still stored as 66, as FieldWidth1 shows below.
        dialog.EditWidth[0]->setText("");
        dialog.EditWidth[1]->clear();
        // The width box accepts digits only, so "1a2" becomes 12.
        QTest::keyClicks(dialog.EditWidth[1], "1a2");
        QCOMPARE(dialog.EditWidth[1]->text(), QString("12"));
        dialog.nameBox[1]->setText("灯光");
        dialog.CheckBox[1]->setChecked(true);
        dialog.okButton->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(column("Select FieldWidth1 from TSelfDataField", "FieldWidth1"), QStringList{"66"});
    TfrmGGPMain w;
    QVERIFY(w.ReadyData());
    int custom2 = 0;
    while (w.grid->columns()[custom2].field != "SelfDField2") ++custom2;
    // The grid takes the caption, visibility and width of 12 from the dialog. The column after it
    // is still hidden.
    QCOMPARE(w.grid->columns()[custom2].caption, QString("灯光"));
    QVERIFY(w.grid->columns()[custom2].visible);
    QCOMPARE(w.grid->columns()[custom2].width, 12);
    QVERIFY(!w.grid->columns()[custom2 + 1].visible);

    TfrmGGPEdit editor("", id, 0);
    QVERIFY(editor.ReadyData());
    // Only columns marked shown get an enabled edit in the editor, which shows the stored value
    // under the new caption.
    QVERIFY(editor.customEdits[1]->isEnabled());
    QVERIFY(!editor.customEdits[0]->isEnabled());
    QCOMPARE(editor.customLabels[1]->text(), QString("灯光"));
    QCOMPARE(editor.customEdits[1]->text(), QString("旧值"));
    editor.customEdits[1]->setText("新值");
    editor.SaveData();
    // Hidden again, the column keeps its data.
    DM().execute("Update TSelfDataField Set ShowField2=0");
    TfrmGGPEdit hidden("", id, 0);
    QVERIFY(hidden.ReadyData());
    QVERIFY(!hidden.customEdits[1]->isEnabled());
    hidden.SaveData();
    QCOMPARE(column("Select SelfDField2 from TGGP", "SelfDField2"), QStringList{"新值"});
}

void TestPositions::renovations()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int first = addPosition("S1");
    // Both positions share the code S1, so only the ID tells them apart.
    const int second = addPosition("S1");  // a copy keeps the code
    {
        // A new record with no position. The checks ask for a position before content.
        TfrmXZEdit editor(-1, -1);
        QVERIFY(editor.ReadyData());
        editor.contentBox->setPlainText("刷漆");
        editor.SaveData();
        QCOMPARE(ui->lastMessage(), QString("请选择休整的广告位！"));
        editor.setPosition(second);
        editor.contentBox->clear();
        editor.SaveData();
        QCOMPARE(ui->lastMessage(), QString("请输入休整内容！"));
        // The content is capped at 100 characters.
        editor.contentBox->setPlainText(QString(120, QChar('x')));
        QCOMPARE(editor.contentBox->toPlainText().size(), 100);
        editor.SaveData();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }
    // The list shows records of this position's ID only, so the record saved for the other S1 is
    // absent.
    TfrmXZList list(first);
    QVERIFY(list.ReadyData());
    QCOMPARE(list.positionBox->text(), QString("S1"));
    QCOMPARE(list.grid->recordCount(), 0);  // the record is of the other S1
    // Adding from the list presets the position, and the record is stored with the first
    // position's ID.
    whenShown<TfrmXZEdit>([](TfrmXZEdit* d) {
        QCOMPARE(d->positionCodeBox->text(), QString("S1"));
        d->contentBox->setPlainText("换灯");
        d->okButton->click();
    });
    list.addButton->click();
    QCOMPARE(shown(list.grid, "XZContent"), QStringList{"换灯"});
    QCOMPARE(column("Select GGPID from TXZDetail where XZContent='换灯'", "GGPID"), QStringList{QString::number(first)});
    // A partial code re-read brings in both records.
    list.positionBox->setText("S");
    list.read();
    QCOMPARE(list.grid->recordCount(), 2);
    whenShown<TfrmXZEdit>([](TfrmXZEdit* d) {
        QVERIFY(!d->contentBox->toPlainText().isEmpty());
        d->cancelButton->click();
    });
    list.editButton->click();
    // Deleting asks no confirmation, so the log holds no confirm entries and one record remains.
    list.deleteButton->click();  // no question
    QCOMPARE(list.grid->recordCount(), 1);
    QVERIFY(ui->log.filter("confirm:").isEmpty());
}

QTEST_MAIN(TestPositions)
#include "tst_positions.moc"
