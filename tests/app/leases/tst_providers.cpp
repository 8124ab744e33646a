// Providers: class codes and the in-use checks of the records layer, the
// provider window in both modes, the provider editor and the class chooser.
#include "common/ListGrid.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/leases/ProviderRecords.h"
#include "leases/TfrmProvider.h"
#include "leases/TfrmProviderEdit.h"
#include "leases/TfrmSelectClass.h"
#include "storage/positions/PositionCodes.h"
#include "shell/Commands.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"
#include "support/WhenShown.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {
int addProvider(const QString& name, const QString& code, const QString& typeCode)
{
    // Returns the new provider's ID. PayStyle is always stored as '0'.
    return insert("Insert into TProvider (ClientName,ClientCode,TypeCode,PayStyle) Values (?,?,?,'0')",
                  {name, code, typeCode});
}

// The tree as "name" lines, children indented.
QStringList treeLines(const QTreeWidget* tree)
{
    // Lists only two levels: top items and their direct children, each child indented by two
    // spaces.
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = tree->topLevelItem(i);
        out << top->text(0);
        for (int c = 0; c < top->childCount(); ++c) out << "  " + top->child(c)->text(0);
    }
    return out;
}

QTreeWidgetItem* node(const QTreeWidget* tree, const QString& name)
{
    // The search covers every level. A name found more than once, or not at all, gives nullptr, so
    // a test can fail instead of picking the wrong node.
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

QString addClass(const QString& parent, const QString& name)
{
    // A refused class gives an empty code rather than an empty optional.
    const auto c = providers::addClass(parent, name);
    return c ? c->code : QString();
}
}  // namespace

class TestProviders : public QObject {
    Q_OBJECT
private slots:
    void classCodes();
    void classDelete();
    void providerList_data();
    void providerList();
    void providerDelete_data();
    void providerDelete();
    void editorCreatesWithCodeFromName();
    void editorEditsAndAsksBeforeLeaving();
    void textsCutBetweenCharacters();
    void classChooser();
    void windowClasses();
    void windowProviders();
    void providerChooser();
};

void TestProviders::classCodes()
{
    TempApp app;
    // Each level adds four digits. A root gets the next four-digit number, and a child gets its
    // parent's code plus the next four-digit number under it.
    QCOMPARE(addClass("", "华东"), QString("0001"));
    QCOMPARE(addClass("", "华南"), QString("0002"));
    QCOMPARE(addClass("0001", "上海"), QString("00010001"));
    QCOMPARE(addClass("0001", "杭州"), QString("00010002"));
    QCOMPARE(addClass("0002", "广州"), QString("00020001"));
    // A deleted lower code is not handed out again while a higher one exists.
    QCOMPARE(providers::deleteClass("00010001"), DeleteResult::Deleted);
    // The next child code is one more than the highest remaining: after 00010001 is deleted,
    // 00010002 still stands, so the new one is 00010003.
    QCOMPARE(addClass("0001", "苏州"), QString("00010003"));
    QCOMPARE(providers::deleteClass("00010003"), DeleteResult::Deleted);
    // Deleting 00010003 leaves 00010002 as the highest child, so 00010003 is handed out again.
    QCOMPARE(addClass("0001", "宁波"), QString("00010003"));
    // The tree's four digits per level hold: no fifth digit past 9999.
    QVERIFY(DM().execute("INSERT INTO TProviderClass (TypeCode, ParTypeCode, nLeveal) VALUES ('00029999', '0002', 1)"));
    QString refusal;
    QVERIFY(!providers::addClass("0002", "满", &refusal));
    QCOMPARE(refusal, positions::kClassGroupFull);

    // The name is longer than the limit and also contains a quote. It is stored cut to
    // kClassNameLength characters.
    const auto named = providers::addClass("", QString("O'Neil ") + QString(40, QChar(u'长')));
    QVERIFY(named);
    QCOMPARE(named->name.size(), providers::kClassNameLength);
    QVERIFY(providers::renameClass(named->code, "Rock 'n' Roll"));
    QList<providers::ProviderClass> all;
    QVERIFY(providers::loadClasses(all));
    // Seven classes remain: 0001, 0002, 00010002, 00010003, 00020001, 00029999 and the named root
    // 0003.
    QCOMPARE(all.size(), 7);
    QCOMPARE(all.last().name, QString("Rock 'n' Roll"));
    // Both checks hold with the list in code order. all[1] is then 杭州 (00010002), a child of 0001
    // at level 1, and the last entry is root 0003.
    QCOMPARE(all[1].parentCode, QString("0001"));
    QCOMPARE(all[1].level, 1);
}

