// Clients: the records layer (list filters, saving with contacts as one unit,
// deleting with contacts), the client list in its three modes, the client
// editor, the contact dialog and the area picker on the shipped area database.
#include "storage/clients/ClientRecords.h"
#include "clients/TfrmCLient.h"
#include "clients/TfrmCLientList.h"
#include "clients/TfrmCustAreaSelect.h"
#include "clients/TfrmEditALinker.h"
#include "common/ListGrid.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "shell/Commands.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"
#include "support/WhenShown.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// The defaults make a formal client (ClientType 1) of user type 0 in area class 0 and use 0. The
// tests pass ClientType 0 for a prospect and UserType 1 for another user type, and the client
// lists leave both out. Returns the new row's ID from insert.
int addClient(const QString& name, const QString& code, int areaClass = 0, int useFor = 0, int clientType = 1,
              int userType = 0)
{
    return insert("Insert into TBuy (Name,Code,AreaClass,ClientUseFor,ClientType,UserType) Values (?,?,?,?,?,?)",
                  {name, code, areaClass, useFor, clientType, userType});
}

// The duty is always filled; sfCode stays empty unless given, and saving stores an empty SFCode as
// a single space (see saveNewClientWithContacts).
clients::Contact contact(const QString& name, const QString& sfCode = {})
{
    clients::Contact k;
    k.name = name;
    k.duty = "经理";
    k.sfCode = sfCode;
    return k;
}

// The shipped area database, in the program folder of app.
void installAreaDatabase(const TempApp& app)
{
    QDir().mkpath(app.file("DB"));
    QVERIFY(QFile::copy(HZ_SOURCE_DIR "/resources/DB/ZYDBSS.dat", app.file("DB/ZYDBSS.dat")));
}

// Moves a grid to the one row whose field shows text.
bool pick(ListGrid* grid, const QString& field, const QString& text)
{
    // The count is checked first and short-circuits, so locate never runs when the text is missing
    // or shown twice and could land on the wrong row.
    return shown(grid, field).count(text) == 1 && grid->locate(field, text);
}

// Makes every contact insert with this name fail, as a lost connection would.
void failContactsNamed(const QString& name)
{
    // The condition tests the new row's Name, so only contacts with exactly this name are refused
    // and the other inserts of the same save go through.
    QVERIFY(refuseWhen("TBuyLinker", "INSERT", "NEW.Name = " + sql::sqlText(name)));
}
}  // namespace

class TestClients : public QObject {
    Q_OBJECT
private slots:
    void listFilters_data();
    void listFilters();
    void saveNewClientWithContacts();
    void saveRollsBackBothHalves_data();
    void saveRollsBackBothHalves();
    void editReplacesContacts();
    void deleteRefusedInUseAndTakesContacts();
    void editorCreatesClientWithContact();
    void editorCodeOnOpening_data();
    void editorCodeOnOpening();
    void editorAreaButton();
    void areaPicker_data();
    void areaPicker();
    void areaPickerWithoutDatabase();
    void listWindowFiltersAndEdits();
    void listWindowDeletes();
    void choosers_data();
    void choosers();
    void menuOpensClientList();
};

