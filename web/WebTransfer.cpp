#include "WebTransfer.h"

#include "WebRequests.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

using std::chrono::milliseconds;

constexpr int kMaxRedirects = 10;

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// The statuses that send a request on to their Location.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString seconds(milliseconds time)
{
    return QString::number(double(time.count()) / 1000.0);
}

int timerInterval(milliseconds time)
{
    return int(std::clamp<milliseconds::rep>(time.count(), 1, std::numeric_limits<int>::max()));
}

// Addresses in messages never show a user or password part.
QString shownAddress(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

// The redirects a GET may follow: see WebRedirects::SameServer.
bool mayRedirect(const QUrl &from, const QUrl &to)
{
    if (ktWebDownload::sameServer(from, to))
        return true;
    const int port = to.port(WebTransfer::defaultPort(to.scheme()));
    return from.scheme() == QLatin1String("http") && to.scheme() == QLatin1String("https")
        && to.host().compare(from.host(), Qt::CaseInsensitive) == 0
        && (port == from.port(WebTransfer::defaultPort(from.scheme()))
            || port == WebTransfer::defaultPort(to.scheme()));
}

// A line break in a header would end it and start another that the caller never meant.
bool breaksLine(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

// Servers write their reason phrase in UTF-8 nowadays, and in Latin-1 before.
QString reasonText(const QByteArray &reason)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(reason);
    return utf8.hasError() ? QString::fromLatin1(reason) : text;
}

// "Program/version", from the application, else the project.
QByteArray userAgent()
{
    QString name = QCoreApplication::applicationName();
    QString version = QCoreApplication::applicationVersion();
    if (name.isEmpty())
        name = QStringLiteral("Tessaly");
    if (version.isEmpty())
        version = QStringLiteral(TESSALY_VERSION);
    return QStringLiteral("%1/%2").arg(name, version).toUtf8();
}

curl_slist *appended(curl_slist *list, const QByteArray &line)
{
    return curl_slist_append(list, line.constData());
}

curl_off_t timeInfo(CURL *easy, CURLINFO info)
{
    curl_off_t value = 0;
    return easy && curl_easy_getinfo(easy, info, &value) == CURLE_OK ? value : 0;
}

} // namespace

WebTransfer::WebTransfer(Request request, const Limits &limits, Sink sink, Progress progress)
    : m_request(std::move(request)), m_limits(limits), m_sink(std::move(sink)), m_progress(std::move(progress)),
      m_requests(limits.requests), m_url(m_request.url, QUrl::TolerantMode),
      m_multi([this](CURL *easy, CURLcode result) { transferDone(easy, result); }, [this] { worked(); }),
      m_crawl(limits.time.crawlSpan), m_floor(limits.time.floorSpan)
{
}

WebTransfer::~WebTransfer()
{
    dropHandle();
}

int WebTransfer::defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

WebReply WebTransfer::run()
{
    if (const std::optional<QString> refused = refusal())
        return WebReply::failure(*refused);
    if (m_requests && m_requests->isCancelled()) {
        cancel();
        return reply();
    }
    if (m_requests) {
        connect(m_requests.data(), &WebRequests::cancelRequested, this, &WebTransfer::cancel);
        connect(m_requests.data(), &QObject::destroyed, this, &WebTransfer::cancel);
    }
    startTimers();
    startHop(m_url);
    if (!m_ended)
        m_loop.exec();
    // The loop also ends when the program is told to quit: what still runs is cancelled.
    cancel();
    dropHandle();
    return reply();
}

// Start ------------------------------------------------------------------------------------------

std::optional<QString> WebTransfer::refusal() const
{
    const QString shown = m_url.isValid() ? shownAddress(m_url) : QStringLiteral("(not an address)");
    if (!m_url.isValid() || m_url.host().isEmpty()
        || (m_url.scheme() != QLatin1String("http") && m_url.scheme() != QLatin1String("https")))
        return QStringLiteral("Only http and https addresses can be fetched: %1").arg(shown);
    if (!QCoreApplication::instance())
        return QStringLiteral("No running application to wait for %1").arg(shown);
    bool breaks = breaksLine(m_request.contentType);
    for (const auto &[name, value] : m_request.headers)
        breaks = breaks || breaksLine(name) || breaksLine(value);
    if (breaks)
        return QStringLiteral("A header of the request to %1 holds a line break, so it was not sent.").arg(shown);
    return std::nullopt;
}

