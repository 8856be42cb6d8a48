#pragma once

#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QUrl;
class WebRequests;

namespace platform {
class PendingFile;
}

// What came back from a web server, whether the request worked or not.
struct WebAnswer {
    // The answer's HTTP status; 0 when no answer came (no connection, an address refused before
    // sending, a time-out before the headers).
    int httpStatus = 0;
    // The answer's body for fetch and post. A post keeps the body of a non-2xx answer too, since a
    // SOAP fault comes with status 500. Always empty for DownloadFile.
    QByteArray body;
    // The request was cancelled (WebRequests, or the program ending): the caller stops quietly.
    bool cancelled = false;
};

// What one request to a web server came to. The message says what went wrong: it names the
// server, and a time limit's says whether the server did not answer, stalled or was too slow.
// Addresses in it never carry a user or password part.
using WebReply = platform::Result<platform::Outcome, WebAnswer>;

// How long a request may take; one set for every request of the program. A request fails when
// it cannot reach its server and send itself within `connect`, when no byte of the answer comes
// for `silence`, when less than `crawlBytes` come in any span of `crawlSpan`, once a whole
// `floorSpan` has passed when less than `floorBytesPerSecond` a second came on average over the
// latest such span (a drip that the other rules let through; a steady slow link above it
// finishes), and, for a small document (fetch and post), when the whole answer has not come
// within `document`.
struct WebTimeLimits {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds silence{15000};
    std::chrono::milliseconds crawlSpan{30000};
    qint64 crawlBytes = 1024;
    std::chrono::milliseconds document{60000};
    std::chrono::milliseconds floorSpan{60000};
    qint64 floorBytesPerSecond = 1024;
};

// Which redirects a GET follows.
enum class WebRedirects {
    None, // a redirect is a failure
    // Only to the same scheme, host and port as the address asked for, or from http to https on
    // the same host (at the same port or https's own); any other is a failure naming both.
    SameServer,
};

struct WebFetchOptions {
    // Documents are small; a larger one is refused while it comes.
    static constexpr qint64 DefaultMaxBytes = qint64(16) << 20;

    WebRequests *requests = nullptr; // cancels the request; none when null
    qint64 maxBytes = DefaultMaxBytes;
    WebRedirects redirects = WebRedirects::SameServer;
};

// Synchronous transfers over http and https (other schemes are refused), through the proxy the
// user's settings name for each address, with a User-Agent naming the program and its version. Each call waits in a
// local event loop that keeps windows painted and lets the user work on, so every caller guards
// its own commands against starting a second request meanwhile and hands in the WebRequests of
// its window, which ends the request when the window closes. A non-2xx answer, a time limit
// passed, a cut connection, a malformed or endless head, a body shorter than its Content-Length
// and a body larger than the size cap are failures with a message; nothing throws. A request
// reads only a small buffer ahead, so an endless body costs no more memory than what is kept of
// it, and when it ends, whatever the reason, its connection is closed and nothing of it goes on
// running (see WebTransfer). An address's user and password are never sent. Needs a
// QCoreApplication.
class ktWebDownload : public QObject {
    Q_OBJECT

public:
    // Caps that a lying Content-Length or an endless body cannot pass.
    static constexpr qint64 DefaultMaxFileBytes = qint64(512) << 20;
    static constexpr qint64 DefaultMaxDocumentBytes = WebFetchOptions::DefaultMaxBytes;

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit ktWebDownload(QObject *parent = nullptr);
    ~ktWebDownload() override;
    Q_DISABLE_COPY_MOVE(ktWebDownload)

    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    qint64 maxBytes() const { return m_maxBytes; }
    // What cancels the downloads; none when null.
    void setRequests(WebRequests *requests);

    // Downloads url into the file at path, following redirects only on url's own server
    // (WebRedirects::SameServer). The bytes go to a new owner-only temporary file beside it (a
    // platform::PendingFile) that is renamed over path only when the whole body has come, so a
    // failure or a cancel never leaves a partial file under that name and an older file stays
    // whole. A symbolic link at path is replaced, never written through. DownloadProgress is
    // raised on the calling thread as the bytes come.
    WebReply DownloadFile(const QString &url, const QString &path);
    // The same into `file`, opened beside its target, which is left uncommitted for the caller to
    // look at what came before it commits; after a failure it holds a part of the body at most.
    WebReply DownloadFile(const QString &url, platform::PendingFile &file);

    // The body of a small document (a catalogue, an update list, a feed, a service description).
    static WebReply fetch(const QString &url, const WebFetchOptions &options = {});
    // Posts body with its content type and extra headers (such as SOAPAction). Redirects are not
    // followed, so the body goes only to the address given.
    static WebReply post(const QString &url, const QByteArray &contentType, const Headers &headers,
                         const QByteArray &body, const WebFetchOptions &options = {});

    // True when b is on a's server: the same scheme, host and port (a port left out being the
    // scheme's own).
    static bool sameServer(const QUrl &a, const QUrl &b);

signals:
    // TotalBytes is the declared Content-Length, or 0 when the server did not declare one (a
    // chunked answer): a handler that shows a share must not divide by it then.
    void DownloadProgress(qint64 ReceivedBytes, qint64 TotalBytes);

private:
    qint64 m_maxBytes = DefaultMaxFileBytes;
    QPointer<WebRequests> m_requests;
};

// For tests, which cannot wait a minute for a limit: the limits in force while it lives.
class ScopedWebTimeLimits {
public:
    explicit ScopedWebTimeLimits(const WebTimeLimits &limits);
    ~ScopedWebTimeLimits();
    ScopedWebTimeLimits(const ScopedWebTimeLimits &) = delete;
    ScopedWebTimeLimits &operator=(const ScopedWebTimeLimits &) = delete;

private:
    WebTimeLimits m_previous;
};

// For tests, which must not depend on the machine's names and certificates.
struct WebTestNetwork {
    // A file of certificates trusted besides the system's store.
    QString caFile = {};
    // Answers for names, in curl's form "host:port:address[,address...]", asked of no resolver.
    QStringList resolve = {};
    // Runs on the thread of each proxy lookup before it, to hold the lookup back as a slow
    // automatic configuration does.
    std::function<void()> proxyLookupWait = {};
};

// The test network in force while it lives.
class ScopedWebTestNetwork {
public:
    explicit ScopedWebTestNetwork(const WebTestNetwork &network);
    ~ScopedWebTestNetwork();
    ScopedWebTestNetwork(const ScopedWebTestNetwork &) = delete;
    ScopedWebTestNetwork &operator=(const ScopedWebTestNetwork &) = delete;

private:
    WebTestNetwork m_previous;
};
