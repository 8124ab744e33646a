#pragma once
// The two ways windows open.
//
// List and reminder windows are children of the main window: one instance per
// class; asking again brings the open one to the front; a new one is shown only
// if its loading step (ReadyData) succeeds; it frees itself when closed. A new
// one fills the main window's area.
//
// Dialogs are modal: a new instance each time, loaded, shown only if loading
// succeeded; the opener returns true only when the user saved or chose. They
// are resizable.
//
// Every window comes back at the size and place it had when a window of its
// class last closed (kept in the program folder's settings file), brought back
// on screen when the screen has changed since.
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <optional>

class ChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* parent = nullptr);
    // Loads the window's data; false keeps the window from showing. A failing
    // step reports its own error.
    virtual bool ReadyData() { return true; }
    // Closes the window with its frame in the main window (its 退出 button).
    void closeWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
};

class ModalDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModalDialog(QWidget* parent = nullptr);
    virtual bool ReadyData() { return true; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The place of a dialog shown for the first time: the size it set for
    // itself, centred over its parent.
    virtual QRect firstPlace() const;

private:
    bool placed_ = false;
};

// A list window run as a dialog (the master-data lists). Enter belongs to the
// control that has the focus: a filter box filters, the grid opens its row, a
// focused button clicks. So none of its buttons is a default button, which a
// dialog would otherwise press after the filter box had already filtered.
// Shown for the first time it covers the main window's area, like a child window.
class ListDialog : public ModalDialog {
    Q_OBJECT
public:
    using ModalDialog::ModalDialog;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QRect firstPlace() const override;
};

namespace windows {

// The main window's area for child windows (null before the main window exists).
QMdiArea* childArea();
void setChildArea(QMdiArea* area);

// Shows a loaded child window inside the main window.
void showChild(ChildWindow* window);

// The size and place a window of this class had when it last closed.
struct Place {
    QRect rect;  // the window's own area, without the frame
    bool maximized = false;
};
std::optional<Place> rememberedPlace(const QWidget* window);
void rememberPlace(const QWidget* window, const QWidget* frame);
// Puts a top-level window at its remembered place, brought back on screen,
// or else at firstPlace; false when nothing was remembered.
bool placeOnScreen(QWidget* window, const QRect& firstPlace);
// rect moved (and, when larger, shrunk) into bounds.
QRect keptInside(const QRect& rect, const QRect& bounds);

// A closed window is deleted only when no modal dialog runs: a modal it
// opened (a print preview from its grid's menu) runs its loop inside the
// window's own code, which must not be freed beneath it. The window is
// deleted once the last modal has closed and the code that opened it has
// returned.
void deleteOnlyWithoutModal(QWidget* window);

// A further instance regardless of open ones.
template <class W, class... Args>
W* ShowNewChild(Args&&... args)
{
    auto* window = new W(std::forward<Args>(args)...);
    if (!window->ReadyData()) {
        delete window;
        return nullptr;
    }
    showChild(window);
    return window;
}

// The one-instance rule.
template <class W, class... Args>
W* ShowChild(Args&&... args)
{
    if (QMdiArea* area = childArea()) {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (auto* open = qobject_cast<W*>(sub->widget())) {
                if (sub->isMinimized()) sub->showNormal();
                area->setActiveSubWindow(sub);
                return open;
            }
        }
    }
    return ShowNewChild<W>(std::forward<Args>(args)...);
}

// Runs a modal dialog; true only when it was accepted (saved or chosen).
template <class D, class... Args>
bool RunDialog(Args&&... args)
{
    D dialog(std::forward<Args>(args)...);
    if (!dialog.ReadyData()) return false;
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace windows
