#pragma once
// One description per table: its columns with type, default and constraint,
// and the schema step that added each. The DDL of every engine, the upgrade
// steps that add tables, columns and indexes, and the record layers' column
// lists all come from here, so a new column is one line below plus the number
// of the step that adds it.
#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

enum class Type {
    Key,       // the row's own key: handed out by the database, never reused
    Integer,
    Real,      // amounts and quantities, as entered
    Text,
    DateTime,  // "yyyy-MM-dd HH:mm:ss" text; the unset date is 1899-12-30
};

struct Column {
    QString name;
    Type type = Type::Text;
    bool notNull = false;
    QString defaultValue;  // an SQL literal; empty: no default
    bool defaultNow = false;  // the moment the row is written
    int since = 1;         // the schema step that added the column
};

// Builders for the descriptions: integer("SalerID").notNull().byDefault("0").from(5)
class ColumnBuilder {
public:
    ColumnBuilder(const char* name, Type type) { column_.name = QLatin1String(name); column_.type = type; }
    ColumnBuilder& notNull() { column_.notNull = true; return *this; }
    ColumnBuilder& byDefault(const char* literal) { column_.defaultValue = QLatin1String(literal); return *this; }
    ColumnBuilder& byDefaultNow() { column_.defaultNow = true; return *this; }
    ColumnBuilder& from(int step) { column_.since = step; return *this; }
    operator Column() const { return column_; }

private:
    Column column_;
};

struct Table {
    QString name;
    QList<Column> columns;
    int since = 1;  // the schema step that created the table

    const Column* column(const QString& name) const;  // case-insensitive, as SQL is
};

struct Index {
    QString name;
    QString table;
    QString columns;  // "GGPID, ID"
    bool unique = false;
    int since = 1;
};

// A view written once in SQL both engines read.
struct View {
    QString name;
    QString select;
    int since = 1;
};

const QList<Table>& tables();
const QList<Index>& indexes();
const QList<View>& views();
// The description of a table; a program error when there is none.
const Table& table(const QString& name);

}  // namespace schema
