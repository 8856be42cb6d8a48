#pragma once

#include "CrawlMeter.h"
#include "CurlMulti.h"
#include "WebDownload.h"
#include "WebProxy.h"

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// One request to a web server with the redirects it follows, from its start to its outcome: the
// request loop behind ktWebDownload's downloads, fetches and posts. libcurl speaks HTTP/1.1 and
// TLS, through the proxy the user's settings name for each address, driven from the calling
// thread's event loop (CurlMulti); this class keeps the policy: the time limits, the caps, which
// redirects are followed and what each failure says. Each address gets a connection of its own,
// closed when its answer ends, so when a request ends, whatever the reason, nothing of it goes on
// running but a proxy lookup that has not answered, which waits without spinning. Run once.
class WebTransfer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QString url;
        bool isPost = false;
        QByteArray contentType;
        ktWebDownload::Headers headers;
        QByteArray body;
    };
    struct Limits {
        qint64 maxBytes;
        bool document; // the whole answer must come within the document limit
        WebRedirects redirects;
        WebRequests *requests;
        WebTimeLimits time;
        WebTestNetwork network;
    };
    // Takes each piece of a 2xx answer's body and returns an error text to stop the transfer.
    // Without a sink the body is kept in the reply.
    using Sink = std::function<QString(const QByteArray &piece)>;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    WebTransfer(Request request, const Limits &limits, Sink sink = {}, Progress progress = {});
    ~WebTransfer() override;
    Q_DISABLE_COPY_MOVE(WebTransfer)

    // Sends the request and waits in a local event loop until it has ended.
    WebReply run();

    // The port of an address that names none.
    static int defaultPort(const QString &scheme);

private:
    // Start: the checks before anything is sent, then a transfer for each address.
    std::optional<QString> refusal() const;
    void startHop(const QUrl &url);
    void proxyFound(const WebProxy &proxy);
    CURL *newHandle(const QUrl &url);
    void dropHandle();
    void worked();
    void requestSent();

    // The timers.
    void startTimers();
    void connectTimedOut();
    void silenceTimedOut();
    void sampleSpeed();
    void documentTimedOut();

    // Taking bytes, from curl's callbacks; false stops the transfer.
    static size_t headerArrived(char *bytes, size_t size, size_t count, void *self);
    static size_t bodyArrived(char *bytes, size_t size, size_t count, void *self);
    void noteArrival(qint64 bytes);
    bool takeHeaderLine(QByteArray line);
    bool takeHead();
    bool takeBody(const QByteArray &piece);
    void transferDone(CURL *easy, CURLcode result);
    QString curlError(CURLcode result) const;
    QString failureText(CURLcode result) const;

    // Following a redirect.
    bool followRedirect();

    // The outcome.
    void cancel();
    void answerWhole();
    void fail(const QString &error);
    void end(platform::Result<> outcome);
    WebReply reply() const;
    QString server() const;
    QString address() const;
    QString statusText() const;
    QString brokenText(const QString &why) const;

    const Request m_request;
    const Limits m_limits;
    const Sink m_sink;
    const Progress m_progress;
    const QPointer<WebRequests> m_requests;
    const QUrl m_url; // the address asked for
    QUrl m_hop; // the address of the transfer now running
    std::unique_ptr<WebProxyLookup> m_lookup; // of that address's proxy
    WebProxy m_proxy; // the proxy of that address, once looked up
    int m_redirects = 0;
    CurlMulti m_multi;
    CURL *m_easy = nullptr;
    curl_slist *m_headerList = nullptr;
    curl_slist *m_resolveList = nullptr;
    std::array<char, CURL_ERROR_SIZE> m_error{};
    std::optional<QUrl> m_nextHop; // a redirect to follow once curl has let go of this transfer

    // The answer as it comes on this hop.
    int m_status = 0;
    QByteArray m_reason;
    QByteArray m_location;
    QList<QByteArray> m_lengths; // every Content-Length value of the head
    bool m_headWhole = false;
    qint64 m_declared = -1;
    bool m_sent = false; // the whole request has gone out on this hop
    qint64 m_arrived = 0; // the bytes that came on this hop
    qint64 m_received = 0; // of the final answer's body
    QString m_answerError; // a post's failed answer, told once its body has come

    QEventLoop m_loop;
    QTimer m_connectTimer; // until the request has gone out
    QTimer m_silenceTimer; // restarted by every byte that comes
    QTimer m_speedTimer; // samples the bytes that came, for the crawl and rate rules
    QTimer m_documentTimer; // the whole answer of a document
    CrawlMeter m_crawl;
    CrawlMeter m_floor;

    bool m_ended = false;
    platform::Result<> m_outcome = platform::Result<>::failure(QString());
    WebAnswer m_answer;
};
