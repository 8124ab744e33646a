// Deleting a master row while another clerk writes a row that refers to it:
// the in-use check and the delete hold the row's lock, and so does every
// writer that makes a reference, so a race never leaves a reference to a
// missing row, on either engine.
#include "storage/clients/ClientRecords.h"
#include "storage/contracts/ContractStore.h"
#include "storage/positions/PositionClasses.h"
#include "storage/positions/PositionRecords.h"
#include "storage/staff/EmployeeRecords.h"
#include "storage/Transaction.h"
#include "support/storage/Race.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QTest>

class TestMasterDelete : public QObject {
    Q_OBJECT
private slots:
    void racingDeleteAndReference_data();
    void racingDeleteAndReference();
    void writerRefusesGoneRow();
};

namespace {
constexpr int kRows = 12;

// One kind of master row: how a row is made, deleted and referred to, and
// the query that counts references to missing rows.
struct Kind {
    std::function<QVariant(int i)> add;  // the row's key
    std::function<DeleteResult(const QVariant& key, QSqlDatabase& db)> remove;
    // other: the i-th contract number's suffix, employee or position.
    std::function<bool(const QVariant& key, int other, QSqlDatabase& db)> refer;
    QString orphans;
};

QVariant addClient(int i)
{
    return insert("INSERT INTO TBuy (Name, ClientType, UserType) VALUES (?, 1, 0)", {QStringLiteral("客户%1").arg(i)});
}

QVariant addDepart(int i)
{
    return insert("INSERT INTO TDepart (DepartName) VALUES (?)", {QStringLiteral("部门%1").arg(i)});
}

Kind kindNamed(const QString& name)
{
    if (name == "client")
        return {addClient,
                [](const QVariant& key, QSqlDatabase& db) { return clients::deleteClient(key.toInt(), db); },
                [](const QVariant& key, int other, QSqlDatabase& db) {
                    contracts::Contract c;
                    c.billId = QStringLiteral("HT-%1").arg(other);
                    c.clientId = key.toInt();
                    return contracts::saveContract(c, db).outcome == contracts::SaveOutcome::Saved;
                },
                "SELECT count(*) FROM TContract WHERE ClientID NOT IN (SELECT ID FROM TBuy)"};
    if (name == "department")
        return {addDepart,
                [](const QVariant& key, QSqlDatabase& db) { return staff::deleteDepart(key.toInt(), db); },
                [](const QVariant& key, int employee, QSqlDatabase& db) {
                    return staff::moveEmployee(employee, key.toInt(), db);
                },
                "SELECT count(*) FROM TEmployee WHERE DepartID NOT IN (SELECT ID FROM TDepart)"};
    // position class
    return {[](int i) {
                const std::optional<positions::PositionClass> c = positions::addClass("", 0, QStringLiteral("类%1").arg(i));
                return c ? QVariant(c->code) : QVariant();
            },
            [](const QVariant& key, QSqlDatabase& db) { return positions::deleteClass(key.toString(), db); },
            [](const QVariant& key, int position, QSqlDatabase& db) {
                return positions::changeClass(position, key.toString(), db);
            },
            "SELECT count(*) FROM TGGP WHERE ClassCode NOT IN (SELECT TypeCode FROM TGGPClass)"};
}
}  // namespace

void TestMasterDelete::racingDeleteAndReference_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("client and a contract") << "client";
    QTest::newRow("department and an employee moved into it") << "department";
    QTest::newRow("position class and a position moved into it") << "class";
}

// One clerk deletes each row while the other makes a row refer to it: for
// each row either the delete or the reference wins, never both.
void TestMasterDelete::racingDeleteAndReference()
{
    QFETCH(QString, kind);
    TempApp app;
    const Kind k = kindNamed(kind);
    const std::optional<positions::PositionClass> home = positions::addClass("", 0, "原类");
    const int homeDepart = addDepart(-1).toInt();
    QList<QVariant> keys;
    QList<int> others;  // what refers: an employee, a position, or just a number
    for (int i = 0; i < kRows; ++i) {
        keys << k.add(i);
        QVERIFY(!keys.last().isNull() && keys.last() != -1);
        if (kind == "department")
            others << insert("INSERT INTO TEmployee (Name, DepartID) VALUES ('员工', ?)", {homeDepart});
        else if (kind == "class")
            others << insert("INSERT INTO TGGP (GGPCode, ClassCode) VALUES ('P', ?)", {home->code});
        else
            others << i;
    }
    QList<DeleteResult> deletes;
    QList<bool> references;
    race(app, 2, [&](QSqlDatabase& db, int clerk) {
        for (int i = 0; i < kRows; ++i) {
            if (clerk == 0) deletes << k.remove(keys[i], db);
            else references << k.refer(keys[i], others[i], db);
        }
    });
    for (int i = 0; i < kRows; ++i) {
        QVERIFY2(deletes[i] != DeleteResult::Failed, qPrintable(QString::number(i)));
        QCOMPARE(deletes[i] == DeleteResult::Deleted, !references[i]);
    }
    QCOMPARE(count(k.orphans), 0);
}

// A writer that comes after the delete hears that the row is gone and writes nothing.
void TestMasterDelete::writerRefusesGoneRow()
{
    TempApp app;
    const int client = addClient(0).toInt();
    const int position = insert("INSERT INTO TGGP (GGPCode, ClassCode) VALUES ('P', '0001')");
    contracts::Contract c;
    c.billId = "HT-1";
    c.clientId = client;
    contracts::ContractLine line;
    line.positionId = position;
    c.lines << line;
    QCOMPARE(positions::deletePosition(position), DeleteResult::Deleted);
    const contracts::SaveResult saved = contracts::saveContract(c);
    QCOMPARE(saved.outcome, contracts::SaveOutcome::Refused);
    QCOMPARE(saved.message, QString("所选的广告位已被删除，请重新选择！"));
    QCOMPARE(count("SELECT count(*) FROM TContract"), 0);
    QCOMPARE(clients::deleteClient(client), DeleteResult::Deleted);
    c.lines.clear();
    QCOMPARE(contracts::saveContract(c).message, QString("所选的客户已被删除，请重新选择！"));
    // Editors that show one heading for every failed save still name the cause.
    positions::Position p;
    p.code = "P2";
    p.classCode = "0009";
    QList<positions::Attachment> attachments;
    QVERIFY(!positions::savePosition(p, attachments, {}));
    QCOMPARE(storage::withReason("存储数据发生错误！"), QString("存储数据发生错误！\n所选的广告位分类已被删除，请重新选择！"));
    QCOMPARE(count("SELECT count(*) FROM TGGP WHERE GGPCode='P2'"), 0);
}

QTEST_GUILESS_MAIN(TestMasterDelete)
#include "tst_masterdelete.moc"