// A new transfer and connection for each address: the answer before a redirect is left unread.
void WebTransfer::startHop(const QUrl &url)
{
    dropHandle();
    m_hop = url;
    m_proxy = WebProxy();
    m_status = 0;
    m_reason.clear();
    m_location.clear();
    m_lengths.clear();
    m_headWhole = false;
    m_declared = -1;
    m_sent = false;
    m_arrived = 0;
    m_received = 0;
    m_answerError.clear();
    m_silenceTimer.stop();
    m_speedTimer.stop();

    // The lookup counts towards the connect limit.
    m_connectTimer.start();
    m_lookup = std::make_unique<WebProxyLookup>(url, m_limits.network.proxyLookupWait,
                                                [this](const WebProxy &proxy) { proxyFound(proxy); });
}

void WebTransfer::proxyFound(const WebProxy &proxy)
{
    if (m_ended)
        return;
    m_proxy = proxy;
    m_easy = newHandle(m_hop);
    m_multi.add(m_easy);
}

CURL *WebTransfer::newHandle(const QUrl &url)
{
    CURL *easy = curl_easy_init();
    // curl would send a user and password of the address as a login: they never go out.
    const QByteArray address = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Each request has its connection to itself, closed once the answer has come.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    // A name still being looked up when the request ends is left to finish on its own, rather
    // than waited for with the window frozen.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent().constData());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_error.data());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebTransfer::headerArrived);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebTransfer::bodyArrived);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // The proxy's own answer to a tunnel is not the server's.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    m_proxy.applyTo(easy);
    m_error.fill('\0');

    // A compressed answer would no longer match its Content-Length once unpacked.
    m_headerList = appended(m_headerList, "Accept-Encoding: identity");
    m_headerList = appended(m_headerList, "Connection: close");
    if (m_request.isPost) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_request.body.constData());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_request.body.size()));
        m_headerList = appended(m_headerList, "Content-Type: " + m_request.contentType);
        // The body goes at once, without waiting for a go-ahead that some servers never send.
        m_headerList = appended(m_headerList, "Expect:");
    }
    for (const auto &[name, value] : m_request.headers)
        m_headerList = appended(m_headerList, name + ": " + value);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headerList);

    const WebTestNetwork &network = m_limits.network;
    if (!network.caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, network.caFile.toLocal8Bit().constData());
    if (!network.resolve.isEmpty()) {
        for (const QString &entry : network.resolve)
            m_resolveList = appended(m_resolveList, entry.toUtf8());
        curl_easy_setopt(easy, CURLOPT_RESOLVE, m_resolveList);
    }
    return easy;
}

