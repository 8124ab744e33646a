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

}  // namespace password
