/*
 * Tests of how ktWebDownload reaches a server: through the proxy that the environment's proxy
 * variables name, over IPv4 when a name's IPv6 address stays silent, over TLS only once the
 * certificate is trusted, and through a real Squid run with its packaged rules. LocalTlsServer
 * makes a certificate with openssl for each run and gives every request the same short body.
 * LocalSquid builds a configuration from the packaged access rules and returns from start() only
 * once Squid accepts connections. ScopedProxyEnvironment clears the proxy variables, sets chosen
 * ones and puts the old values back when it is destroyed. Each test walks a table of cases,
 * fetching under scoped settings and comparing the reply, its message and what the proxy or Squid
 * recorded; tests skip where openssl, Squid or IPv6 loopback is missing.
 */
#include "WebDownload.h"

#include "ForwardProxy.h"
#include "FullListener.h"
#include "LocalFormsServer.h"
#include "OtherUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <memory>

using namespace std::chrono_literals;

namespace {

// A TLS server on 127.0.0.1 with a certificate made for this run alone: every request gets a
// short answer, and the connection closes.
class LocalTlsServer : public QTcpServer {
public:
    // The answer to every request; tests compare reply bodies with it, and its length (8) goes
    // into Content-Length.
    static constexpr char Body[] = "over TLS";

    // Returns false on any failure so a test can skip, and must succeed before url() is used,
    // because serverPort() is 0 until the server listens.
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
        // Key generation can be slow, so openssl gets up to 60 seconds; a non-zero exit also
        // counts as failure.
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            return false;
        QFile cert(caFile());
        QFile key(m_dir.filePath(QStringLiteral("key.pem")));
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return false;
        m_certificate = QSslCertificate(&cert);
        m_key = QSslKey(&key, QSsl::Rsa);
        // Listening comes last, after the certificate and key have loaded; port 0 lets the system
        // pick a free port.
        return !m_certificate.isNull() && !m_key.isNull() && listen(QHostAddress::LocalHost, 0);
    }
    // The certificate, which a test trusts through ScopedWebTestNetwork.
    QString caFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString url(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

protected:
    // Each connection gets its own socket, parented to the server and deleted when it disconnects;
    // the signals are connected before the handshake starts.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Shared so that the request head can build up across several readyRead calls; the request
        // body, if any, is ignored.
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [socket, head] {
            *head += socket->readAll();
            // The head is not complete until the blank line, so more data is awaited.
            if (!head->contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(qstrlen(Body))
                          + "\r\nConnection: close\r\n\r\n" + Body);
            // With Connection: close and a disconnect, each connection serves one request and the
            // client reads to the end of the stream.
            socket->disconnectFromHost();
        });
        socket->startServerEncryption();
    }

private:
    // Holds cert.pem and key.pem, which are removed with the server.
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

// Squid on 127.0.0.1 at a free port with the access rules Debian packages with it (plain requests
// to the usual ports, tunnels to port 443 alone), no cache, and its access log in a folder of its
// own. Its names are looked up on loopback alone.
class LocalSquid {
public:
    // Squid is killed and awaited before its temporary folder goes, so the port and files are
    // released first.
    ~LocalSquid()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // True only when Squid is still running and accepts connections on its port.
    bool start()
    {
        // The paths argument makes the search look in /usr/sbin only.
        const QString squid = QStandardPaths::findExecutable(QStringLiteral("squid"), {QStringLiteral("/usr/sbin")});
        QFile packaged(QStringLiteral("/etc/squid/squid.conf"));
        if (squid.isEmpty() || !m_dir.isValid() || !packaged.open(QIODevice::ReadOnly))
            return false;
        QByteArray config;
        // Only the acl and http_access lines of the packaged configuration are kept; its ports,
        // cache and log settings are replaced below, and comment lines fall away because they
        // start with '#'.
        for (const QByteArray &line : packaged.readAll().split('\n')) {
            const QByteArray rule = line.trimmed();
            if (rule.startsWith("acl ") || rule.startsWith("http_access "))
                config += rule + '\n';
        }
        {
            // Binding port 0 reveals a free port; the probe closes at the end of the block so
            // Squid can take the port.
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            m_port = probe.serverPort();
        }
        const QString logs = m_dir.filePath(QStringLiteral("logs"));
        if (!QDir().mkpath(logs))
            return false;
        // Squid will not serve as root: it serves as nobody, who writes its log.
        if (const std::optional<OtherUser> nobody = OtherUser::nobody()) {
            // Mode 0701 lets nobody pass through the folder to its logs without listing it; if
            // nobody() gives no user, none of this is done and Squid keeps its default user.
            if (!QFile::setPermissions(m_dir.path(),
                                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ExeOther)
                || ::chown(QFile::encodeName(logs).constData(), nobody->uid, nobody->gid) != 0)
                return false;
            config += "cache_effective_user nobody\n";
        }
        config += "http_port 127.0.0.1:" + QByteArray::number(m_port) + "\npid_filename none\ncache deny all\n"
            + "cache_log stdio:/dev/null\naccess_log stdio:" + QFile::encodeName(logs) + "/access.log"
            + " squid\ndns_nameservers 127.0.0.1\nshutdown_lifetime 0 seconds\n";
        QFile file(m_dir.filePath(QStringLiteral("squid.conf")));
        if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
            return false;
        file.close();
        // -N keeps Squid in the foreground, so m_process tracks Squid itself and kill() stops it.
        m_process.start(squid, {QStringLiteral("-N"), QStringLiteral("-f"), file.fileName()});
        const auto listens = [&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            return probe.waitForConnected(200);
        };
        // Polls for up to 10 seconds until Squid either exits or takes a connection; the second
        // check turns an early exit into false.
        return QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning || listens(); }, 10000)
            && m_process.state() != QProcess::NotRunning;
    }
    // With a scheme, for a proxy variable.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // Without a scheme, as the client's messages name the proxy.
    QString shown() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Squid's lines for the requests it took ("... GET http://127.0.0.1:80/x.xml ...").
    QByteArray logged() const
    {
        // Empty until Squid has written the log, so callers poll.
        QFile log(m_dir.filePath(QStringLiteral("logs/access.log")));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    // Zero until start() has picked a port.
    quint16 m_port = 0;
    QProcess m_process;
};

