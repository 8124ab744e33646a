#include "core/Pub.h"
#include "storage/DM.h"
#include "core/ProgramFolder.h"
#include "common/Dialogs.h"
#include "shell/AppDialogs.h"
#include "shell/Commands.h"
#include "shell/OpenDataModule.h"
#include "shell/TfrmHWGGMain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>
#include <QTimer>

int main(int argc, char** argv)
{
    PinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("AdDesk"));
    // Standard buttons and dialogs in Chinese, like the rest of the program.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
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
    // Without a window manager "maximised" means nothing: start at the screen's size.
    main->setGeometry(main->screen()->availableGeometry());
    main->showMaximized();
    QTimer::singleShot(0, main, [main] { main->FormShow(); });
    const int code = app.exec();
    DM().disconnect();
    return code;
}
