#include "WebDownload.h"

#include "PendingFile.h"
#include "WebRequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace {

using std::chrono::milliseconds;

WebTimeLimits g_timeLimits;

// How far the reply reads ahead of us: Qt stops taking bytes from the connection once this
// much waits to be read, so an endless body costs no more memory than what is kept of it.
constexpr qint64 kReadAheadBytes = 256 * 1024;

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
    qint64 maxBytes;
    bool document; // the whole answer must come within the document limit
    WebRedirects redirects;
    WebRequests *requests;
};

// Takes each piece of a 2xx answer's body and returns an error text to stop the transfer.
// Without a sink the body is kept in the reply.
using Sink = std::function<QString(const QByteArray &piece)>;
using Progress = std::function<void(qint64 received, qint64 total)>;

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

bool isRedirect(int status)
{
    return status >= 300 && status < 400;
}

QString seconds(milliseconds time)
{
    return QString::number(double(time.count()) / 1000.0);
}

int timerInterval(milliseconds time)
{
    return int(std::clamp<milliseconds::rep>(time.count(), 1, std::numeric_limits<int>::max()));
}

int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

// The redirects a GET may follow: see WebRedirects::SameServer.
bool mayRedirect(const QUrl &from, const QUrl &to)
{
    if (ktWebDownload::sameServer(from, to))
        return true;
    const int port = to.port(defaultPort(to.scheme()));
    return from.scheme() == QLatin1String("http") && to.scheme() == QLatin1String("https")
        && to.host().compare(from.host(), Qt::CaseInsensitive) == 0
        && (port == from.port(defaultPort(from.scheme())) || port == defaultPort(to.scheme()));
}

