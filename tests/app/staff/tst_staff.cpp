// Departments and salesmen: the records layer, the staff window in both modes,
// the employee editor and the department chooser.
#include "storage/staff/EmployeeRecords.h"
#include "staff/TfrmOperator.h"
#include "staff/TfrmOperatorEdit.h"
#include "staff/TfrmSelecctDepart.h"
#include "common/ListGrid.h"
#include "storage/DM.h"
#include "shell/Commands.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"
#include "support/WhenShown.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {
// Inserts the employee straight into TEmployee, bypassing the records layer, and returns what
// insert returns, which the tests use as the new row's ID. WorkStu defaults to 1 and IsSystemUser
// to 0, while Sex is fixed at 0 and Pass at an empty string, so one call sets up an on-duty,
// departed or administrator employee.
int addEmployee(const QString& name, const QString& code, int departId, int workStu = 1, int admin = 0)
{
    return insert("Insert into TEmployee (Name,Code,DepartID,WorkStu,IsSystemUser,Sex,Pass) Values (?,?,?,?,?,0,'')",
                  {name, code, departId, workStu, admin});
}
}  // namespace

class TestStaff : public QObject {
    Q_OBJECT
private slots:
    void employeeDelete_data();
    void employeeDelete();
    void employeeSaveKeepsPasswordAndRefusesDuplicateCode();
    void departments();
    void chooserListsOnlyOnDuty();
    void editorCreatesWithCodeFromName();
    void editorShowsStoredCodeAndRefusesDuplicate();
    void editorCodeForNamesWithoutInitials();
    void windowDepartments();
    void windowEmployees();
    void chooser();
    void departmentChooser();
    void departmentsByPinyin();
};

// Each row names one table that can point at an employee through its salesman column, and what
// deleting that employee must then report. Contracts and positions block the delete, while a
// prospect client or a lease alone do not.
void TestStaff::employeeDelete_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("expected");
    QTest::newRow("contract") << "Insert into TContract (SalerID) Values (?)" << int(DeleteResult::InUse);
    QTest::newRow("position") << "Insert into TGGP (SalerID) Values (?)" << int(DeleteResult::InUse);
    QTest::newRow("prospect only") << "Insert into TBuy (Name,ClientType,SalerID) Values ('P',0,?)"
                                   << int(DeleteResult::Deleted);
    QTest::newRow("lease only") << "Insert into TLoan (JBRID) Values (?)" << int(DeleteResult::Deleted);
}

void TestStaff::employeeDelete()
{
    QFETCH(QString, reference);
    QFETCH(int, expected);
    TempApp app;
    const int depart = *staff::addDepart("销售部");
    const int id = addEmployee("张三", "ZS", depart);
    // The reference row must really be stored; otherwise a Deleted result would prove nothing
    // about that table.
    QVERIFY(insert(reference, {id}) > 0);
    QCOMPARE(int(staff::deleteEmployee(id)), expected);
    QCOMPARE(DM().GetDataBySQL("select count(*) from TEmployee"), expected == int(DeleteResult::Deleted) ? "0" : "1");
    if (expected == int(DeleteResult::Deleted))
        // Rows that named the salesman now show no name.
        QCOMPARE(DM().GetDataBySQL("select (Select Name from TEmployee where ID=TBuy.SalerID) from TBuy"), QString());
    // A database that cannot be reached never lets a delete through.
    DM().disconnect();
    // Because it follows disconnect, this runs for every data row, whether or not the employee row
    // still exists.
    QCOMPARE(staff::deleteEmployee(id), DeleteResult::Failed);
}

