/*
 * Holds the one DialogService the program uses, behind dialogs(), and implements it with Qt
 * widgets parented to the active modal widget or else the active window. Input boxes widen their
 * prompt label so the title shows whole, and long detail lists go into a scrolling box. Desktop
 * hand-offs first check that something can open the file or start the program. setDialogs swaps
 * the service in place, so a reference taken from dialogs() stays valid only while that service is
 * installed or held by whoever got it back.
 */
#include "common/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QVBoxLayout>
#include <algorithm>

namespace {
std::unique_ptr<DialogService>& current()
{
    // The service is built on first call, so no setup is needed before the first box.
    static std::unique_ptr<DialogService> service = std::make_unique<WidgetDialogs>();
    return service;
}

QString boxTitle() { return QStringLiteral("提示"); }
}  // namespace

DialogService& dialogs() { return *current(); }

std::unique_ptr<DialogService> setDialogs(std::unique_ptr<DialogService> service)
{
    // After the swap, service holds the previous service, which goes back to the caller.
    std::swap(current(), service);
    return service;
}

QWidget* WidgetDialogs::parentWindow()
{
    // An open modal dialog is preferred, so a box raised from inside an editor stacks over that
    // editor; when both are null the box has no parent.
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

void WidgetDialogs::information(const QString& text)
{
    QMessageBox::information(parentWindow(), boxTitle(), text);
}

void DialogService::informationWithDetails(const QString& text, const QString& details)
{
    // The base version joins text and details with a blank line into one information, for services
    // without a scrolling box.
    information(details.isEmpty() ? text : text + QStringLiteral("\n\n") + details);
}

void WidgetDialogs::informationWithDetails(const QString& text, const QString& details)
{
    if (details.isEmpty()) return information(text);
    // The list in a box of its own that scrolls: a message box would grow
    // past the screen with a long list.
    QDialog box(parentWindow());
    box.setWindowTitle(boxTitle());
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(text, &box);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* list = new QPlainTextEdit(details, &box);
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    // The starting size is fixed; the list takes the extra height (stretch 1) and scrolls past it.
    box.resize(480, 320);
    box.exec();
}

void WidgetDialogs::warning(const QString& text) { QMessageBox::warning(parentWindow(), boxTitle(), text); }

void WidgetDialogs::error(const QString& text) { QMessageBox::critical(parentWindow(), boxTitle(), text); }

bool WidgetDialogs::confirm(const QString& text)
{
    // No is the default button, so Enter declines.
    return QMessageBox::warning(parentWindow(), boxTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No)
           == QMessageBox::Yes;
}

int WidgetDialogs::ask3(const QString& text)
{
    const auto b = QMessageBox::question(parentWindow(), boxTitle(), text,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Anything besides Yes and No, such as Escape giving Cancel, maps to -1.
    return b == QMessageBox::Yes ? 1 : b == QMessageBox::No ? 0 : -1;
}

int captionWidth(const QWidget* window, const QString& caption)
{
    // Title bars commonly show the caption in bold; the icon and up to three
    // buttons take about two text heights each.
    QFont font = window->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // For example, a caption 100 px wide with a 16 px text height needs 100 + 8 × 16 = 228 px.
    return metrics.horizontalAdvance(caption) + 8 * metrics.height();
}

namespace {
// An input box that shows its caption and its prompt whole. The box's layout
// sets its minimum size, so the room is kept by the prompt's label.
void setUpInputBox(QInputDialog& box, const QString& caption, const QString& prompt)
{
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    // The label keeps at least its own hint width, so a long prompt is never narrowed to fit the
    // caption.
    if (auto* label = box.findChild<QLabel*>())
        label->setMinimumWidth(std::max(label->sizeHint().width(), captionWidth(&box, caption)));
}
}  // namespace

std::optional<QString> WidgetDialogs::inputText(const QString& caption, const QString& prompt,
                                                const QString& initial)
{
    QInputDialog box(parentWindow());
    setUpInputBox(box, caption, prompt);
    box.setTextValue(initial);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

QString WidgetDialogs::inputPassword(const QString& caption, const QString& prompt)
{
    QInputDialog box(parentWindow());
    setUpInputBox(box, caption, prompt);
    box.setTextEchoMode(QLineEdit::Password);
    box.exec();
    return box.textValue();
}

QString WidgetDialogs::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), caption, dir, filter);
}

QString WidgetDialogs::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(parentWindow(), caption, dir, filter);
}

QString WidgetDialogs::existingDirectory(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parentWindow(), caption, dir);
}

QColor WidgetDialogs::color(const QColor& initial)
{
    return QColorDialog::getColor(initial, parentWindow());
}

namespace {
// On a freedesktop system the opener reports success as soon as it starts, even
// when nothing can open the file; ask for the file type's application first.
bool noApplicationFor(const QUrl& url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Non-local URLs such as web pages skip the check and go straight to the opener.
    if (!url.isLocalFile()) return false;
    const QString type = QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    // If the query cannot start (no xdg-mime), takes over 3 s or crashes, it counts as an
    // application existing, so the opener is still tried.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit) return false;
    // Only a clean exit with empty output means that no default application is set for the type.
    return query.exitCode() == 0 && query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(url);
    return false;
#endif
}
}  // namespace

bool WidgetDialogs::openUrl(const QUrl& url)
{
    if (noApplicationFor(url)) return false;
    return QDesktopServices::openUrl(url);
}

bool WidgetDialogs::startProgram(const QString& path, const QStringList& arguments)
{
    // Only an existing regular file is started; the program runs detached, with its own folder as
    // the working directory.
    if (!QFileInfo(path).isFile()) return false;
    return QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath());
}
