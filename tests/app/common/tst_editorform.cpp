// The editor form: each kind of box fills from its member and reads back into
// it, the save checks run in field order and stop at the first with the focus
// in its box, Tab follows the fields, and leaving with typed changes asks.
#include "common/AmountEdit.h"
#include "common/DateEdit.h"
#include "common/EditorForm.h"
#include "storage/Sql.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A record with one member for each kind of field; the defaulted equality lets a test compare a
// whole record after it has been filled into the form and read back.
struct Sample {
    QString name;
    double price = 0;
    // This member starts engaged at 0.0 rather than empty. So a default record compares equal only
    // if the read also gives an engaged value.
    std::optional<double> width = 0.0;
    QDateTime start;
    QString kind;
    int unit = 0;
    int days = 1;
    QString note;
    int salerId = 0;
    QString salerName;
    bool operator==(const Sample&) const = default;
};

// The chooser's callback returns this value when its button is clicked. A test sets it just before
// the click and resets it right after, so later clicks get no choice.
std::optional<IdName> nextChoice;

// The order here is the order in which the save checks run and Tab moves. The name keeps at most
// ten places, the price must be above zero, and the day count ranges from 1 to 100. The name and
// the chooser are both required.
form::Fields<Sample> sampleFields()
{
    using namespace form;
    return {
        text("名称", &Sample::name, 10).required("请输入名称！"),
        amount("报价", &Sample::price).check([](const Sample& s) { return s.price > 0; }, "请输入报价！"),
        amount("宽度", &Sample::width).inCellBefore(),
        date("开始", &Sample::start),
        suggest("类别", &Sample::kind, {"墙面", "楼顶"}, 10),
        pick("单位", &Sample::unit, {"天", "月", "年"}),
        number("天数", &Sample::days, 1, 100),
        memo("备注", &Sample::note, 20),
        chooser("业务员", &Sample::salerId, &Sample::salerName, "选择业务员", [] { return nextChoice; })
            .required("请选择业务员！"),
    };
}

// One record member set to a value, and what its box then shows.
struct KindCase {
    // The field's caption, which is also how its box is looked up.
    const char* caption;
    // Changes one member of a default record.
    std::function<void(Sample&)> set;
    // The text the box must show once the record has been filled in.
    QString shown;
};
// The list is static, so the data function and the test function index the same cases. Two cases
// share 开始, an empty date and a set one, and the empty one must show sql::kUnsetDate.
const QList<KindCase>& kindCases()
{
    static const QList<KindCase> cases = {
        {"名称", [](Sample& s) { s.name = "恒展传媒"; }, "恒展传媒"},
        {"报价", [](Sample& s) { s.price = 12.5; }, "12.50"},
        {"宽度", [](Sample& s) { s.width = 3.25; }, "3.25"},
        {"开始", [](Sample& s) { s.start = QDateTime(QDate(2024, 3, 5), QTime(0, 0)); }, "2024-03-05 00:00:00"},
        {"开始", [](Sample& s) { s.start = QDateTime(); }, sql::kUnsetDate},
        {"类别", [](Sample& s) { s.kind = "不在建议里"; }, "不在建议里"},
        {"单位", [](Sample& s) { s.unit = 2; }, "年"},
        {"天数", [](Sample& s) { s.days = 30; }, "30"},
        {"备注", [](Sample& s) { s.note = "第一行\n第二行"; }, "第一行\n第二行"},
        {"业务员", [](Sample& s) { s.salerId = 7; s.salerName = "张三"; }, "张三"},
    };
    return cases;
}

// Combo boxes and spin boxes are read through their own displayed text. Every other box goes
// through form::textOf.
QString shownText(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText();
    if (auto* spin = qobject_cast<QSpinBox*>(box)) return spin->text();
    return form::textOf(box);
}

// An editor with the sample form and a detail part of its own.
class SampleEditor : public EditorDialog {
public:
    SampleEditor()
    {
        // The editor fills its form with name 甲 and price 1. This is the baseline against which
        // the leaving test judges whether anything was typed.
        auto* layout = new QVBoxLayout(this);
        inputs = new form::EditorForm<Sample>(this, sampleFields(), 2);
        layout->addWidget(inputs);
        inputs->fill(Sample{.name = "甲", .price = 1});
    }
    form::EditorForm<Sample>* inputs;
};
}  // namespace

