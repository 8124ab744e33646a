/*
 * Checks a typed password against whichever of three stored forms a value has, and produces the
 * Argon2id form that new passwords are stored in. check picks the form: a value starting with
 * "$argon2" is parsed and bounded by parseArgon2, then recomputed with its own salt and
 * parameters. A four-part "pbkdf2-sha256" value is recomputed with PBKDF2-HMAC-SHA256, and
 * anything else is compared as plain text. Derived keys are compared by sameBytes; a value that
 * cannot be read or would cost too much gives Unusable rather than Mismatch. storedForm hashes
 * with the fixed parameters below and a fresh random salt, and needsRehash flags values in another
 * form or with less memory, fewer passes or a shorter key.
 */
#include "core/Password.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <argon2.h>

namespace password {

namespace {
// OWASP's recommendation for Argon2id: 19 MiB, two passes, one lane.
constexpr quint32 kMemoryKiB = 19 * 1024;
constexpr quint32 kPasses = 2;
constexpr quint32 kLanes = 1;
// Lengths in bytes for new hashes. The salt length must stay a multiple of four, because
// storedForm fills it in 32-bit words.
constexpr int kSaltLength = 16;
constexpr int kKeyLength = 32;

// Bounds for stored values. A hash is computed with the parameters it names,
// so a value planted in the database must not make a login run for hours or
// take all memory: the dearest accepted Argon2id value takes about a second.
constexpr quint32 kMaxMemoryKiB = 128 * 1024;
constexpr quint32 kMaxPasses = 8;
constexpr quint32 kMaxLanes = 8;
// Bound for the PBKDF2 iteration count. PBKDF2 salts use 1..kMaxSaltLength, and their keys must be
// exactly kPbkdf2KeyLength.
constexpr int kMaxIterations = 600000;
constexpr int kMinSaltLength = 8;
constexpr int kMaxSaltLength = 64;
constexpr int kMinKeyLength = 16;
constexpr int kMaxKeyLength = 64;

const QString kArgon2Prefix = QStringLiteral("$argon2");
const QString kPbkdf2Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int kPbkdf2KeyLength = 32;

struct Argon2Hash {
    quint32 memoryKiB = 0;
    quint32 passes = 0;
    quint32 lanes = 0;
    QByteArray salt;
    QByteArray key;
};

// The regex already limits the characters; decoding still aborts on malformed input, so a bad
// field gives nullopt instead of partial bytes.
std::optional<QByteArray> strictBase64(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return decoded.decoded;
}

bool lengthWithin(const QByteArray& bytes, int min, int max) { return bytes.size() >= min && bytes.size() <= max; }

// Only Argon2id of version 19 with parameters inside the bounds; anything else is nullopt.
std::optional<Argon2Hash> parseArgon2(const QString& stored)
{
    // Anchored at both ends and excluding '=', so only unpadded salt and key fields match. Each
    // number may have 1 to 10 digits.
    static const QRegularExpression form(QStringLiteral(
        "^\\$argon2id\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,10})\\$([A-Za-z0-9+/]+)\\$([A-Za-z0-9+/]+)$"));
    const QRegularExpressionMatch m = form.match(stored);
    if (!m.hasMatch()) return std::nullopt;
    Argon2Hash h;
    // A 10-digit number beyond the quint32 range makes toUInt return 0, which the bounds below
    // refuse.
    h.memoryKiB = m.captured(1).toUInt();
    h.passes = m.captured(2).toUInt();
    h.lanes = m.captured(3).toUInt();
    const auto salt = strictBase64(m.captured(4));
    const auto key = strictBase64(m.captured(5));
    if (!salt || !key) return std::nullopt;
    h.salt = *salt;
    h.key = *key;
    // Argon2 needs at least 8 KiB of memory per lane, so p=2 requires m>=16. The memory and pass
    // bounds keep one check near the cost given above.
    const bool sane = h.lanes >= 1 && h.lanes <= kMaxLanes && h.passes >= 1 && h.passes <= kMaxPasses
                      && h.memoryKiB >= 8 * h.lanes && h.memoryKiB <= kMaxMemoryKiB
                      && lengthWithin(h.salt, kMinSaltLength, kMaxSaltLength)
                      && lengthWithin(h.key, kMinKeyLength, kMaxKeyLength);
    if (!sane) return std::nullopt;
    return h;
}

std::optional<QByteArray> argon2Key(const QString& text, const Argon2Hash& h)
{
    const QByteArray utf8 = text.toUtf8();
    // The derived key is requested with the stored key's length, so sameBytes compares keys of
    // equal size.
    QByteArray key(h.key.size(), Qt::Uninitialized);
    const int rc = argon2id_hash_raw(h.passes, h.memoryKiB, h.lanes, utf8.constData(), size_t(utf8.size()),
                                     h.salt.constData(), size_t(h.salt.size()), key.data(), size_t(key.size()));
    // A library failure such as running out of memory becomes Unusable, not Mismatch.
    if (rc != ARGON2_OK) return std::nullopt;
    return key;
}

QByteArray pbkdf2Key(const QString& text, const QByteArray& salt, int iterations)
{
    // PBKDF2-HMAC-SHA256 with one block: the key is as long as the digest.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, text.toUtf8());
    mac.addData(salt);
    // PBKDF2 appends the block number 1, as a 4-byte big-endian integer, to the salt for the first
    // and only block.
    mac.addData(QByteArray("\0\0\0\1", 4));
    QByteArray u = mac.result();
    QByteArray key = u;
    // Each round MACs the previous U and XORs it into the key. With iterations=1 the key is U1
    // alone.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int b = 0; b < key.size(); ++b) key[b] = char(key[b] ^ u[b]);
    }
    return key;
}

// Constant-time comparison of two keys.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    // Differences are ORed together with no early exit, so the time depends only on the length and
    // not on where the keys first differ.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

Check compared(const QByteArray& derived, const QByteArray& key)
{
    return sameBytes(derived, key) ? Check::Match : Check::Mismatch;
}

Check checkArgon2(const QString& typed, const QString& stored)
{
    const std::optional<Argon2Hash> h = parseArgon2(stored);
    if (!h) return Check::Unusable;
    const std::optional<QByteArray> derived = argon2Key(typed, *h);
    if (!derived) return Check::Unusable;
    return compared(*derived, h->key);
}

Check checkPbkdf2(const QString& typed, const QStringList& parts)
{
    bool ok = false;
    // Indexing parts[1..3] relies on isPbkdf2 having checked for exactly four parts.
    const int iterations = parts[1].toInt(&ok);
    const auto salt = strictBase64(parts[2]);
    const auto key = strictBase64(parts[3]);
    if (!ok || iterations < 1 || iterations > kMaxIterations || !salt || !key
        || !lengthWithin(*salt, 1, kMaxSaltLength) || key->size() != kPbkdf2KeyLength)
        return Check::Unusable;
    return compared(pbkdf2Key(typed, *salt, iterations), *key);
}

bool isPbkdf2(const QStringList& parts) { return parts.size() == 4 && parts[0] == kPbkdf2Scheme; }
}  // namespace

