#pragma once
// A record layer is a struct, the description of its table and its rules.
// RecordMap says which member each column goes to; the select, insert and
// update statements, the bound values and the reading of a row follow from
// it, so a column is named once here and once in its table description
// (a column the description lacks stops the program at the first use).
#include "storage/DM.h"
#include "storage/MasterData.h"
#include "storage/Sql.h"
#include "storage/Tables.h"

#include <QDateTime>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <optional>

template <class Row>
class RecordMap {
public:
    struct Field {
        QString column;
        std::function<QVariant(const Row&)> write;       // the value stored
        std::function<void(Row&, const QVariant&)> read;  // empty: never read back
        bool onInsertOnly = false;
    };

    RecordMap(const QString& tableName, int Row::*key, QList<Field> fields)
        : table_(schema::table(tableName)), key_(key), fields_(std::move(fields))
    {
        for (const Field& f : fields_)
            if (!table_.column(f.column))
                qFatal("column %s is not in the description of %s", qPrintable(f.column), qPrintable(table_.name));
    }

    const schema::Table& table() const { return table_; }
    int& key(Row& row) const { return row.*key_; }
    int key(const Row& row) const { return row.*key_; }

    // "SELECT ID, a, b FROM T " followed by the rest (conditions, order);
    // extraColumns (expressions "… as Name") are read by the caller.
    QString selectSql(const QString& rest = QString(), const QStringList& extraColumns = {}) const
    {
        QStringList columns{QStringLiteral("ID")};
        for (const Field& f : fields_)
            if (f.read) columns << f.column;
        columns << extraColumns;
        return QStringLiteral("SELECT %1 FROM %2 %3").arg(columns.join(QStringLiteral(", ")), table_.name, rest);
    }
    QString insertSql() const
    {
        const QStringList columns = written(true);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
            .arg(table_.name, columns.join(QStringLiteral(", ")), placeholders(columns.size()));
    }
    QString updateSql() const
    {
        return QStringLiteral("UPDATE %1 SET %2=? WHERE ID=?").arg(table_.name, written(false).join(QStringLiteral("=?, ")));
    }
    QVariantList insertValues(const Row& row) const { return values(row, true); }
    // The insert's columns, in the order of insertValues.
    QStringList insertColumns() const { return written(true); }
    // The update's values, the key last.
    QVariantList updateValues(const Row& row) const { return values(row, false) << key(row); }

    // Sets the member of one column from a value in stored form (as a read
    // would); false when no field reads that column.
    bool assign(Row& row, const QString& column, const QVariant& value) const
    {
        for (const Field& f : fields_)
            if (f.read && f.column.compare(column, Qt::CaseInsensitive) == 0) {
                f.read(row, value);
                return true;
            }
        return false;
    }

    void read(const QSqlRecord& record, Row& row) const
    {
        key(row) = record.value(QStringLiteral("ID")).toInt();
        for (const Field& f : fields_)
            if (f.read) f.read(row, record.value(f.column));
    }

private:
    QStringList written(bool inserting) const
    {
        QStringList out;
        for (const Field& f : fields_)
            if (inserting || !f.onInsertOnly) out << f.column;
        return out;
    }
    QVariantList values(const Row& row, bool inserting) const
    {
        QVariantList out;
        for (const Field& f : fields_)
            if (inserting || !f.onInsertOnly) out << f.write(row);
        return out;
    }
    static QString placeholders(qsizetype n)
    {
        QStringList marks;
        for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
        return marks.join(QStringLiteral(", "));
    }

    const schema::Table& table_;
    int Row::*key_;
    QList<Field> fields_;
};

