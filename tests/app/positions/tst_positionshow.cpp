// The position pop-up and the slide show: which pictures a slide shows and how
// Enter pages through the others, the facts with an unknown price unit, the
// keys of a one-position and a list show, slides written as pictures within
// one second under distinct names, and the pop-up's row, its replacement by
// the next pop-up and its buttons.
#include "positions/ProposalFile.h"
#include "positions/TfrmGGPView.h"
#include "positions/TfrmGGPZS.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/positions/AttachmentFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {
// Bookings are offsets from this one day, read once, so every helper and check in the run measures
// from the same today.
const QDate kToday = QDate::currentDate();

// Inserts a listed position with fixed facts and returns its id. The checks in
// factsAndPlaceholders come from these values: the address is the code plus a street, area 18
// shows as 18.00㎡, and price 12.5 shows as 12.50. The unit number chooses the text after the
// slash, so 7 gives none and 2 gives a year.
int addPosition(const QString& code, int unit = 1)
{
    return insert("INSERT INTO TGGP (GGPCode, ClassCode, Address, AreaClass, MideaType, MideaStyle, ZMStyle, Size, "
                  "AreaCount, Price, Unit, ViewStep, ZSTime, MultiPrice, RLL, CLL, JS, UseStu, SalerID, HasBZ) "
                  "VALUES (?, '0001', ?, '高新区', '灯箱', '写真灯片', '内打光', '6x3', 18, 12.5, ?, '200米', "
                  "'全天', '季度9折', '5万', '2万', '地标位置', 1, 0, 1)",
                  {code, code + " 天府大道", unit});
}

// A picture file in the attachment folder whose size tells it apart.
void addPicture(int position, int mapType, int size, int type = 0)
{
    // The name carries both the position and the size, so pictures of one position never overwrite
    // each other as long as their sizes differ.
    const QString name = QString("pic%1_%2.jpg").arg(position).arg(size);
    // The width equals the size argument, which shownPicture reads back to tell which file a label
    // shows.
    QImage image(size, size + 1, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // On a failed save QVERIFY returns from this helper, so no row is inserted that points at a
    // file that is not there.
    QVERIFY(image.save(positions::attachmentPath(name)));
    // MapType picks the slot as the tests use it: 1 for the site photo, 2 for the location map and
    // 0 for the others paged by Enter. A type of 1 marks a document, which is never shown.
    insert("INSERT INTO TGGPFJ (MainID, FJName, FJType, FileName, MapType) VALUES (?, 'p', ?, ?, ?)",
           {position, type, name, mapType});
}

// The picture a side shows, by its size; 0 for the placeholder text.
int shownPicture(const QLabel* paper)
{
    // A label showing its placeholder text has no pixmap, which turns into 0 here.
    const QPixmap p = paper->pixmap();
    return p.isNull() ? 0 : p.width();
}

// Creates a contract and its one detail line over the same period, from today plus fromDay to
// today plus toDay. So -2 to 5 covers today, and -30 to -10 lies wholly in the past.
void book(int position, int fromDay, int toDay)
{
    const int contract = insert("INSERT INTO TContract (BillID, ClientID, SalerID, RecDate, PubStart, PubEnd) "
                                "VALUES ('C1', 0, 0, ?, ?, ?)",
                                {sql::dbDay(kToday), sql::dbDay(kToday.addDays(fromDay)), sql::dbDay(kToday.addDays(toDay))});
    insert("INSERT INTO TContractDetail (MainID, GGPID, PubStart, PubEnd, IsZS) VALUES (?, ?, ?, ?, 0)",
           {contract, position, sql::dbDay(kToday.addDays(fromDay)), sql::dbDay(kToday.addDays(toDay))});
}
}  // namespace

