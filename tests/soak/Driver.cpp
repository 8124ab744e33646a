/*
 * Runs the soak loop. Each turn acts on an open pop-up menu if there is one, else on a modal
 * window, else on the main window or its active child window. Every action goes through perform(),
 * which spends budget, logs the action and arms a zero-delay poll. That poll fires inside any
 * event loop the action enters, so menus and modal windows opened by an action are driven from
 * within it, one depth deeper. driving_ marks the modal windows already driven further up the
 * stack.
 */
#include "Driver.h"

#include "CrashReport.h"
#include "SoakDialogs.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QProgressDialog>
#include <QTimer>
#include <cstdio>

namespace {

// Qt's own dialogs: a file, printer or page dialog could reach outside the
// run's folder (or a real printer), so they are always cancelled. The
// program's message and input boxes go through the dialog service; one seen
// here bypassed it.
bool isSystemDialog(const QWidget* w)
{
    return qobject_cast<const QFileDialog*>(w) || qobject_cast<const QAbstractPrintDialog*>(w)
           || qobject_cast<const QPageSetupDialog*>(w) || qobject_cast<const QColorDialog*>(w)
           || qobject_cast<const QFontDialog*>(w) || qobject_cast<const QMessageBox*>(w)
           || qobject_cast<const QInputDialog*>(w);
}

// A busy box shows progress while its caller works; it closes itself.
bool isBusyBox(const QWidget* w) { return qobject_cast<const QProgressDialog*>(w); }

}  // namespace

// left_ reads options_.actions after the move; this works because options_ is declared before
// left_.
Driver::Driver(Rng& rng, SoakDialogs& dialogs, DriverOptions options)
    : rng_(rng), dialogs_(dialogs), options_(std::move(options)), left_(options_.actions)
{
}

bool Driver::mainClosed() const { return !main_ || !main_->isVisible(); }

bool Driver::run(QMainWindow& main, QMdiArea& area)
{
    main_ = &main;
    area_ = &area;
    while (left_ > 0 && !mainClosed()) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            perform(soakactions::popup(rng_, popup), 0);
        } else if (QWidget* modal = QApplication::activeModalWidget(); modal && !isBusyBox(modal)) {
            driveModal(modal, 1);  // shown without a loop of its own
        } else {
            perform(topAction(), 0);
        }
    }
    if (mainClosed()) note(QStringLiteral("(the main window closed)"), 0);
    return left_ > 0;
}

Action Driver::topAction()
{
    QMdiSubWindow* active = area_ ? area_->activeSubWindow() : nullptr;
    // The chance is drawn whether or not a reminder is set, so a seed yields the same sequence
    // either way.
    if (rng_.chance(1) && fireReminder_) return {QStringLiteral("start-up timer"), fireReminder_};
    if (!active || !active->widget() || rng_.chance(25))
        return soakactions::command(rng_, *main_, options_.skippedCommands);
    // Guarded so that closing does nothing once the child window is already gone.
    QPointer<QMdiSubWindow> frame = active;
    return soakactions::within(rng_, dialogs_, active->widget(), [frame] {
        if (frame) frame->close();
    });
}

void Driver::perform(const Action& action, int depth)
{
    // The budget is spent before the action runs, so actions nested in its modal windows count
    // too, and every loop stops when it runs out.
    --left_;
    ++done_;
    note(action.text, depth);
    crashreport::note(options_.seed, done_, action.text);
    // Armed before the call so the poll can fire inside a modal or menu loop the action starts;
    // removing the id afterwards ends that poll chain.
    const quint64 watch = arm(depth + 1);
    action.perform();
    watching_.remove(watch);
    settle(depth);
}

void Driver::note(const QString& text, int depth)
{
    const QString line = QString(depth * 2, QLatin1Char(' ')) + text;
    log_ << line;
    if (options_.verbose) {
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    }
}

void Driver::settle(int depth)
{
    QCoreApplication::processEvents();
    // Back in the main loop, windows closed by the action are deleted.
    if (depth == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

quint64 Driver::arm(int depth)
{
    const quint64 watch = ++nextWatch_;
    watching_ << watch;
    QTimer::singleShot(0, [this, watch, depth] { poll(watch, depth); });
    return watch;
}

// Runs inside whatever event loop the action entered: a modal window's, a
// pop-up menu's, or a wait of the program's own.
void Driver::poll(quint64 watch, int depth)
{
    // Polls whose action has returned stop here. The depth given is one more than the action's: a
    // modal window opened by a top-level action is driven at depth 1, and its own actions poll at
    // depth 2.
    if (!watching_.contains(watch)) return;
    QWidget* modal = QApplication::activeModalWidget();
    bool found = false;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        found = true;
        perform(soakactions::popup(rng_, popup), depth);
    } else if (modal && !driving_.contains(modal) && !isBusyBox(modal)) {
        found = true;
        driveModal(modal, depth);
    }
    // After driving something, the next check follows at once; otherwise it waits a millisecond
    // instead of spinning through a long wait.
    if (watching_.contains(watch)) QTimer::singleShot(found ? 0 : 1, [this, watch, depth] { poll(watch, depth); });
}

void Driver::driveModal(QWidget* modal, int depth)
{
    QPointer<QWidget> window = modal;
    note(QStringLiteral("modal %1").arg(soakactions::describe(modal)), depth);
    if (isSystemDialog(modal) || depth > options_.maxDepth) {
        closeModal(modal, depth);
        return;
    }
    driving_ << modal;
    // Between 1 and 20 turns. The loop ends early when the budget runs out or the window is hidden
    // or deleted, which the guarded pointer detects.
    for (int turns = 1 + rng_.below(20); turns > 0 && left_ > 0 && window && window->isVisible(); --turns) {
        if (QWidget* popup = QApplication::activePopupWidget())
            perform(soakactions::popup(rng_, popup), depth);
        else
            perform(soakactions::within(rng_, dialogs_, window, [this, window, depth] { closeModal(window, depth); }),
                    depth);
    }
    // Removed by its raw pointer value, which still matches even if the window was deleted during
    // the turns.
    driving_.remove(modal);
    if (window && window->isVisible()) closeModal(window, depth);
}

void Driver::closeModal(QWidget* modal, int depth)
{
    QPointer<QWidget> window = modal;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
        // An override of reject() may leave the dialog open, so done() is also called directly.
        if (window && window->isVisible()) dialog->done(QDialog::Rejected);
    } else {
        modal->close();
    }
    if (window && window->isVisible()) {
        note(QStringLiteral("(%1 refused to close; hidden)").arg(soakactions::describe(window)), depth);
        window->hide();
    }
}
