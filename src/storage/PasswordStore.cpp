/*
 * Checks and replaces the login password kept in the lowest-ID TPara row and mirrored in GLogPass.
 * change compares the old password with that row's value before writing the new stored form;
 * checkLogin checks against GLogPass and upgrades an older-form value through replaceStored.
 */
#include "storage/PasswordStore.h"

#include "core/Globals.h"
#include "storage/DM.h"
#include "storage/Sql.h"

#include <QSqlQuery>

namespace password {

namespace {
// Replaces the stored value only while it is still the one that was checked.
bool replaceStored(const QString& checked, const QString& fresh)
{
    QSqlQuery q(DM().ADOLocal());
    // The LogPass=? condition lets the write land only if no other session changed the value since
    // it was checked; otherwise no row is affected and false comes back.
    q.prepare(QStringLiteral("UPDATE TPara SET LogPass=? WHERE ID=(SELECT MIN(ID) FROM TPara) AND LogPass=?"));
    sql::bindAll(q, {fresh, checked});
    return q.exec() && q.numRowsAffected() == 1;
}
}  // namespace

ChangeResult change(const QString& oldPassword, const QString& newPassword, const QString& confirmation)
{
    if (newPassword != confirmation) return ChangeResult::ConfirmMismatch;
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(QStringLiteral("SELECT ID, LogPass FROM TPara ORDER BY ID LIMIT 1"))) return ChangeResult::ReadError;
    // Without a parameter row there is no password yet; saving creates the row.
    const bool hasRow = q.next();
    const QString current = hasRow ? sql::readText(q, 1) : QString();
    switch (check(oldPassword, current)) {
    case Check::Match:
        break;
    case Check::Mismatch:
        return ChangeResult::WrongOld;
    case Check::Unusable:
        return ChangeResult::UnusableStored;
    }
    const std::optional<QString> stored = storedForm(newPassword);
    if (!stored) return ChangeResult::SaveError;
    // q still sits on the row it read, so its ID column picks the row to update; with no row, a
    // new one is inserted.
    const bool saved = hasRow ? DM().execute(QStringLiteral("UPDATE TPara SET LogPass=? WHERE ID=?"),
                                             {*stored, q.value(0).toLongLong()})
                              : DM().execute(QStringLiteral("INSERT INTO TPara (LogPass) VALUES (?)"), {*stored});
    if (!saved) return ChangeResult::SaveError;
    // Set only after the write succeeds, so GLogPass never holds an unsaved value.
    GLogPass = *stored;
    return ChangeResult::Saved;
}

Check checkLogin(const QString& typed)
{
    const Check result = check(typed, GLogPass);
    if (result != Check::Match || !needsRehash(GLogPass)) return result;
    const std::optional<QString> fresh = storedForm(typed);
    if (fresh && replaceStored(GLogPass, *fresh)) GLogPass = *fresh;
    return result;
}

}  // namespace password
