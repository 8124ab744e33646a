#pragma once
// Every table of the schema at once: one row in each, and all rows as text.
#include "storage/DM.h"
#include "storage/Tables.h"
#include "support/storage/Rows.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// A row with every column filled in each table but the parameter row's; the keys.
inline QHash<QString, int> fillEveryTable()
{
    QHash<QString, int> keys;
    for (const schema::Table& table : schema::tables()) {
        if (table.name == QLatin1String("TPara")) continue;
        QStringList names, marks;
        QVariantList values;
        for (const schema::Column& c : table.columns) {
            if (c.type == schema::Type::Key) continue;
            names << c.name;
            marks << QStringLiteral("?");
            switch (c.type) {
            case schema::Type::Integer: values << 1; break;
            case schema::Type::Real: values << 2.5; break;
            case schema::Type::DateTime: values << QStringLiteral("2024-03-05 08:30:00"); break;
            default: values << QStringLiteral("%1·%2").arg(table.name, c.name); break;
            }
        }
        keys.insert(table.name, insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(table.name, names.join(QStringLiteral(", ")),
                                                marks.join(QStringLiteral(", "))),
                                       values));
    }
    return keys;
}

// How many rows a table holds; -1 when it cannot be read.
inline int rowCount(const QString& table)
{
    const QString n = DM().GetDataBySQL(QStringLiteral("SELECT count(*) FROM ") + table);
    return n.isEmpty() ? -1 : n.toInt();
}

// Every row of every table, "table|value|value…", in key order.
inline QStringList allRows()
{
    QStringList out;
    for (const schema::Table& table : schema::tables()) {
        QSqlQuery q(DM().ADOLocal());
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table.name))) {
            out << table.name + QStringLiteral("|<failed>");
            continue;
        }
        while (q.next()) {
            QStringList row{table.name};
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}