// An area class or use of -1 leaves that filter off; the six rows added in listFilters are what
// each expected list is checked against.
void TestClients::listFilters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("areaClass");
    QTest::addColumn<int>("useFor");
    QTest::addColumn<QStringList>("expected");
    // With no text and no filters, the formal clients of user type 0 come back ordered by code:
    // ALLTD, BSSC, OHGG, P100.
    QTest::newRow("all formal clients by code") << "" << -1 << -1
                                                << QStringList{"阿里 Ltd", "本市商场", "O'Hara 广告", "100% 传媒"};
    QTest::newRow("apostrophe in the name") << "O'Ha" << -1 << -1 << QStringList{"O'Hara 广告"};
    // "bs" also starts the codes BS1 and BS2, but those rows are a prospect and another user type,
    // so only BSSC's client is left.
    QTest::newRow("by code, any case") << "bs" << -1 << -1 << QStringList{"本市商场"};
    QTest::newRow("percent is not a wildcard") << "0%" << -1 << -1 << QStringList{"100% 传媒"};
    // Area class 2 is set only on O'Hara 广告; the prospect and the other user are in class 0.
    QTest::newRow("area class") << "" << 2 << -1 << QStringList{"O'Hara 广告"};
    // Area class 0 with use 1 excludes 本市商场 (use 0) and O'Hara 广告 (class 2), leaving only 100% 传媒.
    QTest::newRow("use and area together") << "" << 0 << 1 << QStringList{"100% 传媒"};
    // Area class 1 holds only 阿里 Ltd, whose name and code have no apostrophe, so nothing is listed
    // and the quote still leaves the query valid.
    QTest::newRow("nothing matches") << "'" << 1 << -1 << QStringList{};
    // The NUL is not matched, so the remaining "O'Ha" finds the same row as the apostrophe case.
    QTest::newRow("NUL pasted into the name") << QString("O'") + QChar(0) + "Ha" << -1 << -1
                                             << QStringList{"O'Hara 广告"};
    // Control characters around and between the letters still leave only 本市商场 matched among the
    // formal clients.
    QTest::newRow("other control characters") << QString("\x01b\ts\x1b") << -1 << -1 << QStringList{"本市商场"};
}

void TestClients::listFilters()
{
    QFETCH(QString, text);
    QFETCH(int, areaClass);
    QFETCH(int, useFor);
    QFETCH(QStringList, expected);
    TempApp app;
    addClient("本市商场", "BSSC", 0, 0);
    addClient("O'Hara 广告", "OHGG", 2, 1);
    addClient("100% 传媒", "P100", 0, 1);
    addClient("阿里 Ltd", "ALLTD", 1, 0);
    addClient("意向客户", "BS1", 0, 0, 0);     // a prospect
    addClient("其他用户", "BS2", 0, 0, 1, 1);  // another user type
    // Every data row builds the same six clients in a fresh TempApp, so rows cannot see each
    // other's data.
    QCOMPARE(column(clients::clientListSql({text, areaClass, useFor})), expected);
}

void TestClients::saveNewClientWithContacts()
{
    TempApp app;
    clients::Client c;
    c.name = "D'Arcy 传媒";
    c.code = "DCM";
    c.areaClass = 1;
    c.useFor = 1;
    c.city = "广东省\\广州市\\天河区";
    QList<clients::Contact> contacts{contact("张三"), contact("李四", "110101")};
    // Taken a second early, so the check below still holds if the stored TrackDate loses the
    // fractions of a second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The third argument lists contact IDs to delete; it is empty for a new client. On success the
    // new IDs are written back into c and the contacts.
    QVERIFY(clients::saveClient(c, contacts, {}));
    QVERIFY(c.id > 0);

    QSqlQuery q(DM().ADOLocal());
    QVERIFY(q.exec("select * from TBuy"));
    QVERIFY(q.next());
    QCOMPARE(q.value("Name").toString(), c.name);
    QCOMPARE(q.value("City").toString(), c.city);
    QCOMPARE(q.value("ClientType").toInt(), 1);
    QCOMPARE(q.value("UserType").toInt(), 0);
    // An empty SFCode is stored as one space, and a missing saler as -1.
    QCOMPARE(q.value("SFCode").toString(), " ");
    QCOMPARE(q.value("SalerID").toInt(), -1);
    // Boxes left empty are empty texts, so joined columns still read.
    QCOMPARE(DM().GetDataBySQL("select Mobile || ' ' || Tel from TBuy"), QString(" "));
    // Created now, but not a prospect due for a follow-up.
    QVERIFY(sql::readDateTime(q.value("TrackDate")) >= before);
    // The client is created now, but with no TrackStu and no RecordDate.
    QVERIFY(q.value("TrackStu").isNull());
    QVERIFY(sql::isUnsetDate(q.value("RecordDate")));
    // The count looks for prospects (TrackStu 0) whose TrackDate is before tomorrow. This client's
    // TrackStu is null, so even with today's TrackDate it is not counted.
    QCOMPARE(DM().GetDataBySQL("Select count(*) from TBuy where TrackDate<? and TrackStu=0",
                               {sql::dbDay(QDate::currentDate().addDays(1))}),
             "0");

    // Both contacts carry the new client's ID as MainID, which is only known once the client row
    // has been written.
    QCOMPARE(column("select * from TBuyLinker order by ID", "MainID"),
             (QStringList{QString::number(c.id), QString::number(c.id)}));
    QCOMPARE(column("select * from TBuyLinker order by ID", "SFCode"), (QStringList{" ", "110101"}));
    // The contact IDs are given in list order, so the second contact's ID is larger than the
    // first's.
    QVERIFY(contacts[0].id > 0 && contacts[1].id > contacts[0].id);
}

