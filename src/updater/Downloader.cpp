/*
 * Fetches a URL into memory or into a file, blocking the caller by running a local event loop for
 * each request. transfer streams the reply into a sink in chunks. It stops on the announced or the
 * actual size passing a ceiling, or on too few bytes arriving in a timer window. The first reason
 * for stopping is kept and the reply is aborted. stopCurrent_ holds a way to end whichever loop is
 * running, so cancel() can interrupt a lookup or a transfer. cancelled_ makes every later call
 * return at once.
 */
#include "updater/Downloader.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <optional>

namespace {
// Never more than this waits in memory between the socket and the file.
constexpr qint64 kReadBufferBytes = qint64(1) << 20;

bool isSuccess(const QNetworkReply& reply)
{
    // A reply without an HTTP status gives 0 here, so it never counts as a success.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}
}  // namespace

Downloader::Downloader(DownloadLimits limits, QObject* parent) : QObject(parent), limits_(limits) {}

bool Downloader::resolves(const QString& host)
{
    if (cancelled_) return false;
    std::optional<bool> found;
    QEventLoop loop;
    // With loop as the context object, the callback is dropped if loop is gone before the answer
    // comes.
    QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
        found = info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
        loop.quit();
    });
    if (!found) {  // a cached answer may have come already
        // Calling cancel() here quits the loop with found still empty, so the method returns
        // false.
        stopCurrent_ = [&loop] { loop.quit(); };
        loop.exec();
        stopCurrent_ = nullptr;
    }
    return found.value_or(false);
}

DownloadResult Downloader::get(const QUrl& url, QByteArray& body)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const DownloadResult result = transfer(url, buffer, limits_.listCeiling);
    // On any failure the caller gets an empty body rather than partial data.
    body = result == DownloadResult::Done ? buffer.data() : QByteArray();
    return result;
}

DownloadResult Downloader::save(const QUrl& url, const QString& path, qint64 maxBytes)
{
    if (cancelled_) return DownloadResult::Cancelled;
    QSaveFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly))
        return DownloadResult::NotWritten;
    const DownloadResult result = transfer(url, file, maxBytes);
    if (result != DownloadResult::Done) return result;  // the temporary file goes with file
    // QSaveFile replaces the file at path only on commit, so a failed download leaves any existing
    // file as it was.
    return file.commit() ? DownloadResult::Done : DownloadResult::NotWritten;
}

void Downloader::cancel()
{
    cancelled_ = true;
    if (stopCurrent_) stopCurrent_();
}

DownloadResult Downloader::transfer(const QUrl& url, QIODevice& sink, qint64 maxBytes)
{
    if (cancelled_) return DownloadResult::Cancelled;
    // A total of -1 means the size is not known yet.
    emit progress(0, -1);
    QNetworkRequest request(url);
    // Redirects are followed, except those to a less secure scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = network_.get(request);
    reply->setReadBufferSize(kReadBufferBytes);

    DownloadResult result = DownloadResult::Done;
    const auto stop = [&](DownloadResult why) {
        // The first reason wins. Once result is no longer Done, take stops reading.
        if (result == DownloadResult::Done) result = why;
        reply->abort();
    };
    qint64 received = 0;
    const auto take = [&] {
        while (result == DownloadResult::Done && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(kReadBufferBytes);
            // The check comes before the write, so the sink never exceeds maxBytes. For example,
            // with 100 allowed and 90 received, a chunk of 20 stops the transfer and none of it is
            // written.
            if (received + chunk.size() > maxBytes) return stop(DownloadResult::TooLarge);
            if (sink.write(chunk) != chunk.size()) return stop(DownloadResult::NotWritten);
            received += chunk.size();
        }
    };
    const auto checkAnnounced = [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Only a 2xx reply's length is checked, so the header of a redirect or an error page
        // cannot stop the transfer.
        if (isSuccess(*reply) && length.isValid() && length.toLongLong() > maxBytes) stop(DownloadResult::TooLarge);
    };
    qint64 windowStart = 0;
    const auto checkRate = [&] {
        // Draining first counts bytes still waiting in the reply toward this window.
        take();
        // For example, with a minimum of 1000 per window, growth from 5000 to 5600 bytes stops the
        // transfer as TooSlow.
        if (received - windowStart < limits_.minBytesPerWindow) stop(DownloadResult::TooSlow);
        windowStart = received;
    };

    // Every handler is connected through loop, which ends with this call.
    QEventLoop loop;
    QTimer window;
    connect(&window, &QTimer::timeout, &loop, checkRate);
    connect(reply, &QNetworkReply::metaDataChanged, &loop, checkAnnounced);
    connect(reply, &QNetworkReply::readyRead, &loop, take);
    connect(reply, &QNetworkReply::downloadProgress, &loop, [this](qint64 r, qint64 t) { emit progress(r, t); });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stopCurrent_ = [&] { stop(DownloadResult::Cancelled); };
    window.start(limits_.windowMs);
    // A reply that has already finished has already sent finished, and the loop would then never
    // quit.
    if (!reply->isFinished()) loop.exec();
    stopCurrent_ = nullptr;
    // This picks up any data that arrived after the last readyRead.
    take();
    // A network or HTTP error becomes Failed only when no earlier reason was recorded.
    if (result == DownloadResult::Done && reply->error() != QNetworkReply::NoError) result = DownloadResult::Failed;
    reply->deleteLater();
    return result;
}

QString failureReason(DownloadResult result, const DownloadLimits& limits)
{
    switch (result) {
    case DownloadResult::TooLarge:
        return QStringLiteral("文件大小超过上限。");
    case DownloadResult::TooSlow:
        // The window is shown in seconds with a fraction, for example 1500 ms as 1.5.
        return QStringLiteral("传输过慢：%1秒内收到不足%2字节。")
            .arg(limits.windowMs / 1000.0)
            .arg(limits.minBytesPerWindow);
    default:
        // Other results have no reason text.
        return {};
    }
}
