#pragma once
#include "common/Dialogs.h"

// The main program's dialog service: the standard one, with the program's own
// password prompt.
class AppDialogs : public WidgetDialogs {
public:
    QString inputPassword(const QString& caption, const QString& prompt) override;
};