// Removing a transfer that has not ended closes its connection; a proxy lookup that has not
// answered is left to finish on its own.
void WebTransfer::dropHandle()
{
    m_lookup.reset();
    if (m_easy) {
        m_multi.remove(m_easy);
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    curl_slist_free_all(m_headerList);
    m_headerList = nullptr;
    curl_slist_free_all(m_resolveList);
    m_resolveList = nullptr;
}

// After curl has worked: the request has gone out once the connection (and its secure layer) is
// up and the whole body has been sent.
void WebTransfer::worked()
{
    if (m_ended || m_sent || !m_easy)
        return;
    const bool connected = timeInfo(m_easy, CURLINFO_CONNECT_TIME_T) > 0
        && (m_hop.scheme() != QLatin1String("https") || timeInfo(m_easy, CURLINFO_APPCONNECT_TIME_T) > 0)
        && timeInfo(m_easy, CURLINFO_PRETRANSFER_TIME_T) > 0;
    if (connected && (!m_request.isPost || timeInfo(m_easy, CURLINFO_SIZE_UPLOAD_T) >= m_request.body.size()))
        requestSent();
}

// From now on the answer is waited for.
void WebTransfer::requestSent()
{
    m_sent = true;
    m_connectTimer.stop();
    m_silenceTimer.start();
    m_crawl.start(m_arrived);
    m_floor.start(m_arrived);
    m_speedTimer.start();
}

// The timers -------------------------------------------------------------------------------------

void WebTransfer::startTimers()
{
    const WebTimeLimits &time = m_limits.time;
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(timerInterval(time.connect));
    connect(&m_connectTimer, &QTimer::timeout, this, &WebTransfer::connectTimedOut);
    m_silenceTimer.setSingleShot(true);
    m_silenceTimer.setInterval(timerInterval(time.silence));
    connect(&m_silenceTimer, &QTimer::timeout, this, &WebTransfer::silenceTimedOut);
    // About thirty looks a span: a crawl is caught at most a thirtieth of a span late.
    m_speedTimer.setInterval(timerInterval(std::max(milliseconds(10), std::min(time.crawlSpan, time.floorSpan) / 30)));
    connect(&m_speedTimer, &QTimer::timeout, this, &WebTransfer::sampleSpeed);
    if (m_limits.document) {
        m_documentTimer.setSingleShot(true);
        connect(&m_documentTimer, &QTimer::timeout, this, &WebTransfer::documentTimedOut);
        m_documentTimer.start(timerInterval(time.document));
    }
}

void WebTransfer::connectTimedOut()
{
    const QString connect = seconds(m_limits.time.connect);
    if (!m_easy)
        fail(QStringLiteral("Could not reach %1: the proxy settings gave no answer within %2 seconds.")
                 .arg(address(), connect));
    else if (m_multi.hasConnectedSocket() && m_hop.scheme() == QLatin1String("https")
             && timeInfo(m_easy, CURLINFO_APPCONNECT_TIME_T) == 0)
        fail(QStringLiteral("The server %1 did not set up a secure connection within %2 seconds (%3).")
                 .arg(server(), connect, address()));
    else
        fail(QStringLiteral("The server %1 did not answer: no connection within %2 seconds (%3).")
                 .arg(server(), connect, address()));
}

void WebTransfer::silenceTimedOut()
{
    const QString silence = seconds(m_limits.time.silence);
    if (m_headWhole)
        fail(QStringLiteral("The server %1 stalled: nothing came for %2 seconds after %3 bytes (%4).")
                 .arg(server(), silence)
                 .arg(m_received)
                 .arg(address()));
    else if (m_arrived > 0)
        fail(QStringLiteral(
                 "The server %1 stalled: nothing came for %2 seconds in the middle of its answer's head (%3).")
                 .arg(server(), silence, address()));
    else
        fail(QStringLiteral("The server %1 did not answer within %2 seconds (%3).").arg(server(), silence, address()));
}

// The crawl rule, then the rate floor, over every byte that came on the connection.
void WebTransfer::sampleSpeed()
{
    const WebTimeLimits &time = m_limits.time;
    const std::optional<qint64> lately = m_crawl.sample(m_arrived);
    if (lately && *lately < time.crawlBytes) {
        fail(QStringLiteral("The server %1 was too slow: less than %2 bytes came in %3 seconds (%4).")
                 .arg(server())
                 .arg(time.crawlBytes)
                 .arg(seconds(time.crawlSpan), address()));
        return;
    }
    const std::optional<qint64> overFloorSpan = m_floor.sample(m_arrived);
    if (!overFloorSpan)
        return;
    const double perSecond = double(*overFloorSpan) * 1000.0 / double(std::max<qint64>(1, m_floor.span()));
    if (perSecond < double(time.floorBytesPerSecond))
        fail(QStringLiteral("The server %1 was too slow: %2 KiB/s on average over the last %3 seconds, less than "
                            "the %4 KiB/s a transfer needs (%5).")
                 .arg(server(), QString::number(perSecond / 1024.0, 'f', 1), seconds(time.floorSpan),
                      QString::number(double(time.floorBytesPerSecond) / 1024.0), address()));
}

void WebTransfer::documentTimedOut()
{
    fail(QStringLiteral("The server %1 was too slow: the answer did not come whole within %2 seconds (%3).")
             .arg(server(), seconds(m_limits.time.document), address()));
}

// Taking bytes -----------------------------------------------------------------------------------

size_t WebTransfer::headerArrived(char *bytes, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<WebTransfer *>(self);
    const size_t length = size * count;
    transfer->noteArrival(qint64(length));
    const bool goOn = transfer->takeHeaderLine(QByteArray(bytes, qsizetype(length)));
    return goOn ? length : 0;
}

size_t WebTransfer::bodyArrived(char *bytes, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<WebTransfer *>(self);
    const size_t length = size * count;
    transfer->noteArrival(qint64(length));
    const bool goOn = !transfer->m_ended && transfer->takeBody(QByteArray(bytes, qsizetype(length)));
    return goOn ? length : 0;
}

void WebTransfer::noteArrival(qint64 bytes)
{
    // A server may answer before it has read the whole request.
    if (!m_sent)
        requestSent();
    m_arrived += bytes;
    m_silenceTimer.start();
}

// curl hands over the head a line at a time: the status line of each answer (interim ones
// first), its fields, then the empty line that ends it.
bool WebTransfer::takeHeaderLine(QByteArray line)
{
    if (m_ended || m_nextHop)
        return false;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // Each answer's head, an interim one's too, starts afresh.
        m_location.clear();
        m_lengths.clear();
        m_status = line.split(' ').value(1).toInt();
        const qsizetype reasonAt = line.indexOf(' ', line.indexOf(' ') + 1);
        m_reason = reasonAt < 0 ? QByteArray() : line.mid(reasonAt + 1).trimmed();
        return true;
    }
    if (line.isEmpty())
        return m_status < 200 || takeHead();
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "location")
        m_location = value;
    else if (name == "content-length")
        for (const QByteArray &each : value.split(','))
            m_lengths.append(each.trimmed());
    else if (name == "transfer-encoding")
        m_lengths.append("chunked");
    return true;
}

