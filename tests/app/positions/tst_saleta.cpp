// The sales proposal as a salesman reaches it from the menu: its filters
// (hold states, free from the proposal's first day, sub-classes, district and
// area), the status from the latest booking, moving positions into the
// proposal without doubles, the show and the pictures through ZS.Txt, and the
// PDF proposal with its texts kept as text.
#include "common/CellGrid.h"
#include "common/ClassTree.h"
#include "common/DateEdit.h"
#include "common/ListGrid.h"
#include "common/PreviewWindow.h"
#include "core/MapTiles.h"
#include "positions/ProposalDocument.h"
#include "positions/ProposalFile.h"
#include "positions/TfrmGGPZS.h"
#include "positions/TfrmSaleTA.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"
#include "storage/Sql.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace {
const QDate kToday = QDate::currentDate();

// The database's day text for today plus the given number of days; negative numbers lie in the
// past.
QString at(int days) { return sql::dbDay(kToday.addDays(days)); }

// Inserts a listed position of unit 1 at price 1000, whose address is the code plus a street.
// Area, business area and type have defaults, so only the filters under test tell the positions
// apart.
int addPosition(const QString& code, const QString& classCode, double area = 10, const QString& sq = "春熙路",
                const QString& type = "灯箱")
{
    return insert("INSERT INTO TGGP (GGPCode, ClassCode, Address, AreaClass, SQ, MideaType, AreaCount, Price, Unit, "
                  "UseStu, SalerID) VALUES (?, ?, ?, '锦江区', ?, ?, ?, 1000, 1, 1, 0)",
                  {code, classCode, code + " 大道", sq, type, area});
}

// A contract and one detail line over the same period, both relative to today.
void book(int position, int fromDay, int toDay)
{
    const int contract = insert("INSERT INTO TContract (BillID, ClientID, SalerID, RecDate, PubStart, PubEnd) "
                                "VALUES ('C', 0, 0, ?, ?, ?)",
                                {at(0), at(fromDay), at(toDay)});
    insert("INSERT INTO TContractDetail (MainID, GGPID, PubStart, PubEnd, IsZS) VALUES (?, ?, ?, ?, 0)",
           {contract, position, at(fromDay), at(toDay)});
}

// A class with a sub-class; the proposal's period starts in ten days.
void addCompany()
{
    // Class 0001 sits at level 0 with 000101 under it. Choosing 0001 without sub-classes must
    // leave out every position filed under 000101.
    insert("INSERT INTO TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) VALUES ('0001', '市区', '', 0)");
    insert("INSERT INTO TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) VALUES ('000101', '一环', '0001', 1)");
    // Booked from day -5 to day 9: busy today and free again before day 10.
    book(addPosition("ENDS-BEFORE", "0001", 30), -5, 9);
    // Booked from day 2 to day 10, so it is still taken on day 10.
    book(addPosition("ENDS-ON-START", "000101"), 2, 10);
    const int held = addPosition("HELD", "000101", 25, "盐市口");
    // An open hold (DealStu 0) running until today keeps this position held.
    insert("INSERT INTO TPreHoldDetail (MainID, GGPID, PreHoldStart, PreHoldEnd, DealStu) VALUES (1, ?, ?, ?, 0)",
           {held, at(-3), at(0)});
    const int lapsed = addPosition("HOLD-LAPSED", "000101");
    // This hold ended yesterday, so the position counts as free of holds.
    insert("INSERT INTO TPreHoldDetail (MainID, GGPID, PreHoldStart, PreHoldEnd, DealStu) VALUES (1, ?, ?, ?, 0)",
           {lapsed, at(-9), at(-1)});
    addPosition("OFF", "0001");
    // Taken out of use; no case below lists it.
    DM().execute("UPDATE TGGP SET UseStu=0 WHERE GGPCode='OFF'");
}

TfrmSaleTA* openProposal(TfrmHWGGMain& main)
{
    // The menu action is found by its object name and triggered. The first MDI child is taken, or
    // null if none opened.
    main.findChild<QAction*>("mnuSaleTA")->trigger();
    const QList<QMdiSubWindow*> subs = main.mdiArea()->subWindowList();
    return subs.isEmpty() ? nullptr : qobject_cast<TfrmSaleTA*>(subs.first()->widget());
}

QStringList listedCodes(const TfrmSaleTA* w)
{
    QStringList codes;
    // The codes are sorted, so the cases compare sets rather than the grid's order.
    for (int r = 0; r < w->grid->recordCount(); ++r) codes << w->grid->value(r, "GGPCode").toString();
    codes.sort();
    return codes;
}

