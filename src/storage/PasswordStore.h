#pragma once
// Checking and changing the password kept in the parameter row.
#include "core/Password.h"

namespace password {

enum class ChangeResult {
    ConfirmMismatch,  // new password and its confirmation differ
    ReadError,        // the parameter row cannot be read
    WrongOld,         // the old password is not the stored one
    UnusableStored,   // the stored hash cannot be checked (see Check::Unusable)
    Saved,
    SaveError,
};
// Checks and saves a new password into TPara.LogPass; on Saved GLogPass is updated.
ChangeResult change(const QString& oldPassword, const QString& newPassword, const QString& confirmation);

// Checks a password typed at a prompt against GLogPass. When it matches a value
// kept in an older form, the value is stored anew in the current form; should
// that write fail, the old value stays and the next login tries again.
Check checkLogin(const QString& typed);

}  // namespace password
