#pragma once
// Clerks at several desks writing at the same moment.
#include "support/storage/TempApp.h"

#include <QSqlDatabase>
#include <QThread>
#include <functional>

// Runs work on `clerks` threads at once, each with its own connection.
inline void race(const TempApp& app, int clerks, const std::function<void(QSqlDatabase&, int clerk)>& work)
{
    QList<QThread*> threads;
    for (int clerk = 0; clerk < clerks; ++clerk)
        threads << QThread::create([&app, &work, clerk] {
            const QString name = QStringLiteral("clerk%1").arg(clerk);
            {
                QSqlDatabase db = app.connectAgain(name);
                work(db, clerk);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    for (QThread* t : threads) t->start();
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
}
