#pragma once
// The one login/management password. Stored as a salted PBKDF2 key; an empty
// value or the initial "908" means "no password"; a plain-text value written by
// an older version is still accepted until the password is next changed.
#include <QString>

namespace password {

inline const QString kInitialPassword = QStringLiteral("908");

bool isNoPassword(const QString& stored);
// Exact, case-sensitive comparison of what was typed with the stored value.
bool matches(const QString& typed, const QString& stored);
// The value to store for a new password ("" and "908" are kept as they are).
QString storedForm(const QString& newPassword);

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