void TestProviders::classDelete()
{
    TempApp app;
    const QString main = addClass("", "华东");
    const QString sub = addClass(main, "上海");
    const QString empty = addClass("", "空");
    addProvider("O'Brien 物业", "OBWY", sub);
    // The main class is refused because 上海 hangs under it, even though no provider uses 华东
    // directly.
    QCOMPARE(providers::deleteClass(main), DeleteResult::InUse);  // it has a sub-class
    // Every provider of the class counts, whatever a list filter shows.
    QCOMPARE(providers::deleteClass(sub), DeleteResult::InUse);
    // A class with no providers and no sub-classes is deleted, leaving 华东 and 上海.
    QCOMPARE(providers::deleteClass(empty), DeleteResult::Deleted);
    QCOMPARE(DM().GetDataBySQL("select count(*) from TProviderClass"), "2");
}

void TestProviders::providerList_data()
{
    QTest::addColumn<QString>("classCode");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // Each row gives a class code and a name or code filter, plus the names expected from
    // providerListSql in the order they come back.
    QTest::newRow("all") << "" << "" << QStringList{"甲物业", "O'Brien 物业", "乙物业"};
    QTest::newRow("main class lists only its own") << "0001" << "" << QStringList{"甲物业"};
    QTest::newRow("sub-class") << "00010001" << "" << QStringList{"O'Brien 物业", "乙物业"};
    QTest::newRow("apostrophe") << "" << "O'B" << QStringList{"O'Brien 物业"};
    // The filter matches provider codes too, ignoring case: "yw" finds YWY.
    QTest::newRow("code, any case") << "00010001" << "yw" << QStringList{"乙物业"};
    // A quote inside the class code must not break the query; it simply matches no class.
    QTest::newRow("class code with a quote") << "0'" << "" << QStringList{};
    // The NUL in the middle of the filter does not stop "O'B" from matching.
    QTest::newRow("NUL pasted into the filter") << "" << QString("O'") + QChar(0) + "B" << QStringList{"O'Brien 物业"};
}

void TestProviders::providerList()
{
    QFETCH(QString, classCode);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    TempApp app;
    addProvider("乙物业", "YWY", "00010001");
    addProvider("甲物业", "JWY", "0001");
    addProvider("O'Brien 物业", "OBWY", "00010001");
    QCOMPARE(column(providers::providerListSql(classCode, filter), "ClientName"), expected);
}

void TestProviders::providerDelete_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("expected");
    // Each statement takes the provider's ID. It either ties a lease or payment to that provider
    // or, with "? + 1", to some other ID.
    QTest::newRow("lease") << "Insert into TLoan (ProvID) Values (?)" << int(DeleteResult::InUse);
    QTest::newRow("lease payment") << "Insert into TLoanFK (ClientID) Values (?)" << int(DeleteResult::InUse);
    QTest::newRow("unrelated lease") << "Insert into TLoan (ProvID) Values (? + 1)" << int(DeleteResult::Deleted);
}

void TestProviders::providerDelete()
{
    QFETCH(QString, reference);
    QFETCH(int, expected);
    TempApp app;
    const int id = addProvider("甲物业", "JWY", "0001");
    QVERIFY(insert(reference, {id}) > 0);
    QCOMPARE(int(providers::deleteProvider(id)), expected);
    // A refused delete leaves the provider row in place.
    QCOMPARE(DM().GetDataBySQL("select count(*) from TProvider"), expected == int(DeleteResult::Deleted) ? "0" : "1");
}

