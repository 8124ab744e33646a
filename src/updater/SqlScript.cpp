/*
 * Splits a script into statements at its GO lines and runs each one through its own QSqlQuery on
 * the given connection. It counts the statements that succeed and keeps the text of each one the
 * database refused.
 */
#include "updater/SqlScript.h"

#include "core/GbkText.h"

#include <QSqlQuery>

namespace sqlscript {

QStringList split(const QStringList& lines)
{
    QStringList statements;
    QString buffer;
    // Called once more after the loop, so a script with no GO line gives its whole text as one
    // statement.
    auto flush = [&] {
        if (!buffer.trimmed().isEmpty()) statements << buffer;
        buffer.clear();
    };
    for (const QString& line : lines) {
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) flush();
        else buffer += line + QStringLiteral("\r\n");
    }
    flush();
    return statements;
}

Outcome run(QSqlDatabase db, const QString& path)
{
    Outcome out;
    const std::optional<QStringList> lines = readTextLines(path);
    if (!lines) return out;
    out.readable = true;
    for (const QString& statement : split(*lines)) {
        QSqlQuery q(db);
        if (q.exec(statement)) ++out.executed;
        else out.failed << statement;
    }
    return out;
}

}  // namespace sqlscript