// Each slot builds its own TempApp and its own windows, so no slot relies on rows or windows from
// another.
class TestPositionShow : public QObject {
    Q_OBJECT
private slots:
    void picturesAndEnter();
    void factsAndPlaceholders();
    void keysOfOneAndList();
    void slidesWrittenAsPictures();
    void slidesFromProposalFile();
    void popupRowAndReplacement();
    void popupButtons();
};

void TestPositionShow::picturesAndEnter()
{
    TempApp app;
    const int id = addPosition("A1");
    addPicture(id, 0, 31);  // others come after the two shown, in their order
    addPicture(id, 1, 21);  // the site photo
    addPicture(id, 1, 22);  // a second site photo is neither shown nor paged
    addPicture(id, 2, 25);  // the location map
    addPicture(id, 0, 32);
    addPicture(id, 0, 33, 1);  // a document, not a picture
    addPicture(id, 0, 34);
    TfrmGGPZS show;
    // startOne reads the position and its pictures before the window is shown; the checks below
    // run right after, without waiting.
    show.startOne(id);
    show.show();
    // Of the two site photos, the first inserted (21) takes the slot, and 22 is dropped
    // altogether.
    QCOMPARE(shownPicture(show.sitePictureLabel), 21);
    QCOMPARE(shownPicture(show.placePictureLabel), 25);
    // The three others are 31, 32 and 34; the document 33 is not counted.
    QCOMPARE(show.statusLabel->text(), QString("本广告位还有 3 张其他的介绍图片，请按 Enter(回车)切换"));
    QTest::keyClick(&show, Qt::Key_Return);
    // Each Enter takes the next two of the others in insertion order, the first for the site side
    // and the second for the place side.
    QCOMPARE(shownPicture(show.sitePictureLabel), 31);
    QCOMPARE(shownPicture(show.placePictureLabel), 32);
    QTest::keyClick(&show, Qt::Key_Return);
    // With only 34 left, the place side keeps 32 from the page before rather than going blank.
    QCOMPARE(shownPicture(show.sitePictureLabel), 34);
    QCOMPARE(shownPicture(show.placePictureLabel), 32);
    QTest::keyClick(&show, Qt::Key_Return);  // nothing further: the pictures stay
    QCOMPARE(shownPicture(show.sitePictureLabel), 34);
    QTest::keyClick(&show, Qt::Key_F5);      // the slide again from its start
    // F5 rereads the position and starts again at the site photo and the map.
    QCOMPARE(shownPicture(show.sitePictureLabel), 21);
}

void TestPositionShow::factsAndPlaceholders()
{
    TempApp app;
    const int id = addPosition("B1", 7);  // a unit no list names
    TfrmGGPZS show;
    show.startOne(id);
    show.show();
    QCOMPARE(show.titleLabel->text(), QString("B1 天府大道"));
    QCOMPARE(show.codeLabel->text(), QString("B1"));
    QCOMPARE(show.typeLabel->text(), QString("灯箱 写真灯片 内打光"));
    QCOMPARE(show.sizeLabel->text(), QString("6x3 18.00㎡"));
    // With an unknown unit the price keeps its slash and has nothing after it.
    QCOMPARE(show.priceLabel->text(), QString("12.50/"));
    QCOMPARE(show.flowLabel->text(), QString("5万   2万"));
    // Without pictures of either kind both sides show text instead, which shownPicture would read
    // as 0.
    QCOMPARE(show.sitePictureLabel->text(), QString("在广告位基本信息中添加类型为[实景图]的图片用于展示"));
    QCOMPARE(show.placePictureLabel->text(), QString("在广告位基本信息中添加类型为[位置图]的图片用于展示"));
    QCOMPARE(show.statusLabel->text(), QString("本广告位没有其他的介绍图片了"));
    // The unit is changed behind the window's back; the price line only follows after F5 rereads
    // the database.
    DM().execute("UPDATE TGGP SET Unit=2 WHERE ID=?", {id});
    QTest::keyClick(&show, Qt::Key_F5);
    QCOMPARE(show.priceLabel->text(), QString("12.50/年"));
}

