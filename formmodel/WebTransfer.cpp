#include "WebTransfer.h"

#include "WebRequests.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

using std::chrono::milliseconds;

// How far a connection reads ahead of us: Qt stops taking bytes from the system once this much
// waits to be read, so an endless body costs no more memory than what is kept of it.
constexpr qint64 kReadAheadBytes = 256 * 1024;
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

} // namespace

WebTransfer::WebTransfer(Request request, const Limits &limits, Sink sink, Progress progress)
    : m_request(std::move(request)), m_limits(limits), m_sink(std::move(sink)), m_progress(std::move(progress)),
      m_requests(limits.requests), m_url(m_request.url, QUrl::TolerantMode), m_crawl(limits.time.crawlSpan),
      m_floor(limits.time.floorSpan)
{
}

WebTransfer::~WebTransfer()
{
    if (m_socket)
        m_socket->disconnect(this);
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

// A new connection for each address: the answer before a redirect is left unread.
void WebTransfer::startHop(const QUrl &url)
{
    m_hop = url;
    m_parser = HttpReplyParser();
    m_sent = false;
    m_arrived = 0;
    m_received = 0;
    m_answerError.clear();
    m_silenceTimer.stop();
    m_speedTimer.stop();

    QSslSocket *secure = nullptr;
    if (url.scheme() == QLatin1String("https")) {
        m_socket = std::make_unique<QSslSocket>();
        secure = static_cast<QSslSocket *>(m_socket.get());
        connect(secure, &QSslSocket::encrypted, this, &WebTransfer::sendRequest);
    } else {
        m_socket = std::make_unique<QTcpSocket>();
        connect(m_socket.get(), &QTcpSocket::connected, this, &WebTransfer::sendRequest);
    }
    m_socket->setReadBufferSize(kReadAheadBytes);
    connect(m_socket.get(), &QIODevice::bytesWritten, this, &WebTransfer::noteWritten);
    connect(m_socket.get(), &QIODevice::readyRead, this, &WebTransfer::readAvailable);
    connect(m_socket.get(), &QAbstractSocket::errorOccurred, this, &WebTransfer::connectionEnded);
    connect(m_socket.get(), &QAbstractSocket::disconnected, this, &WebTransfer::closedByServer);

    m_connectTimer.start();
    const auto port = quint16(url.port(defaultPort(url.scheme())));
    if (secure)
        secure->connectToHostEncrypted(url.host(), port);
    else
        m_socket->connectToHost(url.host(), port);
}

void WebTransfer::sendRequest()
{
    m_socket->write(requestBytes());
}

// Each request has its connection to itself, closed once the answer has come.
QByteArray WebTransfer::requestBytes() const
{
    // Tolerant parsing has made blanks in the address percent-encoded.
    QByteArray target = m_hop.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray host = m_hop.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (m_hop.port() != -1)
        host += ':' + QByteArray::number(m_hop.port());
    // A compressed answer would no longer match its Content-Length once unpacked.
    QByteArray text = (m_request.isPost ? "POST " : "GET ") + target + " HTTP/1.1\r\nHost: " + host
        + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n";
    if (m_request.isPost) {
        text += "Content-Type: " + m_request.contentType
            + "\r\nContent-Length: " + QByteArray::number(m_request.body.size()) + "\r\n";
    }
    for (const auto &[name, value] : m_request.headers)
        text += name + ": " + value + "\r\n";
    return text + "\r\n" + m_request.body;
}

void WebTransfer::noteWritten()
{
    const auto *secure = qobject_cast<const QSslSocket *>(m_socket.get());
    const qint64 waiting = m_socket->bytesToWrite() + (secure ? secure->encryptedBytesToWrite() : 0);
    if (!m_sent && waiting == 0)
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
    const auto *secure = qobject_cast<const QSslSocket *>(m_socket.get());
    if (secure && secure->state() == QAbstractSocket::ConnectedState && !secure->isEncrypted())
        fail(QStringLiteral("The server %1 did not set up a secure connection within %2 seconds (%3).")
                 .arg(server(), connect, address()));
    else
        fail(QStringLiteral("The server %1 did not answer: no connection within %2 seconds (%3).")
                 .arg(server(), connect, address()));
}

void WebTransfer::silenceTimedOut()
{
    const QString silence = seconds(m_limits.time.silence);
    if (m_parser.headWhole())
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

void WebTransfer::readAvailable()
{
    QTcpSocket *const socket = m_socket.get();
    while (!m_ended && socket == m_socket.get() && socket->bytesAvailable() > 0) {
        const QByteArray bytes = socket->read(kReadAheadBytes);
        // A server may answer before it has read the whole request.
        if (!m_sent)
            requestSent();
        m_arrived += bytes.size();
        m_silenceTimer.start();
        m_parser.append(bytes);
        takeEvents();
    }
}

void WebTransfer::takeEvents()
{
    const QTcpSocket *const socket = m_socket.get();
    QByteArray piece;
    while (!m_ended && socket == m_socket.get()) {
        switch (m_parser.next(&piece)) {
        case HttpReplyParser::Event::NeedMore:
            return;
        case HttpReplyParser::Event::Head:
            takeHead();
            break;
        case HttpReplyParser::Event::Body:
            takeBody(piece);
            break;
        case HttpReplyParser::Event::Done:
            answerWhole();
            return;
        case HttpReplyParser::Event::Malformed:
            fail(QStringLiteral("The server %1 sent a malformed answer: %2 (%3).")
                     .arg(server(), m_parser.problem(), address()));
            return;
        }
    }
}

// The final answer's head, looked at before its first byte is taken.
void WebTransfer::takeHead()
{
    const int status = m_parser.status();
    if (isRedirect(status) && followRedirect())
        return;
    if (!isSuccess(status)) {
        // A failed GET's body is of no use; a post's (a SOAP fault) is kept.
        if (!m_request.isPost) {
            fail(statusText());
            return;
        }
        m_answerError = statusText();
    }
    const qint64 declared = m_parser.declaredLength();
    if (declared > m_limits.maxBytes)
        fail(QStringLiteral("%1 declares %2 bytes, more than the %3 allowed.")
                 .arg(address())
                 .arg(declared)
                 .arg(m_limits.maxBytes));
}

void WebTransfer::takeBody(const QByteArray &piece)
{
    m_received += piece.size();
    if (m_received > m_limits.maxBytes) {
        fail(QStringLiteral("%1 sent more than the %2 bytes allowed.").arg(address()).arg(m_limits.maxBytes));
        return;
    }
    if (!m_answerError.isEmpty() || !m_sink) {
        m_answer.body += piece;
    } else if (const QString error = m_sink(piece); !error.isEmpty()) {
        fail(error);
        return;
    }
    if (m_progress && m_answerError.isEmpty())
        m_progress(m_received, std::max<qint64>(m_parser.declaredLength(), 0));
}

// The connection closed or failed. What came before is taken first: it may complete an answer
// that runs to the close, or be a redirect that has moved the request to a new connection.
void WebTransfer::connectionEnded(QAbstractSocket::SocketError error)
{
    const QTcpSocket *const socket = m_socket.get();
    readAvailable();
    if (m_ended || socket != m_socket.get())
        return;
    const bool closed = error == QAbstractSocket::RemoteHostClosedError;
    if (closed && m_parser.closeEnds()) {
        answerWhole();
        return;
    }
    const QString why = closed ? QStringLiteral("the server closed the connection")
        : error == QAbstractSocket::SslHandshakeFailedError
        ? QStringLiteral("the secure connection could not be set up (%1)").arg(m_socket->errorString())
        : m_socket->errorString();
    fail(brokenText(why));
}

// Following a redirect ---------------------------------------------------------------------------

// Whether the answer's redirect is taken, ending this connection: a GET that follows redirects
// goes on to its Location on the same server and fails on any other. Otherwise the redirect is
// the answer.
bool WebTransfer::followRedirect()
{
    const QByteArray location = m_parser.field("location");
    if (m_request.isPost || m_limits.redirects == WebRedirects::None || location.isEmpty())
        return false;
    const QUrl next = m_hop.resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
    if (!mayRedirect(m_url, next)) {
        fail(QStringLiteral("%1 sent the request on to %2, which is not the same server, so it was not followed.")
                 .arg(address(), shownAddress(next)));
    } else if (m_redirects == kMaxRedirects) {
        fail(QStringLiteral("%1 sent the request on more than %2 times.").arg(shownAddress(m_url)).arg(kMaxRedirects));
    } else {
        ++m_redirects;
        // Its signal may be running: closed now, deleted at the next hop or the end.
        m_socket->disconnect(this);
        m_socket->abort();
        m_retired = std::move(m_socket);
        startHop(next);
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

// Every way a request ends comes here: its connection is closed at once and no timer runs on.
void WebTransfer::end(platform::Result<> outcome)
{
    if (m_ended)
        return;
    m_ended = true;
    for (QTimer *timer : {&m_connectTimer, &m_silenceTimer, &m_speedTimer, &m_documentTimer})
        timer->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    m_outcome = std::move(outcome);
    m_answer.httpStatus = m_parser.headWhole() ? m_parser.status() : 0;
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

// The address this connection asked for, and where the request started when it was sent on.
QString WebTransfer::address() const
{
    if (m_redirects == 0)
        return shownAddress(m_hop);
    return QStringLiteral("%1 (sent on from %2)").arg(shownAddress(m_hop), shownAddress(m_url));
}

QString WebTransfer::statusText() const
{
    return QStringLiteral("The server answered %1 %2 for %3.")
        .arg(m_parser.status())
        .arg(QString::fromLatin1(m_parser.reason()), address());
}

QString WebTransfer::brokenText(const QString &why) const
{
    if (m_arrived == 0 && !m_sent)
        return QStringLiteral("Could not reach %1: %2").arg(address(), why);
    if (m_arrived == 0)
        return QStringLiteral("The server %1 gave no answer: %2 (%3).").arg(server(), why, address());
    if (!m_parser.headWhole())
        return QStringLiteral("The server %1 broke off its answer in the middle of its head: %2 (%3).")
            .arg(server(), why, address());
    if (m_parser.declaredLength() >= 0)
        return QStringLiteral("The answer from %1 ended after %2 of its %3 bytes.")
            .arg(address())
            .arg(m_received)
            .arg(m_parser.declaredLength());
    return QStringLiteral("The answer from %1 broke off after %2 bytes: %3").arg(address()).arg(m_received).arg(why);
}
