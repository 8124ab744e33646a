// The window rules every window shares: where windows open, that they come
// back where they were (and on screen), that dialogs resize, and that a window
// closed while a modal it opened still runs is not freed beneath it.
#include "common/GridMenu.h"
#include "common/ListGrid.h"
#include "common/WindowRules.h"
#include "core/Globals.h"
#include "shell/TfrmHWGGMain.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class SomeChild : public ChildWindow {
    Q_OBJECT
public:
    SomeChild()
    {
        setWindowTitle("子窗口");
        resize(300, 200);
    }
};

class SomeDialog : public ModalDialog {
    Q_OBJECT
public:
    SomeDialog()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new ListGrid(this));
        resize(320, 240);
    }
};

class SomeList : public ListDialog {
    Q_OBJECT
public:
    SomeList() { resize(320, 240); }
};

// A list window with a grid of two rows, as the contract list has one.
class GridList : public ChildWindow {
    Q_OBJECT
public:
    GridList()
    {
        setWindowTitle("合同列表");
        auto* layout = new QVBoxLayout(this);
        grid = new ListGrid(this);
        grid->setColumns({GridColumn("Name", "客户名称", 120)});
        grid->setRecords({"Name"}, {{QString("甲")}, {QString("乙")}});
        layout->addWidget(grid);
    }
    ListGrid* grid;
};

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Shows a dialog (without its own event loop), lets body move it and closes it.
template <class D>
QRect shownAt(const std::function<void(D&)>& body = {})
{
    D dialog;
    dialog.show();
    const QRect rect = dialog.geometry();
    if (body) body(dialog);
    dialog.reject();
    return rect;
}

void remember(const char* windowClass, const QRect& rect)
{
    QSettings file(GAppPath + "AdDesk.ini", QSettings::IniFormat);
    file.setValue(QString("Windows/%1/rect").arg(windowClass), rect);
    file.setValue(QString("Windows/%1/maximized").arg(windowClass), false);
}

}  // namespace

class TestWindowRules : public QObject {
    Q_OBJECT
private slots:
    void childFillsTheMainArea();
    void childComesBackWhereItWas();
    void dialogComesBackOnScreen_data();
    void dialogComesBackOnScreen();
    void listDialogFirstCoversTheMainArea();
    void dialogsResize();
    void windowClosedUnderItsPreview_data();
    void windowClosedUnderItsPreview();
};

void TestWindowRules::childFillsTheMainArea()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmHWGGMain main;
    main.resize(780, 560);
    main.show();
    auto* child = windows::ShowChild<SomeChild>();
    QVERIFY(child);
    QCOMPARE(main.mdiArea()->activeSubWindow()->geometry(), main.mdiArea()->viewport()->rect());
}

void TestWindowRules::childComesBackWhereItWas()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmHWGGMain main;
    main.resize(780, 560);
    main.show();
    const QRect moved(40, 30, 350, 220);
    windows::ShowChild<SomeChild>();
    main.mdiArea()->activeSubWindow()->setGeometry(moved);
    main.mdiArea()->closeActiveSubWindow();
    windows::ShowChild<SomeChild>();
    QCOMPARE(main.mdiArea()->activeSubWindow()->geometry(), moved);
    main.mdiArea()->closeActiveSubWindow();

    // A place outside the area (a larger screen then) is brought back into it.
    remember("SomeChild", QRect(3000, 2000, 5000, 300));
    windows::ShowChild<SomeChild>();
    const QRect area = main.mdiArea()->viewport()->rect();
    const QRect shown = main.mdiArea()->activeSubWindow()->geometry();
    QVERIFY2(area.contains(shown), qPrintable(QString("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    QCOMPARE(shown.height(), 300);
}

void TestWindowRules::dialogComesBackOnScreen_data()
{
    QTest::addColumn<QRect>("remembered");
    QTest::addColumn<bool>("kept");
    QTest::newRow("on screen") << QRect(60, 90, 330, 250) << true;
    QTest::newRow("right of the screen") << QRect(5000, 90, 330, 250) << false;
    QTest::newRow("above the screen") << QRect(60, -900, 330, 250) << false;
    QTest::newRow("larger than the screen") << QRect(0, 0, 5000, 4000) << false;
}

void TestWindowRules::dialogComesBackOnScreen()
{
    QFETCH(QRect, remembered);
    QFETCH(bool, kept);
    ScriptedDialogsGuard ui;
    TempApp app;
    // Moved and closed, it comes back there.
    shownAt<SomeDialog>([&](SomeDialog& d) { d.setGeometry(remembered); });
    const QRect shown = shownAt<SomeDialog>();
    QVERIFY(screenArea().contains(shown));
    if (kept) QCOMPARE(shown, remembered);
    else QVERIFY(shown != remembered);
    // Another class has a place of its own.
    QCOMPARE(shownAt<SomeList>().size(), QSize(320, 240));
}

void TestWindowRules::listDialogFirstCoversTheMainArea()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmHWGGMain main;
    main.setGeometry(screenArea().adjusted(0, 40, 0, 0));
    main.show();
    QCOMPARE(shownAt<SomeList>().size(), main.mdiArea()->size());
    // An editor keeps the size it chose, centred over the main window.
    const QRect editor = shownAt<SomeDialog>();
    QCOMPARE(editor.size(), QSize(320, 240));
    QCOMPARE(editor.center(), main.geometry().center());
}

void TestWindowRules::dialogsResize()
{
    SomeDialog dialog;
    dialog.show();
    QVERIFY(dialog.isSizeGripEnabled());
    QVERIFY(dialog.minimumSize() != dialog.maximumSize());
    dialog.resize(600, 450);
    QCOMPARE(dialog.size(), QSize(600, 450));
}

void TestWindowRules::windowClosedUnderItsPreview_data()
{
    QTest::addColumn<bool>("mainCloses");
    QTest::newRow("the list window closes") << false;
    QTest::newRow("the main window closes") << true;
}

// The preview runs its loop inside the grid menu's key handling; closing the
// list (or the whole program) meanwhile used to free the menu beneath it.
void TestWindowRules::windowClosedUnderItsPreview()
{
    QFETCH(bool, mainCloses);
    ScriptedDialogsGuard ui;
    TempApp app;
    auto* main = new TfrmHWGGMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    QPointer<TfrmHWGGMain> mainAlive = main;
    QPointer<GridList> list = windows::ShowChild<GridList>();
    QVERIFY(list);
    QPointer<GridMenu> menu = list->grid->contextMenu();

    QString previewTitle;
    bool listAliveWithPreview = false;
    QTimer::singleShot(0, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        if (!preview) return;
        previewTitle = preview->windowTitle();
        if (mainCloses) main->close();
        else list->closeWindow();
        // Time enough for any deferred deletion, with the preview still open.
        QTest::qWait(200);
        listAliveWithPreview = !list.isNull() && !menu.isNull();
        preview->close();
    });
    menu->popup(list->grid->view()->mapToGlobal(QPoint(10, 10)));
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), menu->printAction());
    QTest::keyClick(menu, Qt::Key_Return);

    QCOMPARE(previewTitle, QString("打印预览窗口"));
    QVERIFY(listAliveWithPreview);
    QTRY_VERIFY(list.isNull());
    QTRY_COMPARE(mainAlive.isNull(), mainCloses);
    delete mainAlive.data();
    QCOMPARE(ui->log, QStringList());
}

QTEST_MAIN(TestWindowRules)
#include "tst_windowrules.moc"
