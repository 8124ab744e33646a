// The program on a server. A start-up failure is headed and logged as the
// server's. The server stopping or restarting under an open editor: a save
// while it is away keeps everything typed and says the server cannot be
// reached; once it is back, saving again writes the record. Runs only on the
// test server, the editors with pg_ctl on its cluster
// (scripts/pg-test-cluster.sh) and alone (they stop the server every other
// test uses).
#include "clients/TfrmCLient.h"
#include "clients/TfrmEditALinker.h"
#include "common/AmountEdit.h"
#include "core/ServerSettings.h"
#include "contracts/TfrmContractEdit.h"
#include "positions/TfrmGGPEdit.h"
#include "shell/OpenDataModule.h"
#include "staff/TfrmOperator.h"
#include "storage/DM.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

class TestOnServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startFailureHeadedAndLoggedAsServer();
    void contractSavedAfterRestart();
    void positionKeptWhileServerAway();
    void clientKeptWhileServerAway();
};

namespace {

// pg_ctl on the cluster the tests run against ("stop", "start", "restart").
bool serverControl(const QString& action)
{
    QStringList command = qEnvironmentVariable("HZ_TEST_PG_CTL").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    command << QStringLiteral("-m") << QStringLiteral("fast") << action;
    QProcess p;
    p.start(command.takeFirst(), command);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (action != QLatin1String("status")) qWarning() << "pg_ctl" << action << p.readAllStandardError();
        return false;
    }
    return true;
}

// The server is started again whatever the test did.
struct ServerBack {
    ~ServerBack()
    {
        if (!serverControl(QStringLiteral("status"))) serverControl(QStringLiteral("start"));
    }
};

const QString kUnreachable = QStringLiteral("无法连接数据库服务器");

}  // namespace

void TestOnServer::init()
{
    if (!TempApp::onServer()) QSKIP("needs the test server (HZ_TEST_PG from scripts/pg-test-cluster.sh)");
    if (QByteArray(QTest::currentTestFunction()).startsWith("start")) return;
    if (qEnvironmentVariableIsEmpty("HZ_TEST_PG_CTL"))
        QSKIP("needs pg_ctl on the test server (HZ_TEST_PG_CTL from scripts/pg-test-cluster.sh)");
}

// The heading is the server's (the file's heading speaks of a local install),
// the reason below it names host and port, and the log names the server.
void TestOnServer::startFailureHeadedAndLoggedAsServer()
{
    ScriptedDialogsGuard ui;
    TempApp app(false);
    auto settings = *database::readServerSettings(app.path());
    settings.port = 5999;
    QVERIFY(database::writeServerSettings(app.path(), settings));

    QVERIFY(!OpenDataModule(app.path()));
    QCOMPARE(ui->messages().size(), 1);
    const QString message = ui->messages().first();
    QVERIFY2(message.startsWith(TDM::kServerOpenFailedMessage + "\n\n" + kUnreachable), qPrintable(message));
    QVERIFY(message.contains(":5999"));
    QVERIFY(!message.contains("MDAC"));
    QFile log(app.file("DB/ZYDB.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(logged.contains(QStringLiteral("PostgreSQL %1:5999/%2: ").arg(settings.host, settings.database)),
             qPrintable(logged));
    QVERIFY(logged.contains(kUnreachable));
    QVERIFY(!logged.contains("ZYDB.dat"));
}

// A restart between typing and saving goes unnoticed: the save reopens the
// connection before it begins.
void TestOnServer::contractSavedAfterRestart()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    const int client = insert("Insert into TBuy (Name,Code,ClientType,UserType) Values ('本市商场','C',1,0)");
    const int depart = insert("Insert into TDepart (DepartName) Values ('销售部')");
    insert("Insert into TEmployee (Name,Code,DepartID,WorkStu,IsSystemUser) Values ('张三','ZS',?,1,0)", {depart});
    const int position = insert("Insert into TGGP (GGPCode, ClassCode, Address, AreaClass, UseStu, Price, Unit, "
                                "MideaType, MideaStyle, PosBandID, SelectStu, SalerID) "
                                "Values ('A','0001','人民路口','成都',1,1000,0,'灯箱','喷绘',0,0,0)");
    TfrmContractEdit e({.positionId = position, .clientId = client});
    QVERIFY(e.ReadyData());
    whenShown<TfrmOperator>([](TfrmOperator* d) { d->chooseButton->click(); });
    e.sbSalerClick();
    e.descriptionBox->setText("三月投放，路口灯箱");

    ServerBack back;
    QVERIFY(serverControl("restart"));
    e.onSaveClicked();
    QVERIFY2(e.result() == QDialog::Accepted, qPrintable(ui->lastMessage()));
    QCOMPARE(column("Select Desp from TContract", "Desp"), QStringList{"三月投放，路口灯箱"});
    QCOMPARE(count("Select count(*) from TContractDetail"), 1);
}

// Saved while the server is down: the dialog stays with what was typed and
// names the cause; saved again once it is back: written.
void TestOnServer::positionKeptWhileServerAway()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    insert("Insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) Values ('0001','户外大牌','',1)");
    TfrmGGPEdit editor("0001", -1, 0);
    QVERIFY(editor.ReadyData());
    editor.positionCodeBox->setText("A01");
    editor.inputs->box<QLineEdit>("详细位置")->setText("人民路口");
    editor.inputs->box<QLineEdit>("预 售 价")->setText("1200");

    ServerBack back;
    QVERIFY(serverControl("stop"));
    editor.SaveData();
    QVERIFY(editor.result() != QDialog::Accepted);
    QVERIFY2(ui->lastMessage().startsWith("存储数据发生错误！\n" + kUnreachable), qPrintable(ui->lastMessage()));
    QCOMPARE(editor.positionCodeBox->text(), QString("A01"));
    QCOMPARE(editor.inputs->box<QLineEdit>("详细位置")->text(), QString("人民路口"));

    QVERIFY(serverControl("start"));
    editor.SaveData();
    QVERIFY2(editor.result() == QDialog::Accepted, qPrintable(ui->lastMessage()));
    QCOMPARE(column("Select Address from TGGP where GGPCode='A01'", "Address"), QStringList{"人民路口"});
}

void TestOnServer::clientKeptWhileServerAway()
{
    ScriptedDialogsGuard ui;
    TempApp app;
    TfrmCLient d(-1);
    QVERIFY(d.ReadyData());
    d.nameBox->setText("恒展传媒");
    whenShown<TfrmEditALinker>([](TfrmEditALinker* c) {
        c->contactBox->setText("王五");
        c->okButton->click();
    });
    d.addButton->click();
    QCOMPARE(d.contacts().size(), 1);

    ServerBack back;
    QVERIFY(serverControl("stop"));
    d.SaveData();
    QVERIFY(d.result() != QDialog::Accepted);
    QVERIFY2(ui->lastMessage().contains(kUnreachable), qPrintable(ui->lastMessage()));
    QCOMPARE(d.nameBox->text(), QString("恒展传媒"));
    QCOMPARE(d.contacts().size(), 1);

    QVERIFY(serverControl("start"));
    d.SaveData();
    QVERIFY2(d.result() == QDialog::Accepted, qPrintable(ui->lastMessage()));
    QCOMPARE(column("Select * from TBuyLinker"), QStringList{"王五"});
}

QTEST_MAIN(TestOnServer)
#include "tst_onserver.moc"