class TestEditorForm : public QObject {
    Q_OBJECT
private slots:
    void fillsAndReadsBack_data();
    void fillsAndReadsBack();
    void typedValuesAreRead();
    void checksRunInOrder_data();
    void checksRunInOrder();
    void tabFollowsTheFields();
    void leavingAsksOnlyAfterChanges_data();
    void leavingAsksOnlyAfterChanges();
};

void TestEditorForm::fillsAndReadsBack_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < kindCases().size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kindCases()[i].caption).arg(i))) << i;
}

// The test fills one changed member and checks the shown text. It checks that filling alone counts
// as no change. It then reads into a record whose name was set beforehand, which proves that the
// read overwrites every member.
void TestEditorForm::fillsAndReadsBack()
{
    QFETCH(int, index);
    const KindCase& c = kindCases()[index];
    form::EditorForm<Sample> f(nullptr, sampleFields());
    Sample given;
    c.set(given);
    f.fill(given);
    QCOMPARE(shownText(f.box(c.caption)), c.shown);
    QVERIFY(!f.changed());
    Sample back;
    back.name = "被覆盖";
    f.read(back);
    QCOMPARE(back, given);
}

void TestEditorForm::typedValuesAreRead()
{
    form::EditorForm<Sample> f(nullptr, sampleFields());
    f.fill(Sample{});
    // Twelve letters typed into a box of ten places leave only the first ten.
    QTest::keyClicks(f.box("名称"), "abcdefghijkl");  // ten places
    // The box is cleared first, so the typed digits do not join whatever the fill of a default
    // record put there.
    f.box<QLineEdit>("报价")->clear();
    // The amount box refuses a third decimal, so this reads back as 1234.56.
    QTest::keyClicks(f.box("报价"), "1234.567");
    f.box<QComboBox>("单位")->setCurrentIndex(1);
    // The tick goes on before the date is set, because an unticked date box stands for no date.
    f.box<DateEdit>("开始")->setChecked(true);
    f.box<DateEdit>("开始")->setDate(QDate(2025, 1, 2));
    QVERIFY(f.changed());
    Sample s;
    f.read(s);
    QCOMPARE(s.name, QString("abcdefghij"));
    QCOMPARE(s.price, 1234.56);
    QCOMPARE(s.unit, 1);
    QCOMPARE(s.start, QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
}

void TestEditorForm::checksRunInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("price");
    QTest::addColumn<int>("salerId");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // Each row breaks the earliest check still failing. A name of blanks counts as missing. The
    // last row passes every check, so no message is expected and focus is not checked.
    QTest::newRow("all missing: the first field") << "" << 0.0 << 0 << "请输入名称！" << "名称";
    QTest::newRow("blanks are no name") << "  " << 5.0 << 3 << "请输入名称！" << "名称";
    QTest::newRow("then the price") << "甲" << 0.0 << 0 << "请输入报价！" << "报价";
    QTest::newRow("then the chooser") << "甲" << 5.0 << 0 << "请选择业务员！" << "业务员";
    QTest::newRow("all given") << "甲" << 5.0 << 3 << "" << "";
}

void TestEditorForm::checksRunInOrder()
{
    QFETCH(QString, name);
    QFETCH(double, price);
    QFETCH(int, salerId);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    // Messages are recorded instead of shown, so the test can compare their texts.
    ScriptedDialogsGuard ui;
    SampleEditor editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.inputs->fill(Sample{.name = name, .price = price, .salerId = salerId, .salerName = "乙"});
    // Focus is parked in another box, so a failed check must move it into the box of the failing
    // field.
    editor.inputs->box("类别")->setFocus();
    Sample s;
    // readChecked is expected to return true only when no check fails, and to show the first
    // failing check's message only.
    QCOMPARE(editor.inputs->readChecked(s), message.isEmpty());
    QCOMPARE(ui->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!focused.isEmpty()) QCOMPARE(QApplication::focusWidget(), editor.inputs->box(focused));
    // The record is read whether the checks pass or fail.
    QCOMPARE(s.name, name);  // read either way
}