// Covers three rules of saveEmployee: a new record gets its id written back into the struct, and a
// later save of a loaded record keeps Pass as stored. A second employee with a code already used
// is refused, and its id stays -1.
void TestStaff::employeeSaveKeepsPasswordAndRefusesDuplicateCode()
{
    TempApp app;
    const int depart = *staff::addDepart("销售部");
    staff::Employee e;
    e.name = "李四";
    e.code = "LS";
    e.departId = depart;
    e.isSystemUser = 1;
    QVERIFY(staff::saveEmployee(e));
    QVERIFY(e.id > 0);
    // Pass is set by SQL rather than through the struct, so the value can only reach the next save
    // by way of loadEmployee.
    QVERIFY(DM().execute("Update TEmployee Set Pass='secret' where ID=?", {e.id}));

    staff::Employee loaded;
    QCOMPARE(staff::loadEmployee(e.id, loaded), LoadResult::Found);
    QCOMPARE(loaded.pass, QString("secret"));
    QCOMPARE(loaded.isSystemUser, 0);  // the editor never makes administrators
    // The apostrophe checks that quotes in the text reach the Tel column unchanged.
    loaded.tel = "O'Neil 123";
    QVERIFY(staff::saveEmployee(loaded));
    QCOMPARE(DM().GetDataBySQL("select Tel || '|' || Pass from TEmployee where ID=?", {e.id}),
             QString("O'Neil 123|secret"));

    staff::Employee twin;
    twin.name = "刘思";
    twin.code = "LS";
    twin.departId = depart;
    QVERIFY(!staff::saveEmployee(twin));
    QCOMPARE(twin.id, -1);
    // An id with no row gives NotFound rather than Failed, and the refused twin is reused here.
    QCOMPARE(staff::loadEmployee(12345, twin), LoadResult::NotFound);
}

void TestStaff::departments()
{
    TempApp app;
    const std::optional<int> a = staff::addDepart("O'Brien 部");
    const std::optional<int> b = staff::addDepart("空部门");
    QVERIFY(a && b);
    QVERIFY(staff::renameDepart(*b, "Rock 'n' Roll"));
    QCOMPARE(column(staff::departListSql(), "DepartName"), (QStringList{"O'Brien 部", "Rock 'n' Roll"}));
    // An employee who left still keeps the department.
    addEmployee("王五", "WW", *a, 0);
    // Deleting is refused while any employee still points at the department, even one with WorkStu
    // 0.
    QCOMPARE(staff::deleteDepart(*a), DeleteResult::InUse);
    QCOMPARE(staff::deleteDepart(*b), DeleteResult::Deleted);
    QCOMPARE(column(staff::departListSql(), "DepartName"), QStringList{"O'Brien 部"});
}

// Four employees, one for each filter case: B is on duty, A has left, C is an on-duty
// administrator and D belongs to another department. With false, all three of this department come
// back in Code order (A, B, C), not in insertion order (B, A, C). With true, only the departed one
// drops out.
void TestStaff::chooserListsOnlyOnDuty()
{
    TempApp app;
    const int depart = *staff::addDepart("销售部");
    addEmployee("在职甲", "B", depart, 1);
    addEmployee("离职乙", "A", depart, 0);
    addEmployee("管理员", "C", depart, 1, 1);
    addEmployee("别部门", "D", *staff::addDepart("其他"), 1);
    QCOMPARE(column(staff::employeeListSql(depart, false), "Name"), (QStringList{"离职乙", "在职甲", "管理员"}));
    QCOMPARE(column(staff::employeeListSql(depart, true), "Name"), (QStringList{"在职甲", "管理员"}));
}

// A first save with an empty name is refused with a message and leaves the dialog Rejected. Typing
// a name then fills the code with its initials, so 张三丰 gives ZSF, and the next save writes the
// row.
void TestStaff::editorCreatesWithCodeFromName()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int depart = *staff::addDepart("销售部");
    TfrmOperatorEdit d(-1, depart);
    QVERIFY(d.ReadyData());
    QCOMPARE(d.windowTitle(), QString("新增业务员信息"));
    QCOMPARE(d.inputs->box<QComboBox>("性别")->currentText(), QString("男"));
    QCOMPARE(d.inputs->box<QComboBox>("在职状态")->currentText(), QString("在职"));
    d.SaveData();
    QCOMPARE(ui->messages(), QStringList{"业务员姓名不能为空！"});
    QCOMPARE(d.result(), int(QDialog::Rejected));

    d.nameBox->setText("张三丰");
    QCOMPARE(d.codeBox->text(), QString("ZSF"));
    d.inputs->box<QComboBox>("性别")->setCurrentIndex(1);
    d.SaveData();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The expected string reads name, code, Sex 1 (the second entry of the sex box), WorkStu 1 (on
    // duty by default), IsSystemUser 0 and then the department id.
    QCOMPARE(DM().GetDataBySQL("select Name || Code || Sex || WorkStu || IsSystemUser || DepartID from TEmployee"),
             QString("张三丰ZSF110") + QString::number(depart));
}

