#pragma once
// Small routines around the user interface.
#include <QColor>
#include <QString>

class QTreeWidget;
class QWidget;

// The folder chooser, starting in root. True and the folder, or false and an
// empty path when the user cancelled.
bool BrowseForFolder(QWidget* owner, const QString& title, const QString& root, QString* path);

// Processes events until more than ms milliseconds have passed. A call made
// from an event handled during such a wait returns at once: waits would
// otherwise nest event loops without bound.
void WaitWithMessages(int ms);

// Sorts the nodes under every node of the tree by their text, Chinese by pinyin
// (QTreeWidget's own sort compares code points); equal texts keep their order.
// Nodes come back collapsed.
void sortTreeByName(QTreeWidget* tree);

// Colours are stored as integers with red in the lowest byte.
QColor colorFromStored(int value);
int colorToStored(const QColor& color);

// "RRGGBB" in upper-case hexadecimal, for HTML.
QString ColorToRGBHex(const QColor& color);

// Opens an address or a file in the web browser. Failures are not reported.
void OpenInBrowser(const QString& pathOrUrl);

// Opens a file with the desktop's default action: an executable file is started
// with the parameters (split like a command line), anything else (documents,
// folders) is opened in its application. Failures are not reported.
void RunFile(const QString& file, const QString& parameters = QString());
