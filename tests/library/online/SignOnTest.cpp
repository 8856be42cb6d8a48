// Sign-on against the real local forms server: its service description, its LibraryLogin
// answers from a table of accounts, and the failures it is told to give.
#include "SignOnToLibrary.h"
#include "Succeeded.h"
#include "TessalyProcessWS.h"

#include "FileRegistry.h"
#include "ReaderSettings.h"
#include "ServerSuite.h"
#include "TempProfile.h"
#include "WebDownload.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kEmail = QStringLiteral("user@example.com");
// Every character the envelope must escape, and a carriage return a parser would turn into \n.
const QString kPassword = QStringLiteral("p&ss<wo>rd\"'\r\n ");
const QString kDescriptionTarget = QStringLiteral("/TessalyProcess/Process.asmx?wsdl");
const QString kServiceTarget = QStringLiteral("/TessalyProcess/Process.asmx");
const QString kLoginPost = QStringLiteral("POST /TessalyProcess/Process.asmx");

class SignOnTest : public ServerSuite<SignOnTest> {
public:
    static void prepare(LocalFormsServer &server)
    {
        server.addAccount(kEmail, kPassword, 4711);
        server.addAccount(QStringLiteral(" spaced@example.com "), QStringLiteral("pw"), -2);
        server.addAccount(QStringLiteral("wide@example.com"), QStringLiteral("pw"), 40000);
    }

protected:
    void TearDown() override
    {
        server->setFault(kDescriptionTarget, {});
        server->setFault(kServiceTarget, {});
        server->setServiceHost(QStringLiteral("127.0.0.1"));
    }
};

} // namespace