void TestProviders::editorCreatesWithCodeFromName()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addClass("", "华东");
    // The arguments are the class code, the class name and -1 for a new provider.
    TfrmProviderEdit d("0001", "华东", -1);
    QVERIFY(d.ReadyData());
    QCOMPARE(d.windowTitle(), QString("新增客户纪录"));
    QCOMPARE(d.inputs->box<QLineEdit>("联系网址")->text(), QString("http://"));
    // Saving with no name is refused with a message.
    d.SaveData();
    QCOMPARE(ui->messages(), QStringList{"供应商名称必须输入！"});

    d.nameBox->setText("北京长城物业");
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(d.nameBox, &leave);
    // When the name loses focus, an empty code is filled with the initials of the name's pinyin:
    // 北京长城物业 gives BJCCWY.
    QCOMPARE(d.codeBox->text(), QString("BJCCWY"));
    // A code already there is kept.
    d.nameBox->setText("O'Brien 物业");
    QApplication::sendEvent(d.nameBox, &leave);
    QCOMPARE(d.codeBox->text(), QString("BJCCWY"));
    d.inputs->box<QPlainTextEdit>("其他信息")->setPlainText(QString(120, QChar(u'备')));
    // The other-info box holds at most 100 characters, so 120 typed are cut to 100.
    QCOMPARE(d.inputs->box<QPlainTextEdit>("其他信息")->toPlainText().size(), 100);
    d.SaveData();
    QCOMPARE(d.result(), int(QDialog::Accepted));

    QSqlQuery q(DM().ADOLocal());
    QVERIFY(q.exec("select * from TProvider"));
    QVERIFY(q.next());
    QCOMPARE(q.value("ClientName").toString(), QString("O'Brien 物业"));
    QCOMPARE(q.value("TypeCode").toString(), QString("0001"));
    QCOMPARE(q.value("PayStyle").toString(), QString("0"));
    // The save stamps a record time instead of leaving it unset.
    QVERIFY(!sql::isUnsetDate(q.value("RecTime")));
}

void TestProviders::textsCutBetweenCharacters()
{
    // An emoji across the place where each length limit cuts is left out whole.
    const auto emojiAtCut = [](int limit) { return QString(limit - 1, u'x') + "😀y"; };
    const auto keptOf = [](int limit) { return QString(limit - 1, u'x'); };
    ScriptedDialogsGuard ui;
    TempApp app;
    const auto added = providers::addClass("", emojiAtCut(providers::kClassNameLength));
    QVERIFY(added);
    QCOMPARE(added->name, keptOf(providers::kClassNameLength));
    // The added "改" shifts the text by one, so the emoji again straddles kClassNameLength.
    QVERIFY(providers::renameClass(added->code, "改" + emojiAtCut(providers::kClassNameLength - 1)));
    QCOMPARE(DM().GetDataBySQL("select TypeName from TProviderClass"), "改" + keptOf(providers::kClassNameLength - 1));

    TfrmProviderEdit d(added->code, "", -1);
    QVERIFY(d.ReadyData());
    // The name box cuts at 50 and the other-info box at 100, each without splitting the emoji.
    d.nameBox->setText(emojiAtCut(50));
    d.inputs->box<QPlainTextEdit>("其他信息")->setPlainText(emojiAtCut(100));
    QCOMPARE(d.inputs->box<QPlainTextEdit>("其他信息")->toPlainText(), keptOf(100));
    d.SaveData();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(DM().GetDataBySQL("select ClientName from TProvider"), keptOf(50));
}