// The final answer's head, looked at before its first byte is taken.
bool WebTransfer::takeHead()
{
    m_headWhole = true;
    // The same length given twice is one length; two different ones leave the body's end unknown.
    QList<QByteArray> lengths = m_lengths;
    const bool chunked = lengths.removeAll("chunked") > 0;
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    if (lengths.size() > 1) {
        fail(QStringLiteral("The server %1 sent a malformed answer: Content-Length given as %2 (%3).")
                 .arg(server(), QString::fromLatin1(lengths.join(" and ")), address()));
        return false;
    }
    if (!chunked && !lengths.isEmpty())
        m_declared = std::max<qint64>(-1, lengths.first().toLongLong());

    if (isRedirect(m_status) && followRedirect())
        return false;
    if (!isSuccess(m_status)) {
        // A failed GET's body is of no use; a post's (a SOAP fault) is kept.
        if (!m_request.isPost) {
            fail(statusText());
            return false;
        }
        m_answerError = statusText();
    }
    if (m_declared > m_limits.maxBytes) {
        fail(QStringLiteral("%1 declares %2 bytes, more than the %3 allowed.")
                 .arg(address())
                 .arg(m_declared)
                 .arg(m_limits.maxBytes));
        return false;
    }
    return true;
}

bool WebTransfer::takeBody(const QByteArray &piece)
{
    m_received += piece.size();
    if (m_received > m_limits.maxBytes) {
        fail(QStringLiteral("%1 sent more than the %2 bytes allowed.").arg(address()).arg(m_limits.maxBytes));
        return false;
    }
    if (!m_answerError.isEmpty() || !m_sink) {
        m_answer.body += piece;
    } else if (const QString error = m_sink(piece); !error.isEmpty()) {
        fail(error);
        return false;
    }
    if (m_progress && m_answerError.isEmpty())
        m_progress(m_received, std::max<qint64>(m_declared, 0));
    return !m_ended;
}

// A transfer has ended in curl: the answer is whole, a redirect is to be followed, or it failed.
void WebTransfer::transferDone(CURL *easy, CURLcode result)
{
    if (m_ended || easy != m_easy)
        return;
    if (m_nextHop) {
        const QUrl next = *m_nextHop;
        m_nextHop.reset();
        startHop(next);
    } else if (result == CURLE_OK) {
        answerWhole();
    } else {
        fail(failureText(result));
    }
}

QString WebTransfer::curlError(CURLcode result) const
{
    const QString text = QString::fromUtf8(m_error.data()).trimmed();
    return text.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result)) : text;
}

QString WebTransfer::failureText(CURLcode result) const
{
    const QString why = curlError(result);
    long proxyAnswer = 0;
    curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &proxyAnswer);
    if (!m_proxy.isNone() && proxyAnswer != 0 && !isSuccess(int(proxyAnswer)))
        return QStringLiteral("The proxy %1 refused to open a connection to %2: it answered %3 (%4).")
            .arg(m_proxy.shown(), server())
            .arg(proxyAnswer)
            .arg(address());
    const auto malformed = [&] {
        return QStringLiteral("The server %1 sent a malformed answer: %2 (%3).").arg(server(), why, address());
    };
    switch (result) {
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Could not reach the proxy %1 for %2: %3").arg(m_proxy.shown(), shownAddress(m_hop), why);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return brokenText(QStringLiteral("the secure connection could not be set up (%1)").arg(why));
    case CURLE_WEIRD_SERVER_REPLY: // a bad length or header line; curl's text says which
    case CURLE_UNSUPPORTED_PROTOCOL: // an answer with no status line
        return malformed();
    case CURLE_OUT_OF_MEMORY: // the one buffer that grows with what a server sends is a head's line
        return QStringLiteral("The server %1 sent a malformed answer: a header line of more than %2 KiB (%3).")
            .arg(server())
            .arg(CURL_MAX_HTTP_HEADER / 1024)
            .arg(address());
    case CURLE_RECV_ERROR:
        // Besides a broken connection: a head larger than curl takes, or broken chunked framing.
        if (why.contains(QLatin1String("header"), Qt::CaseInsensitive)
            || why.contains(QLatin1String("chunk"), Qt::CaseInsensitive))
            return malformed();
        return brokenText(why);
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return brokenText(QStringLiteral("the server closed the connection"));
    default:
        return brokenText(why);
    }
}

