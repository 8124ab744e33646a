#include "shell/WindowRules.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

ChildWindow::ChildWindow(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

ModalDialog::ModalDialog(QWidget* parent)
    : QDialog(parent ? parent : windows::childArea() ? windows::childArea()->window() : nullptr)
{
}

QHBoxLayout* ModalDialog::buttonRow()
{
    if (!buttons_) {
        buttons_ = new QHBoxLayout;
        buttons_->addStretch();
    }
    return buttons_;
}

QPushButton* ModalDialog::addButton(const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    if (buttonRow()->count() == 1) button->setDefault(true);
    buttons_->addWidget(button);
    return button;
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
