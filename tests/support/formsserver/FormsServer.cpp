/*
 * A small HTTP/1.1 server for tests. Each accepted socket gets a Connection that buffers one
 * request, parses its head, waits for a Content-Length body and then calls the server's handler
 * once. The handler reloads ServerConfig from the config path on every request, logs the request
 * line, and builds an answer. That answer is a configured fault, the sign-on service, or a file
 * under the served root. deliver then writes it out whole or in one of the broken ways a fault
 * names.
 */
#include "FormsServer.h"

#include "SignOnService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <cctype>
#include <functional>
#include <memory>
#include <optional>

namespace {

// A head with no blank line after 64 KiB is refused with 431, and a declared body over 1 MiB with
// 413.
constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qint64 kMaxBody = 1024 * 1024;

// Unknown codes get the generic phrase "Status", so a head always carries a reason unless a fault
// sets an empty one.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

HttpAnswer plain(int status, const QString &text)
{
    // A newline is appended to the text.
    return {status, "text/plain; charset=utf-8", text.toUtf8() + '\n'};
}

// Writes `start`, then `block` again and again as fast as the client takes it, never an end.
void pour(QTcpSocket *socket, const QByteArray &start, const QByteArray &block)
{
    // Keeps at most about 256 KiB queued: each bytesWritten tops the queue up again, so memory
    // stays bounded while the client reads. Adding stops once the socket leaves the connected
    // state.
    socket->write(start);
    auto more = [socket, block] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024)
            socket->write(block);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    // The first call fills the queue, since bytesWritten fires only after something has been
    // written.
    more();
}

// Answers whose head never ends: one header line after another, one endless header line.
bool pourEndlessHead(QTcpSocket *socket, const QString &kind)
{
    // For endlessHeaders each block is 500 lines of 112 bytes ("X-Filler: ", 100 x, CRLF), 56000
    // bytes a block.
    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    if (kind == QLatin1String("endlessHeaders"))
        pour(socket, status, QByteArray("X-Filler: " + QByteArray(100, 'x') + "\r\n").repeated(500));
    else if (kind == QLatin1String("endlessHeaderLine"))
        pour(socket, status + "X-Filler: ", QByteArray(64 * 1024, 'x'));
    else
        return false;
    return true;
}

