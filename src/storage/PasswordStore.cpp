#include "storage/PasswordStore.h"

#include "core/Globals.h"
#include "storage/DM.h"
#include "storage/Sql.h"

#include <QSqlQuery>

namespace password {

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
