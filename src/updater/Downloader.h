#pragma once
// HTTP downloads that keep the window responsive: each call waits in a local
// event loop, so the window repaints and the progress bar moves.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <optional>

class Downloader : public QObject {
    Q_OBJECT
public:
    explicit Downloader(QObject* parent = nullptr);

    // True when the host name can be looked up (an address is found).
    bool resolves(const QString& host);
    // The whole body of a successful GET (redirections followed); nullopt on
    // any failure: no connection, an HTTP error status, a stalled transfer.
    std::optional<QByteArray> get(const QUrl& url);

signals:
    // total is -1 while the size is unknown.
    void progress(qint64 received, qint64 total);

private:
    QNetworkAccessManager network_;
};