void TestProviders::editorEditsAndAsksBeforeLeaving()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addClass("", "华东");
    addClass("0001", "上海");
    const int id = addProvider("甲物业", "JWY", "00010001");
    // A real ID puts the editor in edit mode, loading that provider under class 00010001.
    TfrmProviderEdit d("00010001", "", id);
    QVERIFY(d.ReadyData());
    QCOMPARE(d.windowTitle(), QString("修改客户记录"));
    QCOMPARE(d.codeBox->text(), QString("JWY"));
    d.inputs->box<QLineEdit>("联系电话")->setText("010-1234");
    // 否 answers the leave-without-saving question after the phone number changes.
    ui->confirms << false;
    d.cancelButton->click();
    QCOMPARE(ui->lastMessage(), QString("可能有数据没有保存，您确认不保存退出吗？"));
    // QDialog::result() is Rejected before the dialog finishes, so this shows that cancel did not
    // accept it. The queued answer was used.
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(ui->confirms.isEmpty());
    d.SaveData();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The edited phone number and the unchanged class are saved on the same row: "010-1234"
    // followed by "00010001".
    QCOMPARE(DM().GetDataBySQL("select Tele || TypeCode from TProvider where ID=?", {id}), QString("010-123400010001"));
    QCOMPARE(DM().GetDataBySQL("select count(*) from TProvider"), QString("1"));
}

void TestProviders::classChooser()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addClass("", "中南");
    const QString east = addClass("", "华东");
    addClass(east, "上海");
    addClass(east, "杭州");
    addClass("", "Alone");
    // The callback is registered before SelectProviderClass opens the modal chooser, and it drives
    // the chooser once it is shown.
    whenShown<TfrmSelectClass>([&](TfrmSelectClass* d) {
        QCOMPARE(d->windowTitle(), QString("选择分类"));
        // Sorted by name, Chinese by pinyin (code points give 中南 before 华东, 上海 before 杭州).
        QCOMPARE(treeLines(d->classTree), (QStringList{"华东", "  杭州", "  上海", "中南", "Alone"}));
        QTreeWidgetItem* main = d->classTree->topLevelItem(0);
        // The first main class starts out current and expanded.
        QCOMPARE(d->classTree->currentItem(), main);
        QVERIFY(main->isExpanded());
        d->selectButton->click();
        // A main class that has sub-classes cannot itself be chosen.
        QCOMPARE(ui->lastMessage(), QString("请选择下级分类！"));
        d->classTree->setCurrentItem(main->child(0));
        QTest::keyClick(d->classTree, Qt::Key_Return);
    });
    const std::optional<CodeName> chosen = SelectProviderClass();
    QVERIFY(chosen);
    // 杭州 was the second child added under 华东, so its code is 华东's code plus 0002.
    QCOMPARE(chosen->code, east + "0002");
    QCOMPARE(chosen->name, QString("杭州"));

    // A main class without sub-classes can be chosen; leaving chooses nothing.
    whenShown<TfrmSelectClass>([](TfrmSelectClass* d) {
        d->classTree->setCurrentItem(node(d->classTree, "Alone"));
        d->selectButton->click();
    });
    QCOMPARE(SelectProviderClass()->name, QString("Alone"));
    // Closing with 退出 returns an empty optional.
    whenShown<TfrmSelectClass>([](TfrmSelectClass* d) { d->exitButton->click(); });
    QVERIFY(!SelectProviderClass());
}