void TestPositionShow::keysOfOneAndList()
{
    TempApp app;
    const QList<int> ids{addPosition("K1"), addPosition("K2"), addPosition("K3")};
    {
        // The inner block destroys this window before the list show is built.
        TfrmGGPZS one;
        one.startOne(ids[1]);
        one.show();
        // Left from the only slide goes to the at-start card, whose code is empty. N comes back to
        // K2, and Space, past the last slide, closes the window.
        QTest::keyClick(&one, Qt::Key_Left);
        QCOMPARE(one.titleLabel->text(), QString("已到开头"));
        QCOMPARE(one.codeLabel->text(), QString());
        QTest::keyClick(&one, Qt::Key_N);
        QCOMPARE(one.codeLabel->text(), QString("K2"));
        QTest::keyClick(&one, Qt::Key_Space);
        QVERIFY(!one.isVisible());
    }
    TfrmGGPZS list;
    // The ids are shown in this order on the screen; slidesWrittenAsPictures passes a folder
    // instead, and the slides become files.
    list.startList(ids, QString());
    list.show();
    // Each step is one key and the code it leaves on screen, run in order from K1. Backspace
    // before K1 and Space after K3 give empty cards. F5 on the end card returns to K3, and
    // PageDown ends on the empty end card again.
    const QList<std::pair<Qt::Key, QString>> steps{
        {Qt::Key_End, "K3"},   {Qt::Key_PageUp, "K2"}, {Qt::Key_Home, "K1"},     {Qt::Key_Down, "K2"},
        {Qt::Key_P, "K1"},     {Qt::Key_Backspace, ""}, {Qt::Key_Right, "K1"},   {Qt::Key_End, "K3"},
        {Qt::Key_Space, ""},   {Qt::Key_F5, "K3"},     {Qt::Key_PageDown, ""},
    };
    for (const auto& [key, code] : steps) {
        QTest::keyClick(&list, key);
        QCOMPARE(list.codeLabel->text(), code);
    }
    QCOMPARE(list.titleLabel->text(), QString("已到末尾"));
    // The show is already on its end card, so the next slide closes it.
    QTest::mouseClick(list.introLabel, Qt::LeftButton);  // a click anywhere is the next slide
    QVERIFY(!list.isVisible());
}

void TestPositionShow::slidesWrittenAsPictures()
{
    // The guard answers dialogs from a script and logs them; the empty log at the end shows that
    // writing pictures asked nothing.
    ScriptedDialogsGuard ui;
    TempApp app;
    const QList<int> ids{addPosition("W1"), addPosition("W2"), addPosition("W3")};
    const QString folder = app.file("slides");
    TfrmGGPZS show;
    // The interval puts all three slides within one second, so names built from the second alone
    // would collide; four distinct files show that they do not.
    show.setOutputInterval(5);  // all within one second
    show.startList(ids, folder);
    // The key is sent before exec, and exec must still return by itself once the pictures are
    // written.
    QTest::keyClick(&show, Qt::Key_Escape);  // a show writing pictures takes no keys
    show.exec();
    const QStringList files = QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    // Three positions give four files. Each must load back as an image, and a failure names the
    // file.
    QCOMPARE(files.size(), 4);
    for (const QString& f : files) QVERIFY2(!QImage(QDir(folder).filePath(f)).isNull(), qPrintable(f));
    QVERIFY(ui->log.isEmpty());
}

