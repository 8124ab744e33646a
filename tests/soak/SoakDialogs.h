#pragma once
// The dialog service of a soak run: the scripted service of the tests, its
// queues filled from the run's chance at each question, so nothing ever
// waits for a person. Files and folders it hands out lie in the run's
// throw-away program folder; the desktop hand-offs are only recorded.
#include "Rng.h"
#include "support/ScriptedDialogs.h"

class SoakDialogs : public ScriptedDialogs {
public:
    SoakDialogs(Rng& rng, const QString& sandbox) : rng_(rng), sandbox_(sandbox) {}

    // Texts typed into password boxes: the prompts sometimes answer with one.
    QStringList typedPasswords;

    bool confirm(const QString& text) override;
    int ask3(const QString& text) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString inputPassword(const QString& caption, const QString& prompt) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    QColor color(const QColor& initial) override;

private:
    QString existingFile(const QString& under);
    QString newFile();

    Rng& rng_;
    QString sandbox_;  // with trailing separator
};
