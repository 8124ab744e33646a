/*
 * Builds a local file URL for Help/Help.htm, with an optional section fragment.
 */
#include "shell/HelpPage.h"

#include "core/Globals.h"

QUrl helpPage(const QString& section)
{
    QUrl url = QUrl::fromLocalFile(GAppPath + QStringLiteral("Help/Help.htm"));
    if (!section.isEmpty()) url.setFragment(section);
    return url;
}
