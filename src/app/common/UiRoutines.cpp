/*
 * Small desktop helpers: folder choice, an event-processing wait, a pinyin sort of tree nodes,
 * colour conversions, and opening addresses, files or programs through the shared dialogs object.
 */
#include "common/UiRoutines.h"

#include "common/Dialogs.h"
#include "core/NameOrder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

bool BrowseForFolder(QWidget*, const QString& title, const QString& root, QString* path)
{
    const QString chosen = dialogs().existingDirectory(title, root);
    if (path) *path = chosen;
    return !chosen.isEmpty();
}

void WaitWithMessages(int ms)
{
    // The static flag, set and cleared by Guard even on early exit, makes a wait started from an
    // event handled inside another wait return at once.
    static bool waiting = false;
    if (waiting) return;
    struct Guard {
        Guard() { waiting = true; }
        ~Guard() { waiting = false; }
    } guard;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() <= ms) {
        QEventLoop loop;
        // The +1 makes the timer fire just past the deadline; if the loop wakes early, the while
        // condition runs another loop for the remaining time.
        QTimer::singleShot(int(ms - clock.elapsed()) + 1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

namespace {
void sortChildrenByName(QTreeWidgetItem* parent)
{
    // Children are taken out, sorted with the pinyin-aware name order and put back; the recursion
    // then sorts each level below the same way.
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    nameorder::sortByName(children, [](const QTreeWidgetItem* item) { return item->text(0); });
    parent->addChildren(children);
    for (QTreeWidgetItem* child : children) sortChildrenByName(child);
}
}  // namespace

void sortTreeByName(QTreeWidget* tree) { sortChildrenByName(tree->invisibleRootItem()); }

QColor colorFromStored(int value)
{
    // Red sits in the lowest byte, so 0x336699 gives red 0x99, green 0x66 and blue 0x33;
    // colorToStored reverses this.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int colorToStored(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QString ColorToRGBHex(const QColor& color)
{
    return QString::asprintf("%02X%02X%02X", color.red(), color.green(), color.blue());
}

void OpenInBrowser(const QString& pathOrUrl)
{
    const QUrl url = QUrl::fromUserInput(pathOrUrl, QDir::currentPath());
    if (url.isValid()) dialogs().openUrl(url);
}

void RunFile(const QString& file, const QString& parameters)
{
    const QFileInfo info(file);
    if (info.isFile() && info.isExecutable()) {
        dialogs().startProgram(file, QProcess::splitCommand(parameters));
        return;
    }
    // Not a local program: an address opens as it is, anything else as a local file.
    const QUrl asUrl(file, QUrl::StrictMode);
    // A one-letter scheme, as a drive path like C:/x would parse, is not taken as an address, and
    // an existing path always opens as a local file.
    if (!info.exists() && asUrl.isValid() && asUrl.scheme().size() > 1) dialogs().openUrl(asUrl);
    else dialogs().openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
