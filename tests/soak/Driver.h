#pragma once
// Drives the program's windows the way a careless clerk would: menu and
// tool-bar commands, buttons, boxes, grids and keys, chosen by chance among
// what is visible and enabled. Windows are found through Qt's own classes
// only, so the driver keeps working while windows change. A modal window an
// action opens is driven from a zero timer inside its own event loop, to a
// bounded depth; whatever is left open at the end of its turn is closed.
#include "Actions.h"
#include "Rng.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>

class QMainWindow;
class QMdiArea;
class QWidget;
class SoakDialogs;

struct DriverOptions {
    quint64 seed = 1;
    int actions = 200;
    int maxDepth = 4;       // modal windows deeper than this are closed unseen
    bool verbose = false;   // print each action as it starts
    QStringList skippedCommands;  // object names of menu and tool-bar actions never triggered
};

class Driver {
public:
    Driver(Rng& rng, SoakDialogs& dialogs, DriverOptions options);
    // Performs actions on the main window until they are used up or the
    // window was closed (a restore ends the program); true when actions are left.
    bool run(QMainWindow& main, QMdiArea& area);
    const QStringList& actions() const { return log_; }
    // What the main window's start-up timer does (the driver fires it at a chosen moment).
    void setReminder(std::function<void()> fire) { fireReminder_ = std::move(fire); }
    void note(const QString& text, int depth);

private:
    bool mainClosed() const;
    void perform(const Action& action, int depth);
    void settle(int depth);
    void driveModal(QWidget* modal, int depth);
    void closeModal(QWidget* modal, int depth);
    quint64 arm(int depth);
    void poll(quint64 generation, int depth);

    Action topAction();

    Rng& rng_;
    SoakDialogs& dialogs_;
    QPointer<QMainWindow> main_;
    QPointer<QMdiArea> area_;
    DriverOptions options_;
    std::function<void()> fireReminder_;
    int left_ = 0;
    int done_ = 0;
    QStringList log_;
    QSet<QWidget*> driving_;   // modal windows being driven, outermost first
    QSet<quint64> watching_;   // armed polls
    quint64 nextWatch_ = 0;
};