void TestEditorForm::tabFollowsTheFields()
{
    SampleEditor editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    form::FormPanel* f = editor.inputs;
    auto* date = f->box<DateEdit>("开始");
    // The date box with its tick is one stop, Tab leaves a memo, a chooser is its box, then its button.
    const QList<QWidget*> path{f->box("报价"), f->box("宽度"), date->editor(), f->box("类别"), f->box("单位"),
                               f->box("天数"), f->box("备注"), f->box("业务员"), f->button("业务员")};
    // Starting from the name box, each Tab must land on the next widget in the path. For the date
    // field this is its inner editor, not the whole date widget.
    f->box("名称")->setFocus();
    for (QWidget* next : path) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Space in the date box toggles its tick.
    date->setChecked(true);
    // Space keeps the focus in the date editor and flips the tick each time it is pressed.
    date->editor()->setFocus();
    QTest::keyClick(date->editor(), Qt::Key_Space);
    QVERIFY(!date->isChecked());
    QCOMPARE(QApplication::focusWidget(), date->editor());
    QTest::keyClick(date->editor(), Qt::Key_Space);
    QVERIFY(date->isChecked());
}

void TestEditorForm::leavingAsksOnlyAfterChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("closed");
    // The "undone" row types a letter and deletes it, which leaves the name as 甲 and must not ask.
    // The "touched" row marks the detail part changed without editing any box.
    QTest::newRow("nothing changed, Escape") << "" << "escape" << false << false << true;
    QTest::newRow("nothing changed, close box") << "" << "close" << false << false << true;
    QTest::newRow("typed, Escape, stay") << "typed" << "escape" << true << false << false;
    QTest::newRow("typed, Escape, leave") << "typed" << "escape" << true << true << true;
    QTest::newRow("typed, close box, stay") << "typed" << "close" << true << false << false;
    QTest::newRow("typed back as it was") << "undone" << "escape" << false << false << true;
    QTest::newRow("chosen, Escape, stay") << "chosen" << "escape" << true << false << false;
    QTest::newRow("detail rows changed") << "touched" << "escape" << true << false << false;
}

void TestEditorForm::leavingAsksOnlyAfterChanges()
{
    QFETCH(QString, change);
    QFETCH(QString, how);
    QFETCH(bool, asked);
    QFETCH(bool, answer);
    QFETCH(bool, closed);
    ScriptedDialogsGuard ui;
    SampleEditor editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QWidget* name = editor.inputs->box("名称");
    if (change == "typed") QTest::keyClicks(name, "b");
    if (change == "undone") {
        QTest::keyClicks(name, "b");
        QTest::keyClick(name, Qt::Key_Backspace);
    }
    if (change == "chosen") {
        nextChoice = IdName{4, "李四"};
        // The click runs the chooser's callback, which returns 4 and 李四. The value is reset at
        // once, so no later click inherits it.
        editor.inputs->button("业务员")->click();
        nextChoice.reset();
        QCOMPARE(form::chosenIdOf(editor.inputs->box("业务员")), 4);
    }
    // touch marks the editor changed even though no box was edited.
    if (change == "touched") editor.inputs->touch();
    // An answer is queued only when a confirmation is expected. A true answer means leave without
    // saving.
    if (asked) ui->confirms << answer;
    if (how == "escape") QTest::keyClick(name, Qt::Key_Escape);
    else editor.close();
    // Leaving must ask exactly once with this text when something changed, and must not ask at all
    // otherwise.
    QCOMPARE(ui->log, asked ? QStringList{"confirm:可能有数据没有保存，您确认不保存退出吗？"} : QStringList());
    QCOMPARE(editor.isVisible(), !closed);
    // A closed editor ends rejected, whether the user left by Escape or by the close box.
    if (closed) QCOMPARE(editor.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestEditorForm)
#include "tst_editorform.moc"