void TestStaff::editorShowsStoredCodeAndRefusesDuplicate()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int depart = *staff::addDepart("销售部");
    const int zhang = addEmployee("张三丰", "ZHANG", depart, 0);
    addEmployee("李四", "ZSF", depart);

    TfrmOperatorEdit d(zhang, depart);
    QVERIFY(d.ReadyData());
    QCOMPARE(d.windowTitle(), QString("修改业务员信息"));
    // An existing employee opens with its stored code, not one derived from the name.
    QCOMPARE(d.codeBox->text(), QString("ZHANG"));
    QCOMPARE(d.inputs->box<QComboBox>("在职状态")->currentText(), QString("离职"));
    // Retyping the name rewrites the code, here into one that is taken.
    d.nameBox->setText("张三峰");
    QCOMPARE(d.codeBox->text(), QString("ZSF"));
    d.SaveData();
    QCOMPARE(ui->lastMessage(), QString("编码必须是唯一的！"));
    QCOMPARE(d.result(), int(QDialog::Rejected));
    // The refused save leaves the stored name untouched, so nothing is written when the uniqueness
    // check fails.
    QCOMPARE(DM().GetDataBySQL("select Name from TEmployee where ID=?", {zhang}), QString("张三丰"));

    // A code typed by hand after the name is kept as typed on save.
    d.codeBox->setText("ZSF2");
    d.SaveData();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(DM().GetDataBySQL("select Name || Code from TEmployee where ID=?", {zhang}), QString("张三峰ZSF2"));
}

void TestStaff::editorCodeForNamesWithoutInitials()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int depart = *staff::addDepart("销售部");
    // Opens a fresh editor for a new employee and types the name. It returns whether the save was
    // accepted, together with the code the box showed before saving.
    const auto saveNew = [depart](const QString& name) {
        TfrmOperatorEdit d(-1, depart);
        d.ReadyData();
        d.nameBox->setText(name);
        const QString shownCode = d.codeBox->text();
        d.SaveData();
        return std::make_pair(d.result() == QDialog::Accepted, shownCode);
    };
    // Names in scripts without GBK codes give no first letters: each is its own code.
    QCOMPARE(saveNew("😀"), std::make_pair(true, QString("😀")));
    // Both names are accepted because their codes differ from each other.
    QCOMPARE(saveNew("Ⓐⓑ 🙂"), std::make_pair(true, QString("Ⓐⓑ 🙂")));
    QVERIFY(ui->messages().isEmpty());
    // Only a code that really is taken is called a duplicate, and the box shows it.
    QCOMPARE(saveNew("😀"), std::make_pair(false, QString("😀")));
    QCOMPARE(ui->messages(), QStringList{"编码必须是唯一的！"});

    // A code box left empty (or an empty code stored by an older version) is filled in.
    const int old = addEmployee("🙃", "", depart);
    TfrmOperatorEdit d(old, depart);
    QVERIFY(d.ReadyData());
    // An empty stored code is shown empty; the save then fills it from the name.
    QCOMPARE(d.codeBox->text(), QString());
    d.SaveData();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(DM().GetDataBySQL("select Code from TEmployee where ID=?", {old}), QString("🙃"));

    // Any other refusal is not blamed on the code.
    QVERIFY(refuseWhen("TEmployee", "INSERT", "NEW.Name = '坏'"));
    QCOMPARE(saveNew("坏"), std::make_pair(false, QString("H")));
    QCOMPARE(ui->lastMessage(), QString("存储数据发生错误！"));
}

