#pragma once
// Drives a modal dialog that the code under test opens with exec(): body runs
// once the event loop shows it. A dialog that body leaves open is rejected, so
// a failing check never leaves a test waiting on a modal loop.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

template <class D>
void whenShown(std::function<void(D*)> body)
{
    QTimer::singleShot(0, [body] {
        QPointer<D> d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d) {
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->done(QDialog::Rejected);
            QFAIL("expected dialog is not shown");
        }
        body(d);
        if (d && d->isVisible()) d->done(QDialog::Rejected);
    });
}
