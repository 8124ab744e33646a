#include "core/DM.h"
#include "core/Dialogs.h"
#include "shell/AppDialogs.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("AdDesk"));
    setDialogs(std::make_unique<AppDialogs>());
    commands::registerCommands();

    DM().DataModuleCreate(QCoreApplication::applicationDirPath());
    auto* main = new TfrmHWGGMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(main, &TfrmHWGGMain::loginFailed, &app, [] { QCoreApplication::exit(1); });
    main->showMaximized();
    QTimer::singleShot(0, main, [main] { main->FormShow(); });
    const int code = app.exec();
    DM().disconnect();
    return code;
}
