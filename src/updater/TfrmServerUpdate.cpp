/*
 * Builds the update window as two stacked pages and drives an UpdateRun through them with two
 * delayed single-shot timers. Showing the window schedules the database step, and its success
 * switches to the download page and schedules the update itself. The run's signals write straight
 * into the labels, the caption and the progress bar. Cancelling from the button, Escape or the
 * close box all goes through cancelRun, which the run refuses once it has passed its point of no
 * return. Only finish sets done_, and only after that does a close really close the window.
 */
#include "updater/TfrmServerUpdate.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Delay before each step, giving the event loop time to show the page before the step's work
// begins.
constexpr int kStartDelayMs = 500;

QLabel* centredLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TfrmServerUpdate::TfrmServerUpdate(UpdateSetup setup, UpdaterDialogs& dialogs, ProgramControl& programs,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      run_(std::move(setup), dialogs, programs)
{
    setWindowTitle(QStringLiteral("恒展户外广告管理系统自动升级"));

    auto* databasePage = new QWidget;
    databaseLabel = centredLabel(QStringLiteral("正在连接数据库……"), databasePage);
    (new QVBoxLayout(databasePage))->addWidget(databaseLabel);

    auto* downloadPage = new QWidget;
    statusLabel = centredLabel(QStringLiteral("正在下载更新目录文件……"), downloadPage);
    pbDownload = new QProgressBar(downloadPage);
    pbDownload->setTextVisible(false);
    // A range of 0..1 at value 0 shows an empty bar until the first progress report arrives.
    pbDownload->setRange(0, 1);
    pbDownload->setValue(0);
    cancelButton = new QPushButton(QStringLiteral("取消"), downloadPage);
    cancelButton->setAutoDefault(false);
    auto* downloadLayout = new QVBoxLayout(downloadPage);
    downloadLayout->addWidget(statusLabel);
    downloadLayout->addWidget(pbDownload);
    downloadLayout->addWidget(cancelButton, 0, Qt::AlignRight);

    pages_ = new QStackedWidget(this);
    pages_->addWidget(databasePage);
    pages_->addWidget(downloadPage);
    (new QVBoxLayout(this))->addWidget(pages_);
    setFixedSize(420, 170);
    move(300, 300);

    connect(&run_, &UpdateRun::databaseStatus, databaseLabel, &QLabel::setText);
    connect(&run_, &UpdateRun::status, statusLabel, &QLabel::setText);
    connect(&run_, &UpdateRun::caption, this, &QWidget::setWindowTitle);
    connect(&run_, &UpdateRun::progress, this, &TfrmServerUpdate::showProgress);
    // Disables the button the moment the run stops accepting cancellation, so later clicks cannot
    // reach it.
    connect(&run_, &UpdateRun::pointOfNoReturn, cancelButton, [this] { cancelButton->setEnabled(false); });
    connect(cancelButton, &QPushButton::clicked, this, &TfrmServerUpdate::cancelRun);
}

void TfrmServerUpdate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent comes again whenever the window is shown again; started_ makes the steps start
    // only once.
    if (started_) return;
    started_ = true;
    QTimer::singleShot(kStartDelayMs, this, &TfrmServerUpdate::ConnectTimerTimer);
}

// The run ends the program on every way out; until then the window stays,
// and closing it asks the run to stop.
void TfrmServerUpdate::closeEvent(QCloseEvent* event)
{
    // finish sets done_ before it calls close, so only that close gets through.
    if (done_) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    cancelRun();
}

void TfrmServerUpdate::keyPressEvent(QKeyEvent* event)
{
    // Not QDialog's Escape, which would hide the window with the run going on.
    if (event->key() == Qt::Key_Escape) cancelRun();
    else QDialog::keyPressEvent(event);
}

void TfrmServerUpdate::cancelRun()
{
    // After the point of no return cancel returns false, and the label keeps showing the current
    // step.
    if (done_ || !run_.cancel()) return;
    cancelButton->setEnabled(false);
    statusLabel->setText(QStringLiteral("正在取消……"));
}

void TfrmServerUpdate::ConnectTimerTimer()
{
    // A failed prepare has already shown its own warning, so the window only ends.
    if (!run_.prepare()) {
        finish();
        return;
    }
    // Index 1 is the download page, added second in the constructor.
    pages_->setCurrentIndex(1);
    QTimer::singleShot(kStartDelayMs, this, &TfrmServerUpdate::UpdateTimerTimer);
}

void TfrmServerUpdate::UpdateTimerTimer()
{
    // update returns only after the run has applied, failed or been cancelled, so finish follows
    // in every case.
    run_.update();
    finish();
}

void TfrmServerUpdate::showProgress(qint64 received, qint64 total)
{
    // In hundreds of bytes, so that files up to 200 GB fit the bar's int range.
    if (total <= 0) {
        // A 0..0 range makes QProgressBar show a busy indicator while the size is unknown.
        pbDownload->setRange(0, 0);
        return;
    }
    // Example: a total of 1,000,000 bytes gives a range of 10,000, and 123,456 bytes received
    // shows as 1,234.
    pbDownload->setRange(0, static_cast<int>(total / 100));
    pbDownload->setValue(static_cast<int>(received / 100));
}

void TfrmServerUpdate::finish()
{
    // done_ must be true before close(), otherwise closeEvent would ignore the close and try to
    // cancel.
    done_ = true;
    emit runEnded();
    close();
}