void TestClients::saveRollsBackBothHalves_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new client") << false;
    QTest::newRow("existing client") << true;
}

void TestClients::saveRollsBackBothHalves()
{
    QFETCH(bool, existing);
    TempApp app;
    clients::Client c;
    c.name = "原名";
    QList<clients::Contact> contacts{contact("张三")};
    // For an existing client, the first save stores the client and 张三, and before keeps their IDs
    // for the check after the failed save.
    if (existing) QVERIFY(clients::saveClient(c, contacts, {}));
    const clients::Client before = c;
    failContactsNamed("坏");

    c.name = "新名";
    contacts << contact("坏");
    // The rename, the deletion of 张三's ID and the insert of 坏 go in one save. The failing insert
    // must undo all of it and leave the caller's structs untouched.
    QVERIFY(!clients::saveClient(c, contacts, {contacts[0].id}));
    // Neither half is written, and the caller's rows keep what they had.
    QCOMPARE(c.id, before.id);
    // -1 is the ID of a contact that was never saved; the failed save must not leave a
    // half-assigned ID behind.
    QCOMPARE(contacts.last().id, -1);
    QCOMPARE(column("select * from TBuy"), existing ? QStringList{"原名"} : QStringList{});
    QCOMPARE(column("select * from TBuyLinker"), existing ? QStringList{"张三"} : QStringList{});
}

void TestClients::editReplacesContacts()
{
    TempApp app;
    clients::Client c;
    c.name = "客户";
    QList<clients::Contact> contacts{contact("甲"), contact("乙")};
    QVERIFY(clients::saveClient(c, contacts, {}));
    // Another client with its own contact shows that replacing contacts touches only rows whose
    // MainID is this client.
    const int other = addClient("别人", "BR");
    QVERIFY(insert("Insert into TBuyLinker (MainID,Name) Values (?,'别人的')", {other}) > 0);

    clients::Client loaded;
    QList<clients::Contact> rows;
    QCOMPARE(clients::loadClient(c.id, loaded, rows), LoadResult::Found);
    QCOMPARE(rows.size(), 2);
    // takeFirst drops 甲 from the edited rows, and its ID goes in the removed list so the save
    // deletes it.
    const int removed = rows.takeFirst().id;
    // The changed name holds an apostrophe, so the update must keep it as data.
    rows[0].name = "乙'改";
    rows << contact("丙");
    QVERIFY(clients::saveClient(loaded, rows, {removed}));
    QCOMPARE(column("select * from TBuyLinker where MainID=" + QString::number(c.id) + " order by ID"),
             (QStringList{"乙'改", "丙"}));
    QCOMPARE(column("select * from TBuyLinker where MainID=" + QString::number(other)), QStringList{"别人的"});
    // A missing ID reports NotFound and also empties the contact rows passed in.
    QCOMPARE(clients::loadClient(9999, loaded, rows), LoadResult::NotFound);
    QVERIFY(rows.isEmpty());
}