QString shownAddress(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

WebReply failure(const QString &error)
{
    WebReply reply;
    reply.error = error;
    return reply;
}

// The bytes that came in the latest span of a given length, from samples taken as time passes.
class CrawlMeter {
public:
    explicit CrawlMeter(milliseconds span) : m_span(span.count()) { }

    void start(qint64 bytes)
    {
        m_clock.start();
        m_samples.assign(1, {0, bytes});
    }
    bool started() const { return m_clock.isValid(); }

    // The bytes that came in the span that ends now; nothing until a whole span has passed.
    std::optional<qint64> sample(qint64 bytes)
    {
        const qint64 now = m_clock.elapsed();
        m_samples.push_back({now, bytes});
        if (now < m_span)
            return std::nullopt;
        while (m_samples.size() >= 2 && m_samples[1].at <= now - m_span)
            m_samples.pop_front();
        return bytes - m_samples.front().bytes;
    }

private:
    struct Sample {
        qint64 at;
        qint64 bytes;
    };
    qint64 m_span;
    QElapsedTimer m_clock;
    std::deque<Sample> m_samples;
};

// The one request loop behind downloads, document fetches and posts.
WebReply transfer(const Request &request, const Limits &limits, const Sink &sink, const Progress &progress)
{
    // Tolerant: catalogue file names hold blanks, which go out percent-encoded.
    const QUrl url(request.url, QUrl::TolerantMode);
    // Addresses in messages never show a user or password part.
    const QString shown = url.isValid() ? shownAddress(url) : QStringLiteral("(not an address)");
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return failure(QStringLiteral("Only http and https addresses can be fetched: %1").arg(shown));
    if (!QCoreApplication::instance())
        return failure(QStringLiteral("No running application to wait for %1").arg(shown));
    QUrl serverUrl = url;
    serverUrl.setUserInfo(QString());
    const QString server = serverUrl.authority();
    const QString cancelledText = QStringLiteral("The request to %1 was cancelled.").arg(shown);
    const QPointer<WebRequests> requests(limits.requests);
    if (requests && requests->isCancelled()) {
        WebReply reply = failure(cancelledText);
        reply.cancelled = true;
        return reply;
    }
    const WebTimeLimits time = g_timeLimits;
    const bool follow = !request.isPost && limits.redirects == WebRedirects::SameServer;

    QNetworkRequest netRequest(url);
    // A compressed answer would no longer match its Content-Length once unpacked.
    netRequest.setRawHeader("Accept-Encoding", "identity");
    // HTTP/2 takes the body in ahead of the read buffer's bound.
    netRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                            follow ? QNetworkRequest::UserVerifiedRedirectPolicy
                                   : QNetworkRequest::ManualRedirectPolicy);
    netRequest.setMaximumRedirectsAllowed(10);
    if (request.isPost)
        netRequest.setRawHeader("Content-Type", request.contentType);
    for (const auto &[name, value] : request.headers)
        netRequest.setRawHeader(name, value);

    QNetworkAccessManager manager;
    QEventLoop loop;
    QTimer connectTimer; // until the request has gone out
    QTimer silenceTimer; // restarted by every sign of the answer
    QTimer crawlTimer; // samples the bytes that came
    QTimer documentTimer; // the whole answer of a document
    CrawlMeter crawl(time.crawlSpan);

    WebReply result;
    std::optional<QString> stopped; // our own reason for ending the transfer early
    bool cancelled = false;
    bool answered = false; // the answer's headers came
    qint64 arrived = 0; // body bytes that reached the reply, read or not
    qint64 received = 0; // body bytes taken from it
    qint64 declared = -1;
    bool headersChecked = false;

    std::unique_ptr<QNetworkReply> reply(request.isPost ? manager.post(netRequest, request.body)
                                                        : manager.get(netRequest));
    reply->setReadBufferSize(kReadAheadBytes);

    auto status = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    auto stop = [&](const QString &why) {
        if (!stopped)
            stopped = why;
        reply->abort();
    };
    auto cancel = [&] {
        cancelled = true;
        stop(cancelledText);
    };
    // The request has gone out: from now on the answer is waited for.
    auto sent = [&] {
        if (crawl.started())
            return;
        connectTimer.stop();
        silenceTimer.start();
        crawl.start(arrived);
        crawlTimer.start();
    };
    auto signOfLife = [&] {
        sent();
        silenceTimer.start();
    };
    // The final answer's headers, checked once before its first byte is taken. A redirect that
    // is being followed is not the final answer.
    auto checkHeaders = [&] {
        if (headersChecked)
            return true;
        const int code = status();
        if (follow && isRedirect(code))
            return false;
        headersChecked = true;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            declared = length.toLongLong();
        if (declared > limits.maxBytes) {
            stop(QStringLiteral("%1 declares %2 bytes, more than the %3 allowed.")
                     .arg(shown)
                     .arg(declared)
                     .arg(limits.maxBytes));
            return false;
        }
        return true;
    };
    auto tooLarge
        = [&] { stop(QStringLiteral("%1 sent more than the %2 bytes allowed.").arg(shown).arg(limits.maxBytes)); };
    auto takeBytes = [&] {
        if (stopped || !checkHeaders())
            return;
        const QByteArray piece = reply->readAll();
        if (piece.isEmpty())
            return;
        received += piece.size();
        arrived = std::max(arrived, received);
        if (received > limits.maxBytes) {
            tooLarge();
            return;
        }
        // A failed GET's body is of no use and is dropped as it comes; a post's (a SOAP fault) is
        // kept. Aborting instead would have Qt report the reply's error twice.
        if (!isSuccess(status())) {
            if (request.isPost)
                result.body += piece;
            return;
        }
        if (sink) {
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

    QObject::connect(reply.get(), &QNetworkReply::requestSent, &loop, sent);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, [&] {
        if (crawl.started())
            silenceTimer.start();
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        answered = true;
        signOfLife();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 bytes, qint64) {
        arrived = std::max(arrived, bytes);
        signOfLife();
        // Stopped here, before the bytes past the cap are even read.
        if (!stopped && headersChecked && bytes > limits.maxBytes)
            tooLarge();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        signOfLife();
        takeBytes();
    });
    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl &target) {
        const QUrl next = reply->url().resolved(target);
        if (mayRedirect(url, next)) {
            headersChecked = false;
            emit reply->redirectAllowed();
        } else {
            stop(QStringLiteral("%1 sent the request on to %2, which is not the same server, so it was not followed.")
                     .arg(shown, shownAddress(next)));
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (requests) {
        QObject::connect(requests.data(), &WebRequests::cancelRequested, &loop, cancel);
        QObject::connect(requests.data(), &QObject::destroyed, &loop, cancel);
    }

    connectTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] {
        stop(QStringLiteral("The server %1 did not answer: no connection within %2 seconds (%3).")
                 .arg(server, seconds(time.connect), shown));
    });
    connectTimer.start(timerInterval(time.connect));
    silenceTimer.setSingleShot(true);
    silenceTimer.setInterval(timerInterval(time.silence));
    QObject::connect(&silenceTimer, &QTimer::timeout, &loop, [&] {
        if (answered)
            stop(QStringLiteral("The server %1 stalled: nothing came for %2 seconds after %3 bytes (%4).")
                     .arg(server, seconds(time.silence))
                     .arg(arrived)
                     .arg(shown));
        else
            stop(QStringLiteral("The server %1 did not answer within %2 seconds (%3).")
                     .arg(server, seconds(time.silence), shown));
    });
    // About thirty looks a span: a crawl is caught at most a thirtieth of a span late.
    crawlTimer.setInterval(timerInterval(std::max(milliseconds(10), time.crawlSpan / 30)));
    QObject::connect(&crawlTimer, &QTimer::timeout, &loop, [&] {
        const std::optional<qint64> lately = crawl.sample(arrived);
        if (lately && *lately < time.crawlBytes)
            stop(QStringLiteral("The server %1 was too slow: less than %2 bytes came in %3 seconds (%4).")
                     .arg(server)
                     .arg(time.crawlBytes)
                     .arg(seconds(time.crawlSpan), shown));
    });
    if (limits.document) {
        documentTimer.setSingleShot(true);
        QObject::connect(&documentTimer, &QTimer::timeout, &loop, [&] {
            stop(QStringLiteral("The server %1 was too slow: the answer did not come whole within %2 seconds (%3).")
                     .arg(server, seconds(time.document), shown));
        });
        documentTimer.start(timerInterval(time.document));
    }

    if (!reply->isFinished())
        loop.exec();
    // The loop also ends when the program is told to quit: what still runs is cancelled.
    if (!reply->isFinished())
        cancel();
    connectTimer.stop();
    silenceTimer.stop();
    crawlTimer.stop();
    documentTimer.stop();
    if (!stopped && reply->bytesAvailable() > 0)
        takeBytes();

    result.status = status();
    if (cancelled) {
        result.cancelled = true;
        result.error = cancelledText;
    } else if (stopped) {
        result.error = *stopped;
    } else if (result.status != 0 && !isSuccess(result.status)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.error = QStringLiteral("The server answered %1 %2 for %3.").arg(result.status).arg(reason, shown);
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

void ktWebDownload::setRequests(WebRequests *requests)
{
    m_requests = requests;
}

WebReply ktWebDownload::DownloadFile(const QString &url, const QString &path)
{
    // Created owner-only, as the project's other atomic saves are; what the server sends never
    // goes through a link at the path.
    platform::PendingFile part(path, platform::AtLink::Replace);
    if (!part.open())
        return failure(part.error());
    WebReply reply = DownloadFile(url, part);
    if (!reply)
        return reply; // the temporary file goes with `part`

    if (!part.commit())
        return failure(part.error());
    return reply;
}

WebReply ktWebDownload::DownloadFile(const QString &url, platform::PendingFile &file)
{
    const Limits limits{m_maxBytes, false, WebRedirects::SameServer, m_requests.data()};
    return transfer(
        getRequest(url), limits, [&](const QByteArray &piece) { return file.write(piece) ? QString() : file.error(); },
        [this](qint64 received, qint64 total) { emit DownloadProgress(received, total); });
}

WebReply ktWebDownload::fetch(const QString &url, const WebFetchOptions &options)
{
    return transfer(getRequest(url), Limits{options.maxBytes, true, options.redirects, options.requests}, nullptr,
                    nullptr);
}

WebReply ktWebDownload::post(const QString &url, const QByteArray &contentType, const Headers &headers,
                             const QByteArray &body, const WebFetchOptions &options)
{
    return transfer(Request{url, true, contentType, headers, body},
                    Limits{options.maxBytes, true, WebRedirects::None, options.requests}, nullptr, nullptr);
}

bool ktWebDownload::sameServer(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && !a.host().isEmpty() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort(a.scheme())) == b.port(defaultPort(b.scheme()));
}

ScopedWebTimeLimits::ScopedWebTimeLimits(const WebTimeLimits &limits) : m_previous(g_timeLimits)
{
    g_timeLimits = limits;
}

ScopedWebTimeLimits::~ScopedWebTimeLimits()
{
    g_timeLimits = m_previous;
}
