// Colours as stored and as HTML, and the hand-offs to the desktop.
#include "common/UiRoutines.h"
#include "support/Files.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Also keeps the arguments a program was started with.
class RecordingDialogs : public ScriptedDialogs {
public:
    // One entry is added per startProgram call, in call order, so a call that gets no arguments
    // still shows up as an empty list.
    QList<QStringList> arguments;
    bool startProgram(const QString& path, const QStringList& args) override
    {
        arguments << args;
        // Delegating keeps the base class's own record of started paths and its return value,
        // which startedPrograms is checked against later.
        return ScriptedDialogs::startProgram(path, args);
    }
};


}  // namespace

class TestUiRoutines : public QObject {
    Q_OBJECT
private slots:
    void colorToRGBHex();
    void desktopHandOffs();
};

void TestUiRoutines::colorToRGBHex()
{
    QCOMPARE(ColorToRGBHex(QColor(255, 0, 16)), "FF0010");
    QCOMPARE(ColorToRGBHex(QColor(Qt::black)), "000000");
    // The alpha of 0x20 is dropped. Only the three colour bytes come out, each as two uppercase
    // hex digits.
    QCOMPARE(ColorToRGBHex(QColor(0xAB, 0xCD, 0xEF, 0x20)), "ABCDEF");
}

void TestUiRoutines::desktopHandOffs()
{
    auto* recorder = new RecordingDialogs;
    // The raw pointer stays usable after ownership moves into setDialogs, for as long as it is
    // installed. The returned service is put back at the end of the test.
    auto previous = setDialogs(std::unique_ptr<DialogService>(recorder));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath("AdDeskUpdate");
    writeFile(program, "#!/bin/sh\n");
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    const QString document = dir.filePath("合同.doc");
    writeFile(document, "doc");

    OpenInBrowser("http://localhost/help.htm");
    OpenInBrowser(dir.filePath("help.htm"));
    // The argument string is split at spaces, except inside double quotes, giving {"-a", "b c"}.
    RunFile(program, "-a \"b c\"");
    RunFile(program);
    // A file that is not executable is opened as a URL instead of being started, and its argument
    // string is dropped.
    RunFile(document, "ignored");
    RunFile(dir.path());

    // Only the two calls on the executable start a program. The document and the directory go to
    // openedUrls.
    QCOMPARE(recorder->startedPrograms, QStringList({program, program}));
    QCOMPARE(recorder->arguments, QList<QStringList>({{"-a", "b c"}, {}}));
    QCOMPARE(recorder->openedUrls,
             QList<QUrl>({QUrl("http://localhost/help.htm"), QUrl::fromLocalFile(dir.filePath("help.htm")),
                          QUrl::fromLocalFile(document), QUrl::fromLocalFile(dir.path())}));
    QVERIFY(recorder->log.isEmpty());  // nothing is reported to the user

    setDialogs(std::move(previous));
}

QTEST_MAIN(TestUiRoutines)
#include "tst_uiroutines.moc"