void TestProviders::windowClasses()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // Registering the commands is needed for commands::trigger("Provider") below to open the
    // window.
    commands::registerCommands();
    // A database rule refuses any class named 坏, so the window's error path can be seen.
    QVERIFY(refuseWhen("TProviderClass", "INSERT", "NEW.TypeName = '坏'"));
    whenShown<TfrmProvider>([&](TfrmProvider* w) {
        QCOMPARE(w->windowTitle(), QString("供应商档案维护"));
        // In maintenance mode the choose button is hidden.
        QVERIFY(!w->chooseButton->isVisibleTo(w));
        QCOMPARE(treeLines(w->classTree), QStringList{"全部"});
        w->addSubButton->click();
        // Adding a sub-class with no class selected gives a warning.
        QCOMPARE(ui->lastMessage(), QString("选择根分类再添加下级"));

        ui->texts << QString("华东") << QString("坏") << QString("华南");
        // Each click uses up one queued name. 坏 is refused with a read error, and 华南 still gets
        // 0002 because 坏 took no code.
        for (int i = 0; i < 3; ++i) w->addRootButton->click();
        QCOMPARE(ui->log.filter("warn:"), (QStringList{"warn:选择根分类再添加下级", "warn:读取数据出现错误。"}));
        w->classTree->setCurrentItem(node(w->classTree, "华东"));
        ui->texts << QString("O'Hare 区");
        w->addSubButton->click();
        QCOMPARE(treeLines(w->classTree), (QStringList{"全部", "华东", "  O'Hare 区", "华南"}));
        QCOMPARE(column("select * from TProviderClass order by TypeCode", "TypeCode"),
                 (QStringList{"0001", "00010001", "0002"}));
        w->classTree->setCurrentItem(node(w->classTree, "O'Hare 区"));
        // A sub-class cannot have its own sub-class, so only two levels exist.
        w->addSubButton->click();
        QCOMPARE(ui->lastMessage(), QString("选择根分类再添加下级"));

        ui->texts << QString("Rock 'n' 区");
        w->renameClassButton->click();
        QCOMPARE(DM().GetDataBySQL("select TypeName from TProviderClass where TypeCode='00010001'"),
                 QString("Rock 'n' 区"));
        // A provider hidden by the name filter still keeps its class.
        addProvider("甲物业", "JWY", "00010001");
        // A trailing NUL in the name filter still finds 甲物业.
        w->nameBox->setText(QString("甲") + QChar(0));
        w->queryButton->click();
        QCOMPARE(w->grid->recordCount(), 1);
        w->nameBox->setText("不匹配");
        w->queryButton->click();
        QCOMPARE(w->grid->recordCount(), 0);
        ui->confirms << true;  // asked first, then refused
        // The empty grid does not matter: the class still holds a provider, so the delete is
        // refused after the confirm.
        w->deleteClassButton->click();
        QCOMPARE(ui->lastMessage(), QString("选定分类下有供应商资料，不能删除！"));

        w->classTree->setCurrentItem(node(w->classTree, "华东"));
        // A class with a sub-class is refused before any question is asked, so no confirm is
        // queued here.
        w->deleteClassButton->click();
        QCOMPARE(ui->lastMessage(), QString("指定分类下有子分类，不能直接删除！请先删除子分类！"));
        w->classTree->setCurrentItem(node(w->classTree, "华南"));
        ui->confirms << true;
        w->deleteClassButton->click();
        QCOMPARE(ui->lastMessage(), QString("您确认删除吗？"));
        QCOMPARE(treeLines(w->classTree), (QStringList{"全部", "华东", "  Rock 'n' 区"}));
        w->close();
    });
    // The command opens the window, and the callback above runs while it is shown.
    QVERIFY(commands::trigger("Provider"));
    // Every scripted name and answer was used, so no click asked more or less than expected.
    QVERIFY(ui->texts.isEmpty() && ui->confirms.isEmpty());
    QCOMPARE(column("select * from TProviderClass order by TypeCode", "TypeCode"), (QStringList{"0001", "00010001"}));
}