// Following a redirect ---------------------------------------------------------------------------

// Whether the answer's redirect is taken, ending this transfer: a GET that follows redirects goes
// on to its Location on the same server and fails on any other. Otherwise the redirect is the
// answer.
bool WebTransfer::followRedirect()
{
    if (m_request.isPost || m_limits.redirects == WebRedirects::None || m_location.isEmpty())
        return false;
    const QUrl next = m_hop.resolved(QUrl(QString::fromUtf8(m_location), QUrl::TolerantMode));
    if (!mayRedirect(m_url, next)) {
        fail(QStringLiteral("%1 sent the request on to %2, which is not the same server, so it was not followed.")
                 .arg(address(), shownAddress(next)));
    } else if (m_redirects == kMaxRedirects) {
        fail(QStringLiteral("%1 sent the request on more than %2 times.").arg(shownAddress(m_url)).arg(kMaxRedirects));
    } else {
        ++m_redirects;
        // Taken up once curl has let go of this transfer.
        m_nextHop = next;
    }
    return true;
}

// The outcome ------------------------------------------------------------------------------------

void WebTransfer::cancel()
{
    if (m_ended)
        return;
    m_answer.cancelled = true;
    fail(QStringLiteral("The request to %1 was cancelled.").arg(shownAddress(m_url)));
}

void WebTransfer::answerWhole()
{
    if (m_answerError.isEmpty())
        end(platform::Result<>::success());
    else
        fail(m_answerError);
}

void WebTransfer::fail(const QString &error)
{
    end(platform::Result<>::failure(error));
}

// Every way a request ends comes here: no timer runs on, and the wait ends, after which its
// transfer is removed and its connection closed. Within a curl callback, the callback's refusal
// stops curl first.
void WebTransfer::end(platform::Result<> outcome)
{
    if (m_ended)
        return;
    m_ended = true;
    for (QTimer *timer : {&m_connectTimer, &m_silenceTimer, &m_speedTimer, &m_documentTimer})
        timer->stop();
    m_outcome = std::move(outcome);
    m_answer.httpStatus = m_headWhole ? m_status : 0;
    m_loop.quit();
}

WebReply WebTransfer::reply() const
{
    return m_outcome ? WebReply::success(m_answer) : WebReply::failure(m_outcome.message(), m_answer);
}

QString WebTransfer::server() const
{
    QUrl at = m_hop;
    at.setUserInfo(QString());
    return at.authority();
}

// The address this transfer asked for, where the request started when it was sent on, and the
// proxy it went through.
QString WebTransfer::address() const
{
    QString text = m_redirects == 0
        ? shownAddress(m_hop)
        : QStringLiteral("%1 (sent on from %2)").arg(shownAddress(m_hop), shownAddress(m_url));
    if (!m_proxy.isNone())
        text += QStringLiteral(" through the proxy %1").arg(m_proxy.shown());
    return text;
}

QString WebTransfer::statusText() const
{
    const QString status = m_reason.isEmpty() ? QString::number(m_status)
                                              : QStringLiteral("%1 %2").arg(m_status).arg(reasonText(m_reason));
    return QStringLiteral("The server answered %1 for %2.").arg(status, address());
}

QString WebTransfer::brokenText(const QString &why) const
{
    if (m_arrived == 0 && !m_sent)
        return QStringLiteral("Could not reach %1: %2").arg(address(), why);
    if (m_arrived == 0)
        return QStringLiteral("The server %1 gave no answer: %2 (%3).").arg(server(), why, address());
    if (!m_headWhole)
        return QStringLiteral("The server %1 broke off its answer in the middle of its head: %2 (%3).")
            .arg(server(), why, address());
    if (m_declared >= 0)
        return QStringLiteral("The answer from %1 ended after %2 of its %3 bytes.")
            .arg(address())
            .arg(m_received)
            .arg(m_declared);
    return QStringLiteral("The answer from %1 broke off after %2 bytes: %3").arg(address()).arg(m_received).arg(why);
}