void TestStaff::windowDepartments()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    commands::registerCommands();
    QVERIFY(refuseWhen("TDepart", "INSERT", "NEW.DepartName = '坏'"));
    whenShown<TfrmOperator>([&](TfrmOperator* w) {
        QCOMPARE(w->windowTitle(), QString("业务员信息管理"));
        // The choose button belongs to chooser mode only.
        QVERIFY(!w->chooseButton->isVisibleTo(w));
        w->addButton->click();
        w->editButton->click();
        // With no department yet, add and edit each stop with the same prompt.
        QCOMPARE(ui->messages(), (QStringList{"请首先增加部门！", "请首先增加部门！"}));

        // Four answers are queued, one per click: a name with quotes, a name the trigger refuses,
        // an empty answer and a cancel (nullopt).
        ui->texts << QString("O'Brien 部") << QString("坏") << QString() << std::nullopt;
        for (int i = 0; i < 4; ++i) w->addDepartButton->click();
        // The refused name is not listed; empty and cancelled answers add nothing.
        QCOMPARE(shown(w->departGrid, "DepartName"), QStringList{"O'Brien 部"});
        QCOMPARE(DM().GetDataBySQL("select count(*) from TDepart"), QString("1"));

        ui->texts << QString("Rock 'n' 部");
        // Enter on the department grid asks for a name and renames the current row.
        QTest::keyClick(w->departGrid->view(), Qt::Key_Return);  // renames
        QCOMPARE(shown(w->departGrid, "DepartName"), QStringList{"Rock 'n' 部"});

        ui->texts << QString("空部门");
        w->addDepartButton->click();
        QCOMPARE(w->departGrid->value("DepartName").toString(), QString("空部门"));
        w->deleteDepartButton->click();  // empty: deleted without asking
        QCOMPARE(shown(w->departGrid, "DepartName"), QStringList{"Rock 'n' 部"});
        // This employee has left (WorkStu 0) yet still blocks the delete below.
        addEmployee("离职者", "LZZ", w->departGrid->value("ID").toInt(), 0);
        w->deleteDepartButton->click();
        QCOMPARE(ui->lastMessage(), QString("部门下有人员！"));
        QCOMPARE(w->departGrid->recordCount(), 1);
        w->close();
    });
    QVERIFY(commands::trigger("Operator"));
    // Every queued answer must have been used, so each click asked exactly one question.
    QVERIFY(ui->texts.isEmpty());
}

void TestStaff::windowEmployees()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int sales = *staff::addDepart("A 销售部");
    const int other = *staff::addDepart("B 工程部");
    const int admin = addEmployee("管理员", "ADMIN", sales, 1, 1);
    const int used = addEmployee("有合同", "HT", sales);
    QVERIFY(insert("Insert into TContract (SalerID) Values (?)", {used}) > 0);
    TfrmOperator w(false);
    QVERIFY(w.ReadyData());
    // Opening selects the first listed department, A 销售部, whose employees fill the grid.
    QCOMPARE(w.departGrid->value("ID").toInt(), sales);
    QCOMPARE(shown(w.grid, "Name"), (QStringList{"管理员", "有合同"}));
    QCOMPARE(w.grid->model()->displayText(0, 8), QString("是"));
    // Edit and delete start disabled while the current row is the administrator.
    QVERIFY(!w.editButton->isEnabled() && !w.deleteButton->isEnabled());

    whenShown<TfrmOperatorEdit>([](TfrmOperatorEdit* d) {
        d->nameBox->setText("张三丰");
        d->okButton->click();
    });
    w.addButton->click();
    QCOMPARE(shown(w.grid, "Code"), (QStringList{"ADMIN", "HT", "ZSF"}));

    QVERIFY(w.grid->locate("ID", used));
    QVERIFY(w.editButton->isEnabled());
    // One confirmation is queued because the delete asks first and only then refuses, since the
    // employee has a contract.
    ui->confirms << true;  // asked first, then refused
    w.deleteButton->click();
    QCOMPARE(ui->lastMessage(), QString("选定业务员资料已经在操作日志中使用，不能删除！"));

    QVERIFY(w.grid->locate("Code", "ZSF"));
    whenShown<TfrmSelecctDepart>([&](TfrmSelecctDepart* d) {
        QVERIFY(d->grid->locate("ID", other));
        d->chooseButton->click();
    });
    // Moving the employee to another department takes it out of the grid now shown.
    w.moveButton->click();
    QCOMPARE(shown(w.grid, "Name"), (QStringList{"管理员", "有合同"}));
    QCOMPARE(DM().GetDataBySQL("select DepartID from TEmployee where Code='ZSF'"), QString::number(other));

    QVERIFY(w.departGrid->locate("ID", other));
    QCOMPARE(shown(w.grid, "Name"), QStringList{"张三丰"});
    ui->confirms << true;
    w.deleteButton->click();
    // The last message is the confirmation itself, so the delete went through with no error
    // afterwards.
    QCOMPARE(ui->lastMessage(), QString("您确认删除选定信息[张三丰]吗？"));
    QVERIFY(shown(w.grid, "Name").isEmpty());
    // With the grid empty, edit and delete each report that there is nothing to act on.
    w.editButton->click();
    w.deleteButton->click();
    QCOMPARE(ui->messages().mid(ui->messages().size() - 2), (QStringList{"没有资料可查看/修改！", "没有可删除的信息！"}));
    // The administrator survives every step above.
    QVERIFY(DM().GetDataBySQL("select count(*) from TEmployee where ID=?", {admin}) == "1");
}