TEST_F(SignOnTest, TheServiceAnswersWhetherTheAccountIsAccepted)
{
    struct Case {
        QString email;
        QString password;
        SignOnOutcome outcome;
        qint16 userId;
    };
    const Case cases[] = {
        {kEmail, kPassword, SignOnOutcome::Ok, 4711},
        {QStringLiteral(" spaced@example.com "), QStringLiteral("pw"), SignOnOutcome::Ok, -2},
        {kEmail, QStringLiteral("wrong"), SignOnOutcome::Refused, 0},
        {kEmail, kPassword.trimmed(), SignOnOutcome::Refused, 0},
        {QStringLiteral("spaced@example.com"), QStringLiteral("pw"), SignOnOutcome::Refused, 0},
        // The service's identifier does not fit 16 bits: no identifier is made up from it.
        {QStringLiteral("wide@example.com"), QStringLiteral("pw"), SignOnOutcome::CallFailed, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.email.toStdString() + " / " + c.password.toStdString());
        const SignOnResult result = SignOnToLibrary(address(), c.email, c.password);
        EXPECT_EQ(result.status(), c.outcome);
        EXPECT_EQ(result.value(), c.userId);
    }

    // Each attempt fetched the description afresh and posted once; nothing secret is in an address.
    const QStringList log = requests();
    EXPECT_EQ(log.count(QStringLiteral("GET ") + kDescriptionTarget), qsizetype(std::size(cases)));
    EXPECT_EQ(log.count(kLoginPost), qsizetype(std::size(cases)));
    for (const QString &line : log) {
        EXPECT_FALSE(line.contains(QStringLiteral("example.com"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("p&ss"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("pw"))) << line.toStdString();
    }
}

TEST_F(SignOnTest, TheServerAddressComesFromTheProfile)
{
    TempProfile profile;
    platform::FileRegistry registry;
    Settings settings(registry);
    const SignOnResult unset = SignOnToLibrary(formsServer(settings), kEmail, kPassword);
    EXPECT_EQ(unset.status(), SignOnOutcome::ConnectFailed)
        << "with no server configured there is nothing to connect to";
    EXPECT_EQ(unset.message(), QString::fromLatin1(kNoServerText));
    EXPECT_TRUE(requests().isEmpty());

    ASSERT_TRUE(succeeded(settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::Server,
                                               server->baseAddress())));
    EXPECT_TRUE(SignOnToLibrary(formsServer(settings), kEmail, kPassword));
}

TEST_F(SignOnTest, AFailedCallIsNotAConnectionFailure)
{
    // A call that got no whole answer says which server and why; what a service said is not kept.
    struct Case {
        const char *name;
        QJsonObject fault;
        bool transport;
    };
    const Case cases[] = {
        {"a SOAP fault", ServerFault::soapFault(), false},
        {"not XML", ServerFault::notXml(), false},
        {"nested 10,000 deep", ServerFault::deepNesting(10000), false},
        {"1 GB declared, a short body sent", ServerFault::lyingLength(qint64(1) << 30), true},
        {"cut in the middle", ServerFault::cutAfter(40), true},
        {"an HTTP error without a fault", ServerFault::status(500), true},
        {"service unavailable", ServerFault::status(503), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->setFault(kServiceTarget, c.fault);
        const qsizetype posts = requests().count(kLoginPost);
        const SignOnResult result = SignOnToLibrary(address(), kEmail, kPassword);
        EXPECT_EQ(result.status(), SignOnOutcome::CallFailed);
        EXPECT_EQ(result.value(), 0);
        if (c.transport) {
            EXPECT_TRUE(result.message().contains(QUrl(server->baseAddress()).authority()))
                << result.message().toStdString();
        } else {
            EXPECT_TRUE(result.message().isEmpty()) << result.message().toStdString();
        }
        EXPECT_EQ(requests().count(kLoginPost), posts + 1);
    }
}

TEST_F(SignOnTest, ACallNotSentOrNotAnsweredSaysWhyAndIsNotTakenForTheServicesAnswer)
{
    // The message says which server and why. A password that cannot be sent is the user's to
    // change, and the window tells it with the wrong-login text; a server that never answered is
    // the connection failure it is.
    const ScopedWebTimeLimits limits({.silence = std::chrono::milliseconds(300)});
    const struct {
        const char *name;
        QJsonObject fault;
        QString password;
        SignOnOutcome outcome;
        qsizetype posts;
        QString why;
    } cases[] = {
        {"a password XML cannot carry",
         {},
         QStringLiteral("pw") + QChar(1),
         SignOnOutcome::CallFailed,
         0,
         QStringLiteral("was not sent")},
        {"a service that never answers", ServerFault::silent(), kPassword, SignOnOutcome::NotAnswered, 1, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->setFault(kServiceTarget, c.fault);
        const qsizetype posts = requests().count(kLoginPost);
        const SignOnResult result = SignOnToLibrary(address(), kEmail, c.password);
        EXPECT_EQ(result.status(), c.outcome);
        EXPECT_TRUE(result.message().contains(QUrl(server->baseAddress()).authority()))
            << result.message().toStdString();
        EXPECT_TRUE(result.message().contains(c.why)) << result.message().toStdString();
        EXPECT_EQ(requests().count(kLoginPost), posts + c.posts);
    }
}

TEST_F(SignOnTest, AServiceThatCannotBeSetUpIsAConnectionFailureAndGetsNoPassword)
{
    const std::optional<ServerAddress> down = stoppedServer();
    ASSERT_TRUE(down);
    const SignOnResult downResult = SignOnToLibrary(down, kEmail, kPassword);
    EXPECT_EQ(downResult.status(), SignOnOutcome::ConnectFailed) << "server down";
    // The connection notice says which server and why.
    EXPECT_TRUE(downResult.message().contains(QUrl(down->base()).authority())) << downResult.message().toStdString();

    struct Case {
        const char *name;
        QJsonObject fault;
        QString serviceHost = QStringLiteral("127.0.0.1");
    };
    // The same server under another name: a client that posted there anyway would show in the log.
    const QString sameServerOtherName = QStringLiteral("localhost:%1").arg(server->port());
    const Case cases[] = {
        {"no description", ServerFault::status(404)},
        {"a description that is not XML", ServerFault::notXml()},
        {"a description nested 10,000 deep", ServerFault::deepNesting(10000)},
        {"a description cut in the middle", ServerFault::cutAfter(100)},
        {"an address on another host", ServerFault::foreignEndpoint(sameServerOtherName)},
        {"an address on a foreign host", ServerFault::foreignEndpoint(QStringLiteral("elsewhere.example"))},
        {"a service of another namespace", {}, QStringLiteral("forms.example.com")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->setFault(kDescriptionTarget, c.fault);
        server->setServiceHost(c.serviceHost);
        const TessalyProcessWS service(address());
        EXPECT_TRUE(service.connectFailed());
        EXPECT_TRUE(service.connectError().contains(QStringLiteral("127.0.0.1")))
            << service.connectError().toStdString();
        EXPECT_FALSE(service.wsm_LibraryLogin(kEmail, kPassword));
        EXPECT_EQ(SignOnToLibrary(address(), kEmail, kPassword).status(), SignOnOutcome::ConnectFailed);
    }
    EXPECT_EQ(requests().count(kLoginPost), 0) << requests().join(u'\n').toStdString();
}

TEST_F(SignOnTest, AnHttpsServerIsNeverTalkedToInPlainHttp)
{
    // The local server speaks plain HTTP only: a client that kept to https gets no description
    // from it, and the server sees no request it could read.
    const std::optional<ServerAddress> secure
        = ServerAddress::parse(QStringLiteral("https://127.0.0.1:%1").arg(server->port()));
    ASSERT_TRUE(secure);
    // The server waits for a request head that never comes, so the client's time limit ends it.
    const ScopedWebTimeLimits limits({.connect = std::chrono::seconds(1), .silence = std::chrono::seconds(1)});
    EXPECT_EQ(SignOnToLibrary(secure, kEmail, kPassword).status(), SignOnOutcome::ConnectFailed);
    EXPECT_TRUE(requests().isEmpty()) << requests().join(u'\n').toStdString();
}

// A hostile server may send the description request on, or name an endpoint on another port of
// its host: the password goes to neither.
TEST_F(SignOnTest, TheDescriptionIsFetchedOnlyFromTheServerAndCallsGoNowhereElse)
{
    LocalFormsServer other;
    other.addAccount(kEmail, kPassword, 1);
    ASSERT_TRUE(other.start());
    const struct {
        const char *name;
        QJsonObject fault;
    } cases[] = {
        {"a description that redirects", ServerFault::redirect(other.url(kDescriptionTarget))},
        {"an address on another port", ServerFault::foreignEndpoint(QStringLiteral("127.0.0.1:%1").arg(other.port()))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->setFault(kDescriptionTarget, c.fault);
        EXPECT_EQ(SignOnToLibrary(address(), kEmail, kPassword).status(), SignOnOutcome::ConnectFailed);
    }
    EXPECT_TRUE(other.requests().isEmpty()) << other.requests().join(u'\n').toStdString();
    EXPECT_EQ(requests().count(kLoginPost), 0);
}

TEST(SignOnEndpointTest, CallsGoOnlyToTheServersOwnSchemeHostAndPort)
{
    const std::optional<ServerAddress> plain = ServerAddress::parse(QStringLiteral("http://forms.example.com:8080"));
    const std::optional<ServerAddress> secure = ServerAddress::parse(QStringLiteral("https://forms.example.com"));
    ASSERT_TRUE(plain && secure);
    struct Case {
        const char *endpoint;
        bool underHttp;
        bool underHttps;
    };
    const Case cases[] = {
        {"http://forms.example.com:8080/TessalyProcess/Process.asmx", true, false},
        {"http://FORMS.example.com:8080/TessalyProcess/Process.asmx", true, false},
        {"http://forms.example.com/TessalyProcess/Process.asmx", false, false},
        {"http://forms.example.com:8081/TessalyProcess/Process.asmx", false, false},
        {"https://forms.example.com/TessalyProcess/Process.asmx", false, true},
        {"https://forms.example.com:443/TessalyProcess/Process.asmx", false, true},
        {"https://forms.example.com:8080/TessalyProcess/Process.asmx", false, false},
        {"https://forms.example.com:8443/TessalyProcess/Process.asmx", false, false},
        {"https://elsewhere.example.com/TessalyProcess/Process.asmx", false, false},
        {"https://forms.example.com.elsewhere.example/TessalyProcess/Process.asmx", false, false},
        {"https://forms.example.com@elsewhere.example/TessalyProcess/Process.asmx", false, false},
        {"ftp://forms.example.com/TessalyProcess/Process.asmx", false, false},
        {"/TessalyProcess/Process.asmx", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endpoint);
        const QUrl endpoint(QString::fromUtf8(c.endpoint), QUrl::StrictMode);
        EXPECT_EQ(TessalyProcessWS::endpointAllowed(*plain, endpoint), c.underHttp);
        EXPECT_EQ(TessalyProcessWS::endpointAllowed(*secure, endpoint), c.underHttps);
    }
}