bool isNoPassword(const QString& stored) { return stored.isEmpty() || stored == kInitialPassword; }

Check check(const QString& typed, const QString& stored)
{
    // Any "$argon2" value, including argon2i or argon2d, goes this way. Those fail parseArgon2 and
    // give Unusable instead of being compared as plain text.
    if (stored.startsWith(kArgon2Prefix)) return checkArgon2(typed, stored);
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (isPbkdf2(parts)) return checkPbkdf2(typed, parts);
    return typed == stored ? Check::Match : Check::Mismatch;  // older plain-text value
}

bool matches(const QString& typed, const QString& stored) { return check(typed, stored) == Check::Match; }

bool needsRehash(const QString& stored)
{
    if (isNoPassword(stored)) return false;
    const std::optional<Argon2Hash> h = parseArgon2(stored);
    // Plain-text and PBKDF2 values fail parseArgon2, so they always need a rehash; no-password
    // values never do.
    return !h || h->memoryKiB < kMemoryKiB || h->passes < kPasses || h->key.size() < kKeyLength;
}

std::optional<QString> storedForm(const QString& newPassword)
{
    // No-password values are stored verbatim so that isNoPassword still recognizes them later.
    if (isNoPassword(newPassword)) return newPassword;
    QByteArray salt(kSaltLength, Qt::Uninitialized);
    // Four 32-bit words of system randomness fill the 16-byte salt.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray utf8 = newPassword.toUtf8();
    // The buffer is zero-filled, so the encoded text that the library writes ends at a NUL where
    // fromLatin1 stops reading.
    QByteArray encoded(int(argon2_encodedlen(kPasses, kMemoryKiB, kLanes, kSaltLength, kKeyLength, Argon2_id)),
                       '\0');
    const int rc = argon2id_hash_encoded(kPasses, kMemoryKiB, kLanes, utf8.constData(), size_t(utf8.size()),
                                         salt.constData(), size_t(salt.size()), kKeyLength, encoded.data(),
                                         size_t(encoded.size()));
    if (rc != ARGON2_OK) return std::nullopt;
    return QString::fromLatin1(encoded.constData());
}

}  // namespace password
