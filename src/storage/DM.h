#pragma once
// The data module: the one database connection of a program run, the open
// parameter row and the small query helpers every window uses.
#include <QElapsedTimer>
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
    // The heading on a server, where the reason below it says what to mend.
    static inline const QString kServerOpenFailedMessage = QStringLiteral("无法打开数据库服务器上的数据库！");

    // Sets GAppPath and connects: to the PostgreSQL server named by the
    // settings file beside the program when there is one, otherwise to
    // DB/ZYDB.dat (created when missing); then opens the parameter row. On
    // failure the module stays unconnected and lastError() says why; the
    // program shows kOpenFailedMessage (kServerOpenFailedMessage on a server)
    // and runs on.
    bool DataModuleCreate(const QString& appPath);
    void disconnect();
    bool isConnected() const;
    // The shared connection. Invalid (every query fails) when not connected.
    // A server connection found lost is reopened first (reopenIfLost).
    QSqlDatabase ADOLocal() const;
    // Reopens the server connection when the server ended it (restarted, went
    // away) and no transaction is open on it: the work of a transaction is
    // never carried over to a new connection. True when it reopened. A failed
    // attempt keeps the next ones off for as long as it took, so that an
    // unreachable host does not stall every read; connectionTrouble() then
    // says why.
    bool reopenIfLost() const;
    // Why the server cannot be used now (unreachable, password refused, ...);
    // empty while the connection works.
    QString connectionTrouble() const { return trouble_; }
    // Where the database is, for a log: the file, or the server and database.
    static QString databaseName(const QString& appPath);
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
    // Runs a read (a statement that changes nothing) like run(); when it fails
    // on the shared connection because the server ended it, the connection is
    // reopened and the read runs once more. Writes use run(): a write whose
    // answer was lost may have been done.
    static bool read(QSqlQuery& q, const QString& sql, const QVariantList& binds = {});
    QString lastError() const { return lastError_; }
    void setLastError(const QString& error) { lastError_ = error; }

private:
    bool connected_ = false;
    bool paraOpen_ = false;
    QSqlRecord para_;
    QString lastError_;
    mutable QString trouble_;
    mutable QElapsedTimer sinceFailedReopen_;
    mutable qint64 reopenPauseMs_ = 0;
};

// The data module of this program run.
TDM& DM();