void chooseClass(TfrmSaleTA* w, const QString& code)
{
    // Every item that matches by shown text or by stored class code becomes current in turn, so
    // the last match wins.
    QTreeWidgetItemIterator it(w->classTree);
    for (; *it; ++it)
        if ((*it)->text(0) == code || classtree::code(*it) == code) w->classTree->setCurrentItem(*it);
}

void selectRecords(TfrmSaleTA* w, const QStringList& codes)
{
    QTableView* view = w->grid->view();
    view->clearSelection();
    // A record index is turned into the row the view shows before selecting, since displayRowOf
    // can differ from it; whole rows are selected.
    for (int r = 0; r < w->grid->recordCount(); ++r)
        if (codes.contains(w->grid->value(r, "GGPCode").toString()))
            view->selectionModel()->select(view->model()->index(w->grid->model()->displayRowOf(r), 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QStringList proposalCodes(const TfrmSaleTA* w)
{
    QStringList codes;
    // Row 0 holds the titles and column 4 the code. The order is kept, because it is the order the
    // show follows.
    for (int r = 1; r < w->proposal->rows(); ++r) codes << w->proposal->cell(r, 4);
    return codes;
}
}  // namespace

class TestSaleTA : public QObject {
    Q_OBJECT
private slots:
    // Registered once for the whole run, before any main window is built.
    void initTestCase() { commands::registerCommands(); }
    void filtersFromMenu();
    void proposalListAndShow();
    void proposalDocument_data();
    void proposalDocument();
};

void TestSaleTA::filtersFromMenu()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addCompany();
    TfrmHWGGMain main;
    TfrmSaleTA* w = openProposal(main);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("销售提案筛选->展示与输出"));
    // The type list is filled only when its edit is first clicked.
    QTest::mouseClick(w->typeBox->lineEdit(), Qt::LeftButton);  // the stored values come when the box is used
    // The stored type matches a usual one, and both lookups land on index 7, so the list holds it
    // once.
    QCOMPARE(w->typeBox->findText("灯箱"), 7);  // the usual entry, and again the stored one
    QCOMPARE(w->typeBox->findText("灯箱", Qt::MatchExactly), 7);
    QCOMPARE(w->typeBox->count(), 22);
    // By default the period runs from tomorrow to 31 days ahead.
    QCOMPARE(w->pubDate.from(), kToday.addDays(1));
    QCOMPARE(w->pubDate.to(), kToday.addDays(31));

    struct Case {
        const char* name;
        std::function<void()> apply;
        QStringList codes;
    };
    // The cases run in order on one window, and each starts from the filters the one before left.
    // The hold box and the text fields need read(), while the period tick, the class choice and
    // the sub-class box take effect on their own.
    const QList<Case> cases{
        {"open holds left out by default", [] {}, {"ENDS-BEFORE", "ENDS-ON-START", "HOLD-LAPSED"}},
        {"only reserved", [w] { w->holdBox->setCurrentIndex(2); w->read(); }, {"HELD"}},
        {"reserved too", [w] { w->holdBox->setCurrentIndex(0); w->read(); }, {"ENDS-BEFORE", "ENDS-ON-START", "HELD", "HOLD-LAPSED"}},
        {"free from the first day",
         [w] {
             // From day 10, ENDS-ON-START is still booked on the first day and drops out, while
             // ENDS-BEFORE ends on day 9 and stays. The hold box is still at index 0, so HELD
             // stays.
             w->pubDate.start->setDate(kToday.addDays(10));
             w->pubDate.tick->setChecked(true);
         },
         {"ENDS-BEFORE", "HELD", "HOLD-LAPSED"}},
        {"class without its sub-classes",
         [w] {
             w->pubDate.tick->setChecked(false);
             // With sub-classes off, only the position filed directly under 0001 remains; OFF is
             // also in 0001 but is out of use.
             chooseClass(w, "0001");
             w->withSubClasses->setChecked(false);
         },
         {"ENDS-BEFORE"}},
        {"class with its sub-classes", [w] { w->withSubClasses->setChecked(true); },
         {"ENDS-BEFORE", "ENDS-ON-START", "HELD", "HOLD-LAPSED"}},
        {"district", [w] { w->businessAreaBox->setCurrentText("盐市"); w->read(); }, {"HELD"}},
        {"area at least",
         [w] {
             // Clearing the district undoes the partial match that kept only HELD. The minimum of
             // 25 then keeps areas 30 and 25, so the bound is inclusive.
             w->businessAreaBox->setCurrentText("");
             w->minAreaBox->setText("25");
             w->read();
         },
         {"ENDS-BEFORE", "HELD"}},
    };
    for (const Case& c : cases) {
        c.apply();
        // On a mismatch the message names the case and the codes actually listed.
        QVERIFY2(listedCodes(w) == c.codes, qPrintable(QString(c.name) + ": " + listedCodes(w).join(',')));
    }
    // The status comes from the latest booking, not from a stored column.
    w->minAreaBox->clear();
    // The empty minimum widens the list again before the statuses are checked.
    w->read();
    for (int r = 0; r < w->grid->recordCount(); ++r) {
        const QString code = w->grid->value(r, "GGPCode").toString();
        // ENDS-BEFORE's booking covers today (2), ENDS-ON-START's starts on day 2 (1), and the
        // rest have no booking (0).
        const int expected = code == "ENDS-BEFORE" ? 2 : code == "ENDS-ON-START" ? 1 : 0;
        QCOMPARE(w->grid->value(r, "ActStu").toInt(), expected);
    }
}

