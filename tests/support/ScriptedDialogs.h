#pragma once
// A DialogService for tests: records every message and answers from queues.
// An unexpected question (empty queue) fails loudly instead of blocking.
#include "common/Dialogs.h"

#include <QColor>
#include <QQueue>
#include <QStringList>
#include <QUrl>

class ScriptedDialogs : public DialogService {
public:
    // What was shown, each entry prefixed by its kind: "info:", "warn:", "error:", "confirm:", ...
    QStringList log;
    QStringList messages() const;  // the texts only, in order
    QString lastMessage() const;

    QQueue<bool> confirms;
    QQueue<int> asks3;
    QQueue<std::optional<QString>> texts;
    QQueue<QString> passwords;
    QQueue<QString> files;
    QQueue<QColor> colors;
    QList<QUrl> openedUrls;
    QStringList startedPrograms;
    bool programsStart = false;  // what startProgram answers

    void information(const QString& text) override;
    // Logged as "info:" + text; the details are kept in details.
    void informationWithDetails(const QString& text, const QString& details) override;
    QStringList details;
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
};

// Installs a ScriptedDialogs for the lifetime of the guard.
class ScriptedDialogsGuard {
public:
    ScriptedDialogsGuard();
    ~ScriptedDialogsGuard();
    ScriptedDialogs* operator->() { return dialogs_; }
    ScriptedDialogs& operator*() { return *dialogs_; }

private:
    ScriptedDialogs* dialogs_;
    std::unique_ptr<DialogService> previous_;
};
