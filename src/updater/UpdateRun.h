#pragma once
// The whole update without its window: read the installed version, get the
// update list (from the server, or from a package the user chooses), fetch and
// check every file, and only then end the main program, run the scripts,
// replace the program files, record the new version and start the main
// program again.
#include "updater/Downloader.h"
#include "updater/UpdateList.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QUrl>
#include <optional>

class ProgramControl;
class UpdaterDialogs;

struct UpdateSetup {
    QString programFolder;  // holds the main program and its database (or DBServer.ini); ends with "/"
    QUrl server;            // base address; the update files lie below "/ADSYS/"
    QString mainProgram;    // file name of the main program in programFolder
    DownloadLimits limits;
};

class UpdateRun : public QObject {
    Q_OBJECT
public:
    UpdateRun(UpdateSetup setup, UpdaterDialogs& dialogs, ProgramControl& programs, QObject* parent = nullptr);
    ~UpdateRun() override;

    // Opens the database and reads the installed version. False (after its
    // message) when the update cannot go on.
    bool prepare();
    // Everything after prepare(); every way out but a cancel has told the user why.
    void update();

    // Stops the run where it is, changing nothing, while the main program has
    // not been ended; false (and nothing happens) after that.
    bool cancel();

signals:
    // The main program is about to be ended: from here on the run finishes
    // (or keeps the old version) and cannot be cancelled.
    void pointOfNoReturn();
    void databaseStatus(const QString& text);
    void status(const QString& text);
    void caption(const QString& text);
    void progress(qint64 received, qint64 total);

private:
    struct Plan {
        QString workFolder;  // with CLIENT/ and SQL/; ends with "/"
        // Scripts and files in the selection's order (reverse file order):
        // downloads walk it from the start, applying from the end.
        QList<updatelist::Entry> entries;
        QString newest;
    };

    bool openDatabase();
    std::optional<Plan> planOnline();
    std::optional<Plan> planOffline();
    std::optional<Plan> selectEntries(const QString& workFolder, const QStringList& lines);
    bool checkEntries(const Plan& plan);
    bool download(const Plan& plan, const updatelist::Entry& e);
    void reportDownloadFailure(DownloadResult result, const QString& message);
    bool checkFiles(const Plan& plan);
    void apply(const Plan& plan);
    QStringList runScripts(const Plan& plan);
    QStringList replaceFiles(const Plan& plan);
    bool writeVersion(const QString& version);

    QUrl serverFile(const QString& path) const;
    QString mainProgramPath() const;

    UpdateSetup setup_;
    UpdaterDialogs& dialogs_;
    ProgramControl& programs_;
    Downloader downloader_;
    QString connectionName_;
    QString installedVersion_;
    bool cancellable_ = true;
};
