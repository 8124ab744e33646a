#pragma once
// A throw-away program folder with the data module connected to its database.
#include <QString>
#include <QTemporaryDir>

class TempApp {
public:
    // Connects the data module to a new (or the given) program folder.
    explicit TempApp(bool connect = true);
    ~TempApp();
    QString path() const;                   // with trailing separator
    QString file(const QString& relative) const;
    QString databasePath() const;
    bool reconnect();

private:
    QTemporaryDir dir_;
};