void TestClients::deleteRefusedInUseAndTakesContacts()
{
    TempApp app;
    clients::Client used, unused;
    used.name = "有合同";
    unused.name = "无合同";
    QList<clients::Contact> a{contact("甲")}, b{contact("乙"), contact("丙")};
    QVERIFY(clients::saveClient(used, a, {}) && clients::saveClient(unused, b, {}));
    // A contract that names used is what makes its delete report InUse.
    QVERIFY(insert("Insert into TContract (ClientID) Values (?)", {used.id}) > 0);
    // Tracking rows, holds and demo selections of both; only the deleted client's go.
    for (const int id : {used.id, unused.id}) {
        const QString name = id == used.id ? "有合同" : "无合同";
        QVERIFY(insert("Insert into TPreClientDetail (MainID,TrackDesp) Values (?,?)", {id, name}) > 0);
        QVERIFY(insert("Insert into TPreHoldDetail (MainID,GGPID,GGPName) Values (?,1,?)", {id, name}) > 0);
        QVERIFY(insert("Insert into NeedGLClient (ClientID,ClientName) Values (?,?)", {id, name}) > 0);
        QVERIFY(insert("Insert into NeedGLClientGGP (ClientID,GGPID) Values (?,1)", {id}) > 0);
    }
    // An InUse client keeps its row and every dependent row; the unused client loses all of them.
    QCOMPARE(clients::deleteClient(used.id), DeleteResult::InUse);
    QCOMPARE(clients::deleteClient(unused.id), DeleteResult::Deleted);
    QCOMPARE(column("select * from TBuy"), QStringList{"有合同"});
    QCOMPARE(column("select * from TBuyLinker"), QStringList{"甲"});
    const QString id = QString::number(used.id);
    QCOMPARE(column("select * from TPreClientDetail", "MainID"), QStringList{id});
    QCOMPARE(column("select * from TPreHoldDetail", "MainID"), QStringList{id});
    QCOMPARE(column("select * from NeedGLClient", "ClientID"), QStringList{id});
    QCOMPARE(column("select * from NeedGLClientGGP", "ClientID"), QStringList{id});
}

void TestClients::editorCreatesClientWithContact()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // -1 opens the editor for a new client, which sets the "新增" title.
    TfrmCLient d(-1);
    QVERIFY(d.ReadyData());
    QCOMPARE(d.windowTitle(), QString("新增竟买人信息"));
    // Saving with an empty name is refused with a message, and nothing is written.
    d.SaveData();
    QCOMPARE(ui->lastMessage(), QString("受让人名称不能为空！"));
    // The name holds 150 places: an emoji across the last one is left out whole.
    d.nameBox->setText(QString(149, u'名') + "😀");
    QCOMPARE(d.nameBox->text(), QString(149, u'名'));
    d.nameBox->setText("恒展传媒");
    // Typing the name fills the code box from it.
    QCOMPARE(d.codeBox->text(), QString("HZCM"));
    d.SaveData();
    // A client needs at least one contact before it is written, so the count of TBuy rows stays 0.
    QCOMPARE(ui->lastMessage(), QString("至少需要录入一条联系人记录！"));
    QCOMPARE(DM().GetDataBySQL("select count(*) from TBuy"), QString("0"));

    // The handler is registered before the click that opens the contact dialog, because the dialog
    // runs inside that click.
    whenShown<TfrmEditALinker>([&](TfrmEditALinker* c) {
        c->okButton->click();
        // OK with an empty name is refused, the dialog stays open, and the same handler fills the
        // boxes and tries again.
        QCOMPARE(ui->lastMessage(), QString("请输入联系人姓名！"));
        c->contactBox->setText("O'Neil");
        c->dutyBox->setText("经理");
        c->okButton->click();
    });
    d.addButton->click();
    QCOMPARE(shown(d.contactsGrid, "Name"), QStringList{"O'Neil"});
    // A contact added and deleted again never reaches the database.
    whenShown<TfrmEditALinker>([](TfrmEditALinker* c) {
        c->contactBox->setText("临时");
        c->okButton->click();
    });
    d.addButton->click();
    // Delete removes the row just added, which is the grid's current row.
    d.deleteButton->click();
    QCOMPARE(shown(d.contactsGrid, "Name"), QStringList{"O'Neil"});

    d.SaveData();
    // A successful save accepts the editor; the client is then found by name, code and ClientType
    // 1.
    QCOMPARE(d.result(), int(QDialog::Accepted));
    const QString id = DM().GetDataBySQL("select ID from TBuy where Name='恒展传媒' and Code='HZCM' and ClientType=1");
    QVERIFY(!id.isEmpty());
    QCOMPARE(column("select * from TBuyLinker"), QStringList{"O'Neil"});
    QCOMPARE(column("select * from TBuyLinker", "MainID"), QStringList{id});
    // The contact's empty SFCode is stored as a single space, as in saveNewClientWithContacts.
    QCOMPARE(column("select * from TBuyLinker", "SFCode"), QStringList{" "});
}

