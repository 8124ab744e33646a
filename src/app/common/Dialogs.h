#pragma once
// Every message box, question, input box, file/folder/colour dialog and every
// hand-off to the desktop (browser, other programs) goes through this one
// service. The program installs WidgetDialogs; tests install a scripted one
// (tests/support/ScriptedDialogs.h) and so can drive every window offscreen.
#include <QColor>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QWidget;

class DialogService {
public:
    virtual ~DialogService() = default;

    virtual void information(const QString& text) = 0;
    // An information followed by a list that may be long (the rows an import
    // skipped, with their reasons), shown so that it scrolls; without details
    // it is information(text).
    virtual void informationWithDetails(const QString& text, const QString& details);
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // A warning-style Yes/No confirmation; true on Yes.
    virtual bool confirm(const QString& text) = 0;
    // A question with Yes/No/Cancel: 1 yes, 0 no, -1 cancel.
    virtual int ask3(const QString& text) = 0;

    // Text input; nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                             const QString& initial = {}) = 0;
    // The login/management password prompt: returns what was typed, also when the
    // prompt was cancelled (callers compare it with the stored password).
    virtual QString inputPassword(const QString& caption, const QString& prompt) = 0;

    // File and folder choosers; empty text when cancelled.
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString existingDirectory(const QString& caption, const QString& dir) = 0;
    // Colour chooser preset to initial; invalid colour when cancelled.
    virtual QColor color(const QColor& initial) = 0;

    // The desktop: open a page or document, start a program. False when nothing could be opened.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool startProgram(const QString& path, const QStringList& arguments = {}) = 0;
};

// The current service (a widget-based one until something else is installed).
DialogService& dialogs();
// Installs a service and returns the previous one.
std::unique_ptr<DialogService> setDialogs(std::unique_ptr<DialogService> service);

// The width a window needs to show caption whole in its title bar: the text
// and room for the window icon and buttons. A window manager cuts a longer
// caption in the middle ("输入供应… 类名称").
int captionWidth(const QWidget* window, const QString& caption);

// The production service: Qt message boxes and dialogs over the active window.
class WidgetDialogs : public DialogService {
public:
    void information(const QString& text) override;
    void informationWithDetails(const QString& text, const QString& details) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    int ask3(const QString& text) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString inputPassword(const QString& caption, const QString& prompt) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    QColor color(const QColor& initial) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& path, const QStringList& arguments) override;

protected:
    static QWidget* parentWindow();
};
