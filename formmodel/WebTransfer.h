#pragma once

#include "CrawlMeter.h"
#include "HttpReplyParser.h"
#include "WebDownload.h"

#include <QAbstractSocket>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QTcpSocket;

// One request to a web server with the redirects it follows, from its start to its outcome: the
// request loop behind ktWebDownload's downloads, fetches and posts. It speaks HTTP/1.1 itself,
// over a connection of its own on the calling thread (a new one for each redirect), so that
// when it ends, whatever the reason, closing that connection ends all its work: no thread of a
// network library keeps reading an endless answer after it. Run once.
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
    // Start: the checks before anything is sent, then a connection for each address.
    std::optional<QString> refusal() const;
    void startHop(const QUrl &url);
    void sendRequest();
    QByteArray requestBytes() const;
    void noteWritten();
    void requestSent();

    // The timers.
    void startTimers();
    void connectTimedOut();
    void silenceTimedOut();
    void sampleSpeed();
    void documentTimedOut();

    // Taking bytes.
    void readAvailable();
    void takeEvents();
    void takeHead();
    void takeBody(const QByteArray &piece);
    void connectionEnded(QAbstractSocket::SocketError error);
    void closedByServer() { connectionEnded(QAbstractSocket::RemoteHostClosedError); }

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
    QUrl m_hop; // the address of the connection now open
    int m_redirects = 0;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<QTcpSocket> m_retired; // the previous hop's, closed, until no signal of it runs
    HttpReplyParser m_parser;
    bool m_sent = false; // the whole request has gone out on this hop
    qint64 m_arrived = 0; // the bytes that came on this hop's connection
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
