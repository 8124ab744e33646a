/*
 * Implements the dialog service with Qt's static message boxes and file dialog. Each one is
 * parented to whichever window is active when it is called, and every box shares the one title
 * from boxTitle.
 */
#include "updater/UpdaterDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
QString boxTitle() { return QStringLiteral("提示"); }
}  // namespace

void WidgetUpdaterDialogs::information(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), boxTitle(), text);
}

void WidgetUpdaterDialogs::warning(const QString& text)
{
    QMessageBox::warning(QApplication::activeWindow(), boxTitle(), text);
}

bool WidgetUpdaterDialogs::askYesNo(const QString& text)
{
    // Yes is the preset button, and any other way of closing the box returns false, because only
    // Yes compares equal.
    return QMessageBox::information(QApplication::activeWindow(), boxTitle(), text,
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

QString WidgetUpdaterDialogs::openFileName(const QString& caption, const QString& proposed, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, proposed, filter);
}