void TestClients::editorCodeOnOpening_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<QString>("shownCode");
    // The contact boxes are filled after the code box and refresh it from the name.
    QTest::newRow("contact given") << "王五" << "HZCM";
    QTest::newRow("contact boxes empty") << "" << "STORED";
}

void TestClients::editorCodeOnOpening()
{
    QFETCH(QString, linkName);
    QFETCH(QString, shownCode);
    ScriptedDialogsGuard ui;
    TempApp app;
    const int id = insert("Insert into TBuy (Name,Code,LinkName,ClientType,UserType,AreaClass,ClientUseFor) "
                          "Values ('恒展传媒','STORED',?,1,0,2,1)",
                          {linkName});
    // An existing ID opens the editor in view/edit mode, with the title checked below.
    TfrmCLient d(id);
    QVERIFY(d.ReadyData());
    QCOMPARE(d.windowTitle(), QString("查看/修改客户信息"));
    // A stored LinkName makes the contact boxes refresh the code from the name (HZCM); with them
    // empty, the stored code STORED is shown.
    QCOMPARE(d.codeBox->text(), shownCode);
    // AreaClass 2 and ClientType 1 come back as the combo indexes 2 and 1.
    QCOMPARE(d.districtBox->currentIndex(), 2);
    QCOMPARE(d.inputs->box<QComboBox>("客户类型")->currentIndex(), 1);
}

void TestClients::editorAreaButton()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    installAreaDatabase(app);
    TfrmCLient d(-1);
    QVERIFY(d.ReadyData());
    // The area button is usable only in area class 1: off at 0, on at 1, off again at 2.
    QVERIFY(!d.sbCustCity->isEnabled());
    d.districtBox->setCurrentIndex(1);
    QVERIFY(d.sbCustCity->isEnabled());
    whenShown<TfrmCustAreaSelect>([](TfrmCustAreaSelect* p) {
        QVERIFY(pick(p->gridProvince, "province", "广东省"));
        QVERIFY(pick(p->gridCity, "city", "深圳市"));
        // The city button takes the province and city only, joined with a backslash.
        p->cityButton->click();
    });
    d.sbCustCity->click();
    QCOMPARE(d.cityBox->text(), QString("广东省\\深圳市"));
    // Cancelling the picker keeps the text.
    whenShown<TfrmCustAreaSelect>([](TfrmCustAreaSelect* p) { p->cancelButton->click(); });
    d.sbCustCity->click();
    QCOMPARE(d.cityBox->text(), QString("广东省\\深圳市"));
    d.districtBox->setCurrentIndex(2);
    QVERIFY(!d.sbCustCity->isEnabled());
}

void TestClients::areaPicker_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("county");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    // Each level button returns the path down to that level, joined by backslashes, even when a
    // lower level is selected.
    QTest::newRow("county") << "广东省" << "广州市" << "天河区" << "area" << "广东省\\广州市\\天河区";
    QTest::newRow("city that has counties") << "浙江省" << "杭州市" << "西湖区" << "city" << "浙江省\\杭州市";
    QTest::newRow("province") << "北京市" << "" << "" << "province" << "北京市";
    QTest::newRow("municipality county") << "北京市" << "市辖区" << "朝阳区" << "area" << "北京市\\市辖区\\朝阳区";
    // Return on the city grid acts as the city button, so the county picked below it is ignored.
    QTest::newRow("Enter on a city") << "浙江省" << "杭州市" << "西湖区" << "enter" << "浙江省\\杭州市";
    // Cancel gives an empty string.
    QTest::newRow("cancel") << "广东省" << "" << "" << "cancel" << "";
}

void TestClients::areaPicker()
{
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, county);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    ScriptedDialogsGuard ui;
    TempApp app;
    installAreaDatabase(app);
    whenShown<TfrmCustAreaSelect>([&](TfrmCustAreaSelect* p) {
        QCOMPARE(p->windowTitle(), QString("全国区县选择"));
        // Every province of the country, each with its cities and their counties.
        QCOMPARE(p->gridProvince->recordCount(), 34);
        QVERIFY(pick(p->gridProvince, "province", province));
        if (!city.isEmpty()) {
            QVERIFY(pick(p->gridCity, "city", city));
            QVERIFY(pick(p->gridArea, "area", county));
        }
        // The key goes to the city grid's view, and the handler returns without pressing any
        // button.
        if (button == "enter") {
            QTest::keyClick(p->gridCity->view(), Qt::Key_Return);
            return;
        }
        QPushButton* b = button == "area"   ? p->areaButton
                         : button == "city" ? p->cityButton
                         : button == "province" ? p->provinceButton
                                                : p->cancelButton;
        b->click();
    });
    // SelectCustArea shows the picker modally, so the handler above makes the choice before the
    // result is returned.
    QCOMPARE(SelectCustArea(), expected);
    // A picker that finds its database shows no messages at all.
    QVERIFY(ui->log.isEmpty());
}

