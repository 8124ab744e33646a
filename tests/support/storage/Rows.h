#pragma once
// Rows for and from the test database.
#include "storage/MasterData.h"
#include "storage/DM.h"
#include "storage/Engine.h"
#include "storage/Sql.h"

#include <QDebug>
#include <QSqlQuery>
#include <QStringList>

// Inserts a fixture row; its key, or -1 (with a warning) when refused.
inline int insert(const QString& sql, const QVariantList& binds = {})
{
    const std::optional<int> id = masterdata::insert(sql, binds);
    if (!id) qWarning() << sql << DM().lastError();
    return id.value_or(-1);
}

// Makes the database refuse an INSERT into (or a DELETE from) table for rows
// where condition holds (written with NEW. or OLD.), on either engine.
inline bool refuseWhen(const QString& table, const QString& event, const QString& condition = QStringLiteral("1=1"))
{
    const QString name = QStringLiteral("refuse_%1_%2").arg(table, event).toLower();
    if (storage::Engine::of(DM().ADOLocal()).kind() == storage::Engine::Kind::SQLite)
        return DM().execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(name, event, table, condition));
    const QString row = event == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
    return DM().execute(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                       "IF %2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN %3; END $$")
                            .arg(name, condition, row))
           && DM().execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                               .arg(name, event, table));
}

// The number a query gives (a "Select count(*) …"); 0 when it fails.
inline int count(const QString& sql, const QVariantList& binds = {}) { return DM().GetDataBySQL(sql, binds).toInt(); }

// One column of every row of a query; "<failed>" when it does not run.
inline QStringList column(const sql::BoundQuery& query, const QString& name = QStringLiteral("Name"))
{
    QStringList out;
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::run(q, query.text, query.binds)) return {QStringLiteral("<failed>")};
    while (q.next()) out << q.value(name).toString();
    return out;
}
inline QStringList column(const QString& sql, const QString& name = QStringLiteral("Name"))
{
    return column(sql::BoundQuery{sql, {}}, name);
}

// The first column of every row, joined; "<failed>" when the query does not run.
inline QString joined(const QString& sql, const QString& separator, const QVariantList& binds = {})
{
    QStringList out;
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::run(q, sql, binds)) return QStringLiteral("<failed>");
    while (q.next()) out << sql::readText(q, 0);
    return out.join(separator);
}