// How an answer goes out: whole, or in one of the broken ways the tests ask for.
void deliver(QTcpSocket *socket, const HttpAnswer &answer, const QJsonObject &fault)
{
    // An empty fault object gives an empty kind, which is the ordinary whole answer.
    const QString kind = fault.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("silent"))
        return; // the request is read, the answer never comes
    if (pourEndlessHead(socket, kind))
        return;

    // A length gives a Content-Length header, and nullopt gives chunked encoding. A configured
    // "reason" replaces the standard phrase, and an empty one drops the space too, as in "HTTP/1.1
    // 200".
    auto head = [&](std::optional<qint64> length) {
        const QByteArray reason = fault.contains(QLatin1String("reason"))
            ? fault.value(QLatin1String("reason")).toString().toUtf8()
            : reasonPhrase(answer.status);
        QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.status) + (reason.isEmpty() ? "" : " " + reason)
            + "\r\nContent-Type: " + answer.contentType + "\r\nConnection: close\r\n";
        if (kind == QLatin1String("redirect"))
            text += "Location: " + fault.value(QLatin1String("location")).toString().toUtf8() + "\r\n";
        // "lengths" writes every listed Content-Length in place of the real one, conflicting
        // values included; the body itself then goes out whole.
        if (kind == QLatin1String("lengths")) {
            for (const QJsonValue value : fault.value(QLatin1String("lengths")).toArray())
                text += "Content-Length: " + QByteArray::number(value.toInteger()) + "\r\n";
        } else {
            text += length ? "Content-Length: " + QByteArray::number(*length) + "\r\n"
                           : QByteArray("Transfer-Encoding: chunked\r\n");
        }
        socket->write(text + "\r\n");
    };
    // How many body bytes "cut" and "stall" send before stopping; 0 when not given.
    const qint64 after = fault.value(QLatin1String("after")).toInteger(0);

    // "cut" closes after those bytes, while "stall" keeps the connection open with the declared
    // length never reached.
    if (kind == QLatin1String("cut") || kind == QLatin1String("stall")) {
        head(answer.body.size());
        socket->write(answer.body.left(after));
        if (kind == QLatin1String("cut"))
            socket->disconnectFromHost();
    } else if (kind == QLatin1String("lyingLength")) {
        // The declared length defaults to 2^30 bytes, but only the real body is sent before
        // closing.
        head(fault.value(QLatin1String("length")).toInteger(qint64(1) << 30));
        socket->write(answer.body);
        socket->disconnectFromHost();
    } else if (kind == QLatin1String("chunked")) {
        head(std::nullopt);
        // The body goes out in 4096-byte chunks with hex sizes: a 10000-byte body gives sizes
        // 1000, 1000 and 710, then the zero chunk.
        for (qsizetype at = 0; at < answer.body.size(); at += 4096) {
            const QByteArray piece = answer.body.mid(at, 4096);
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        }
        socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
    } else if (kind == QLatin1String("slow") || kind == QLatin1String("trickle")) {
        // The body in small pieces with pauses, so a client sees it come bit by bit; a trickle is
        // one byte a time. Without a declared length the pieces go as chunks.
        const bool chunked = !fault.value(QLatin1String("declareLength")).toBool(true);
        // declareLength defaults to true, so chunks are used only when it is set false.
        head(chunked ? std::nullopt : std::optional<qint64>(answer.body.size()));
        // The piece is at least 1, so a configured chunk of 0 still advances.
        const qsizetype piece = kind == QLatin1String("trickle")
            ? 1
            : qMax<qsizetype>(1, fault.value(QLatin1String("chunk")).toInteger(4096));
        // The timer is parented to the socket, so it goes away with it.
        auto *timer = new QTimer(socket);
        // Shared so every copy of the lambda advances one position.
        auto at = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body = answer.body, piece, at, chunked] {
            const QByteArray bytes = body.mid(*at, piece);
            socket->write(chunked ? QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n" : bytes);
            *at += piece;
            // An empty body ends on the first tick.
            if (*at >= body.size()) {
                timer->stop();
                if (chunked)
                    socket->write("0\r\n\r\n");
                socket->disconnectFromHost();
            }
        });
        // delayMs defaults to 10 ms between pieces.
        timer->start(int(fault.value(QLatin1String("delayMs")).toInteger(10)));
    } else if (kind == QLatin1String("endless") || fault.value(QLatin1String("endlessBody")).toBool()) {
        // Chunks of the body again and again, as fast as the client takes them, never an end.
        head(std::nullopt);
        // An empty body is replaced by 64 KiB of 'x', so the stream still carries data.
        const QByteArray block = answer.body.isEmpty() ? QByteArray(64 * 1024, 'x') : answer.body;
        pour(socket, {}, QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n");
    } else if (kind == QLatin1String("endlessChunkSize")) {
        head(std::nullopt);
        // A chunk-size line of zeros that never reaches its CRLF.
        pour(socket, {}, QByteArray(64 * 1024, '0'));
    } else {
        // Also the path for "lengths", "redirect" and no fault at all.
        head(answer.body.size());
        socket->write(answer.body);
        socket->disconnectFromHost();
    }
}

// Reads one request from a connection and hands it on once it is whole.
class Connection : public QObject {
public:
    using Handler = std::function<void(QTcpSocket *, const HttpRequest &)>;