namespace records {

// How a member is stored and read back: texts (NULL reads as empty), whole
// numbers, amounts, and date-times in their stored form.
inline QVariant stored(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }
inline QVariant stored(int v) { return v; }
inline QVariant stored(double v) { return v; }
inline QVariant stored(const QDateTime& v) { return sql::dbDateTime(v); }
// No amount is NULL.
inline QVariant stored(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); }
inline void load(QString& out, const QVariant& v) { out = sql::readText(v); }
inline void load(int& out, const QVariant& v) { out = v.toInt(); }
inline void load(double& out, const QVariant& v) { out = v.toDouble(); }
inline void load(QDateTime& out, const QVariant& v) { out = sql::readDateTime(v); }
inline void load(std::optional<double>& out, const QVariant& v)
{
    out = v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// A column kept in a member.
template <class Row, class T>
typename RecordMap<Row>::Field field(const char* column, T Row::*member)
{
    return {QLatin1String(column), [member](const Row& r) { return stored(r.*member); },
            [member](Row& r, const QVariant& v) { load(r.*member, v); }};
}
// A column that always gets the same value and is not read back.
template <class Row>
typename RecordMap<Row>::Field fixed(const char* column, const QVariant& value)
{
    return {QLatin1String(column), [value](const Row&) { return value; }, {}};
}
// A column kept in a member that is written only when the row is made (later
// saves leave what others changed there).
template <class Row, class T>
typename RecordMap<Row>::Field insertOnly(const char* column, T Row::*member)
{
    auto f = field(column, member);
    f.onInsertOnly = true;
    return f;
}
// A column written only when the row is made.
template <class Row>
typename RecordMap<Row>::Field onInsert(const char* column, std::function<QVariant()> value)
{
    return {QLatin1String(column), [value](const Row&) { return value(); }, {}, true};
}

template <class Row>
LoadResult load(const RecordMap<Row>& map, int id, Row& row)
{
    QSqlRecord record;
    const LoadResult result = masterdata::loadRow(map.selectSql(QStringLiteral("WHERE ID=?")), {id}, record);
    if (result == LoadResult::Found) map.read(record, row);
    return result;
}

// Every row the rest of the select (conditions, order) gives; false when it fails.
template <class Row>
bool loadAll(const RecordMap<Row>& map, const QString& rest, const QVariantList& binds, QList<Row>& rows,
             QSqlDatabase db = DM().ADOLocal())
{
    QSqlQuery q(db);
    if (!TDM::read(q, map.selectSql(rest), binds)) return false;
    rows.clear();
    while (q.next()) {
        Row row;
        map.read(q.record(), row);
        rows << row;
    }
    return true;
}

// Inserts the row (its key below 0, then set to the new key) or updates it.
template <class Row>
bool save(const RecordMap<Row>& map, Row& row)
{
    if (map.key(row) >= 0) return masterdata::write(map.updateSql(), map.updateValues(row));
    const std::optional<int> id = masterdata::insert(map.insertSql(), map.insertValues(row));
    if (!id) return false;
    map.key(row) = *id;
    return true;
}

// A date of a period (a contract's or a lease's start and end): the unset date
// reads as an invalid date-time, which is stored as the unset date again.
template <class Row>
typename RecordMap<Row>::Field periodField(const char* column, QDateTime Row::*member)
{
    return {QLatin1String(column), [member](const Row& r) { return sql::dbDateTime(r.*member); },
            [member](Row& r, const QVariant& v) {
                const QDateTime dt = sql::readDateTime(v);
                r.*member = sql::isUnsetDate(dt) ? QDateTime() : dt;
            }};
}

// Makes the stored detail rows of a document (MainID = mainId) those of rows:
// removed rows are deleted, kept rows updated in place (a row keeps its ID),
// new rows inserted and given their keys. Inside the caller's transaction;
// false with *failure set when a statement fails.
template <class Row>
bool replaceRows(QSqlDatabase db, const RecordMap<Row>& map, int mainId, QList<Row>& rows, QString* failure)
{
    QSqlQuery q(db), insert(db), update(db);
    const auto failed = [failure](const QSqlQuery& query) {
        if (failure) *failure = query.lastError().text();
        return false;
    };
    const QString table = map.table().name;
    if (!TDM::run(q, QStringLiteral("SELECT ID FROM %1 WHERE MainID=?").arg(table), {mainId})) return failed(q);
    QList<int> kept, removed;
    for (const Row& row : rows)
        if (map.key(row) >= 0) kept << map.key(row);
    while (q.next())
        if (!kept.contains(q.value(0).toInt())) removed << q.value(0).toInt();
    for (int id : removed)
        if (!TDM::run(q, QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(table), {id})) return failed(q);
    if (!insert.prepare(map.insertSql())) return failed(insert);
    if (!update.prepare(map.updateSql())) return failed(update);
    for (Row& row : rows) {
        QSqlQuery& statement = map.key(row) >= 0 ? update : insert;
        sql::bindAll(statement, map.key(row) >= 0 ? map.updateValues(row) : map.insertValues(row));
        if (!statement.exec()) return failed(statement);
        if (&statement == &update) continue;
        if (!insert.next()) return failed(insert);
        map.key(row) = insert.value(0).toInt();
    }
    return true;
}

// save() on a connection of its own (a clerk's, in a transaction it holds).
template <class Row>
bool saveOn(QSqlDatabase db, const RecordMap<Row>& map, Row& row)
{
    QSqlQuery q(db);
    if (map.key(row) >= 0) return TDM::run(q, map.updateSql(), map.updateValues(row));
    if (!TDM::run(q, map.insertSql(), map.insertValues(row)) || !q.next()) return false;
    map.key(row) = q.value(0).toInt();
    return true;
}

}  // namespace records