void TestProviders::windowProviders()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const QString east = addClass("", "华东");
    const QString shanghai = addClass(east, "上海");
    const QString south = addClass("", "华南");
    addProvider("华东总部", "HDZB", east);
    const int leased = addProvider("O'Brien 物业", "OBWY", shanghai);
    QVERIFY(insert("Insert into TLoan (ProvID) Values (?)", {leased}) > 0);
    // false opens the window for maintenance rather than for choosing.
    TfrmProvider w(false);
    QVERIFY(w.ReadyData());
    // 新增 needs a real class, so it is disabled while 全部 is current.
    QVERIFY(!w.addButton->isEnabled());  // under "全部"
    QCOMPARE(shown(w.grid, "ClientName"), (QStringList{"华东总部", "O'Brien 物业"}));
    w.nameBox->setText("O'B");
    // Return in the name box runs the query.
    QTest::keyClick(w.nameBox, Qt::Key_Return);
    QCOMPARE(shown(w.grid, "ClientName"), QStringList{"O'Brien 物业"});
    w.nameBox->clear();

    w.classTree->setCurrentItem(node(w.classTree, "华东"));
    QVERIFY(w.addButton->isEnabled());
    QCOMPARE(shown(w.grid, "ClientName"), QStringList{"华东总部"});  // not the sub-class's
    w.classTree->setCurrentItem(node(w.classTree, "上海"));
    whenShown<TfrmProviderEdit>([](TfrmProviderEdit* d) {
        d->nameBox->setText("长城物业");
        d->codeBox->setText("CCWY");
        d->saveButton->click();
    });
    // The new provider goes into the current class, 上海, and appears in its list.
    w.addButton->click();
    QCOMPARE(shown(w.grid, "ClientName"), (QStringList{"长城物业", "O'Brien 物业"}));

    QVERIFY(w.grid->locate("ID", leased));
    ui->confirms << true;  // asked first, then refused
    // A provider that has a lease is refused after the confirm, and the user is told to change
    // only its name.
    w.deleteButton->click();
    QCOMPARE(ui->lastMessage(), QString("该供应商已经有帐务数据产生，不能直接删除，您只能修改该供应商的名称"));
    whenShown<TfrmProviderEdit>([](TfrmProviderEdit* d) {
        QCOMPARE(d->nameBox->text(), QString("O'Brien 物业"));
        d->inputs->box<QLineEdit>("联系电话")->setText("021-1");
        d->saveButton->click();
    });
    // Return on the grid opens the editor for the current row.
    QTest::keyClick(w.grid->view(), Qt::Key_Return);
    QCOMPARE(DM().GetDataBySQL("select Tele from TProvider where ID=?", {leased}), QString("021-1"));

    whenShown<TfrmSelectClass>([](TfrmSelectClass* d) {
        d->classTree->setCurrentItem(node(d->classTree, "华南"));
        d->selectButton->click();
    });
    // Moving O'Brien to 华南 through the class chooser takes it out of 上海's list.
    w.moveButton->click();
    QCOMPARE(shown(w.grid, "ClientName"), QStringList{"长城物业"});
    QCOMPARE(DM().GetDataBySQL("select TypeCode from TProvider where ID=?", {leased}), south);

    ui->confirms << true;
    // The only provider left is deleted once confirmed.
    w.deleteButton->click();
    QCOMPARE(ui->lastMessage(), QString("您确认删除选定供应商资料吗？"));
    QCOMPARE(w.grid->recordCount(), 0);
    w.editButton->click();
    // Editing with an empty grid only shows a message.
    QCOMPARE(ui->lastMessage(), QString("没有可修改的记录！"));
}

void TestProviders::providerChooser()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    addProvider("甲物业", "A", "0001");
    const int id = addProvider("乙物业", "B", "0001");
    whenShown<TfrmProvider>([&](TfrmProvider* w) {
        // Through SelectProvider the window shows its choose button, which returns the current
        // row's ID and name.
        QVERIFY(w->chooseButton->isVisibleTo(w));
        QVERIFY(w->grid->locate("ID", id));
        w->chooseButton->click();
    });
    const std::optional<IdName> chosen = SelectProvider();
    QVERIFY(chosen);
    QCOMPARE(chosen->id, id);
    QCOMPARE(chosen->name, QString("乙物业"));
    // Closing without choosing returns an empty optional.
    whenShown<TfrmProvider>([](TfrmProvider* w) { w->closeButton->click(); });
    QVERIFY(!SelectProvider());
    // No message or question was shown in either run.
    QVERIFY(ui->log.isEmpty());
}

QTEST_MAIN(TestProviders)
#include "tst_providers.moc"
