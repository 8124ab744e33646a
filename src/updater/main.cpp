// AdDeskUpdate: brings the installation in its own folder up to date.
#include "updater/ProgramControl.h"
#include "updater/TfrmServerUpdate.h"
#include "updater/UpdaterDialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("恒展户外广告管理系统自动升级"));

    UpdateSetup setup;
    // The updater's own folder, with the trailing slash UpdateSetup requires, so the run updates
    // the installation the updater sits in.
    setup.programFolder = QApplication::applicationDirPath() + u'/';
    setup.server = QUrl(QStringLiteral(HZ_UPDATE_SERVER));
#ifdef Q_OS_WIN
    setup.mainProgram = QStringLiteral("AdDesk.exe");
#else
    setup.mainProgram = QStringLiteral("AdDesk");
#endif

    WidgetUpdaterDialogs dialogs;
    SystemPrograms programs;
    // Declared after dialogs and programs, the window is destroyed before them, so the references
    // it holds stay valid for its whole life.
    TfrmServerUpdate window(setup, dialogs, programs);
    window.show();
    return app.exec();
}