    // Parented to the socket, which deletes itself on disconnect, so the Connection lives exactly
    // as long as the socket.
    Connection(QTcpSocket *socket, Handler handler) : QObject(socket), m_socket(socket), m_handler(std::move(handler))
    {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void refuse(int status, const QString &why)
    {
        m_done = true;
        deliver(m_socket, plain(status, why), {});
    }

    void read()
    {
        // Once a request was handed on or refused, later bytes are drained and ignored.
        if (m_done) {
            m_socket->readAll();
            return;
        }
        m_buffer += m_socket->readAll();
        // A method is a word of capitals: anything else, such as a TLS greeting sent to this
        // plain server, is refused at once, as ordinary servers do.
        if (m_bodyLength < 0 && !m_buffer.isEmpty() && !std::isupper(static_cast<unsigned char>(m_buffer.front()))) {
            // Checked only before the head is parsed and on the first byte, so a body may start
            // with anything.
            refuse(400, QStringLiteral("Not an HTTP request."));
            return;
        }
        // A negative m_bodyLength means the head is not parsed yet.
        if (m_bodyLength < 0) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                // The size cap applies only while no blank line has been found.
                if (m_buffer.size() > kMaxHead)
                    refuse(431, QStringLiteral("The request head is too large."));
                return;
            }
            if (!parseHead(m_buffer.left(end)))
                return;
            // Drops the head and its four-byte CRLFCRLF; what remains is the start of the body.
            m_buffer.remove(0, end + 4);
        }
        // Waits until the whole declared body has arrived; bytes beyond it are left out of the
        // request.
        if (m_buffer.size() < m_bodyLength)
            return;
        m_request.body = m_buffer.left(m_bodyLength);
        m_done = true;
        // Runs at most once per connection, since m_done is set first.
        m_handler(m_socket, m_request);
    }

    bool parseHead(const QByteArray &head)
    {
        // Lines are split on LF and trimmed, which also drops the CR of each CRLF.
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        // Exactly three space-separated parts are needed: "GET /a b HTTP/1.1" has four and gets
        // 400.
        if (requestLine.size() != 3 || !requestLine[1].startsWith('/') || !requestLine[2].startsWith("HTTP/1.")) {
            refuse(400, QStringLiteral("Malformed request line."));
            return false;
        }
        m_request.method = requestLine[0];
        const QByteArray target = requestLine[1];
        const qsizetype question = target.indexOf('?');
        // Path and query are percent-decoded separately; a trailing "?" gives an empty query.
        m_request.path = QUrl::fromPercentEncoding(target.left(question < 0 ? target.size() : question));
        if (question >= 0)
            m_request.query = QUrl::fromPercentEncoding(target.mid(question + 1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                refuse(400, QStringLiteral("Malformed header line."));
                return false;
            }
            m_request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        if (m_request.headers.contains("transfer-encoding")) {
            refuse(501, QStringLiteral("Request bodies are read by Content-Length only."));
            return false;
        }
        bool ok = true;
        // A missing Content-Length counts as 0, except for POST, which is refused below.
        m_bodyLength = m_request.headers.value("content-length", "0").toLongLong(&ok);
        if (!ok || m_bodyLength < 0) {
            refuse(400, QStringLiteral("Malformed Content-Length."));
            return false;
        }
        if (m_request.method == "POST" && !m_request.headers.contains("content-length")) {
            refuse(411, QStringLiteral("A POST needs a Content-Length."));
            return false;
        }
        if (m_bodyLength > kMaxBody) {
            refuse(413, QStringLiteral("The request body is too large."));
            return false;
        }
        return true;
    }

    QTcpSocket *m_socket;
    Handler m_handler;
    QByteArray m_buffer;
    HttpRequest m_request;
    qint64 m_bodyLength = -1;
    bool m_done = false;
};

} // namespace

FormsServer::FormsServer(QString configPath, QObject *parent) : QTcpServer(parent), m_configPath(std::move(configPath))
{
    connect(this, &QTcpServer::newConnection, this, &FormsServer::takeConnection);
}

