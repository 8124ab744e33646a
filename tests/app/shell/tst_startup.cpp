// The start-up step: the program's icon on every window, Qt's own dialogs in
// Chinese (their texts, the file dialog's folder type) and Chinese month names.
#include "common/WindowRules.h"
#include "shell/Startup.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { startup::prepareApplication(); }
    void qtTextsInChinese_data();
    void qtTextsInChinese();
    void folderTypeInChinese();
    void datesInChinese();
    void everyWindowCarriesTheProgramIcon();
};

void TestStartup::qtTextsInChinese_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("button") << "QPlatformTheme" << "Cancel" << "取消";
    QTest::newRow("file dialog") << "QFileDialog" << "Look in:" << "查找范围：";
}

void TestStartup::qtTextsInChinese()
{
    QFETCH(QString, context);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(english)), chinese);
}

void TestStartup::folderTypeInChinese()
{
    // Qt's catalogue leaves it in English; the file dialog shows it for every folder.
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QString("文件夹"));
}

void TestStartup::datesInChinese()
{
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QWidget().locale().monthName(3), QString("三月"));
}

void TestStartup::everyWindowCarriesTheProgramIcon()
{
    const QImage program = startup::programIcon().pixmap(32).toImage();
    QVERIFY(!program.isNull());
    ModalDialog dialog;
    ChildWindow child;
    for (QWidget* w : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&child)})
        QCOMPARE(w->windowIcon().pixmap(32).toImage(), program);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
