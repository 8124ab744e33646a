/*
 * Answers each question of the dialog service with an answer drawn from the run's Rng, queued
 * before the question is handed on to ScriptedDialogs. File answers are paths under the sandbox
 * folder: either existing files found by walking it or fixed new names. An empty string is the
 * answer that picks nothing.
 */
#include "SoakDialogs.h"

#include "Texts.h"

#include <QDirIterator>

bool SoakDialogs::confirm(const QString& text)
{
    confirms.enqueue(rng_.chance(60));
    return ScriptedDialogs::confirm(text);
}

int SoakDialogs::ask3(const QString& text)
{
    // Draws -1, 0 or 1 with equal odds.
    asks3.enqueue(rng_.below(3) - 1);
    return ScriptedDialogs::ask3(text);
}

std::optional<QString> SoakDialogs::inputText(const QString& caption, const QString& prompt, const QString& initial)
{
    texts.enqueue(rng_.chance(15) ? std::nullopt : std::optional<QString>(soaktext::any(rng_)));
    return ScriptedDialogs::inputText(caption, prompt, initial);
}

QString SoakDialogs::inputPassword(const QString& caption, const QString& prompt)
{
    const int kind = rng_.below(10);
    // Kinds 0-4 give a typed password when any are recorded. When none are, kinds 0-7 all give the
    // empty string, so 80% of answers are empty and 20% are arbitrary text.
    passwords.enqueue(kind < 5 && !typedPasswords.isEmpty() ? rng_.pick(typedPasswords)
                      : kind < 8                           ? QString()
                                                           : soaktext::any(rng_));
    return ScriptedDialogs::inputPassword(caption, prompt);
}

QString SoakDialogs::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    const int kind = rng_.below(10);
    // Kinds 0-5 (60%) give an existing file, 6-7 a new name, and 8-9 an empty answer.
    files.enqueue(kind < 6 ? existingFile(QString()) : kind < 8 ? newFile() : QString());
    return ScriptedDialogs::openFileName(caption, dir, filter);
}

QString SoakDialogs::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    const int kind = rng_.below(10);
    files.enqueue(kind < 6 ? newFile() : kind < 8 ? existingFile(QStringLiteral("out/")) : QString());
    return ScriptedDialogs::saveFileName(caption, dir, filter);
}

QString SoakDialogs::existingDirectory(const QString& caption, const QString& dir)
{
    files.enqueue(rng_.chance(70) ? sandbox_ + QStringLiteral("out") : QString());
    return ScriptedDialogs::existingDirectory(caption, dir);
}

QColor SoakDialogs::color(const QColor& initial)
{
    // One draw in five returns an invalid QColor; the rest are any 24-bit RGB value.
    colors.enqueue(rng_.chance(20) ? QColor() : QColor::fromRgb(quint32(rng_.below(0x1000000))));
    return ScriptedDialogs::color(initial);
}

QString SoakDialogs::existingFile(const QString& under)
{
    // Any file of the folder but the open database itself.
    QStringList found;
    QDirIterator it(sandbox_ + under, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QStringLiteral("/DB/ZYDB."))) found << path;
    }
    // Sorted because the iterator's order depends on the file system; without sorting, a seed
    // could pick a different file on replay.
    found.sort();
    // A folder with no files falls back to a new name.
    return found.isEmpty() ? newFile() : rng_.pick(found);
}

QString SoakDialogs::newFile()
{
    // Includes a name without suffix, one with a space and non-ASCII text, and one in a folder
    // that does not exist.
    static const QList<QString> names = {QStringLiteral("out/a.xlsx"), QStringLiteral("out/b.GGBK"),
                                         QStringLiteral("out/c"), QStringLiteral("out/新建 文件.pdf"),
                                         QStringLiteral("out/missing/d.xls"), QStringLiteral("Bak/e.GGBK")};
    return sandbox_ + rng_.pick(names);
}