QString FormsServer::baseAddress() const
{
    // Always the loopback address with the bound port, so it is only meaningful after listen.
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

void FormsServer::takeConnection()
{
    // Takes every pending socket, since one signal may stand for several.
    while (QTcpSocket *socket = nextPendingConnection()) {
        ServerConfig config;
        QString error;
        // When the config fails to load, the connection is served normally, and its handler then
        // answers 500 with the load error.
        if (ServerConfig::load(m_configPath, &config, &error) && config.hang) {
            // Taken and left alone: nothing is read, nothing answered, until the client gives up.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        // The Connection is owned by the socket; the handler runs once it holds a whole request.
        new Connection(socket, [this](QTcpSocket *client, const HttpRequest &request) {
            ServerConfig config;
            QString error;
            // Reloading per request lets a test change the config between requests.
            if (!ServerConfig::load(m_configPath, &config, &error)) {
                deliver(client, plain(500, error), {});
                return;
            }
            log(config.log, request);
            // The closed log gets the request line when the client disconnects, using the log path
            // read for this request.
            connect(client, &QTcpSocket::disconnected, this,
                    [this, closedLog = config.closedLog, request] { log(closedLog, request); });
            QJsonObject fault;
            const HttpAnswer reply = answer(request, config, &fault);
            deliver(client, reply, fault);
        });
    }
}

HttpAnswer FormsServer::answer(const HttpRequest &request, const ServerConfig &config, QJsonObject *fault) const
{
    // Faults are keyed by the decoded path plus "?query", for example "/x?wsdl".
    const QString target = request.query.isEmpty() ? request.path : request.path + QLatin1Char('?') + request.query;
    *fault = config.faults.value(target);
    const QString kind = fault->value(QLatin1String("kind")).toString();
    const QString endpoint = baseAddress() + QLatin1String(SignOnService::Path);

    // Faults that replace the answer itself.
    if (kind == QLatin1String("status"))
        return plain(fault->value(QLatin1String("status")).toInt(500), QStringLiteral("Answered as configured."));
    // Faults that replace the answer return here; delivery faults fall through and are applied
    // later by deliver.
    if (kind == QLatin1String("notXml"))
        return SignOnService::notXml();
    if (kind == QLatin1String("deepNesting"))
        return SignOnService::deeplyNested(config.serviceHost, fault->value(QLatin1String("depth")).toInt(10000));
    if (kind == QLatin1String("soapFault"))
        return SignOnService::fault(QStringLiteral("Server"), QStringLiteral("The service is not available."));
    if (kind == QLatin1String("redirect")) // the Location header goes out with the head
        return plain(fault->value(QLatin1String("status")).toInt(302), QStringLiteral("Moved."));
    if (kind == QLatin1String("foreignEndpoint")) {
        const QString host = fault->value(QLatin1String("host")).toString(QStringLiteral("elsewhere.example"));
        return SignOnService::description(config.serviceHost,
                                          QStringLiteral("http://") + host + QLatin1String(SignOnService::Path));
    }
    static const QStringList deliveries = {QStringLiteral("cut"),
                                           QStringLiteral("stall"),
                                           QStringLiteral("lyingLength"),
                                           QStringLiteral("chunked"),
                                           QStringLiteral("slow"),
                                           QStringLiteral("silent"),
                                           QStringLiteral("lengths"),
                                           QStringLiteral("trickle"),
                                           QStringLiteral("endless"),
                                           QStringLiteral("endlessHeaders"),
                                           QStringLiteral("endlessHeaderLine"),
                                           QStringLiteral("endlessChunkSize")};
    // Any other non-empty kind is a configuration mistake and answers 500, naming it.
    if (!kind.isEmpty() && !deliveries.contains(kind))
        return plain(500, QStringLiteral("Unknown fault kind \"%1\".").arg(kind));

    // The service path matches case-insensitively.
    if (request.path.compare(QLatin1String(SignOnService::Path), Qt::CaseInsensitive) == 0) {
        if (request.method == "GET" && request.query.compare(QLatin1String("wsdl"), Qt::CaseInsensitive) == 0)
            return SignOnService::description(config.serviceHost, endpoint);
        if (request.method == "POST")
            return SignOnService::libraryLogin(request, config);
        // Other GETs get 404, other methods 405.
        return plain(request.method == "GET" ? 404 : 405, QStringLiteral("Ask for ?wsdl or post a call."));
    }
    if (request.method != "GET")
        return plain(405, QStringLiteral("Only GET is served here."));
    return serveFile(request, config);
}

HttpAnswer FormsServer::serveFile(const HttpRequest &request, const ServerConfig &config) const
{
    const QString &path = request.path;
    // NUL, backslashes and ".." segments are refused before the file system is touched.
    if (path.contains(QChar(0)) || path.contains(QLatin1Char('\\'))
        || path.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return plain(403, QStringLiteral("Outside the served folder."));
    // A missing root canonicalizes to empty, and every request then gets 404.
    const QString root = QFileInfo(config.root).canonicalFilePath();
    const QFileInfo info(config.root + path);
    // exists() follows links, so a dangling link is 404.
    if (root.isEmpty() || !info.exists())
        return plain(404, QStringLiteral("No such file."));
    // Links are followed only as far as the folder reaches.
    if (!info.canonicalFilePath().startsWith(root + QLatin1Char('/')))
        return plain(403, QStringLiteral("Outside the served folder."));
    // Reached only for paths strictly below the root: the root itself, as with path "/", fails the
    // prefix check with 403.
    if (!info.isFile())
        return plain(404, QStringLiteral("No such file."));
    QFile file(info.canonicalFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return plain(403, QStringLiteral("Not readable."));
    // The content type comes from the suffix alone: .xml in any case is served as XML, anything
    // else as octet-stream.
    const QByteArray type = info.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0
        ? QByteArray("text/xml; charset=utf-8")
        : QByteArray("application/octet-stream");
    return {200, type, file.readAll()};
}

void FormsServer::log(const QString &path, const HttpRequest &request) const
{
    // An empty log path turns logging off.
    if (path.isEmpty())
        return;
    // The request line only: bodies (and the passwords in them) are never written.
    QFile file(path);
    // A log that cannot be opened is skipped without failing the request.
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString target = request.query.isEmpty() ? request.path : request.path + QLatin1Char('?') + request.query;
    // The method is written as Latin-1, then the target, one line per request.
    QTextStream(&file) << QString::fromLatin1(request.method) << ' ' << target << '\n';
}
