#include "common/UiRoutines.h"

#include "core/Dialogs.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

bool BrowseForFolder(QWidget*, const QString& title, const QString& root, QString* path)
{
    const QString chosen = dialogs().existingDirectory(title, root);
    if (path) *path = chosen;
    return !chosen.isEmpty();
}

void WaitWithMessages(int ms)
{
    static bool waiting = false;
    if (waiting) return;
    struct Guard {
        Guard() { waiting = true; }
        ~Guard() { waiting = false; }
    } guard;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() <= ms) {
        QEventLoop loop;
        QTimer::singleShot(int(ms - clock.elapsed()) + 1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
