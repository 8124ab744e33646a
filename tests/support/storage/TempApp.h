#pragma once
// A throw-away program folder with the data module connected to its database:
// a new database file, or, when HZ_TEST_PG names a PostgreSQL server
// ("host=…;port=…;user=…"), an emptied database of this test process there.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

class TempApp {
public:
    // Connects the data module to a new (or the given) program folder.
    explicit TempApp(bool connect = true);
    ~TempApp();
    QString path() const;  // with trailing separator
    QString file(const QString& relative) const;
    QString databasePath() const;
    bool reconnect();
    // One more connection to the same database, named name, for the calling
    // thread (a clerk at another desk); closed and removed by the caller.
    QSqlDatabase connectAgain(const QString& name) const;

    // Whether the tests run against a PostgreSQL server instead of files.
    static bool onServer();

private:
    QTemporaryDir dir_;
};

// Skips a test about database files when the tests run on a server.
#define SKIP_ON_SERVER()                                                   \
    do {                                                                   \
        if (TempApp::onServer()) QSKIP("a test of the database file");     \
    } while (false)
