#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

struct Step {
    int version;
    QString script;  // statements, each ending with ';' at the end of a line
};

const QList<Step>& steps();
int latestVersion();
// Splits a step's script into single statements.
QStringList statements(const QString& script);

}  // namespace schema
