/*
 * Opens, places and frees the program's windows. Child windows go into the main window's MDI area,
 * and dialogs are placed on screen. Both remember their geometry per class in the program folder's
 * ini file, and rememberedPlace and placeOnScreen feed keptInside so a stored rectangle ends up on
 * the current screen or area. Closed windows and MDI frames are deleted on close, but their
 * deferred deletion passes through DeletionGuard, a filter shared by all of them. It holds the
 * windows while any modal dialog is active and deletes them one event-loop turn after the last one
 * ends.
 */
#include "common/WindowRules.h"

#include "core/Globals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>

namespace {

// Holds back the deletion of closed windows while a modal dialog runs, and
// deletes them once none does.
class DeletionGuard : public QObject {
public:
    // The guard is created on first use as a child of the application. The QPointer makes a later
    // call create a new one if that object has been destroyed.
    static DeletionGuard& instance()
    {
        static QPointer<DeletionGuard> guard;
        if (!guard) guard = new DeletionGuard(qApp);
        return *guard;
    }

protected:
    // Only DeferredDelete events are swallowed, and every other event passes on. Held objects are
    // kept through QPointer, so one deleted some other way, or listed twice, is skipped as null.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete) return false;
        held_ << watched;
        check();
        return true;
    }

private:
    explicit DeletionGuard(QObject* parent)
        : QObject(parent)
    {
        // While a modal is active, check runs again every 50 ms until none is, instead of waiting
        // for some other event.
        poll_.setInterval(50);
        connect(&poll_, &QTimer::timeout, this, &DeletionGuard::check);
    }

    void check()
    {
        if (QApplication::activeModalWidget()) {
            if (!poll_.isActive()) poll_.start();
            return;
        }
        poll_.stop();
        // One more turn of the event loop: a modal that has just closed first
        // returns into the code that opened it, and that code to the loop.
        QTimer::singleShot(0, this, &DeletionGuard::release);
    }

    void release()
    {
        if (QApplication::activeModalWidget()) {
            check();
            return;
        }
        // The list is emptied before deleting, and the deletions call delete directly rather than
        // posting DeferredDelete, so they do not come back through the filter.
        const QList<QPointer<QObject>> held = std::exchange(held_, {});
        for (const QPointer<QObject>& window : held) delete window.data();
    }

    QList<QPointer<QObject>> held_;
    QTimer poll_;
};

// Places are read and written only when the program path is known.
bool remembers() { return !GAppPath.isEmpty(); }

QSettings placesFile() { return QSettings(GAppPath + QStringLiteral("AdDesk.ini"), QSettings::IniFormat); }

QString placeKey(const QWidget* window)
{
    // The key is the window's class name, so all instances of one class share one remembered
    // place.
    return QStringLiteral("Windows/") + QString::fromLatin1(window->metaObject()->className());
}

// The screen's free area where a top-level window of rect may lie, with room
// above it for its title bar.
QRect screenBounds(const QWidget* window, const QRect& rect)
{
    // The screen under the rectangle's centre is preferred, then the window's own screen; with
    // neither, the rectangle is taken as its own bounds and so is left unchanged.
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen) screen = window->screen();
    if (!screen) return rect;
    // The stored geometry excludes the frame, so the top edge is lowered by a title bar's height
    // to keep that bar on screen.
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return screen->availableGeometry().adjusted(0, titleBar, 0, 0);
}

}  // namespace

ChildWindow::ChildWindow(QWidget* parent)
    : QWidget(parent)
{
    // Closing posts a DeferredDelete, which the guard installed next intercepts until no modal is
    // active.
    setAttribute(Qt::WA_DeleteOnClose);
    windows::deleteOnlyWithoutModal(this);
}

void ChildWindow::closeWindow()
{
    // Closing only the window would leave its empty frame behind.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->close();
    else close();
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    // Inside the MDI area the frame's geometry is stored, because the frame is what showChild
    // later sizes.
    windows::rememberPlace(this, qobject_cast<QMdiSubWindow*>(parentWidget()));
    QWidget::closeEvent(event);
}

ModalDialog::ModalDialog(QWidget* parent)
    : QDialog(parent ? parent : windows::childArea() ? windows::childArea()->window() : nullptr)
{
    setSizeGripEnabled(true);
}

void ModalDialog::showEvent(QShowEvent* event)
{
    // Before QDialog centres it over its parent.
    if (!event->spontaneous() && !placed_) {
        placed_ = true;
        windows::placeOnScreen(this, firstPlace());
    }
    QDialog::showEvent(event);
}

void ModalDialog::hideEvent(QHideEvent* event)
{
    // Only a dialog that was placed saves its place, and only when the program itself hides it.
    if (!event->spontaneous() && placed_) windows::rememberPlace(this, nullptr);
    QDialog::hideEvent(event);
}

