#include "WebDownload.h"

#include "PendingFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace {

using std::chrono::milliseconds;

struct Request {
    QString url;
    bool isPost = false;
    QByteArray contentType;
    ktWebDownload::Headers headers;
    QByteArray body;
};

Request getRequest(const QString &url)
{
    Request request;
    request.url = url;
    return request;
}

struct Limits {
    milliseconds stall; // no byte for this long ends the transfer
    std::optional<milliseconds> whole; // the whole answer must have come within this
    qint64 maxBytes;
};

// Takes each piece of a 2xx answer's body and returns an error text to stop the transfer.
// Without a sink the body is kept in the reply.
using Sink = std::function<QString(const QByteArray &piece)>;
using Progress = std::function<void(qint64 received, qint64 total)>;

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

QString seconds(milliseconds time)
{
    return QString::number(double(time.count()) / 1000.0);
}

int timerInterval(milliseconds time)
{
    return int(std::clamp<milliseconds::rep>(time.count(), 1, std::numeric_limits<int>::max()));
}

WebReply failure(const QString &error)
{
    WebReply reply;
    reply.error = error;
    return reply;
}

// The one request loop behind downloads, document fetches and posts.
WebReply transfer(const Request &request, const Limits &limits, const Sink &sink, const Progress &progress)
{
    // Tolerant: catalogue file names hold blanks, which go out percent-encoded.
    const QUrl url(request.url, QUrl::TolerantMode);
    // Addresses in messages never show a user or password part.
    const QString shown
        = url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo) : QStringLiteral("(not an address)");
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return failure(QStringLiteral("Only http and https addresses can be fetched: %1").arg(shown));
    if (!QCoreApplication::instance())
        return failure(QStringLiteral("No running application to wait for %1").arg(shown));

    QNetworkRequest netRequest(url);
    // A compressed answer would no longer match its Content-Length once unpacked.
    netRequest.setRawHeader("Accept-Encoding", "identity");
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                            request.isPost ? QNetworkRequest::ManualRedirectPolicy
                                           : QNetworkRequest::NoLessSafeRedirectPolicy);
    netRequest.setMaximumRedirectsAllowed(10);
    if (request.isPost)
        netRequest.setRawHeader("Content-Type", request.contentType);
    for (const auto &[name, value] : request.headers)
        netRequest.setRawHeader(name, value);

    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(request.isPost ? manager.post(netRequest, request.body)
                                                        : manager.get(netRequest));
    QEventLoop loop;
    QTimer stallTimer;
    QTimer wholeTimer;

    WebReply result;
    std::optional<QString> stopped; // our own reason for ending the transfer early
    qint64 received = 0;
    qint64 declared = -1;
    bool headersChecked = false;

    auto status = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    auto stop = [&](const QString &why) {
        if (!stopped)
            stopped = why;
        reply->abort();
    };
    // The final answer's headers, checked once before its first byte is taken. A redirect that
    // is being followed is not the final answer.
    auto checkHeaders = [&] {
        if (headersChecked)
            return true;
        const int code = status();
        if (!request.isPost && code >= 300 && code < 400)
            return false;
        headersChecked = true;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            declared = length.toLongLong();
        // A failed download's body is of no use; a post's (a SOAP fault) is read below.
        if (!request.isPost && !isSuccess(code)) {
            stop(QString());
            return false;
        }
        if (declared > limits.maxBytes) {
            stop(QStringLiteral("%1 declares %2 bytes, more than the %3 allowed.")
                     .arg(shown)
                     .arg(declared)
                     .arg(limits.maxBytes));
            return false;
        }
        return true;
    };
    auto takeBytes = [&] {
        if (stopped || !checkHeaders())
            return;
        const QByteArray piece = reply->readAll();
        if (piece.isEmpty())
            return;
        received += piece.size();
        if (received > limits.maxBytes) {
            stop(QStringLiteral("%1 sent more than the %2 bytes allowed.").arg(shown).arg(limits.maxBytes));
            return;
        }
        if (sink && isSuccess(status())) {
            const QString error = sink(piece);
            if (!error.isEmpty()) {
                stop(error);
                return;
            }
        } else {
            result.body += piece;
        }
        if (progress)
            progress(received, declared > 0 ? declared : 0);
    };

    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        stallTimer.start();
        takeBytes();
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] { stallTimer.start(); });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, [&] { stallTimer.start(); });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stallTimer.setSingleShot(true);
    QObject::connect(&stallTimer, &QTimer::timeout, &loop, [&] {
        stop(QStringLiteral("No data came from %1 for %2 seconds.").arg(shown, seconds(limits.stall)));
    });
    stallTimer.start(timerInterval(limits.stall));
    if (limits.whole) {
        wholeTimer.setSingleShot(true);
        QObject::connect(&wholeTimer, &QTimer::timeout, &loop, [&] {
            stop(QStringLiteral("%1 did not answer in full within %2 seconds.").arg(shown, seconds(*limits.whole)));
        });
        wholeTimer.start(timerInterval(*limits.whole));
    }

    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    stallTimer.stop();
    wholeTimer.stop();
    if (!stopped && reply->bytesAvailable() > 0)
        takeBytes();

    result.status = status();
    if (result.status != 0 && !isSuccess(result.status)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.error = QStringLiteral("The server answered %1 %2 for %3.").arg(result.status).arg(reason, shown);
    } else if (stopped) {
        result.error = *stopped;
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = result.status == 0 ? QStringLiteral("Could not reach %1: %2").arg(shown, reply->errorString())
                                          : QStringLiteral("The answer from %1 broke off after %2 bytes: %3")
                                                .arg(shown)
                                                .arg(received)
                                                .arg(reply->errorString());
    } else if (declared >= 0 && received != declared) {
        result.error = QStringLiteral("The answer from %1 ended after %2 of its %3 bytes.")
                           .arg(shown)
                           .arg(received)
                           .arg(declared);
    } else {
        result.ok = true;
    }
    return result;
}

} // namespace

ktWebDownload::ktWebDownload(QObject *parent) : QObject(parent) { }

ktWebDownload::~ktWebDownload() = default;

WebReply ktWebDownload::DownloadFile(const QString &url, const QString &path)
{
    // Created owner-only, as the project's other atomic saves are.
    platform::PendingFile part(path);
    if (!part.open())
        return failure(part.error());

    const Limits limits{m_stallTimeout, std::nullopt, m_maxBytes};
    WebReply reply = transfer(
        getRequest(url), limits, [&](const QByteArray &piece) { return part.write(piece) ? QString() : part.error(); },
        [this](qint64 received, qint64 total) { emit DownloadProgress(received, total); });
    if (!reply)
        return reply; // the temporary file goes with `part`

    if (!part.commit())
        return failure(part.error());
    return reply;
}

WebReply ktWebDownload::fetch(const QString &url, std::chrono::milliseconds timeout, qint64 maxBytes)
{
    return transfer(getRequest(url), Limits{timeout, timeout, maxBytes}, nullptr, nullptr);
}

WebReply ktWebDownload::post(const QString &url, const QByteArray &contentType, const Headers &headers,
                             const QByteArray &body, std::chrono::milliseconds timeout, qint64 maxBytes)
{
    return transfer(Request{url, true, contentType, headers, body}, Limits{timeout, timeout, maxBytes}, nullptr,
                    nullptr);
}
