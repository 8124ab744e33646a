#include "core/Password.h"

#include "core/DM.h"
#include "core/Globals.h"
#include "core/Sql.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace password {

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 60000;
constexpr int kKeyLength = 32;

QByteArray derive(const QString& text, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, text.toUtf8(), salt, iterations,
                                              kKeyLength);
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

ChangeResult change(const QString& oldPassword, const QString& newPassword, const QString& confirmation)
{
    if (newPassword != confirmation) return ChangeResult::ConfirmMismatch;
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(QStringLiteral("SELECT ID, LogPass FROM TPara ORDER BY ID LIMIT 1"))) return ChangeResult::ReadError;
    // Without a parameter row there is no password yet; saving creates the row.
    const bool hasRow = q.next();
    const QString current = hasRow ? sql::readText(q, 1) : QString();
    if (!matches(oldPassword, current)) return ChangeResult::WrongOld;
    const QString stored = storedForm(newPassword);
    const bool saved = hasRow ? DM().execute(QStringLiteral("UPDATE TPara SET LogPass=? WHERE ID=?"),
                                             {stored, q.value(0).toLongLong()})
                              : DM().execute(QStringLiteral("INSERT INTO TPara (LogPass) VALUES (?)"), {stored});
    if (!saved) return ChangeResult::SaveError;
    GLogPass = stored;
    return ChangeResult::Saved;
}

}  // namespace password
