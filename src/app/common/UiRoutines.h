#pragma once
// Small routines around the user interface.
#include <QString>

class QWidget;

// The folder chooser, starting in root. True and the folder, or false and an
// empty path when the user cancelled.
bool BrowseForFolder(QWidget* owner, const QString& title, const QString& root, QString* path);

// Processes events until more than ms milliseconds have passed. A call made
// from an event handled during such a wait returns at once: waits would
// otherwise nest event loops without bound.
void WaitWithMessages(int ms);