// The proxy settings of the environment while it lives, and none of the machine's.
class ScopedProxyEnvironment {
public:
    // All eight names, in both cases, are saved and unset before the given values are set, so only
    // those take effect; an empty map leaves no proxy at all.
    explicit ScopedProxyEnvironment(const std::map<const char *, QString> &values)
    {
        for (const char *name : {"http_proxy", "https_proxy", "no_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                 "NO_PROXY", "ALL_PROXY"}) {
            // The optional tells an unset variable apart from an empty one, so the destructor
            // restores exactly what was there.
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
    // A copy would restore the saved values a second time.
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
    // Trust in the certificate for the https cases.
    const ScopedWebTestNetwork trust({.caFile = secure.caFile()});
    // Short limits keep a case that goes wrong from holding up the test.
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
    // One proxy serves all cases, so its request lines build up; each case looks only at those
    // added after it starts.
    ForwardProxy proxy;
    ASSERT_TRUE(proxy.start());
    // The proxy as the messages name it, without scheme or credentials.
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
        // The server's credentials in its address go neither to the proxy nor on to the server.
        {"credentials in the server's address",
         "http_proxy",
         QString(plain).replace(QStringLiteral("http://"), QStringLiteral("http://user:secret@")),
         {},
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
        // Only the case's variable and, when given, no_proxy are set; every other proxy variable
        // is cleared.
        std::map<const char *, QString> environment{{c.variable, proxy.address(userInfo)}};
        if (!c.noProxy.isEmpty())
            environment.emplace("no_proxy", c.noProxy);
        const ScopedProxyEnvironment settings(environment);

        const WebReply reply = ktWebDownload::fetch(c.url);

        const QStringList lines = proxy.requestLines().mid(before);
        // A case expects at most one request line: none when no_proxy sends the request straight
        // to the server.
        EXPECT_EQ(lines, c.proxied.isEmpty() ? QStringList() : QStringList{c.proxied});
        if (c.error.isEmpty()) {
            ASSERT_TRUE(reply) << reply.message().toStdString();
            // The TLS server gives its fixed body whatever the path, so https cases expect Body
            // rather than the file.
            EXPECT_EQ(reply->body, c.url == tls ? QByteArray(LocalTlsServer::Body) : QByteArray("<routed/>"));
        } else {
            EXPECT_FALSE(reply);
            EXPECT_EQ(reply.message(), c.error);
        }
    }
    // What the server gets names the program, and never a password.
    ASSERT_FALSE(proxy.forwardedHeads().isEmpty());
    // "secret" is the password in the server's address; the check covers every head the proxy
    // passed on, across all cases.
    for (const QByteArray &head : proxy.forwardedHeads())
        EXPECT_FALSE(head.contains("Authorization") || head.contains("secret")) << head.toStdString();
    // The first forwarded head's User-Agent must begin with the application's name and a slash.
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
    // Listens on ::1 at the same port as the forms server; a port of 0 means it could not listen
    // there.
    const FullListener unanswered(QHostAddress(QHostAddress::LocalHostIPv6), server.port());
    if (unanswered.port() == 0)
        GTEST_SKIP() << "no IPv6 loopback here";
    // With a 2 second connect limit, the reached case must end within 1.5 seconds, so IPv4 has to
    // be tried before the IPv6 attempt would time out.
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
            // With only ::1 the fetch fails at the connect limit, and the message gives it as 2
            // seconds.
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
    // An empty map clears every proxy variable, so the connection goes directly to the server.
    const ScopedProxyEnvironment noProxy({});
    const QString url = secure.url(QStringLiteral("/forms/secure.xml"));

    // Without ScopedWebTestNetwork only the system's store decides, and it does not hold the
    // certificate made for this run.
    const WebReply refused = ktWebDownload::fetch(url);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().startsWith(
        QStringLiteral("Could not reach %1: the secure connection could not be set up (").arg(url)))
        << refused.message().toStdString();
    EXPECT_TRUE(refused.message().contains(QLatin1String("certificate"))) << refused.message().toStdString();

    // The scope lasts to the end of the test, so the second fetch of the same address trusts the
    // certificate.
    const ScopedWebTestNetwork trust({.caFile = secure.caFile()});
    const WebReply trusted = ktWebDownload::fetch(url);
    ASSERT_TRUE(trusted) << trusted.message().toStdString();
    EXPECT_EQ(trusted->body, LocalTlsServer::Body);
}

// Squid with its packaged rules takes plain requests in absolute form to any usual port (the
// catalogue, a form, the sign-on's post) and refuses a tunnel to a port other than 443, which the
// message names with its answer.
TEST(WebRoutesTest, SquidWithItsPackagedRulesPassesPlainRequests)
{
    LocalFormsServer server;
    server.addFile(QStringLiteral("forms/OnlineLibrary.xml"), "<LocalLibrary><Forms/></LocalLibrary>");
    // 100 KiB of 'f', so the form arrives in several reads.
    server.addFile(QStringLiteral("forms/Form.ktf"), QByteArray(100 * 1024, 'f'));
    server.addAccount(QStringLiteral("user@example.com"), QStringLiteral("secret"), 42);
    ASSERT_TRUE(server.start());
    LocalTlsServer secure;
    if (!secure.start())
        GTEST_SKIP() << "openssl cannot make a certificate here";
    LocalSquid squid;
    if (!squid.start())
        GTEST_SKIP() << "squid is not installed or does not start here";
    // Both variables name Squid, so https goes through a CONNECT tunnel to it.
    const ScopedProxyEnvironment settings({{"http_proxy", squid.address()}, {"https_proxy", squid.address()}});
    const ScopedWebTestNetwork trust({.caFile = secure.caFile()});
    QTemporaryDir folder;
    // The sign-on's SOAP body, posted through Squid to the forms server's account.
    const QByteArray signOn = R"(<?xml version="1.0" encoding="utf-8"?>
<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>
<LibraryLogin xmlns="https://127.0.0.1/TessalyProcess/"><str_Email>user@example.com</str_Email>
<str_Password>secret</str_Password><int_UserID>0</int_UserID><str_Error></str_Error></LibraryLogin>
</soap:Body></soap:Envelope>)";
    struct Case {
        const char *name;
        QString url;
        std::function<WebReply(const QString &)> request;
        const char *method; // of squid's request, in its log, for the address or the tunnel's end
        QString error; // the whole message; empty: no failure
    };
    const QString tls = secure.url(QStringLiteral("/forms/OnlineLibrary.xml"));
    // The tunnel goes to the TLS server's port, which the system picked, and Squid's packaged
    // rules refuse it with 403.
    const Case cases[] = {
        {"the catalogue",
         server.url(QStringLiteral("/forms/OnlineLibrary.xml")),
         [](const QString &url) { return ktWebDownload::fetch(url); },
         "GET",
         {}},
        {"a form",
         server.url(QStringLiteral("/forms/Form.ktf")),
         [&](const QString &url) {
             ktWebDownload download;
             return download.DownloadFile(url, folder.filePath(QStringLiteral("Form.ktf")));
         },
         "GET",
         {}},
        {"the sign-on",
         server.url(QStringLiteral("/TessalyProcess/Process.asmx")),
         [&](const QString &url) {
             return ktWebDownload::post(url, "text/xml; charset=utf-8",
                                        {{"SOAPAction", "\"https://127.0.0.1/TessalyProcess/LibraryLogin\""}}, signOn);
         },
         "POST",
         {}},
        {"a tunnel to another port than 443", tls, [](const QString &url) { return ktWebDownload::fetch(url); },
         "CONNECT",
         QStringLiteral("The proxy %1 refused to open a connection to 127.0.0.1:%2: it answered 403 (%3 through the "
                        "proxy %1).")
             .arg(squid.shown())
             .arg(secure.serverPort())
             .arg(tls)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's request goes through Squid.
        const WebReply reply = c.request(c.url);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(reply) << reply.message().toStdString();
        } else {
            EXPECT_FALSE(reply);
            EXPECT_EQ(reply.message(), c.error);
        }
        const QUrl url(c.url);
        const QString target
            = qstrcmp(c.method, "CONNECT") == 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : c.url;
        // The surrounding spaces keep the match from landing inside a longer field of the log
        // line.
        const QByteArray request = ' ' + QByteArray(c.method) + ' ' + target.toUtf8() + ' ';
        // Squid may write its log line after the reply arrives, so the test waits up to 3 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return squid.logged().contains(request); }, 3000))
            << squid.logged().toStdString();
    }
    // The three plain cases each reach the forms server once; the refused tunnel never gets there.
    EXPECT_EQ(server.requests().size(), 3) << server.requests().join(u'\n').toStdString();
}
