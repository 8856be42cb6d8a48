/*
 * Carries out ktWebDownload's calls by giving each one a WebTransfer with its request and limits,
 * then waiting on run(). Every call copies in two file-wide values, the time limits and the test
 * network. The scoped classes swap those values and put the previous ones back when they end.
 */
#include "WebDownload.h"

#include "PendingFile.h"
#include "WebRequests.h"
#include "WebTransfer.h"

#include <QUrl>

namespace {

// Nested scopes restore the right values only when they end in the reverse order of their start.
WebTimeLimits g_timeLimits;
WebTestNetwork g_testNetwork;

WebTransfer::Request getRequest(const QString &url)
{
    WebTransfer::Request request;
    request.url = url;
    return request;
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
        return WebReply::failure(part.error());
    WebReply reply = DownloadFile(url, part);
    if (!reply)
        return reply; // the temporary file goes with `part`

    if (!part.commit())
        return WebReply::failure(part.error());
    return reply;
}

WebReply ktWebDownload::DownloadFile(const QString &url, platform::PendingFile &file)
{
    // In order: the size cap, no whole-answer time limit for a file, redirects kept to the same
    // server, and the cancelling WebRequests, which is null once it has been destroyed.
    const WebTransfer::Limits limits{m_maxBytes,        false,        WebRedirects::SameServer,
                                     m_requests.data(), g_timeLimits, g_testNetwork};
    // An empty string from the sink means the piece was written; any other text fails the transfer
    // with the file's error.
    WebTransfer transfer(
        getRequest(url), limits, [&](const QByteArray &piece) { return file.write(piece) ? QString() : file.error(); },
        [this](qint64 received, qint64 total) { emit DownloadProgress(received, total); });
    return transfer.run();
}

WebReply ktWebDownload::fetch(const QString &url, const WebFetchOptions &options)
{
    // Unlike a file download, a document is held to the whole-answer time limit.
    WebTransfer transfer(getRequest(url),
                         {options.maxBytes, true, options.redirects, options.requests, g_timeLimits, g_testNetwork});
    return transfer.run();
}

WebReply ktWebDownload::post(const QString &url, const QByteArray &contentType, const Headers &headers,
                             const QByteArray &body, const WebFetchOptions &options)
{
    WebTransfer transfer({url, true, contentType, headers, body},
                         {options.maxBytes, true, WebRedirects::None, options.requests, g_timeLimits, g_testNetwork});
    return transfer.run();
}

bool ktWebDownload::sameServer(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && !a.host().isEmpty() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(WebTransfer::defaultPort(a.scheme())) == b.port(WebTransfer::defaultPort(b.scheme()));
}

ScopedWebTimeLimits::ScopedWebTimeLimits(const WebTimeLimits &limits) : m_previous(g_timeLimits)
{
    g_timeLimits = limits;
}

ScopedWebTimeLimits::~ScopedWebTimeLimits()
{
    g_timeLimits = m_previous;
}

ScopedWebTestNetwork::ScopedWebTestNetwork(const WebTestNetwork &network) : m_previous(g_testNetwork)
{
    g_testNetwork = network;
}

ScopedWebTestNetwork::~ScopedWebTestNetwork()
{
    g_testNetwork = m_previous;
}