// SelectSaler opens the window in chooser mode, which lists only on-duty staff, so the departed
// one is absent. It returns the id and name of the row where Enter is pressed, and nothing when
// exit is clicked.
void TestStaff::chooser()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int depart = *staff::addDepart("销售部");
    const int admin = addEmployee("管理员", "ADMIN", depart, 1, 1);
    addEmployee("离职者", "LZZ", depart, 0);
    whenShown<TfrmOperator>([](TfrmOperator* w) {
        QCOMPARE(w->windowTitle(), QString("选择操作员"));
        QVERIFY(w->chooseButton->isVisibleTo(w));
        QVERIFY(!w->addButton->isVisibleTo(w) && !w->moveButton->isVisibleTo(w) && !w->departPanel->isVisibleTo(w));
        QCOMPARE(shown(w->grid, "Name"), QStringList{"管理员"});
        // Enter on the department list renames nothing here (an input box would fail the test).
        QTest::keyClick(w->departGrid->view(), Qt::Key_Return);
        QTest::keyClick(w->grid->view(), Qt::Key_Return);
    });
    const std::optional<IdName> chosen = SelectSaler();
    QVERIFY(chosen);
    QCOMPARE(chosen->id, admin);
    QCOMPARE(chosen->name, QString("管理员"));
    whenShown<TfrmOperator>([](TfrmOperator* w) { w->exitButton->click(); });
    QVERIFY(!SelectSaler());
    // Neither run raised a message or a question.
    QVERIFY(ui->log.isEmpty());
}

void TestStaff::departmentChooser()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    whenShown<TfrmSelecctDepart>([](TfrmSelecctDepart* d) {
        QCOMPARE(d->windowTitle(), QString("选择部门"));
        // With no departments listed, choose keeps the dialog open, so exit makes SelectDepart
        // return nothing.
        d->chooseButton->click();  // nothing to choose: stays open
        QVERIFY(d->isVisible());
        d->exitButton->click();
    });
    QVERIFY(!SelectDepart());
    const int id = *staff::addDepart("O'Brien 部");
    // Enter on the only row chooses it and closes the dialog.
    whenShown<TfrmSelecctDepart>([](TfrmSelecctDepart* d) { QTest::keyClick(d->grid->view(), Qt::Key_Return); });
    const std::optional<IdName> chosen = SelectDepart();
    QVERIFY(chosen);
    QCOMPARE(chosen->id, id);
    QCOMPARE(chosen->name, QString("O'Brien 部"));
}

// The staff window's department list and the department chooser both sort names by pinyin: 财 cai,
// 工 gong, 销 xiao.
void TestStaff::departmentsByPinyin()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    for (const char* name : {"销售部", "工程部", "财务部"}) QVERIFY(staff::addDepart(QString::fromUtf8(name)));
    const QStringList pinyin{"财务部", "工程部", "销售部"};  // code points give 工程部 财务部 销售部
    TfrmOperator w(false);
    QVERIFY(w.ReadyData());
    QCOMPARE(shown(w.departGrid, "DepartName"), pinyin);
    // Opening selects the first department in pinyin order.
    QCOMPARE(w.departGrid->value("DepartName").toString(), QString("财务部"));  // the employees shown are its
    TfrmSelecctDepart d;
    QVERIFY(d.ReadyData());
    QCOMPARE(shown(d.grid, "DepartName"), pinyin);
}

QTEST_MAIN(TestStaff)
#include "tst_staff.moc"
