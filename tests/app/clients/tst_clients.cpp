// Clients: the records layer (list filters, saving with contacts as one unit,
// deleting with contacts), the client list in its three modes, the client
// editor, the contact dialog and the area picker on the shipped area database.
#include "clients/ClientRecords.h"
#include "core/DM.h"
#include "core/Sql.h"
#include "support/ScriptedDialogs.h"
#include "support/TempApp.h"

#include <QSqlQuery>
#include <QTest>

namespace {
int insert(const QString& sql, const QVariantList& binds = {})
{
    const std::optional<int> id = masterdata::insert(sql, binds);
    if (!id) qWarning() << sql << DM().lastError();
    return id.value_or(-1);
}

int addClient(const QString& name, const QString& code, int areaClass = 0, int useFor = 0, int clientType = 1,
              int userType = 0)
{
    return insert("Insert into TBuy (Name,Code,AreaClass,ClientUseFor,ClientType,UserType) Values (?,?,?,?,?,?)",
                  {name, code, areaClass, useFor, clientType, userType});
}

QStringList column(const QString& sql, const QString& name = "Name")
{
    QStringList out;
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(sql)) return {"<failed>"};
    while (q.next()) out << q.value(name).toString();
    return out;
}

clients::Contact contact(const QString& name, const QString& sfCode = {})
{
    clients::Contact k;
    k.name = name;
    k.duty = "经理";
    k.sfCode = sfCode;
    return k;
}

// Makes every contact insert with this name fail, as a lost connection would.
void failContactsNamed(const QString& name)
{
    QVERIFY(DM().execute("CREATE TRIGGER fail_contact BEFORE INSERT ON TBuyLinker WHEN NEW.Name = "
                         + sql::sqlText(name) + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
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
};

void TestClients::listFilters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("areaClass");
    QTest::addColumn<int>("useFor");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all formal clients by code") << "" << -1 << -1
                                                << QStringList{"阿里 Ltd", "本市商场", "O'Hara 广告", "100% 传媒"};
    QTest::newRow("apostrophe in the name") << "O'Ha" << -1 << -1 << QStringList{"O'Hara 广告"};
    QTest::newRow("by code, any case") << "bs" << -1 << -1 << QStringList{"本市商场"};
    QTest::newRow("percent is not a wildcard") << "0%" << -1 << -1 << QStringList{"100% 传媒"};
    QTest::newRow("area class") << "" << 2 << -1 << QStringList{"O'Hara 广告"};
    QTest::newRow("use and area together") << "" << 0 << 1 << QStringList{"100% 传媒"};
    QTest::newRow("nothing matches") << "'" << 1 << -1 << QStringList{};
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
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(clients::saveClient(c, contacts, {}));
    QVERIFY(c.id > 0);

    QSqlQuery q(DM().ADOLocal());
    QVERIFY(q.exec("select * from TBuy"));
    QVERIFY(q.next());
    QCOMPARE(q.value("Name").toString(), c.name);
    QCOMPARE(q.value("City").toString(), c.city);
    QCOMPARE(q.value("ClientType").toInt(), 1);
    QCOMPARE(q.value("UserType").toInt(), 0);
    QCOMPARE(q.value("SFCode").toString(), " ");
    QCOMPARE(q.value("SalerID").toInt(), -1);
    // Created now, but not a prospect due for a follow-up.
    QVERIFY(sql::readDateTime(q.value("TrackDate")) >= before);
    QVERIFY(q.value("TrackStu").isNull());
    QVERIFY(sql::isUnsetDate(q.value("RecordDate")));
    QCOMPARE(DM().GetDataBySQL("Select count(*) from TBuy where TrackDate<? and TrackStu=0",
                               {sql::dbDay(QDate::currentDate().addDays(1))}),
             "0");

    QCOMPARE(column("select * from TBuyLinker order by ID", "MainID"),
             (QStringList{QString::number(c.id), QString::number(c.id)}));
    QCOMPARE(column("select * from TBuyLinker order by ID", "SFCode"), (QStringList{" ", "110101"}));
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
    if (existing) QVERIFY(clients::saveClient(c, contacts, {}));
    const clients::Client before = c;
    failContactsNamed("坏");

    c.name = "新名";
    contacts << contact("坏");
    QVERIFY(!clients::saveClient(c, contacts, {contacts[0].id}));
    // Neither half is written, and the caller's rows keep what they had.
    QCOMPARE(c.id, before.id);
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
    const int other = addClient("别人", "BR");
    QVERIFY(insert("Insert into TBuyLinker (MainID,Name) Values (?,'别人的')", {other}) > 0);

    clients::Client loaded;
    QList<clients::Contact> rows;
    QCOMPARE(clients::loadClient(c.id, loaded, rows), LoadResult::Found);
    QCOMPARE(rows.size(), 2);
    const int removed = rows.takeFirst().id;
    rows[0].name = "乙'改";
    rows << contact("丙");
    QVERIFY(clients::saveClient(loaded, rows, {removed}));
    QCOMPARE(column("select * from TBuyLinker where MainID=" + QString::number(c.id) + " order by ID"),
             (QStringList{"乙'改", "丙"}));
    QCOMPARE(column("select * from TBuyLinker where MainID=" + QString::number(other)), QStringList{"别人的"});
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
    QVERIFY(insert("Insert into TContract (ClientID) Values (?)", {used.id}) > 0);
    QCOMPARE(clients::clientInUse(used.id), InUse::Used);
    QCOMPARE(clients::clientInUse(unused.id), InUse::Free);
    QVERIFY(clients::deleteClient(unused.id));
    QCOMPARE(column("select * from TBuy"), QStringList{"有合同"});
    QCOMPARE(column("select * from TBuyLinker"), QStringList{"甲"});
}

QTEST_MAIN(TestClients)
#include "tst_clients.moc"