void TestClients::areaPickerWithoutDatabase()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // Without the area database the picker gives an empty string after a single message.
    QCOMPARE(SelectCustArea(), QString());
    QCOMPARE(ui->messages(), QStringList{"请确认您的程序是否安装正确，或者没有安装MDAC数据访问组件！"});
}

void TestClients::listWindowFiltersAndEdits()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmCLientList w(TfrmCLientList::Manage);
    QVERIFY(w.ReadyData());
    // With no clients, edit and delete each give their own message and open nothing.
    w.editButton->click();
    w.deleteButton->click();
    QCOMPARE(ui->messages(), (QStringList{"没有资料可查看/修改！", "没有可删除的信息！"}));

    addClient("本市商场", "BSSC");
    const int ohara = addClient("O'Hara 广告", "OHGG", 2, 1);
    addClient("意向客户", "AYX", 0, 0, 0);
    // ReadyData is called again so the list reads the clients added after the first load; the
    // prospect AYX is left out.
    QVERIFY(w.ReadyData());
    QCOMPARE(w.windowTitle(), QString("客户信息管理"));
    // In Manage mode the choose button is hidden.
    QVERIFY(!w.chooseButton->isVisibleTo(&w));
    QCOMPARE(shown(w.grid, "Name"), (QStringList{"本市商场", "O'Hara 广告"}));
    // Column 1 shows area class 0 of 本市商场 as this text.
    QCOMPARE(w.grid->model()->displayText(0, 1), QString("一般顾客"));

    w.nameBox->setText("O'Ha");
    QTest::keyClick(w.nameBox, Qt::Key_Return);
    QCOMPARE(shown(w.grid, "Name"), QStringList{"O'Hara 广告"});
    // The line edit keeps the NUL, but the filter ignores it and still finds O'Hara 广告.
    w.nameBox->setText(QString("O'Ha") + QChar(0));
    QVERIFY(w.nameBox->text().contains(QChar(0)));
    QTest::keyClick(w.nameBox, Qt::Key_Return);
    QCOMPARE(shown(w.grid, "Name"), QStringList{"O'Hara 广告"});
    w.nameBox->clear();
    // Area index 0 with a cleared name lists only area class 0 clients; read() reloads without
    // Return.
    w.areaBox->setCurrentIndex(0);
    QVERIFY(w.read());
    QCOMPARE(shown(w.grid, "Name"), QStringList{"本市商场"});
    // The two messages from the empty list are still the only ones: filtering adds none.
    QVERIFY(ui->log.size() == 2);

    // After an edit every formal client is listed again; the filter boxes keep their text.
    w.areaBox->setCurrentIndex(2);
    QVERIFY(w.read());
    whenShown<TfrmCLient>([](TfrmCLient* d) {
        QCOMPARE(d->nameBox->text(), QString("O'Hara 广告"));
        d->inputs->box<QLineEdit>("备    注")->setText("改过");
        whenShown<TfrmEditALinker>([](TfrmEditALinker* c) {
            c->contactBox->setText("张三");
            c->okButton->click();
        });
        d->addButton->click();
        d->okButton->click();
    });
    // Return on the grid opens the editor for the current row, the only one listed under area
    // index 2.
    QTest::keyClick(w.grid->view(), Qt::Key_Return);
    // Although areaBox still shows index 2, both formal clients are listed again and the current
    // row stays on the edited client.
    QCOMPARE(shown(w.grid, "Name"), (QStringList{"本市商场", "O'Hara 广告"}));
    QCOMPARE(w.grid->value("ID").toInt(), ohara);
    QCOMPARE(w.areaBox->currentIndex(), 2);
    QCOMPARE(DM().GetDataBySQL("select Desp from TBuy where ID=?", {ohara}), QString("改过"));
}

