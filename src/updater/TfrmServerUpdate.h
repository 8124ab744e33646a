#pragma once
// The one window of the update program: a page while the database is opened,
// then a status text and a progress bar while the update runs. 取消, Escape
// and the close box stop the run until the main program is ended; after that
// the run finishes. The window closes itself when the run is over.
#include "updater/UpdateRun.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

class TfrmServerUpdate : public QDialog {
    Q_OBJECT
public:
    TfrmServerUpdate(UpdateSetup setup, UpdaterDialogs& dialogs, ProgramControl& programs,
                     QWidget* parent = nullptr);

    QLabel* databaseLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QProgressBar* pbDownload = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    void runEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ConnectTimerTimer();
    void UpdateTimerTimer();
    void showProgress(qint64 received, qint64 total);
    void cancelRun();
    void finish();

    UpdateRun run_;
    QStackedWidget* pages_ = nullptr;
    bool started_ = false;
    bool done_ = false;
};
