#include "WebDownload.h"

#include "ForwardProxy.h"
#include "FullListener.h"
#include "LocalFormsServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace std::chrono_literals;

namespace {

// A TLS server on 127.0.0.1 with a certificate made for this run alone: every request gets a
// short answer, and the connection closes.
class LocalTlsServer : public QTcpServer {
public:
    static constexpr char Body[] = "over TLS";

    bool start()
    {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty() || !m_dir.isValid())
            return false;
        QProcess make;
        make.start(openssl,
                   {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                    m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"), caFile()});
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            return false;
        QFile cert(caFile());
        QFile key(m_dir.filePath(QStringLiteral("key.pem")));
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return false;
        m_certificate = QSslCertificate(&cert);
        m_key = QSslKey(&key, QSsl::Rsa);
        return !m_certificate.isNull() && !m_key.isNull() && listen(QHostAddress::LocalHost, 0);
    }
    // The certificate, which a test trusts through ScopedWebTestNetwork.
    QString caFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString url(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [socket, head] {
            *head += socket->readAll();
            if (!head->contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(qstrlen(Body))
                          + "\r\nConnection: close\r\n\r\n" + Body);
            socket->disconnectFromHost();
        });
        socket->startServerEncryption();
    }

private:
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

// The proxy settings of the environment while it lives, and none of the machine's.
class ScopedProxyEnvironment {
public:
    explicit ScopedProxyEnvironment(const std::map<const char *, QString> &values)
    {
        for (const char *name : {"http_proxy", "https_proxy", "no_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                 "NO_PROXY", "ALL_PROXY"}) {
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qunsetenv(name);
        }
        for (const auto &[name, value] : values)
            qputenv(name, value.toUtf8());
    }
    ~ScopedProxyEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    ScopedProxyEnvironment(const ScopedProxyEnvironment &) = delete;
    ScopedProxyEnvironment &operator=(const ScopedProxyEnvironment &) = delete;

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

} // namespace

// Each address goes the way the user's proxy settings say: plain http to the proxy in absolute
// form, https through a tunnel, a server that no_proxy names directly; a proxy that refuses is
// named with its answer.
TEST(WebRoutesTest, RequestsTakeTheProxyOfTheUsersSettings)
{
    LocalFormsServer server;
    server.addFile(QStringLiteral("forms/routed.xml"), "<routed/>");
    ASSERT_TRUE(server.start());
    LocalTlsServer secure;
    if (!secure.start())
        GTEST_SKIP() << "openssl cannot make a certificate here";
    const ScopedWebTestNetwork trust({.caFile = secure.caFile()});
    const ScopedWebTimeLimits limits({.connect = 3000ms, .silence = 3000ms, .document = 5000ms});
    const QString plain = server.url(QStringLiteral("/forms/routed.xml"));
    const QString tls = secure.url(QStringLiteral("/forms/routed.xml"));

    struct Case {
        const char *name;
        const char *variable; // the proxy variable set to the proxy's address
        QString url;
        QString proxyUser; // in the proxy's address, and asked for by the proxy
        QString noProxy;
        bool refuse;
        QString proxied; // the proxy's request line; empty: the proxy sees nothing
        QString error; // the start of the message; empty: no failure
    };
    ForwardProxy proxy;
    ASSERT_TRUE(proxy.start());
    const QString via = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    const Case cases[] = {
        {"plain http in absolute form",
         "http_proxy",
         plain,
         {},
         {},
         false,
         QStringLiteral("GET %1 HTTP/1.1").arg(plain),
         {}},
        {"credentials in the proxy's address",
         "http_proxy",
         plain,
         QStringLiteral("user:se cret"),
         {},
         false,
         QStringLiteral("GET %1 HTTP/1.1").arg(plain),
         {}},
        {"https by CONNECT",
         "https_proxy",
         tls,
         {},
         {},
         false,
         QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1").arg(secure.serverPort()),
         {}},
        {"no_proxy names the server", "http_proxy", plain, {}, QStringLiteral("example.com,127.0.0.1"), false, {}, {}},
        {"a proxy that refuses a tunnel",
         "https_proxy",
         tls,
         {},
         {},
         true,
         QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1").arg(secure.serverPort()),
         QStringLiteral("The proxy %1 refused to open a connection to 127.0.0.1:%2: it answered 403 (%3 through the "
                        "proxy %1).")
             .arg(via)
             .arg(secure.serverPort())
             .arg(tls)},
        {"a proxy that refuses a request",
         "http_proxy",
         plain,
         {},
         {},
         true,
         QStringLiteral("GET %1 HTTP/1.1").arg(plain),
         QStringLiteral("The server answered 403 Forbidden for %1 through the proxy %2.").arg(plain, via)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = proxy.requestLines().size();
        proxy.setRefuse(c.refuse);
        proxy.setCredentials(c.proxyUser.toUtf8());
        // Written in the address as a user would, percent-encoded where it must be.
        const QString userInfo = QString::fromUtf8(QUrl::toPercentEncoding(c.proxyUser, ":"));
        std::map<const char *, QString> environment{{c.variable, proxy.address(userInfo)}};
        if (!c.noProxy.isEmpty())
            environment.emplace("no_proxy", c.noProxy);
        const ScopedProxyEnvironment settings(environment);

        const WebReply reply = ktWebDownload::fetch(c.url);

        const QStringList lines = proxy.requestLines().mid(before);
        EXPECT_EQ(lines, c.proxied.isEmpty() ? QStringList() : QStringList{c.proxied});
        if (c.error.isEmpty()) {
            ASSERT_TRUE(reply) << reply.message().toStdString();
            EXPECT_EQ(reply->body, c.url == tls ? QByteArray(LocalTlsServer::Body) : QByteArray("<routed/>"));
        } else {
            EXPECT_FALSE(reply);
            EXPECT_EQ(reply.message(), c.error);
        }
    }
    // What the server gets names the program.
    ASSERT_FALSE(proxy.forwardedHeads().isEmpty());
    EXPECT_TRUE(proxy.forwardedHeads().first().contains(
        "\r\nUser-Agent: " + QCoreApplication::applicationName().toUtf8() + '/'))
        << proxy.forwardedHeads().first().toStdString();
}

// Where a name's IPv6 address never answers, its IPv4 one is tried beside it and serves, long
// before the connect limit.
TEST(WebRoutesTest, ANameWhoseIPv6AddressDoesNotAnswerIsReachedOverIPv4)
{
    LocalFormsServer server;
    server.addFile(QStringLiteral("forms/either.xml"), "<either/>");
    ASSERT_TRUE(server.start());
    const FullListener unanswered(QHostAddress(QHostAddress::LocalHostIPv6), server.port());
    if (unanswered.port() == 0)
        GTEST_SKIP() << "no IPv6 loopback here";
    const ScopedWebTimeLimits limits({.connect = 2000ms});
    const QString url = QStringLiteral("http://forms.test:%1/forms/either.xml").arg(server.port());
    struct Case {
        const char *name;
        const char *addresses;
        bool reached;
    };
    const Case cases[] = {
        {"IPv6 alone", "[::1]", false},
        {"IPv6 first, then IPv4", "[::1],127.0.0.1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedWebTestNetwork names(
            {.resolve = {QStringLiteral("forms.test:%1:%2").arg(server.port()).arg(QLatin1String(c.addresses))}});
        QElapsedTimer clock;
        clock.start();
        const WebReply reply = ktWebDownload::fetch(url);
        if (c.reached) {
            ASSERT_TRUE(reply) << reply.message().toStdString();
            EXPECT_EQ(reply->body, "<either/>");
            EXPECT_LT(clock.elapsed(), 1500);
        } else {
            EXPECT_FALSE(reply);
            EXPECT_TRUE(reply.message().contains(QLatin1String("did not answer: no connection within 2 seconds")))
                << reply.message().toStdString();
        }
    }
}

// The system's store decides whom to trust: a certificate it does not hold is refused with the
// cause, and the same server is reached once the test trusts its certificate.
TEST(WebRoutesTest, ASecureConnectionWorksWithATrustedCertificateOnly)
{
    LocalTlsServer secure;
    if (!secure.start())
        GTEST_SKIP() << "openssl cannot make a certificate here";
    const ScopedProxyEnvironment noProxy({});
    const QString url = secure.url(QStringLiteral("/forms/secure.xml"));

    const WebReply refused = ktWebDownload::fetch(url);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().startsWith(
        QStringLiteral("Could not reach %1: the secure connection could not be set up (").arg(url)))
        << refused.message().toStdString();
    EXPECT_TRUE(refused.message().contains(QLatin1String("certificate"))) << refused.message().toStdString();

    const ScopedWebTestNetwork trust({.caFile = secure.caFile()});
    const WebReply trusted = ktWebDownload::fetch(url);
    ASSERT_TRUE(trusted) << trusted.message().toStdString();
    EXPECT_EQ(trusted->body, LocalTlsServer::Body);
}