void TestClients::listWindowDeletes()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    clients::Client used, unused;
    used.name = "有合同";
    used.code = "A";
    unused.name = "无合同";
    unused.code = "B";
    QList<clients::Contact> a{contact("甲")}, b{contact("乙")};
    QVERIFY(clients::saveClient(used, a, {}) && clients::saveClient(unused, b, {}));
    QVERIFY(insert("Insert into TContract (ClientID) Values (?)", {used.id}) > 0);
    TfrmCLientList w(TfrmCLientList::Manage);
    QVERIFY(w.ReadyData());

    ui->confirms << true;  // asked first, then refused
    w.deleteButton->click();
    QCOMPARE(ui->lastMessage(), QString("选定顾客资料已经在交易信息中使用，不能删除！"));
    // After the refused delete the grid is moved to the client with no contract.
    QVERIFY(w.grid->locate("ID", unused.id));
    // The first answer (No) is used by the next click and the second (Yes) by the click after it.
    ui->confirms << false << true;
    w.deleteButton->click();
    QCOMPARE(ui->lastMessage(), QString("您确认删除选定信息[无合同]吗？"));
    // Answering No deletes nothing, so both rows remain.
    QCOMPARE(w.grid->recordCount(), 2);
    w.deleteButton->click();
    QCOMPARE(shown(w.grid, "Name"), QStringList{"有合同"});
    // The confirmed delete also removes the deleted client's contact 乙.
    QCOMPARE(column("select * from TBuyLinker"), QStringList{"甲"});
}

void TestClients::choosers_data()
{
    QTest::addColumn<bool>("only");
    QTest::newRow("SelectClient") << false;
    QTest::newRow("SelectClientOnly") << true;
}

void TestClients::choosers()
{
    QFETCH(bool, only);
    ScriptedDialogsGuard ui;
    TempApp app;
    addClient("甲公司", "A");
    const int id = addClient("乙公司", "B");
    addClient("意向客户", "C", 0, 0, 0);
    addClient("别的用户", "D", 0, 0, 1, 1);
    // Both choosers open the same list window; only the mode differs.
    auto choose = [only] { return only ? SelectClientOnly() : SelectClient(); };

    whenShown<TfrmCLientList>([&](TfrmCLientList* w) {
        QCOMPARE(w->windowTitle(), only ? QString("选择受让人信息") : QString("客户信息管理"));
        // Add and delete are shown only when choosing from the full list; choose is always there.
        QCOMPARE(w->addButton->isVisibleTo(w), !only);
        QCOMPARE(w->deleteButton->isVisibleTo(w), !only);
        QVERIFY(w->chooseButton->isVisibleTo(w));
        QCOMPARE(shown(w->grid, "Name"), (QStringList{"甲公司", "乙公司"}));
        QVERIFY(w->grid->locate("ID", id));
        // Return on the grid picks the current row and closes the chooser with that client's ID
        // and name.
        QTest::keyClick(w->grid->view(), Qt::Key_Return);
    });
    const std::optional<IdName> chosen = choose();
    QVERIFY(chosen);
    QCOMPARE(chosen->id, id);
    QCOMPARE(chosen->name, QString("乙公司"));

    // Leaving with exit gives no choice, so the optional is empty.
    whenShown<TfrmCLientList>([](TfrmCLientList* w) { w->exitButton->click(); });
    QVERIFY(!choose());
    QVERIFY(ui->log.isEmpty());
}

void TestClients::menuOpensClientList()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    // The commands must be registered before trigger can find ClientList.
    commands::registerCommands();
    addClient("甲公司", "A");
    bool shownList = false;
    whenShown<TfrmCLientList>([&](TfrmCLientList* w) {
        // The checks run inside the handler, because the window is closed there before trigger
        // returns.
        shownList = w->windowTitle() == "客户信息管理" && w->grid->recordCount() == 1 && !w->chooseButton->isVisible();
        w->close();
    });
    QVERIFY(commands::trigger("ClientList"));
    QVERIFY(shownList);
}

QTEST_MAIN(TestClients)
#include "tst_clients.moc"
