/*
 * Child windows delete themselves on close. Modal dialogs without a parent take the window that
 * holds the child area. showChild places windows in the registered area when there is one.
 */
#include "shell/WindowRules.h"

#include <QPointer>

ChildWindow::ChildWindow(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

ModalDialog::ModalDialog(QWidget* parent)
    : QDialog(parent ? parent : windows::childArea() ? windows::childArea()->window() : nullptr)
{
}

namespace windows {

namespace {
// QPointer turns null once the area is destroyed, so showChild then shows windows on their own.
QPointer<QMdiArea> gArea;
}

QMdiArea* childArea() { return gArea; }
void setChildArea(QMdiArea* area) { gArea = area; }

void showChild(ChildWindow* window)
{
    if (!gArea) {
        window->show();
        return;
    }
    QMdiSubWindow* sub = gArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(window->windowIcon());
    window->show();
    gArea->setActiveSubWindow(sub);
}

}  // namespace windows
