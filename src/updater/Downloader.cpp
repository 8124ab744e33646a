#include "updater/Downloader.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// A transfer that receives nothing for this long has failed.
constexpr int kStallTimeoutMs = 30000;
}  // namespace

Downloader::Downloader(QObject* parent) : QObject(parent) {}

bool Downloader::resolves(const QString& host)
{
    std::optional<bool> found;
    QEventLoop loop;
    QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
        found = info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
        loop.quit();
    });
    if (!found) loop.exec();  // a cached answer may have come already
    return *found;
}

std::optional<QByteArray> Downloader::get(const QUrl& url)
{
    emit progress(0, -1);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kStallTimeoutMs);
    QNetworkReply* reply = network_.get(request);
    connect(reply, &QNetworkReply::downloadProgress, this, &Downloader::progress);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) return std::nullopt;
    return reply->readAll();
}
