// The input widgets and routines of the edit dialogs: amount box, date box with
// tick box, the Enter convention, waiting with messages, the folder chooser,
// drop-downs that get their choices when first used.
#include "common/AmountEdit.h"
#include "common/ChoicesOnUse.h"
#include "common/DateEdit.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/UiRoutines.h"
#include "storage/Sql.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

class TestEditWidgets : public QObject {
    Q_OBJECT
private slots:
    void amountBox_data();
    void amountBox();
    void amountBoxShowsValue();
    void dateBoxTickMeansDate();
    void textBoxKeepsWholeCharacters_data();
    void textBoxKeepsWholeCharacters();
    void enterMovesToNextControl();
    void waitProcessesEventsAndDoesNotNest();
    void browseForFolder();
    void choicesComeAtFirstUse_data();
    void choicesComeAtFirstUse();
    void staleChoicesReadAgain();
};

namespace {
// Returns the item texts of the box in list order.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// A user reaching a box: a press on its arrow or in its text, the Tab key, the wheel.
void reach(QComboBox* box, const QString& way)
{
    // The click lands 6 pixels inside the right edge, where the arrow sits. The list it opens is
    // closed again so it does not hold the later steps.
    if (way == "arrow") {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
        box->hidePopup();
    } else if (way == "text") {
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    } else if (way == "tab") {
        // Setting focus with the Tab reason stands in for arriving by the Tab key, without sending
        // a key press.
        box->setFocus(Qt::TabFocusReason);
    } else {
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        // The wheel event is one notch down (-120) at the box's centre. It is sent straight to the
        // box, which does not need the focus to receive it.
        QWheelEvent wheel(at, box->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    }
}

// Two boxes of one group in a window whose focus starts in a text box.
struct ChoicesWindow {
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QComboBox* typed = new QComboBox(&window);
    QComboBox* other = new QComboBox(&window);
    // Counts the calls made to the read function.
    int reads = 0;
    // The read function returns these lists, one for each box in the order typed, other.
    QList<QStringList> stored{{"成都", "绵阳"}, {"灯箱"}};

    // The window starts with focus in the text box, so neither drop-down has been used. Only the
    // first box gets the built-in 全部 entry. The function returns null if the window never becomes
    // active, and the callers' QVERIFY then fails.
    ChoicesOnUse* open()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{first, typed, other}) layout->addWidget(w);
        typed->setEditable(true);
        other->setEditable(true);
        typed->setEditText("成");  // a filter set before the choices come
        auto* choices = new ChoicesOnUse({typed, other}, [this] { ++reads; return stored; }, {{"全部"}});
        first->setFocus();
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window) ? choices : nullptr;
    }
};
}  // namespace

void TestEditWidgets::amountBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("number");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("left");  // shown once the focus has left

    // The columns are: what is typed, what the box shows, its numberText, its value, and its text
    // after focus leaves. For example, "12." reads as number text "12" and becomes "12.00" on
    // leaving, while "." alone reads as "0.0".
    QTest::newRow("blank box is 0") << "" << "" << "0" << 0.0 << "0.00";
    QTest::newRow("eight integer digits at most") << "123456789" << "12345678" << "12345678" << 12345678.0
                                                  << "12345678.00";
    QTest::newRow("two decimals at most") << "12.345" << "12.34" << "12.34" << 12.34 << "12.34";
    QTest::newRow("trailing point") << "12." << "12." << "12" << 12.0 << "12.00";
    QTest::newRow("point alone") << "." << "." << "0.0" << 0.0 << "0.00";
    QTest::newRow("decimals only") << ".5" << ".5" << ".5" << 0.5 << "0.50";
    // Signs and letters are refused key by key, so "-1a2" leaves only "12".
    QTest::newRow("no signs or letters") << "-1a2" << "12" << "12" << 12.0 << "12.00";
}

void TestEditWidgets::amountBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, number);
    QFETCH(double, value);
    QFETCH(QString, left);
    AmountEdit box;
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), shown);
    QCOMPARE(box.numberText(), number);
    QCOMPARE(box.value(), value);
    // A FocusOut event is sent directly, which triggers the reformat without moving any real
    // focus. The value must not change when the text is reformatted.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(&box, &leave);
    QCOMPARE(box.text(), left);
    QCOMPARE(box.value(), value);
    // A box that only shows a figure keeps it as it was set.
    AmountEdit shownOnly;
    shownOnly.setReadOnly(true);
    shownOnly.setText(typed);
    QApplication::sendEvent(&shownOnly, &leave);
    QCOMPARE(shownOnly.text(), typed);
}

void TestEditWidgets::amountBoxShowsValue()
{
    AmountEdit box;
    box.setValue(1234.5);
    QCOMPARE(box.text(), QStringLiteral("1234.50"));
    box.setValue(0);
    QCOMPARE(box.text(), QStringLiteral("0.00"));
    // setValue rounds to two decimals, so 99.999 shows as 100.00 and its value then reads 100.
    box.setValue(99.999);
    QCOMPARE(box.text(), QStringLiteral("100.00"));
    QCOMPARE(box.value(), 100.0);
}

