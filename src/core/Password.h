#pragma once
// The one login/management password. Stored as an Argon2id hash in the usual
// "$argon2id$v=19$m=…,t=…,p=…$salt$key" form; an empty value or the initial
// "908" means "no password". Older versions stored a PBKDF2-SHA256 key
// ("pbkdf2-sha256$iterations$salt$key") or the plain text: both are still
// accepted and are replaced by the current form at the next successful login.
#include <QString>
#include <optional>

namespace password {

inline const QString kInitialPassword = QStringLiteral("908");

bool isNoPassword(const QString& stored);

enum class Check {
    Match,
    Mismatch,
    // A stored hash that cannot be read or whose cost lies outside what this
    // program accepts: it is refused at once rather than computed for hours.
    Unusable,
};
// Exact, case-sensitive comparison of what was typed with the stored value.
Check check(const QString& typed, const QString& stored);
bool matches(const QString& typed, const QString& stored);
// True for a real password kept in an older or weaker form than storedForm writes.
bool needsRehash(const QString& stored);
// The value to store for a new password ("" and "908" are kept as they are);
// nullopt when hashing failed (no memory).
std::optional<QString> storedForm(const QString& newPassword);

}  // namespace password
