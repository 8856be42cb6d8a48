/*
 * Accepts each connection on the proxy's listening socket and buffers it until the request head is
 * complete. It then checks credentials, the refuse flag and the target before opening an upstream
 * socket to a loopback host. A plain request is rewritten to origin form and sent ahead of any
 * body bytes already read, while a CONNECT gets a 200 line and raw relaying. Each request line is
 * kept in m_requestLines and each rewritten head in m_forwardedHeads for the test to inspect. Each
 * refusal writes a short text answer and closes the client.
 */
#include "ForwardProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Builds a complete answer that closes the connection, whose body is the reason plus a newline;
// extra must be whole header lines ending in CRLF. For 403 "Forbidden" the body is 10 bytes, so
// Content-Length is 10.
QByteArray answer(int status, const QByteArray &reason, const QByteArray &extra = {})
{
    const QByteArray body = reason + '\n';
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extra
        + "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

bool isLoopback(const QString &host)
{
    // The literal name localhost, or anything QHostAddress parses as a loopback address; a name it
    // cannot parse counts as not loopback.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// Bytes go both ways until either side closes; then the other is closed once it has sent all.
void pipe(QTcpSocket *client, QTcpSocket *upstream)
{
    // The receiving socket is the context of both connections, so they go away when that socket is
    // destroyed.
    auto relay = [](QTcpSocket *from, QTcpSocket *to) {
        QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
        // Bytes still buffered on the closing side are flushed before the other side is told to
        // disconnect, which itself waits for pending writes.
        QObject::connect(from, &QTcpSocket::disconnected, to, [from, to] {
            to->write(from->readAll());
            to->disconnectFromHost();
        });
    };
    relay(client, upstream);
    relay(upstream, client);
}

} // namespace

ForwardProxy::ForwardProxy()
{
    connect(&m_server, &QTcpServer::newConnection, this, &ForwardProxy::takeConnection);
}

bool ForwardProxy::start()
{
    // Port 0 lets the system pick a free port, which port() reports once listening.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString ForwardProxy::address(const QString &userInfo) const
{
    const QString login = userInfo.isEmpty() ? QString() : userInfo + u'@';
    return QStringLiteral("http://") + login + QStringLiteral("127.0.0.1:%1").arg(port());
}

void ForwardProxy::takeConnection()
{
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // Shared so that each readyRead call for this client appends to the same head buffer.
        auto buffer = std::make_shared<QByteArray>();
        connect(client, &QTcpSocket::readyRead, this, [this, client, buffer] {
            *buffer += client->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // The head is whole: from here on the socket's bytes belong to the relay.
            client->disconnect(this);
            // Splitting at LF and trimming removes the CR of each CRLF line.
            QList<QByteArray> lines = buffer->left(end).split('\n');
            for (QByteArray &line : lines)
                line = line.trimmed();
            // Bytes that arrived in the same read after the blank line, such as the start of a
            // body; they go upstream before the relay starts.
            const QByteArray rest = buffer->mid(end + 4);
            m_requestLines.append(QString::fromLatin1(lines.first()));
            const QList<QByteArray> words = lines.first().split(' ');
            const bool tunnel = words.value(0) == "CONNECT";

            QByteArray given;
            QList<QByteArray> fields;
            // Proxy-Authorization is taken out and Proxy-Connection dropped; every other header
            // line is passed on unchanged.
            for (const QByteArray &line : lines.mid(1)) {
                if (line.toLower().startsWith("proxy-authorization:"))
                    given = line.mid(line.indexOf(':') + 1).trimmed();
                else if (!line.toLower().startsWith("proxy-connection:"))
                    fields.append(line);
            }
            QString host;
            int port = 0;
            QByteArray target;
            if (tunnel) {
                const QUrl authority(QStringLiteral("//") + QString::fromLatin1(words.value(1)));
                host = authority.host();
                port = authority.port();
            } else {
                const QUrl url(QString::fromLatin1(words.value(1)));
                host = url.host();
                port = url.port(80);
                target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
            }
            // Checked before the other refusals, so a missing or wrong login always gets 407 with
            // a Basic challenge.
            if (!m_credentials.isEmpty() && given != "Basic " + m_credentials.toBase64()) {
                client->write(
                    answer(407, "Proxy Authentication Required", "Proxy-Authenticate: Basic realm=\"t\"\r\n"));
                client->disconnectFromHost();
                return;
            }
            // An origin-form target starting with "/" was not addressed to a proxy, so it is
            // refused.
            if (m_refuse || port <= 0 || (!tunnel && words.value(1).startsWith('/'))) {
                client->write(answer(403, "Forbidden"));
                client->disconnectFromHost();
                return;
            }
            if (!isLoopback(host)) {
                client->write(answer(502, "Bad Gateway"));
                client->disconnectFromHost();
                return;
            }
            // Parented to the client, so it is deleted along with it.
            auto *upstream = new QTcpSocket(client);
            QByteArray forwarded;
            if (!tunnel) {
                forwarded
                    = words.value(0) + ' ' + target + ' ' + words.value(2) + "\r\n" + fields.join("\r\n") + "\r\n\r\n";
                m_forwardedHeads.append(forwarded);
            }
            // The final readAll sends bytes the client sent after its readyRead connection was
            // dropped and before the relay was connected.
            connect(upstream, &QTcpSocket::connected, client, [client, upstream, tunnel, forwarded, rest] {
                if (tunnel)
                    client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                else
                    upstream->write(forwarded);
                upstream->write(rest);
                pipe(client, upstream);
                upstream->write(client->readAll());
            });
            // Answers 502 only if the upstream never connected and the client is still there;
            // errors on a running relay are left to the relay.
            connect(upstream, &QTcpSocket::errorOccurred, client, [client, upstream](QAbstractSocket::SocketError) {
                if (upstream->state() != QAbstractSocket::ConnectedState
                    && client->state() == QAbstractSocket::ConnectedState) {
                    client->write(answer(502, "Bad Gateway"));
                    client->disconnectFromHost();
                }
            });
            upstream->connectToHost(host, quint16(port));
        });
    }
}
