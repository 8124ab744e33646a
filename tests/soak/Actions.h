#pragma once
// The actions a soak run chooses from, each found through Qt's own classes:
// menu and tool-bar commands of the main window; inside a window its buttons,
// text boxes, grids and their titles, drop-down lists, tabs, context menus
// and keys; the entries of an open pop-up menu.
#include "Rng.h"

#include <QString>
#include <QStringList>
#include <functional>

class QMainWindow;
class QWidget;
class SoakDialogs;

struct Action {
    QString text;  // for the action log
    std::function<void()> perform;
};

namespace soakactions {

// A menu or tool-bar command of the main window, never one of skipped (object names).
Action command(Rng& rng, QMainWindow& main, const QStringList& skipped);
// An entry of the open pop-up (or leaving it with Escape).
Action popup(Rng& rng, QWidget* popup);
// Something done to the controls of root (a modal window or a child window of
// the main window); close closes root as its frame's close button would.
Action within(Rng& rng, SoakDialogs& dialogs, QWidget* root, std::function<void()> close);

// A short name of a widget for the action log: its class, object name and text.
QString describe(const QWidget* widget);

}  // namespace soakactions
