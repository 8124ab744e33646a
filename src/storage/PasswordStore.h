#pragma once
// Changing the password kept in the parameter row.
#include "core/Password.h"

namespace password {

enum class ChangeResult {
    ConfirmMismatch,  // new password and its confirmation differ
    ReadError,        // the parameter row cannot be read
    WrongOld,         // the old password is not the stored one
    Saved,
    SaveError,
};
// Checks and saves a new password into TPara.LogPass; on Saved GLogPass is updated.
ChangeResult change(const QString& oldPassword, const QString& newPassword, const QString& confirmation);

}  // namespace password
