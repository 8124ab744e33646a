#include "common/WindowRules.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

ChildWindow::ChildWindow(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void ChildWindow::closeWindow()
{
    // Closing only the window would leave its empty frame behind.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->close();
    else close();
}

ModalDialog::ModalDialog(QWidget* parent)
    : QDialog(parent ? parent : windows::childArea() ? windows::childArea()->window() : nullptr)
{
}

void ListDialog::showEvent(QShowEvent* event)
{
    // Before the dialog picks its first auto-default button as the default one.
    for (QPushButton* button : findChildren<QPushButton*>()) {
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

namespace windows {

namespace {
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
