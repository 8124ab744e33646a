/*
 * Answers the program's dialog calls during tests from queues that the test fills beforehand. Each
 * call is logged as a kind prefix, a colon and its text. A question asked when its queue is empty
 * fails the test. The guard installs a new instance through setDialogs and puts back the one it
 * replaced when it is destroyed.
 */
#include "support/ScriptedDialogs.h"

#include <QTest>

namespace {
template <typename T>
T take(QQueue<T>& queue, const QString& what)
{
    // An empty queue means the code asked more than the test scripted. The failure records what
    // was asked, and a default T (false, 0, an empty string or std::nullopt) is returned so the
    // caller can go on.
    if (queue.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected %1").arg(what)), __FILE__, __LINE__);
        return T{};
    }
    return queue.dequeue();
}
}  // namespace

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    // Cutting at the first colon drops the kind prefix: "warn:Disk full" gives "Disk full", and a
    // colon inside the text survives.
    for (const QString& entry : log) out << entry.mid(entry.indexOf(QLatin1Char(':')) + 1);
    return out;
}

// value() at index -1 gives an empty string when nothing was logged.
QString ScriptedDialogs::lastMessage() const { return messages().value(messages().size() - 1); }

void ScriptedDialogs::information(const QString& text) { log << QStringLiteral("info:") + text; }
void ScriptedDialogs::informationWithDetails(const QString& text, const QString& details)
{
    log << QStringLiteral("info:") + text;
    this->details << details;
}
void ScriptedDialogs::warning(const QString& text) { log << QStringLiteral("warn:") + text; }
void ScriptedDialogs::error(const QString& text) { log << QStringLiteral("error:") + text; }

bool ScriptedDialogs::confirm(const QString& text)
{
    log << QStringLiteral("confirm:") + text;
    return take(confirms, QStringLiteral("confirmation: ") + text);
}

int ScriptedDialogs::ask3(const QString& text)
{
    log << QStringLiteral("ask:") + text;
    return take(asks3, QStringLiteral("question: ") + text);
}

std::optional<QString> ScriptedDialogs::inputText(const QString& caption, const QString& prompt, const QString&)
{
    log << QStringLiteral("input:") + prompt;
    // The log keeps the prompt, while a failure message names the caption.
    return take(texts, QStringLiteral("text input: ") + caption);
}

QString ScriptedDialogs::inputPassword(const QString& caption, const QString&)
{
    log << QStringLiteral("password:") + caption;
    return take(passwords, QStringLiteral("password prompt: ") + caption);
}

QString ScriptedDialogs::openFileName(const QString& caption, const QString&, const QString&)
{
    log << QStringLiteral("open:") + caption;
    // Open, save and folder dialogs all take from the same files queue, so their answers must be
    // queued in the order the dialogs come.
    return take(files, QStringLiteral("file dialog: ") + caption);
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString&, const QString&)
{
    log << QStringLiteral("save:") + caption;
    return take(files, QStringLiteral("file dialog: ") + caption);
}

QString ScriptedDialogs::existingDirectory(const QString& caption, const QString&)
{
    log << QStringLiteral("folder:") + caption;
    return take(files, QStringLiteral("folder dialog: ") + caption);
}

QColor ScriptedDialogs::color(const QColor&)
{
    log << QStringLiteral("color:");
    return take(colors, QStringLiteral("colour dialog"));
}

bool ScriptedDialogs::openUrl(const QUrl& url)
{
    // URLs and programs are only recorded, and startProgram answers with programsStart as the test
    // set it.
    openedUrls << url;
    return true;
}

bool ScriptedDialogs::startProgram(const QString& path, const QStringList&)
{
    startedPrograms << path;
    return programsStart;
}

ScriptedDialogsGuard::ScriptedDialogsGuard()
    : dialogs_(new ScriptedDialogs)
{
    // setDialogs takes ownership through the unique_ptr, while dialogs_ keeps a raw pointer for
    // the test to script and read. The replaced service waits in previous_ until the destructor
    // restores it.
    previous_ = setDialogs(std::unique_ptr<DialogService>(dialogs_));
}

ScriptedDialogsGuard::~ScriptedDialogsGuard() { setDialogs(std::move(previous_)); }
