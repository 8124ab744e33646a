#pragma once
// What the program sets up before its first window.
#include <QIcon>

namespace startup {

// The program's own icon on every window; Chinese in Qt's own dialogs (the
// file dialog's columns, buttons and folder types) and in dates and numbers
// of the widgets.
void prepareApplication();

// The program's icon, drawn as resources/packaging/addesk.svg (no image
// plugin needed).
QIcon programIcon();

}  // namespace startup