void TestSaleTA::proposalListAndShow()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addCompany();
    // The line break and tab must reach the show's title unchanged.
    DM().execute("UPDATE TGGP SET Address=? WHERE GGPCode='HELD'", {"盐市口\n二楼\t东侧"});
    TfrmHWGGMain main;
    TfrmSaleTA* w = openProposal(main);
    QVERIFY(w);
    // Index 0 lets the open hold in, so all four usable positions are listed.
    w->holdBox->setCurrentIndex(0);
    w->read();
    QCOMPARE(w->grid->recordCount(), 4);

    w->showButton->click();
    // With an empty proposal, the show refuses with a message.
    QCOMPARE(ui->lastMessage(), QString("没有添加用于展示的广告位！"));
    selectRecords(w, {"HELD", "ENDS-BEFORE"});
    w->addButton->click();
    // Clicking again with the same rows selected adds nothing.
    w->addButton->click();  // nothing twice
    // The order of the codes passed to selectRecords does not decide the order in the proposal.
    QCOMPARE(proposalCodes(w), (QStringList{"ENDS-BEFORE", "HELD"}));
    selectRecords(w, {"HELD", "ENDS-BEFORE", "ENDS-ON-START", "HOLD-LAPSED"});
    w->addButton->click();
    // Reselecting the two already added adds only the new two, behind them.
    QCOMPARE(proposalCodes(w), (QStringList{"ENDS-BEFORE", "HELD", "ENDS-ON-START", "HOLD-LAPSED"}));

    // The show reads what the window wrote: the address with its line break and tab intact.
    QStringList shownTitles;
    // Runs when the show window appears, reading each title and pressing Space to go on; the
    // titles are complete once the click below returns.
    whenShown<TfrmGGPZS>([&](TfrmGGPZS* show) {
        for (int i = 0; i < 4; ++i) {
            shownTitles << show->titleLabel->text();
            QTest::keyClick(show, Qt::Key_Space);
        }
    });
    w->showButton->click();
    // Each title is the address, and HELD's keeps its line break and tab, so the show read them
    // back without splitting.
    QCOMPARE(shownTitles, (QStringList{"ENDS-BEFORE 大道", "盐市口\n二楼\t东侧", "ENDS-ON-START 大道", "HOLD-LAPSED 大道"}));

    for (int i = 0; i < 3; ++i) {
        w->proposal->setCurrentCell(0, 4);  // the first position, below the titles
        w->removeButton->click();
    }
    // Three removals at the top leave the last one added.
    QCOMPARE(proposalCodes(w), QStringList{"HOLD-LAPSED"});
    const QString folder = app.file("pictures");
    // The scripted folder dialog answers with this folder.
    ui->files << folder;
    w->picturesButton->click();
    // One position gives two pictures.
    QCOMPARE(QDir(folder).entryList({"*.jpg"}, QDir::Files).size(), 2);
    w->removeButton->click();
    // Removing the last position leaves one empty row rather than none.
    QCOMPARE(proposalCodes(w), QStringList{""});
    w->picturesButton->click();
    // An empty row still counts as no positions.
    QCOMPARE(ui->lastMessage(), QString("没有添加用于展示的广告位！"));
}

void TestSaleTA::proposalDocument_data()
{
    QTest::addColumn<bool>("tilesServed");
    QTest::addColumn<int>("pictures");
    // Served tiles add one picture to the PDF; unreachable ones add none.
    QTest::newRow("tiles from a local folder") << true << 1;
    QTest::newRow("tiles unreachable") << false << 0;
}

