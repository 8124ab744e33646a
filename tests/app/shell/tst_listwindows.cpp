// What every master-data list window shares, checked on each of them as the
// menu opens it: every column of its grids shows its whole title, Enter in a
// filter box only filters and never presses one of the window's buttons, and
// a focused button still clicks on Enter.
#include "common/ListGrid.h"
#include "shell/Commands.h"
#include "common/WindowRules.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "support/storage/TempApp.h"
#include "support/WhenShown.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Two rows in each list, of which the filter text matches one.
void addRows()
{
    QVERIFY(insert("Insert into TBuy (Name,Code,ClientType,UserType) Values ('本市商场','BSSC',1,0)") > 0);
    QVERIFY(insert("Insert into TBuy (Name,Code,ClientType,UserType) Values ('远航广告','YHGG',1,0)") > 0);
    QVERIFY(insert("Insert into TProviderClass (TypeCode,TypeName,ParTypeCode,nLeveal) Values ('0001','房东','',0)")
            > 0);
    for (const char* name : {"本市物业", "远航地产"})
        QVERIFY(insert("Insert into TProvider (ClientName,ClientCode,TypeCode,PayStyle) Values (?,?,'0001','0')",
                       {QString::fromUtf8(name), QString::fromUtf8(name)})
                > 0);
    const int depart = insert("Insert into TDepart (DepartName) Values ('销售部')");
    QVERIFY(insert("Insert into TEmployee (Name,Code,DepartID,WorkStu,IsSystemUser) Values ('张三','ZS',?,1,1)",
                   {depart})
            > 0);
}

QList<QPushButton*> defaultButtons(const QWidget* window)
{
    QList<QPushButton*> out;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isDefault() || b->autoDefault()) out << b;
    return out;
}

QString namesOf(const QList<QPushButton*>& buttons)
{
    QStringList out;
    for (const QPushButton* b : buttons) out << b->text();
    return out.join(QLatin1Char(' '));
}

// The grid whose list shows field.
ListGrid* gridShowing(const QWidget* window, const QString& field)
{
    for (ListGrid* grid : window->findChildren<ListGrid*>())
        for (const GridColumn& c : grid->columns())
            if (c.field == field) return grid;
    return nullptr;
}

QPushButton* exitButton(const QWidget* window)
{
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text().endsWith(QLatin1String("(&X)"))) return b;
    return nullptr;
}

}  // namespace

class TestListWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { commands::registerCommands(); }
    void rules_data();
    void rules();
};

void TestListWindows::rules_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("filtered");
    QTest::newRow("客户信息") << "ClientList" << "Name" << "远航" << QStringList{"远航广告"};
    // Its first button is 添加根, whose input box Enter used to open.
    QTest::newRow("供应商档案") << "Provider" << "ClientName" << "远航" << QStringList{"远航地产"};
    // 是否系统管理员 was cut; no filter box.
    QTest::newRow("业务员信息") << "Operator" << "Name" << "" << QStringList{"张三"};
}

void TestListWindows::rules()
{
    QFETCH(QString, command);
    QFETCH(QString, field);
    QFETCH(QString, filter);
    QFETCH(QStringList, filtered);
    ScriptedDialogsGuard ui;
    TempApp app;
    addRows();
    bool checked = false;
    whenShown<ListDialog>([&](ListDialog* w) {
        for (const ListGrid* grid : w->findChildren<ListGrid*>()) {
            for (int i = 0; i < grid->columnCount(); ++i)
                if (!grid->view()->isColumnHidden(i)) QVERIFY2(titleFits(grid, i), qPrintable(grid->columns()[i].caption));
        }
        QVERIFY2(defaultButtons(w).isEmpty(), qPrintable(namesOf(defaultButtons(w))));
        if (!filter.isEmpty()) {
            auto* box = w->findChild<QLineEdit*>();
            QVERIFY(box);
            box->setFocus();
            box->setText(filter);
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(shown(gridShowing(w, field), field), filtered);
            QVERIFY2(w->isVisible(), "Enter closed the window");
        }
        QCOMPARE(ui->log, QStringList());
        // A focused button still answers Enter, as a button the user tabbed to should.
        QPushButton* exit = exitButton(w);
        QVERIFY(exit);
        exit->setFocus();
        QVERIFY2(defaultButtons(w).isEmpty(), qPrintable(namesOf(defaultButtons(w))));
        QTest::keyClick(exit, Qt::Key_Return);
        QVERIFY(!w->isVisible());
        checked = true;
    });
    QVERIFY(commands::trigger(command));
    QVERIFY(checked);
}

QTEST_MAIN(TestListWindows)
#include "tst_listwindows.moc"
