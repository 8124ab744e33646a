#pragma once
// HTTP downloads that keep the window responsive: each call waits in a local
// event loop, so the window repaints, the progress bar moves and the user can
// cancel. A body is never held whole in memory beyond a small ceiling: files
// are streamed to disk.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <functional>

class QIODevice;

// What a transfer may cost before it is given up.
struct DownloadLimits {
    qint64 fileCeiling = qint64(256) << 20;  // bytes of one update file (program, script, page)
    qint64 listCeiling = qint64(1) << 20;    // bytes of the update list and the busy marker
    // A transfer that receives fewer than minBytesPerWindow bytes in any
    // windowMs (counted from the request) has failed: a server that trickles
    // a byte now and then fails as one that sends nothing.
    qint64 minBytesPerWindow = 4096;
    int windowMs = 30000;
};

enum class DownloadResult {
    Done,
    Failed,      // no connection, an HTTP error status, a broken transfer
    TooLarge,    // announced or sent more than the ceiling
    TooSlow,     // below the minimum rate
    NotWritten,  // the local file could not be written
    Cancelled,
};

class Downloader : public QObject {
    Q_OBJECT
public:
    explicit Downloader(DownloadLimits limits = {}, QObject* parent = nullptr);

    const DownloadLimits& limits() const { return limits_; }

    // True when the host name can be looked up (an address is found).
    bool resolves(const QString& host);
    // The body of a successful GET (redirections followed), at most the
    // list ceiling long, in body.
    DownloadResult get(const QUrl& url, QByteArray& body);
    // Streams the body into a temporary file beside path (its folder made
    // when missing) and renames it over path only when the whole body came;
    // at most maxBytes.
    DownloadResult save(const QUrl& url, const QString& path, qint64 maxBytes);

    // Ends the current transfer or look-up and refuses every later one.
    void cancel();
    bool cancelled() const { return cancelled_; }

signals:
    // total is -1 while the size is unknown.
    void progress(qint64 received, qint64 total);

private:
    DownloadResult transfer(const QUrl& url, QIODevice& sink, qint64 maxBytes);

    DownloadLimits limits_;
    QNetworkAccessManager network_;
    bool cancelled_ = false;
    std::function<void()> stopCurrent_;  // set while a transfer or look-up waits
};

// Why a transfer failed, for the user; empty when there is nothing to add to
// "failed" (a plain network or HTTP error).
QString failureReason(DownloadResult result, const DownloadLimits& limits);
