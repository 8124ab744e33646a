#pragma once
#include <QString>
#include <QUrl>

// The program's help page beside the executable, optionally at one of its
// sections ("tutorial", "editions"); it also stands for the product pages.
QUrl helpPage(const QString& section = {});