QRect ModalDialog::firstPlace() const
{
    // The dialog keeps its own size. For example, 400×300 over a visible parent centred at
    // (800,450) gives a top-left of (600,300); without a visible parent, the screen's free area is
    // centred on.
    QRect rect(QPoint(), size());
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    if (over && over->isVisible()) rect.moveCenter(over->geometry().center());
    else if (screen()) rect.moveCenter(screen()->availableGeometry().center());
    return rect;
}

void ListDialog::showEvent(QShowEvent* event)
{
    // Before the dialog picks its first auto-default button as the default one.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Without this, a button left as default would be pressed by an Enter the focused filter
        // box had already used.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    ModalDialog::showEvent(event);
}

void ListDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        ModalDialog::keyPressEvent(event);
        return;
    }
    // What reaches the dialog is an Enter that the focused control left unused.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
}

QRect ListDialog::firstPlace() const
{
    const QMdiArea* area = windows::childArea();
    if (!area || !area->isVisible()) return ModalDialog::firstPlace();
    // The MDI area's rectangle in global coordinates, so a list dialog first covers the same space
    // a child window would.
    return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
}

namespace windows {

namespace {
QPointer<QMdiArea> gArea;
}

QMdiArea* childArea() { return gArea; }
void setChildArea(QMdiArea* area) { gArea = area; }

void showChild(ChildWindow* window)
{
    // Without a main window area the child opens as a top-level window at its own size.
    if (!gArea) {
        placeOnScreen(window, QRect(QPoint(), window->size()));
        window->show();
        return;
    }
    QMdiSubWindow* sub = gArea->addSubWindow(window);
    // The MDI frame is freed on close too, and it is held back by the same guard as the child.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    deleteOnlyWithoutModal(sub);
    sub->setWindowIcon(window->windowIcon());
    const QRect area = gArea->viewport()->rect();
    const std::optional<Place> place = rememberedPlace(window);
    // A remembered rectangle is fitted into the area's viewport. Without one, the frame fills the
    // whole viewport.
    sub->setGeometry(place && place->rect.isValid() ? keptInside(place->rect, area) : area);
    window->show();
    if (place && place->maximized) sub->showMaximized();
    gArea->setActiveSubWindow(sub);
}

bool placeOnScreen(QWidget* window, const QRect& firstPlace)
{
    const std::optional<Place> place = rememberedPlace(window);
    // An invalid stored rectangle counts as none, though a stored maximised flag still applies.
    const QRect rect = place && place->rect.isValid() ? place->rect : firstPlace;
    window->setGeometry(keptInside(rect, screenBounds(window, rect)));
    if (place && place->maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return place.has_value();
}

std::optional<Place> rememberedPlace(const QWidget* window)
{
    if (!remembers()) return std::nullopt;
    QSettings file = placesFile();
    file.beginGroup(placeKey(window));
    if (!file.contains(QStringLiteral("rect"))) return std::nullopt;
    return Place{file.value(QStringLiteral("rect")).toRect(), file.value(QStringLiteral("maximized")).toBool()};
}

void rememberPlace(const QWidget* window, const QWidget* frame)
{
    const QWidget* shown = frame ? frame : window;
    // A minimised window stores nothing, so it returns at its last normal place.
    if (!remembers() || shown->isMinimized()) return;
    QSettings file = placesFile();
    file.beginGroup(placeKey(window));
    file.setValue(QStringLiteral("maximized"), shown->isMaximized());
    // A maximised window keeps the place it comes back to when restored.
    if (!shown->isMaximized() || !file.contains(QStringLiteral("rect")))
        file.setValue(QStringLiteral("rect"), shown->isMaximized() ? shown->normalGeometry() : shown->geometry());
}

QRect keptInside(const QRect& rect, const QRect& bounds)
{
    // The size is first shrunk to fit, then the rectangle is moved. For example, a 400×300 rect at
    // (900,100) in 1000×800 bounds has right edge 1299 > 999, so it moves to x 600. The later
    // left/top checks win when the rect starts left of or above the bounds.
    QRect r(rect.topLeft(), rect.size().boundedTo(bounds.size()));
    if (r.right() > bounds.right()) r.moveRight(bounds.right());
    if (r.bottom() > bounds.bottom()) r.moveBottom(bounds.bottom());
    if (r.left() < bounds.left()) r.moveLeft(bounds.left());
    if (r.top() < bounds.top()) r.moveTop(bounds.top());
    return r;
}

void deleteOnlyWithoutModal(QWidget* window) { window->installEventFilter(&DeletionGuard::instance()); }

}  // namespace windows
