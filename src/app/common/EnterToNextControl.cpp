#include "common/EnterToNextControl.h"

#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

EnterToNextControl::EnterToNextControl(QWidget* dialog)
    : QObject(dialog), dialog_(dialog)
{
    // Keys go to the focused control first, so the dialog itself never sees
    // them; the filter sits on the application and acts for this dialog only.
    qApp->installEventFilter(this);
}

EnterToNextControl* EnterToNextControl::install(QWidget* dialog)
{
    if (auto* existing = dialog->findChild<EnterToNextControl*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new EnterToNextControl(dialog);
}

bool EnterToNextControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() || widget->window() != dialog_) return false;

    const bool multiLine = qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
    if (multiLine && !(key->modifiers() & Qt::ControlModifier)) return false;
    // A push button clicks on Enter; tick boxes and small tool buttons move on.
    if (qobject_cast<QPushButton*>(widget)) return false;

    // A Tab sent to the dialog walks the tab order the way the user's Tab does.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog_, &tab);
    return true;
}
