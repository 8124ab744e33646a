#include "core/Password.h"

#include "core/Globals.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace password {

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 60000;
constexpr int kKeyLength = 32;

QByteArray derive(const QString& text, const QByteArray& salt, int iterations)
{
    // PBKDF2-HMAC-SHA256 with one block: the key is as long as the digest.
    static_assert(kKeyLength == 32);
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, text.toUtf8());
    mac.addData(salt);
    mac.addData(QByteArray("\0\0\0\1", 4));
    QByteArray u = mac.result();
    QByteArray key = u;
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
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

bool isNoPassword(const QString& stored) { return stored.isEmpty() || stored == kInitialPassword; }

bool matches(const QString& typed, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme) return typed == stored;  // older plain-text value
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    return sameBytes(derive(typed, salt, iterations), key);
}

QString storedForm(const QString& newPassword)
{
    if (isNoPassword(newPassword)) return newPassword;
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(newPassword, salt, kIterations).toBase64())}
        .join(QLatin1Char('$'));
}

}  // namespace password
