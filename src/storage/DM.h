#pragma once
// The data module: the one database connection of a program run, the open
// parameter row and the small query helpers every window uses.
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

class TDM {
public:
    static inline const QString kConnectionName = QStringLiteral("ADOLocal");
    static inline const QString kOpenFailedMessage =
        QStringLiteral("请确认您的程序是否安装正确，或者没有安装MDAC数据访问组件！");

    // Sets GAppPath and connects: to the PostgreSQL server named by the
    // settings file beside the program when there is one, otherwise to
    // DB/ZYDB.dat (created when missing); then opens the parameter row. On
    // failure the module stays unconnected and lastError() says why; the
    // program shows kOpenFailedMessage and runs on.
    bool DataModuleCreate(const QString& appPath);
    void disconnect();
    bool isConnected() const;
    // The shared connection. Invalid (every query fails) when not connected.
    QSqlDatabase ADOLocal() const;
    // The data folder: an existing "DB" folder in any spelling of its case
    // (copied over from another system), otherwise appPath/DB.
    static QString dataFolder(const QString& appPath);
    static QString databasePath(const QString& appPath);

    // The parameter row ("dsPara"): read once, kept until closed.
    bool openPara();
    void closePara();
    bool paraOpen() const { return paraOpen_; }
    const QSqlRecord& para() const { return para_; }

    // First column of the first row as text; empty when there is no row, the
    // value is NULL or the query fails (errors are never raised).
    QString GetDataBySQL(const QString& sql, const QVariantList& binds = {});
    // Appends the first column of every row, skipping empty values; errors keep
    // what was added. outText is cleared and never filled.
    void GetDataBySQLToItems(const QString& sql, QStringList& items, QString& outText, bool clearFirst);
    void GetDataBySQLToItems(const QString& sql, QStringList& items, bool clearFirst = true);
    // Replaces the list with the first column of every row (empty values
    // included); a failing query leaves the list untouched. Always false.
    bool GetItemsBySQL(const QString& sql, QStringList& items);

    // Runs a statement with bound values; false on any error (lastError() says which).
    bool execute(const QString& sql, const QVariantList& binds = {});
    // Runs sql on q with the values bound in order (no binding when there are none).
    static bool run(QSqlQuery& q, const QString& sql, const QVariantList& binds);
    QString lastError() const { return lastError_; }
    void setLastError(const QString& error) { lastError_ = error; }

private:
    bool connected_ = false;
    bool paraOpen_ = false;
    QSqlRecord para_;
    QString lastError_;
};

// The data module of this program run.
TDM& DM();