void TestEditWidgets::dateBoxTickMeansDate()
{
    DateEdit box;
    // After this stored string the box is unticked, its editor is read-only, it shows today's
    // date, and it hands back sql::kUnsetDate.
    box.setDbValue(QStringLiteral("1899-12-30 00:00:00"));
    QVERIFY(!box.isChecked());
    QVERIFY(box.editor()->isReadOnly());
    QCOMPARE(box.date(), QDate::currentDate());
    QCOMPARE(box.dbValue(), QString::fromLatin1(sql::kUnsetDate));

    box.setDbValue(QStringLiteral("2024-03-05 00:00:00"));
    QVERIFY(box.isChecked());
    QCOMPARE(box.date(), QDate(2024, 3, 5));
    QCOMPARE(box.dbValue(), QStringLiteral("2024-03-05 00:00:00"));

    // Unticking gives the unset value. Ticking again brings back 2024-03-05, so the date is kept
    // while the box is unticked.
    box.tickBox()->click();
    QCOMPARE(box.dbValue(), QString::fromLatin1(sql::kUnsetDate));
    QVERIFY(box.editor()->isReadOnly());
    box.tickBox()->click();
    QCOMPARE(box.dbValue(), QStringLiteral("2024-03-05 00:00:00"));
    QVERIFY(!box.editor()->isReadOnly());
    // Box and tick are one Tab stop: the tick is not one of its own.
    QCOMPARE(box.tickBox()->focusPolicy(), Qt::NoFocus);

    // A false second argument builds a box with no tick box. Its stored value is always the date
    // at midnight.
    DateEdit plain(nullptr, false);
    QVERIFY(!plain.tickBox());
    plain.setDate(QDate(2024, 1, 31));
    QCOMPARE(plain.dbValue(), QStringLiteral("2024-01-31 00:00:00"));
}

void TestEditWidgets::textBoxKeepsWholeCharacters_data()
{
    // A box of five places; the emoji takes two.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typed, fits") << "typed" << "abc" << 3 << "😀" << "abc😀";
    QTest::newRow("typed into the last place") << "typed" << "abcd" << 4 << "😀" << "abcd";
    QTest::newRow("typed into a full box") << "typed" << "abcde" << 2 << "x" << "abcde";
    QTest::newRow("pasted, partly fits") << "pasted" << "ab" << 2 << "cd😀e" << "abcd";
    QTest::newRow("pasted into the middle") << "pasted" << "abc" << 1 << "x😀y" << "axbc";
    // With "😀b" filling three places, only "xy" of the three pasted letters fits in front of it.
    QTest::newRow("pasted before an emoji") << "pasted" << "😀b" << 0 << "xyz" << "xy😀b";
    QTest::newRow("set, emoji at the end") << "set" << "" << 0 << "abcd😀" << "abcd";
}

void TestEditWidgets::textBoxKeepsWholeCharacters()
{
    QFETCH(QString, how);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, added);
    QFETCH(QString, expected);
    QWidget parent;
    QLineEdit* box = editorparts::textBox(&parent, 5);
    box->setText(before);
    box->setCursorPosition(cursor);
    if (how == "typed") {
        // A commit string arrives the way an input method hands over text, not as key presses.
        QInputMethodEvent commit;  // how an input method hands over a typed emoji
        commit.setCommitString(added);
        QApplication::sendEvent(box, &commit);
    } else if (how == "pasted") {
        box->insert(added);
    } else {
        box->setText(added);
    }
    QCOMPARE(box->text(), expected);
}

void TestEditWidgets::enterMovesToNextControl()
{
    QDialog dialog;
    auto* name = new QLineEdit(&dialog);
    auto* memo = new QPlainTextEdit(&dialog);
    auto* phone = new QLineEdit(&dialog);
    auto* date = new DateEdit(&dialog);
    auto* pick = new QToolButton(&dialog);
    pick->setText(QStringLiteral("..."));
    auto* save = new QPushButton(QStringLiteral("保存"), &dialog);
    save->setDefault(true);
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(memo), static_cast<QWidget*>(phone),
                       static_cast<QWidget*>(date), static_cast<QWidget*>(pick), static_cast<QWidget*>(save)})
        layout->addWidget(w);
    int saved = 0;
    connect(save, &QPushButton::clicked, [&saved] { ++saved; });
    // Installing twice on one dialog returns the same object.
    QCOMPARE(EnterToNextControl::install(&dialog), EnterToNextControl::install(&dialog));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    name->setFocus();

    // Return in a line edit moves to the next control instead of clicking the default save button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(saved, 0);
    QTest::keyClicks(memo, "a");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "b");
    QCOMPARE(QApplication::focusWidget(), memo);  // plain Enter breaks the line
    // In a multi-line memo it takes Ctrl with Enter to move on. A plain Return stays in the memo
    // as a line break.
    QTest::keyClick(memo, Qt::Key_Enter, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), phone);
    QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb"));
    // Date boxes and small buttons pass Enter on; only the default button saves.
    const QList<QWidget*> path{date->editor(), pick, save};
    for (QWidget* next : path) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QCOMPARE(saved, 0);
    // Passing Enter through the date box leaves its tick on.
    QVERIFY(date->isChecked());
    QTest::keyClick(save, Qt::Key_Return);  // a focused button clicks
    QCOMPARE(saved, 1);

    // Other windows keep their own Enter.
    QDialog other;
    auto* field = new QLineEdit(&other);
    auto* ok = new QPushButton(QStringLiteral("确定"), &other);
    ok->setDefault(true);
    auto* otherLayout = new QVBoxLayout(&other);
    otherLayout->addWidget(field);
    otherLayout->addWidget(ok);
    int accepted = 0;
    connect(ok, &QPushButton::clicked, [&accepted] { ++accepted; });
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(accepted, 1);
}

