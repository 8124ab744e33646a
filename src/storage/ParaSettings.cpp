/*
 * Reads and writes the single parameter row of TPara, taken as the row with the lowest ID.
 * kColumns and values() list the same 17 columns in the same order; the read's column indexes and
 * the insert and update statements all depend on that order. saveParaSettings updates that row, or
 * creates it under the TPara writers' lock. LoadRegPara copies the row held by DM into the
 * program-wide G… variables.
 */
#include "storage/ParaSettings.h"

#include "core/Globals.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// A new column has to be added here, in values(), and in readParaSettings, all at the same
// position.
const QString kColumns = QStringLiteral(
    "EntName, EntAddress, SysTitle, EntTele, GGPGL, SHHintDays, DQHintDays, SKHintDays, FKHintDays, "
    "ChgHintDays, BZFontColor, BZBackColor, GGPShowMapType, MapVer, ContractTitle, GetBillID, PermitHintDays");

QVariantList values(const ParaSettings& s)
{
    return {s.entName, s.entAddress, s.sysTitle, s.entTele, s.clientFilterMode, s.shHintDays, s.dqHintDays,
            s.skHintDays, s.fkHintDays, s.chgHintDays, s.fontColor, s.backColor, s.showMapType, s.mapVer,
            s.contractTitle, s.billTemplate, s.permitHintDays};
}
}  // namespace

std::optional<ParaSettings> readParaSettings()
{
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM TPara ORDER BY ID LIMIT 1")))
        return std::nullopt;
    ParaSettings s;
    // An empty table is not an error: the defaults come back with hasRow still false.
    if (!q.next()) return s;
    auto text = [&q](int i) { return sql::readText(q, i); };
    s.entName = text(0);
    s.entAddress = text(1);
    s.sysTitle = text(2);
    s.entTele = text(3);
    s.clientFilterMode = q.value(4).toInt();
    s.shHintDays = q.value(5).toInt();
    s.dqHintDays = q.value(6).toInt();
    s.skHintDays = q.value(7).toInt();
    s.fkHintDays = q.value(8).toInt();
    s.chgHintDays = q.value(9).toInt();
    s.fontColor = q.value(10).toInt();
    s.backColor = q.value(11).toInt();
    s.showMapType = q.value(12).toInt();
    s.mapVer = q.value(13).toInt();
    s.contractTitle = text(14);
    s.billTemplate = text(15);
    s.permitHintDays = q.value(16).toInt();
    s.hasRow = true;
    return s;
}

bool saveParaSettings(const ParaSettings& s)
{
    // A failed look-up is no missing row: the row is made only when the table
    // answered that it has none, and under a lock, so two clerks saving the
    // first settings at once make one row.
    return storage::checkThenWrite(QStringLiteral("TPara"), [&] {
        QSqlQuery q(DM().ADOLocal());
        if (!TDM::run(q, QStringLiteral("SELECT ID FROM TPara ORDER BY ID LIMIT 1"), {})) return false;
        QVariantList binds = values(s);
        if (!q.next()) {
            // With 17 binds this gives "?,?,…,?" with 17 marks, after the trailing comma is
            // chopped.
            const QString marks = QStringLiteral("?,").repeated(binds.size()).chopped(1);
            return DM().execute(QStringLiteral("INSERT INTO TPara (%1) VALUES (%2)").arg(kColumns, marks), binds);
        }
        QString assignments = kColumns;
        // Each comma gets "=?" in front of it, so "EntName, EntAddress" becomes "EntName=?,
        // EntAddress". The "=?" in the format completes the last column, and the row's ID,
        // appended to the binds, fills WHERE ID=?.
        assignments.replace(QLatin1String(","), QLatin1String("=?,"));
        binds << q.value(0);
        return DM().execute(QStringLiteral("UPDATE TPara SET %1=? WHERE ID=?").arg(assignments), binds);
    });
}

bool LoadRegPara()
{
    // The row is opened through DM only when it is not open yet; a failed open returns before any
    // variable is set.
    if (!DM().paraOpen() && !DM().openPara()) return false;
    const QSqlRecord row = DM().para();
    auto integer = [&row](const char* name) { return row.value(QLatin1String(name)).toInt(); };
    auto text = [&row](const char* name) { return sql::readText(row.value(QLatin1String(name))); };
    GClientFilterMode = integer("GGPGL");
    // LogPass and YXClass are loaded here, though saveParaSettings leaves them untouched.
    GLogPass = text("LogPass");
    GSHHintDays = integer("SHHintDays");
    GSKHintDays = integer("SKHintDays");
    GFKHintDays = integer("FKHintDays");
    GChgHintDays = integer("ChgHintDays");
    GDQHintDays = integer("DQHintDays");
    GPermitHintDays = integer("PermitHintDays");
    GGGPShowMapType = integer("GGPShowMapType");
    GMapVer = integer("MapVer");
    GYXClass = text("YXClass");
    GSysTitle = text("SysTitle");
    GBillIDTemplate = text("GetBillID");
    GBZFontColor = integer("BZFontColor");
    GBZBackColor = integer("BZBackColor");
    // A blank or whitespace-only template falls back to kDefaultBillTemplate, so GBillIDTemplate
    // is never left blank.
    if (GBillIDTemplate.trimmed().isEmpty()) GBillIDTemplate = kDefaultBillTemplate;
    return true;
}