// The small map of the one position placed on the map comes from the tiles of
// MapPara.Ini's address; without them its page keeps the coordinates alone.
void TestSaleTA::proposalDocument()
{
    QFETCH(bool, tilesServed);
    ScriptedDialogsGuard ui;
    TempApp app;
    addCompany();
    emap::MapSettings map;
    // The tile address is a file URL template under the temporary app, filled in by zoom, column
    // and row.
    map.tiles = QUrl::fromLocalFile(app.file("tiles")).toString() + "/{z}/{x}/{y}.png";
    QVERIFY(emap::writeMapSettings(app.file("MapPara.Ini"), map));
    // Works out the tiles around the point at zoom 16 for the default size of the place map. When
    // tiles are served, each one gets a file at the path the template names.
    const auto cover = emap::tilesAround({30.6598765, 104.0657123}, 16, PlaceMapOptions().size);
    for (const emap::PlacedTile& t : cover->tiles) {
        // When tiles are not served, no file is written, so every tile request fails.
        if (!tilesServed) break;
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(Qt::darkGreen);
        QVERIFY(QDir().mkpath(app.file(QString("tiles/16/%1").arg(t.key.x))));
        QVERIFY(tile.save(app.file(QString("tiles/16/%1/%2.png").arg(t.key.x).arg(t.key.y))));
    }
    // Only ENDS-BEFORE is placed on the map, at the point whose tiles were written.
    DM().execute("UPDATE TGGP SET HasBZ=1, JD=104.0657123, WD=30.6598765 WHERE GGPCode='ENDS-BEFORE'");
    // HOLD-LAPSED without a price and ENDS-ON-START with an unknown unit are the two counted as
    // unpriced in the total below.
    DM().execute("UPDATE TGGP SET Price=NULL WHERE GGPCode='HOLD-LAPSED'");
    DM().execute("UPDATE TGGP SET Unit=9 WHERE GGPCode='ENDS-ON-START'");
    TfrmHWGGMain main;
    TfrmSaleTA* w = openProposal(main);
    QVERIFY(w);
    selectRecords(w, {"ENDS-BEFORE", "ENDS-ON-START", "HOLD-LAPSED"});
    w->addButton->click();
    w->documentButton->click();
    // Without a client name the document is refused.
    QCOMPARE(ui->lastMessage(), QString("请输入提案顾客！"));

    w->clientBox->setText("成都广告有限公司");
    w->proposerBox->setText("李明");
    const QString pdf = app.file("提案.pdf");
    // The scripted save dialog answers with this path.
    ui->files << pdf;
    // The preview opens after the tiles were waited for in an event loop of
    // their own: looked for until it shows.
    bool previewed = false;
    QTimer look;
    // Polls every 20 ms for the modal preview, checks its page count, then rejects it so that the
    // documentButton click can return.
    connect(&look, &QTimer::timeout, this, [&] {
        if (auto* preview = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget())) {
            look.stop();
            previewed = preview->pageCount() == 5;
            preview->done(QDialog::Rejected);
        }
    });
    look.start(20);
    w->documentButton->click();
    // Stopped here in case the preview never appeared, so the timer does not fire after the slot.
    look.stop();
    QVERIFY(previewed);
    QVERIFY(QFileInfo(pdf).size() > 0);

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The text checks need pdftotext; without it, the rest is skipped rather than failed.
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QProcess run;
    run.start(pdftotext, {pdf, "-"});
    QVERIFY(run.waitForFinished(30000));
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    // The period from day 1 to day 31 holds 31 days. ENDS-BEFORE is booked on days 1 to 9 and
    // ENDS-ON-START on days 2 to 10, each leaving 22 days free. The total of 1000 per month comes
    // from ENDS-BEFORE alone.
    for (const QString& expected : {QString("广告位销售提案书"), QString("致：成都广告有限公司"), QString("业务员：李明"),
                                    QString("经度 104.0657123，纬度 30.6598765"), QString("尚未在地图上标注"),
                                    QString("提案期间全部空闲"), QString("其余 22 天空闲"),
                                    QString("刊例价合计：1000.00 元/月，另有 2 个广告位未定价")})
        QVERIFY2(text.contains(expected), qPrintable(expected));

    const QString pdfimages = QStandardPaths::findExecutable("pdfimages");
    if (pdfimages.isEmpty()) QSKIP("pdfimages (poppler-utils) is not installed");
    run.start(pdfimages, {"-list", pdf});
    QVERIFY(run.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // pdfimages -list prints two header lines and then one line per image, so what is left is the
    // picture count from the data row.
    QTEST(int(lines.size()) - 2, "pictures");  // below two title lines
}

QTEST_MAIN(TestSaleTA)
#include "tst_saleta.moc"