void TestEditWidgets::waitProcessesEventsAndDoesNotNest()
{
    int ticks = 0;
    qint64 nested = -1;
    QTimer timer;
    // The first tick starts a second wait of 5000 ms from inside the running one. That inner wait
    // is expected to return in under 100 ms instead of nesting.
    connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1) {
            QElapsedTimer inner;
            inner.start();
            WaitWithMessages(5000);
            nested = inner.elapsed();
        }
    });
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    // The outer wait must last past 120 ms but stay well short of the inner 5000. At least three
    // ticks must arrive, which shows that timer events run during the wait.
    WaitWithMessages(120);
    QVERIFY(clock.elapsed() > 120);
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(ticks >= 3);
    QVERIFY(nested >= 0 && nested < 100);
    timer.stop();

    // Once the first wait is over, waiting works again.
    clock.restart();
    WaitWithMessages(30);
    QVERIFY(clock.elapsed() > 30);
}

void TestEditWidgets::browseForFolder()
{
    ScriptedDialogsGuard ui;
    // Answers are scripted in order: an empty string as a cancelled chooser, then a folder.
    ui->files << QString() << QStringLiteral("/data/方案");
    QString path = QStringLiteral("old");
    // A cancel returns false and clears the old path, not just leaves it as it was.
    QVERIFY(!BrowseForFolder(nullptr, QStringLiteral("选择保存目录"), QStringLiteral("/data"), &path));
    QCOMPARE(path, QString());
    QVERIFY(BrowseForFolder(nullptr, QStringLiteral("选择保存目录"), QStringLiteral("/data"), &path));
    QCOMPARE(path, QStringLiteral("/data/方案"));
    // Each call shows the chooser once, under the given title.
    QCOMPARE(ui->log, (QStringList{"folder:选择保存目录", "folder:选择保存目录"}));
}

void TestEditWidgets::choicesComeAtFirstUse_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("press on the arrow") << "arrow";
    QTest::newRow("press in the text") << "text";
    QTest::newRow("Tab") << "tab";
    QTest::newRow("wheel") << "wheel";
}

void TestEditWidgets::choicesComeAtFirstUse()
{
    QFETCH(QString, way);
    ChoicesWindow w;
    QVERIFY(w.open());
    // Nothing is read before a box is used, but the built-in entries are there from the start.
    QCOMPARE(w.reads, 0);
    QCOMPARE(items(w.typed), QStringList{"全部"});  // the built-in entries at once
    reach(w.other, way);
    // Reaching either box reads the whole group at once. The typed box keeps its edit text "成"
    // even though it is not an item.
    QCOMPARE(w.reads, 1);
    QCOMPARE(items(w.typed), (QStringList{"全部", "成都", "绵阳"}));
    QCOMPARE(w.typed->currentText(), QString("成"));
    QCOMPARE(items(w.other), QStringList{"灯箱"});
    reach(w.typed, "tab");
    reach(w.other, way);
    // Using the boxes again reads nothing more.
    QCOMPARE(w.reads, 1);  // once for the group
}

void TestEditWidgets::staleChoicesReadAgain()
{
    ChoicesWindow w;
    ChoicesOnUse* choices = w.open();
    QVERIFY(choices);
    reach(w.other, "text");
    // Index 2 counts the built-in 全部 at index 0.
    w.typed->setCurrentIndex(2);  // 绵阳 chosen
    w.other->setEditText("灯");
    w.stored = {{"北京", "成都", "绵阳"}, {"灯箱", "路牌"}};
    // Marking the choices stale changes nothing until the next use.
    choices->stale();
    QCOMPARE(items(w.typed), (QStringList{"全部", "成都", "绵阳"}));  // until the next use
    reach(w.typed, "text");
    QCOMPARE(w.reads, 2);
    QCOMPARE(items(w.typed), (QStringList{"全部", "北京", "成都", "绵阳"}));
    // The choice is kept by its text: 北京 now sits before it, so 绵阳 moves from index 2 to index 3.
    // The other box keeps its edit text 灯.
    QCOMPARE(w.typed->currentIndex(), 3);
    QCOMPARE(w.typed->currentText(), QString("绵阳"));
    QCOMPARE(items(w.other), (QStringList{"灯箱", "路牌"}));
    QCOMPARE(w.other->currentText(), QString("灯"));
}

QTEST_MAIN(TestEditWidgets)
#include "tst_editwidgets.moc"
