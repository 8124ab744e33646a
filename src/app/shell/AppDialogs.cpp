/*
 * Routes the dialog service's password question to the program's own TfrmPassInput box.
 */
#include "shell/AppDialogs.h"

#include "shell/TfrmPassInput.h"

QString AppDialogs::inputPassword(const QString& caption, const QString& prompt)
{
    return TfrmPassInput::Ask(caption, prompt);
}