void TestPositionShow::slidesFromProposalFile()
{
    TempApp app;
    const int first = addPosition("Z1");
    const int second = addPosition("Z2");
    // Eleven columns with the position id last, at index 10; every other cell stays empty except
    // the address.
    const QStringList titles{"区域", "商圈", "线路", "方位", "广告位编码", "类别", "样式", "详细地址", "规格尺寸", "面积", "ID"};
    QStringList row(11);
    // A line break and a tab inside a cell must not split the row or shift the id column.
    row[7] = "多行\n地址\t带制表符";
    row[10] = QString::number(first);
    QStringList broken(11);
    broken[10] = "12abc";  // not a position
    QStringList last(11);
    last[10] = QString::number(second);
    // Rows after the titles are read in order: first, then the broken row, skipped rather than
    // read as 12, then second.
    QVERIFY(writeProposalFile({titles, row, broken, last}));
    QCOMPARE(readProposalPositions(), (QList<int>{first, second}));
    // With no file, the result is an empty list rather than an error.
    QFile::remove(proposalFilePath());
    QCOMPARE(readProposalPositions(), QList<int>());
}

void TestPositionShow::popupRowAndReplacement()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int running = addPosition("P1");
    const int other = addPosition("P2");
    book(running, -30, -10);
    book(running, -2, 5);  // ends last: publishing
    // Neither a non-number nor a number followed by other text opens a pop-up; the checks below
    // find no TfrmGGPView among the top-level windows.
    ShowPositionPopup("abc", 10, 10);
    ShowPositionPopup(QString::number(running) + "; drop", 10, 10);
    QVERIFY(!QApplication::topLevelWidgets().contains(nullptr));
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<TfrmGGPView*>(w));

    // The latest booking, -2 to 5, covers today, so the status cell reads as publishing even
    // though an older booking ended before.
    ShowPositionPopup(QString::number(running), 40, 50);
    QPointer<TfrmGGPView> first;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<TfrmGGPView*>(w)) first = v;
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QString("广告位详情提示"));
    QCOMPARE(first->grid->item(0, 1)->text(), QString("P1"));
    QCOMPARE(first->grid->item(0, 3)->text(), QString("发布中"));
    // The pop-up stands exactly at the coordinates given.
    QCOMPARE(first->pos(), QPoint(40, 50));
    // Opening another pop-up closes the first. The QPointer only clears when the widget is
    // deleted, and QTRY_VERIFY keeps the event loop turning until that deferred delete has
    // happened.
    ShowPositionPopup(QString::number(other), 60, 70);
    QTRY_VERIFY(!first);
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<TfrmGGPView*>(w)) {
            ++open;
            // P2 has no booking, so it is free.
            QCOMPARE(v->grid->item(0, 3)->text(), QString("空闲"));
            // Closing each pop-up found leaves none behind once the count is taken.
            v->close();
        }
    QCOMPARE(open, 1);
}

void TestPositionShow::popupButtons()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int id = addPosition("U1");
    // Built directly with the id, not through ShowPositionPopup.
    TfrmGGPView popup(id);
    // The window lives on the stack, so deleting it on close would destroy it a second time when
    // the scope ends.
    popup.setAttribute(Qt::WA_DeleteOnClose, false);
    // currentId is a static string shared by the pop-ups; it is set to this same position before
    // ReadyData.
    TfrmGGPView::currentId = QString::number(id);
    QVERIFY(popup.ReadyData());
    // This position is marked (HasBZ 1) but has no coordinates, and the map button stays hidden.
    QVERIFY(!popup.mapButton->isVisible());
    popup.contractButton->click();
    QCOMPARE(ui->lastMessage(), QString("该广告位还没有合同信息！"));
    // Two queued answers: the first unmark is declined and must leave HasBZ at 1, and the second
    // is confirmed and clears it.
    ui->confirms << false << true;
    popup.unmarkButton->click();
    QCOMPARE(DM().GetDataBySQL("SELECT HasBZ FROM TGGP WHERE ID=?", {id}).toInt(), 1);
    popup.unmarkButton->click();
    QCOMPARE(ui->lastMessage(), QString("您确认撤消选定广告位的标注吗？"));
    QCOMPARE(DM().GetDataBySQL("SELECT HasBZ FROM TGGP WHERE ID=?", {id}).toInt(), 0);
}

QTEST_MAIN(TestPositionShow)
#include "tst_positionshow.moc"
