/*
 * Starts the program: it pins the time zone before QApplication exists, installs the dialogs, wait
 * notice and commands, and finds the program folder, exiting with 1 after an error message when
 * there is none. It then opens the data module and shows the main window. On the first pass of the
 * event loop FormShow runs, and only when it succeeds is the EMap command triggered. A failed
 * login ends the loop with code 1.
 */
#include "core/Pub.h"
#include "storage/DM.h"
#include "core/ProgramFolder.h"
#include "common/Commands.h"
#include "common/Dialogs.h"
#include "shell/AppDialogs.h"
#include "shell/Commands.h"
#include "shell/OpenDataModule.h"
#include "shell/Startup.h"
#include "shell/TfrmHWGGMain.h"

#include <QApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char** argv)
{
    PinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("AdDesk"));
    startup::prepareApplication();
    setDialogs(std::make_unique<AppDialogs>());
    InstallWaitNotice();
    commands::registerCommands();

    QString error;
    const QString programFolder = ProgramFolder(QCoreApplication::applicationDirPath(),
                                                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), &error);
    if (programFolder.isEmpty()) {
        dialogs().error(error);
        return 1;
    }
    OpenDataModule(programFolder);
    auto* main = new TfrmHWGGMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(main, &TfrmHWGGMain::loginFailed, &app, [] { QCoreApplication::exit(1); });
    main->showAtLastPlace();
    // The map opens with the program and stays open.
    QTimer::singleShot(0, main, [main] {
        if (main->FormShow()) commands::trigger(QStringLiteral("EMap"));
    });
    // The QPointer becomes null if the window was already deleted, so the delete below is then a
    // no-op.
    QPointer<TfrmHWGGMain> closed = main;
    const int code = app.exec();
    // Its deletion waits for the event loop, which has ended.
    delete closed.data();
    DM().disconnect();
    return code;
}
