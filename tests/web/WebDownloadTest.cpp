/*
 * Exercises ktWebDownload's DownloadFile, fetch and post against one LocalFormsServer shared by
 * the suite. Each test stocks that server with files and per-path faults through addFile and
 * setFault, then requests them. Most tests loop over a table of cases, each on its own path.
 * Download cases start from oldTarget, a target holding "older file", and a failure must leave
 * exactly that file alone in the folder. The limits given to ScopedWebTimeLimits reappear in the
 * expected messages, such as connect = 500ms as "0.5 seconds". Helpers read /proc and getrusage to
 * check memory, threads and CPU after a request.
 */
#include "WebDownload.h"

#include "FullListener.h"
#include "KTProgressBar.h"
#include "LocalFormsServer.h"
#include "WebRequests.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The fixed seed of 7 gives the same bytes on every run, so a failing comparison can be repeated.
// bounded(256) covers every byte value 0..255.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // An absent or unreadable file reads as "<missing>", which equals neither a body nor "older
    // file", so those checks fail with a readable value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One server for the whole suite; each test uses its own paths.
class WebDownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt's proxy lookup keeps one thread for the whole program, made at its first use: made
        // now, it is not counted as a request's.
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://127.0.0.1/"))));
        // A single server serves every test; each test uses its own paths.
        server = std::make_unique<LocalFormsServer>();
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    static void TearDownTestSuite() { server.reset(); }

    // Every test stops here if the suite's server did not start or has no port.
    void SetUp() override { ASSERT_TRUE(server && server->port() != 0); }

    // A folder that holds only the download's target, with older contents.
    QString oldTarget()
    {
        // Opening WriteOnly truncates, so each call resets the same target.ktf to "older file",
        // even after an earlier case replaced it. The QFile closes when the function returns, so
        // the bytes are on disk before the download starts.
        const QString path = m_dir.filePath(QStringLiteral("target.ktf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("older file");
        return path;
    }

    // The path /forms/<name>.ktf, which serves body with the fault.
    static QString served(const char *name, const QByteArray &body, const QJsonObject &fault)
    {
        const QString path = QStringLiteral("/forms/%1.ktf").arg(QLatin1String(name));
        // addFile takes the path without its leading slash, while setFault takes the request path
        // with it.
        server->addFile(path.mid(1), body);
        server->setFault(path, fault);
        return path;
    }

    QStringList folderEntries() const
    {
        // Hidden files are listed as well, so a leftover dot-named partial file would show up
        // beside target.ktf.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static std::unique_ptr<LocalFormsServer> server;
    QTemporaryDir m_dir;
};

std::unique_ptr<LocalFormsServer> WebDownloadTest::server;

// The time limits, shortened so that each ends a test within a second or two.
WebTimeLimits shortLimits()
{
    // connect 500ms appears in messages as "0.5 seconds", silence 400ms as "0.4 seconds", 1024
    // bytes per 600ms as the crawl rule, and document 1500ms as "1.5 seconds". Fields not named
    // keep WebTimeLimits' defaults.
    return {.connect = 500ms, .silence = 400ms, .crawlSpan = 600ms, .crawlBytes = 1024, .document = 1500ms};
}

// Each ProgressEvent holds the arguments of one DownloadProgress signal.
struct ProgressEvent {
    qint64 received;
    qint64 total;
};

} // namespace

TEST_F(WebDownloadTest, DownloadsTheWholeFileWithGrowingProgressOnTheCallingThread)
{
    const QByteArray body = randomBytes(300 * 1024);
    server->addFile(QStringLiteral("forms/Big Form.ktf"), body);
    // 300 KiB is sent in 32 KiB pieces, so progress is reported several times.
    server->setFault(QStringLiteral("/forms/Big Form.ktf"), ServerFault::slow(32 * 1024, 5));
    const QString target = oldTarget();

    ktWebDownload download;
    QList<ProgressEvent> events;
    bool onCallingThread = true;
    QObject::connect(&download, &ktWebDownload::DownloadProgress, [&](qint64 received, qint64 total) {
        events.append({received, total});
        // The flag stays true only if every report ran on the thread that owns the download
        // object.
        onCallingThread = onCallingThread && QThread::currentThread() == download.thread();
    });
    const WebReply reply = download.DownloadFile(server->url(QStringLiteral("/forms/Big Form.ktf")), target);

    ASSERT_TRUE(reply) << reply.message().toStdString();
    EXPECT_EQ(reply->httpStatus, 200);
    EXPECT_TRUE(reply.message().isEmpty());
    EXPECT_EQ(contents(target), body);
    // No group or other permission bit may be set on the finished file.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(target).permissions() & others, QFileDevice::Permissions());
    // Only target.ktf remains; nothing the download wrote along the way is left beside it.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("target.ktf")});

    // received must rise strictly between reports, total must be the full size every time, and the
    // last report must reach the body's size.
    ASSERT_GE(events.size(), 2);
    EXPECT_TRUE(onCallingThread);
    for (qsizetype i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].total, body.size());
        if (i > 0) {
            EXPECT_GT(events[i].received, events[i - 1].received);
        }
    }
    EXPECT_EQ(events.last().received, body.size());
}

TEST_F(WebDownloadTest, AFailedDownloadKeepsTheOlderFileAndLeavesNoPartialFile)
{
    const QByteArray body = randomBytes(5000);
    struct Case {
        const char *name;
        QJsonObject fault; // on the case's own path, which serves `body`
        qint64 maxBytes;
        const char *error; // a part of the message
    };
    // "lying-length" claims 1 GiB (1073741824 bytes), above the default cap, so the message names
    // that length. Under a 2 GiB cap the same lie instead fails when only 5000 bytes arrive. "over
    // the cap" sends no length, so the 1000-byte cap is hit while reading.
    const Case cases[] = {
        {"missing", {}, ktWebDownload::DefaultMaxFileBytes, "404"},
        {"server-error", ServerFault::status(500), ktWebDownload::DefaultMaxFileBytes, "500"},
        {"cut", ServerFault::cutAfter(2000), ktWebDownload::DefaultMaxFileBytes, "2000"},
        {"lying-length", ServerFault::lyingLength(qint64(1) << 30), ktWebDownload::DefaultMaxFileBytes, "1073741824"},
        {"lying-length-under-cap", ServerFault::lyingLength(qint64(1) << 30), qint64(2) << 30, "5000"},
        {"over the cap", ServerFault::chunked(), 1000, "1000 bytes"},
        {"stalled", ServerFault::stallAfter(2000), ktWebDownload::DefaultMaxFileBytes, "stalled"},
        {"silent", ServerFault::silent(), ktWebDownload::DefaultMaxFileBytes, "did not answer"},
    };
    const ScopedWebTimeLimits limits(shortLimits());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/forms/%1.ktf").arg(QLatin1String(c.name));
        // "missing" gets no file, so its path answers 404.
        if (qstrcmp(c.name, "missing") != 0)
            server->addFile(path.mid(1), body);
        server->setFault(path, c.fault);
        const QString target = oldTarget();

        ktWebDownload download;
        download.setMaxBytes(c.maxBytes);
        QElapsedTimer clock;
        clock.start();
        const WebReply reply = download.DownloadFile(server->url(path), target);

        EXPECT_FALSE(reply);
        EXPECT_TRUE(reply.message().contains(QLatin1String(c.error))) << reply.message().toStdString();
        // Five seconds is far above every short limit, so a case that waited out a default limit
        // would fail here.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(contents(target), "older file");
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("target.ktf")});
    }
}

TEST_F(WebDownloadTest, RefusedAddressesFailWithoutTouchingTheTarget)
{
    // A port that was bound and then released is used as one where nobody listens.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString nobodyListens = QStringLiteral("http://127.0.0.1:%1/x.ktf").arg(closed.serverPort());
    closed.close();

    // Every one of these addresses fails before any HTTP status is received, so httpStatus must
    // stay 0.
    const QString addresses[] = {
        nobodyListens,
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("ftp://127.0.0.1/x.ktf"),
        QStringLiteral("not an address"),
        QString(),
    };
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const QString target = oldTarget();
        ktWebDownload download;
        const WebReply reply = download.DownloadFile(address, target);
        EXPECT_FALSE(reply);
        EXPECT_FALSE(reply.message().isEmpty());
        EXPECT_EQ(reply->httpStatus, 0);
        EXPECT_EQ(contents(target), "older file");
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("target.ktf")});
    }

    ktWebDownload download;
    // The target's folder does not exist; the message must name the target's path.
    const WebReply noFolder = download.DownloadFile(server->url(QStringLiteral("/forms/x.ktf")),
                                                    m_dir.filePath(QStringLiteral("no/such/folder.ktf")));
    EXPECT_FALSE(noFolder);
    EXPECT_TRUE(noFolder.message().contains(QLatin1String("no/such/folder.ktf"))) << noFolder.message().toStdString();
}

TEST_F(WebDownloadTest, AnAnswerWithoutLengthReportsTotalZeroAndTheBarNeverTakesNaN)
{
    const QByteArray body = randomBytes(20000);
    server->addFile(QStringLiteral("forms/chunked.ktf"), body);
    server->setFault(QStringLiteral("/forms/chunked.ktf"), ServerFault::chunked());
    const QString target = oldTarget();

    // The download window's handler: the received share scaled onto the bar.
    KTProgressBar bar;
    bar.setValue(25);
    QList<ProgressEvent> events;
    ktWebDownload download;
    QObject::connect(&download, &ktWebDownload::DownloadProgress, [&](qint64 received, qint64 total) {
        events.append({received, total});
        // With total 0 this value is infinity, or NaN when received is 0, and the bar must keep
        // the 25 it was given.
        bar.setProperty("Value", double(received) / double(total) * 50.0);
    });
    const WebReply reply = download.DownloadFile(server->url(QStringLiteral("/forms/chunked.ktf")), target);

    ASSERT_TRUE(reply) << reply.message().toStdString();
    EXPECT_EQ(contents(target), body);
    ASSERT_FALSE(events.isEmpty());
    for (const ProgressEvent &event : events)
        EXPECT_EQ(event.total, 0);
    EXPECT_EQ(events.last().received, body.size());
    EXPECT_EQ(bar.property("Value").toDouble(), 25.0);
}

TEST_F(WebDownloadTest, FetchGivesTheBodyOrAClearFailure)
{
    server->addFile(QStringLiteral("forms/OnlineLibrary.xml"), "<LocalLibrary><Forms/></LocalLibrary>");
    // fetch returns the body in memory and writes no file.
    const WebReply catalogue = ktWebDownload::fetch(server->url(QStringLiteral("/forms/OnlineLibrary.xml")));
    ASSERT_TRUE(catalogue) << catalogue.message().toStdString();
    EXPECT_EQ(catalogue->body, "<LocalLibrary><Forms/></LocalLibrary>");

    const WebReply missing = ktWebDownload::fetch(server->url(QStringLiteral("/AppUpdates.xml")));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing->httpStatus, 404);
    EXPECT_TRUE(missing.message().contains(QLatin1String("404"))) << missing.message().toStdString();

    server->addFile(QStringLiteral("forms/FormUpdates.xml"), randomBytes(4000));
    const WebReply tooLarge
        = ktWebDownload::fetch(server->url(QStringLiteral("/forms/FormUpdates.xml")), {.maxBytes = 1000});
    EXPECT_FALSE(tooLarge);
    EXPECT_TRUE(tooLarge->body.isEmpty());
}

TEST_F(WebDownloadTest, PostSendsItsHeadersAndKeepsTheBodyOfAFault)
{
    server->addAccount(QStringLiteral("user@example.com"), QStringLiteral("secret"), 42);
    const QString endpoint = server->url(QStringLiteral("/TessalyProcess/Process.asmx"));
    const QByteArray call = R"(<?xml version="1.0" encoding="utf-8"?>
<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>
<LibraryLogin xmlns="https://127.0.0.1/TessalyProcess/"><str_Email>user@example.com</str_Email>
<str_Password>secret</str_Password><int_UserID>0</int_UserID><str_Error></str_Error></LibraryLogin>
</soap:Body></soap:Envelope>)";
    const ktWebDownload::Headers action{{"SOAPAction", "\"https://127.0.0.1/TessalyProcess/LibraryLogin\""}};

    const WebReply accepted = ktWebDownload::post(endpoint, "text/xml; charset=utf-8", action, call);
    ASSERT_TRUE(accepted) << accepted.message().toStdString();
    EXPECT_EQ(accepted->httpStatus, 200);
    EXPECT_TRUE(accepted->body.contains("<LibraryLoginResult>true</LibraryLoginResult>"));

    // Without the SOAPAction header the service answers a fault, which comes with status 500.
    const WebReply fault = ktWebDownload::post(endpoint, "text/xml; charset=utf-8", {}, call);
    // The reply counts as failed, yet it still carries the status and body, so a caller can read
    // the SOAP fault.
    EXPECT_FALSE(fault);
    EXPECT_EQ(fault->httpStatus, 500);
    EXPECT_TRUE(fault->body.contains("<faultcode>soap:Client</faultcode>")) << fault->body.toStdString();
    EXPECT_TRUE(fault.message().contains(QLatin1String("500")));

    // A header value that would start a header of its own is refused before anything is sent.
    const qsizetype before = server->requests().size();
    const WebReply injected
        = ktWebDownload::post(endpoint, "text/xml; charset=utf-8", {{"SOAPAction", "\"x\"\r\nX-Injected: 1"}}, call);
    EXPECT_FALSE(injected);
    EXPECT_TRUE(injected.message().contains(QLatin1String("line break"))) << injected.message().toStdString();
    EXPECT_EQ(server->requests().size(), before);
}

// What servers that no one here wrote send and clients take: a length given twice, a reason
// phrase in UTF-8 or none; and what they refuse, two different lengths.
TEST_F(WebDownloadTest, TakesWhatRealServersSendAndRefusesTwoLengths)
{
    struct Case {
        const char *name;
        QJsonObject fault;
        const char *error; // the whole message after "The server ", up to the address; empty: no failure
    };
    // Each expected message is a prefix, and %1 becomes the server's port. For "two lengths" the
    // message lists 3 before 5, although they were sent as 5 then 3.
    const Case cases[] = {
        {"one length twice", ServerFault::lengths({5, 5}), ""},
        {"two lengths", ServerFault::lengths({5, 3}),
         "127.0.0.1:%1 sent a malformed answer: Content-Length given as 3 and 5 ("},
        {"a negative length", ServerFault::lengths({-5}),
         "127.0.0.1:%1 sent a malformed answer: Invalid Content-Length: value ("},
        {"a reason in UTF-8", ServerFault::status(404, QStringLiteral("Nicht gefunden \u2013 f\u00fcr immer")),
         "answered 404 Nicht gefunden \u2013 f\u00fcr immer for http://"},
        {"no reason", ServerFault::status(404, QString()), "answered 404 for http://"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/forms/%1.xml").arg(QLatin1String(c.name));
        server->addFile(path.mid(1), "hello");
        server->setFault(path, c.fault);
        const WebReply reply = ktWebDownload::fetch(server->url(path));
        // An empty expected message marks a case that must succeed with the file's body.
        if (*c.error == '\0') {
            ASSERT_TRUE(reply) << reply.message().toStdString();
            EXPECT_EQ(reply->body, "hello");
            continue;
        }
        EXPECT_FALSE(reply);
        QString expected = QStringLiteral("The server ") + QString::fromUtf8(c.error);
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(server->port());
        EXPECT_TRUE(reply.message().startsWith(expected)) << reply.message().toStdString();
    }
}

// The floor ends a drip that the other rules let through, and lets a steady slow link finish.
TEST_F(WebDownloadTest, TheRateFloorEndsADripAndLetsASteadySlowLinkFinish)
{
    const qint64 floor = WebTimeLimits().floorBytesPerSecond;
    // Pins the default floor at 1024 bytes per second, which the case names and the "1 KiB/s" in
    // the message rely on.
    ASSERT_EQ(floor, 1024);
    const QByteArray body = randomBytes(6000);
    struct Case {
        const char *name;
        QJsonObject fault;
        bool finishes;
    };
    // At 64 bytes per 100 ms the drip runs at 640 B/s, under the floor. At 200 bytes per 100 ms
    // the link runs at about 2 KB/s, above it.
    const Case cases[] = {
        {"a drip at 640 B/s", ServerFault::slow(64, 100), false},
        {"steady at 2 KB/s", ServerFault::slow(200, 100), true},
    };
    // The floor's own rate over a span of a second; the other rules out of its way.
    WebTimeLimits limits{.silence = 1000ms, .crawlSpan = 1000ms, .crawlBytes = 64, .floorSpan = 1000ms};
    // A crawl threshold of 64 bytes per second lets the drip pass the crawl rule, and a second of
    // allowed silence covers its 100 ms gaps. That leaves the floor as the only rule that can end
    // it.
    const ScopedWebTimeLimits scoped(limits);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = served(c.name, body, c.fault);
        const QString target = oldTarget();
        ktWebDownload download;
        const WebReply reply = download.DownloadFile(server->url(path), target);
        if (c.finishes) {
            EXPECT_TRUE(reply) << reply.message().toStdString();
            EXPECT_EQ(contents(target), body);
        } else {
            EXPECT_FALSE(reply);
            EXPECT_TRUE(reply.message().contains(QLatin1String("less than the 1 KiB/s a transfer needs")))
                << reply.message().toStdString();
        }
    }
}

namespace {

// The process's peak memory since the last reset, in bytes.
qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Starts the peak anew at what the process holds now.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // On Linux, writing "5" to clear_refs resets the peak resident size. Success means the one
    // byte was written.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

// Every way a server can keep a request waiting ends it, with a message that names the server
// and says what it did.
TEST_F(WebDownloadTest, EveryRequestEndsAndSaysWhetherTheServerDidNotAnswerStalledOrWasTooSlow)
{
    const QByteArray body = randomBytes(6000);
    LocalFormsServer hanging;
    // The hanging server accepts connections but never reads or answers. It covers both "no
    // answer" over plain http and "no secure connection" over https.
    hanging.setHang(true);
    ASSERT_TRUE(hanging.start());
    // FullListener's port is expected to give no connection within the 0.5-second connect limit,
    // rather than refusing it.
    FullListener unreachable;
    ASSERT_NE(unreachable.port(), 0);
    const QString base = server->baseAddress();
    struct Case {
        const char *name;
        QString url;
        QJsonObject fault;
        bool download; // DownloadFile, else fetch
        const char *error; // a part of the message, after the server's name; empty: no failure
    };
    // The same slow rate gives opposite results. 6000 bytes at 300 per 100 ms takes about 2
    // seconds: over the 1.5-second document limit for fetch, but allowed for DownloadFile.
    const Case cases[] = {
        {"no connection",
         QStringLiteral("http://127.0.0.1:%1/x.xml").arg(unreachable.port()),
         {},
         false,
         "did not answer: no connection within 0.5 seconds"},
        {"connection, no answer",
         hanging.url(QStringLiteral("/x.xml")),
         {},
         false,
         "did not answer within 0.4 seconds"},
        {"connection, no secure one",
         QStringLiteral("https://127.0.0.1:%1/x.xml").arg(hanging.port()),
         {},
         false,
         "did not set up a secure connection within 0.5 seconds"},
        {"request read, no answer", base + QStringLiteral("/forms/silent.ktf"), ServerFault::silent(), true,
         "did not answer within 0.4 seconds"},
        {"stalled", base + QStringLiteral("/forms/stall.ktf"), ServerFault::stallAfter(2000), true,
         "stalled: nothing came for 0.4 seconds after 2000 bytes"},
        {"a byte a time", base + QStringLiteral("/forms/trickle.ktf"), ServerFault::trickle(100), true,
         "was too slow: less than 1024 bytes came in 0.6 seconds"},
        {"slow document", base + QStringLiteral("/forms/slow.xml"), ServerFault::slow(300, 100), false,
         "was too slow: the answer did not come whole within 1.5 seconds"},
        {"slow download", base + QStringLiteral("/forms/slow.ktf"), ServerFault::slow(300, 100), true, ""},
    };
    const ScopedWebTimeLimits limits(shortLimits());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url(c.url);
        // Each case stocks this path on the suite's server, even when its URL points at another
        // port; such entries are never requested.
        server->addFile(url.path().mid(1), body);
        server->setFault(url.path(), c.fault);
        const QString target = oldTarget();
        QElapsedTimer clock;
        clock.start();
        ktWebDownload download;
        const WebReply reply = c.download ? download.DownloadFile(c.url, target) : ktWebDownload::fetch(c.url);
        EXPECT_LT(clock.elapsed(), 4000);
        if (*c.error == '\0') {
            EXPECT_TRUE(reply) << reply.message().toStdString();
            EXPECT_EQ(contents(target), body);
            continue;
        }
        EXPECT_FALSE(reply);
        // A time limit ending the request is not a cancellation.
        EXPECT_FALSE(reply->cancelled);
        // url.port() is the port of whichever server the case targets, so the message must name
        // that server.
        const QString expected = QStringLiteral("The server 127.0.0.1:%1 %2").arg(url.port()).arg(c.error);
        EXPECT_TRUE(reply.message().startsWith(expected)) << reply.message().toStdString();
        EXPECT_EQ(contents(target), "older file");
    }
}

TEST_F(WebDownloadTest, RedirectsAreFollowedOnlyOnTheSameServer)
{
    server->addFile(QStringLiteral("forms/new.ktf"), "the new form");
    LocalFormsServer other;
    other.addFile(QStringLiteral("forms/new.ktf"), "another server's form");
    ASSERT_TRUE(other.start());
    const ScopedWebTimeLimits limits(shortLimits());
    const QString here = server->url(QStringLiteral("/forms/new.ktf"));
    const QString otherHost = QStringLiteral("http://127.0.0.2:%1/forms/new.ktf").arg(server->port());
    struct Case {
        const char *name;
        QString location;
        bool followed;
        const char *error; // a part of the message when not followed
        bool endlessBody = false; // the redirect's own body never ends
    };
    // A chain that goes on to another server after a hop on this one.
    server->setFault(QStringLiteral("/forms/hop.ktf"),
                     ServerFault::redirect(other.url(QStringLiteral("/forms/new.ktf"))));
    const Case cases[] = {
        {"the same server", here, true, ""},
        {"a path on it", QStringLiteral("/forms/new.ktf"), true, ""},
        {"the same server, with an endless body", here, true, "", true},
        {"a chain on to another port", QStringLiteral("/forms/hop.ktf"), false, "not the same server"},
        {"back to itself", QStringLiteral("/forms/moved.ktf"), false, "sent the request on more than 10 times"},
        {"another port", other.url(QStringLiteral("/forms/new.ktf")), false, "not the same server"},
        {"another host", otherHost, false, "not the same server"},
        {"another host, with an endless body", otherHost, false, "not the same server", true},
        // The server's own address as a user name, before another host.
        {"another host behind a user name",
         QStringLiteral("http://127.0.0.1:%1@127.0.0.2:%1/forms/new.ktf").arg(server->port()), false,
         "not the same server"},
        {"another scheme's port", QStringLiteral("https://127.0.0.1:%1/forms/new.ktf").arg(other.port()), false,
         "not the same server"},
        // Upgraded to https on the same host: followed, and then the plain server cannot speak TLS.
        {"up to https", QStringLiteral("https://127.0.0.1:%1/forms/new.ktf").arg(server->port()), false,
         "the secure connection could not be set up"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault on moved.ktf is replaced for every case, so one path serves the whole table.
        server->setFault(QStringLiteral("/forms/moved.ktf"), ServerFault::redirect(c.location, 302, c.endlessBody));
        const QString target = oldTarget();
        ktWebDownload download;
        const WebReply reply = download.DownloadFile(server->url(QStringLiteral("/forms/moved.ktf")), target);
        EXPECT_EQ(bool(reply), c.followed) << reply.message().toStdString();
        EXPECT_EQ(contents(target), c.followed ? QByteArray("the new form") : QByteArray("older file"));
        if (!c.followed) {
            EXPECT_TRUE(reply.message().contains(QLatin1String(c.error))) << reply.message().toStdString();
            EXPECT_TRUE(reply.message().contains(QUrl(c.location).toDisplayString(QUrl::RemoveUserInfo)))
                << "names where it was sent";
            EXPECT_FALSE(reply.message().contains(QLatin1String("answered"))) << "the redirect is not the cause";
        }
    }
    // No case may reach the other server, not even through the hop chain.
    EXPECT_TRUE(other.requests().isEmpty()) << other.requests().join(u'\n').toStdString();

    // Where no redirect is followed at all, even one on the same server is a failure.
    server->setFault(QStringLiteral("/forms/moved.xml"), ServerFault::redirect(here));
    const WebReply described
        = ktWebDownload::fetch(server->url(QStringLiteral("/forms/moved.xml")), {.redirects = WebRedirects::None});
    EXPECT_FALSE(described);
    EXPECT_EQ(described->httpStatus, 302);
}

TEST_F(WebDownloadTest, ACancelEndsTheDownloadAtOnceAndKeepsTheOlderFile)
{
    server->addFile(QStringLiteral("forms/long.ktf"), randomBytes(200 * 1024));
    // 200 KiB at 1 KiB every 50 ms takes about 10 seconds, so a cancel at the first report comes
    // long before the end.
    server->setFault(QStringLiteral("/forms/long.ktf"), ServerFault::slow(1024, 50));
    const QString url = server->url(QStringLiteral("/forms/long.ktf"));
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "requests destroyed" : "cancelled");
        const QString target = oldTarget();
        auto requests = std::make_unique<WebRequests>();
        ktWebDownload download;
        download.setRequests(requests.get());
        QElapsedTimer clock;
        QObject::connect(&download, &ktWebDownload::DownloadProgress, [&] {
            // Only the first report acts; the clock stays invalid until then.
            if (clock.isValid())
                return;
            clock.start();
            // Destroying the WebRequests object while its download runs must end the download as a
            // cancel too.
            if (destroy)
                requests.reset();
            else
                requests->cancel();
        });
        const WebReply reply = download.DownloadFile(url, target);
        ASSERT_TRUE(clock.isValid());
        EXPECT_LT(clock.elapsed(), 500);
        EXPECT_FALSE(reply);
        EXPECT_TRUE(reply->cancelled);
        EXPECT_EQ(contents(target), "older file");
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("target.ktf")});
    }

    // Cancelled requests stay so: the next one fails before it is sent.
    WebRequests requests;
    requests.cancel();
    const qsizetype before = server->requests().size();
    // value() reads the reply even though it failed; cancelled is set while nothing is sent.
    EXPECT_TRUE(ktWebDownload::fetch(url, {.requests = &requests}).value().cancelled);
    EXPECT_EQ(server->requests().size(), before);
    // After reset, the next fetch must not be marked as cancelled.
    requests.reset();
    EXPECT_FALSE(ktWebDownload::fetch(server->url(QStringLiteral("/forms/none.xml")), {.requests = &requests})
                     .value()
                     .cancelled);
}

// Qt would buffer an endless answer ahead of the cap check: the read buffer is bounded and the
// transfer stops as soon as the cap is passed, so memory stays near what is kept.
TEST_F(WebDownloadTest, AnEndlessBodyStopsAtTheCapWithinBoundedMemory)
{
    for (const QString &path : {QStringLiteral("/forms/endless.xml"), QStringLiteral("/forms/endless.ktf")}) {
        server->addFile(path.mid(1), randomBytes(64 * 1024));
        server->setFault(path, ServerFault::endless());
    }
    // A 128 MiB download cap, with 64 MiB of slack for the rest of the process. Peak growth during
    // a transfer must stay below cap plus slack.
    constexpr qint64 kDownloadCap = qint64(128) << 20;
    constexpr qint64 kSlack = qint64(64) << 20;
    struct Case {
        const char *name;
        qint64 cap;
        std::function<WebReply()> transfer;
    };
    // Both cases share one target; only the download case writes to it.
    const QString target = oldTarget();
    const Case cases[] = {
        {"document", ktWebDownload::DefaultMaxDocumentBytes,
         [&] { return ktWebDownload::fetch(server->url(QStringLiteral("/forms/endless.xml"))); }},
        {"download", kDownloadCap,
         [&] {
             ktWebDownload download;
             download.setMaxBytes(kDownloadCap);
             return download.DownloadFile(server->url(QStringLiteral("/forms/endless.ktf")), target);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting before each case makes the peak cover only that transfer.
        ASSERT_TRUE(resetPeakMemory());
        const qint64 start = peakMemory();
        const WebReply reply = c.transfer();
        const qint64 peak = peakMemory();
        EXPECT_FALSE(reply);
        EXPECT_TRUE(reply.message().contains(QStringLiteral("more than the %1 bytes allowed").arg(c.cap)))
            << reply.message().toStdString();
        EXPECT_LT(peak - start, c.cap + kSlack) << "peak " << peak << " from " << start;
    }
    EXPECT_EQ(contents(target), "older file");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("target.ktf")});
}

namespace {

// The CPU time the whole process has used, every thread of it.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User time plus system time: whole seconds, plus microseconds divided by 1e6.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qsizetype threadCount()
{
    // Each entry under /proc/self/task is one thread of the process.
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

} // namespace

// Ended by a bound on the answer, a time limit or the rate floor, a request closes its connection
// at once (the server sees it) and leaves nothing running: no thread that reads on, no CPU used.
TEST_F(WebDownloadTest, EveryWayARequestEndsClosesItsConnectionAndLeavesNothingRunning)
{
    LocalFormsServer other;
    ASSERT_TRUE(other.start());
    const QByteArray body = randomBytes(128 * 1024);
    struct Case {
        const char *name;
        QJsonObject fault;
        bool download; // DownloadFile, else fetch
        const char *error; // a part of the message; empty: no failure
    };
    // "a steady trickle" sends 1024 bytes every 250 ms, 4 KiB/s. That passes silence and the crawl
    // rule of 512 bytes per second, but falls under the 8 KiB/s floor set below. "above the floor"
    // sends 8 KiB every 100 ms.
    const Case cases[] = {
        {"endless header lines", ServerFault::endlessHeaders(), false,
         "sent a malformed answer: Too large response headers"},
        {"an endless header line", ServerFault::endlessHeaderLine(), false,
         "sent a malformed answer: a header line of more than 100 KiB"},
        {"an endless chunk-size line", ServerFault::endlessChunkSize(), true,
         "sent a malformed answer: Too long hexadecimal number in chunked-encoding"},
        {"an endless body", ServerFault::endless(), true, "more than the 1048576 bytes allowed"},
        {"an endless redirect to another server",
         ServerFault::redirect(other.url(QStringLiteral("/forms/x.ktf")), 302, true), true, "not the same server"},
        // Never a second without a byte nor under the crawl rule, but only 4 KiB/s.
        {"a steady trickle", ServerFault::slow(1024, 250), true,
         "KiB/s on average over the last 1 seconds, less than the 8 KiB/s a transfer needs"},
        {"above the floor", ServerFault::slow(8 * 1024, 100), true, ""},
    };
    // The floor is raised to 8 KiB/s so that it, and no other rule, ends the trickle.
    const ScopedWebTimeLimits limits({.connect = 1000ms,
                                      .silence = 1000ms,
                                      .crawlSpan = 1000ms,
                                      .crawlBytes = 512,
                                      .document = 5000ms,
                                      .floorSpan = 1000ms,
                                      .floorBytesPerSecond = 8 * 1024});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = served(c.name, body, c.fault);
        const QString target = oldTarget();
        const qsizetype threads = threadCount();

        ktWebDownload download;
        // The 1 MiB cap is the 1048576 named in the endless-body message.
        download.setMaxBytes(qint64(1) << 20);
        const WebReply reply
            = c.download ? download.DownloadFile(server->url(path), target) : ktWebDownload::fetch(server->url(path));
        if (*c.error == '\0') {
            EXPECT_TRUE(reply) << reply.message().toStdString();
            EXPECT_EQ(contents(target), body);
        } else {
            EXPECT_FALSE(reply);
            EXPECT_TRUE(reply.message().contains(QLatin1String(c.error))) << reply.message().toStdString();
            EXPECT_EQ(contents(target), "older file");
        }

        const QString request = QStringLiteral("GET ") + path;
        // The server lists "GET path" among its closed connections once it sees that connection
        // end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server->closedConnections().contains(request); }, 2000))
            << "the server still sends";
        // The event loop runs, as a window's does after a request.
        const double cpu = cpuSeconds();
        // 300 ms of event loop must use under 0.1 s of CPU and add no thread.
        QTest::qWait(300);
        EXPECT_LT(cpuSeconds() - cpu, 0.1) << "something of the request still runs";
        EXPECT_LE(threadCount(), threads);
    }
    // The endless redirect must not reach the other server.
    EXPECT_TRUE(other.requests().isEmpty());
}

// The system's proxy lookup may hang on a bad network: it runs beside the window's event loop, and
// the connect limit or a cancel ends the request all the same.
TEST_F(WebDownloadTest, AProxyLookupThatGivesNoAnswerEndsAtTheConnectLimitOrACancel)
{
    // The latch holds every proxy lookup until count_down below, so lookups hang for the whole
    // loop.
    auto gate = std::make_shared<std::latch>(1);
    const ScopedWebTestNetwork network({.proxyLookupWait = [gate] { gate->wait(); }});
    const ScopedWebTimeLimits limits(shortLimits());
    const QString url = server->url(QStringLiteral("/forms/lookup.xml"));
    // Threads are counted before any lookup starts; blocked lookups may add threads until the gate
    // opens.
    const qsizetype threads = threadCount();
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "connect limit");
        WebRequests requests;
        if (cancel)
            QTimer::singleShot(100ms, &requests, &WebRequests::cancel);
        int ticks = 0;
        QTimer window;
        QObject::connect(&window, &QTimer::timeout, [&] { ++ticks; });
        // A 20 ms timer counts ticks while fetch runs; at least 3 ticks show the event loop kept
        // turning.
        window.start(20ms);
        QElapsedTimer clock;
        clock.start();
        const WebReply reply = ktWebDownload::fetch(url, {.requests = &requests});
        const qint64 elapsed = clock.elapsed();
        EXPECT_FALSE(reply);
        EXPECT_EQ(reply->cancelled, cancel);
        EXPECT_GE(ticks, 3) << "the window's event loop stood still";
        if (cancel) {
            EXPECT_LT(elapsed, 400);
        } else {
            // The 500 ms connect limit ends the request, so it must take at least 450 ms and less
            // than 1500 ms.
            EXPECT_GE(elapsed, 450);
            EXPECT_LT(elapsed, 1500);
            EXPECT_EQ(
                reply.message(),
                QStringLiteral("Could not reach %1: the proxy settings gave no answer within 0.5 seconds.").arg(url));
        }
    }
    // A hung lookup means the request never reached the server.
    EXPECT_FALSE(server->requests().join(u'\n').contains(QLatin1String("/forms/lookup.xml")));

    // Answered at last, the lookups find their requests gone and end.
    gate->count_down();
    // Once the gate opens, the threads added by the lookups must be gone within 2 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() <= threads; }, 2000));
}

// A handler of the progress may run an event loop of its own, as a dialog does: the request waits
// for it without spinning, and goes on once it returns.
TEST_F(WebDownloadTest, AnEventLoopRunFromTheProgressWaitsWithoutSpinning)
{
    const QByteArray body = randomBytes(64 * 1024);
    // 64 KiB at 4 KiB every 20 ms gives many progress reports.
    const QString path = served("nested", body, ServerFault::slow(4096, 20));
    const QString target = oldTarget();
    ktWebDownload download;
    double nestedCpu = -1;
    QObject::connect(&download, &ktWebDownload::DownloadProgress, [&] {
        // Only the first report runs the nested 400 ms wait. nestedCpu is set to 0 before it, so
        // reports that arrive during the wait return at once.
        if (nestedCpu >= 0)
            return;
        nestedCpu = 0;
        const double cpu = cpuSeconds();
        QTest::qWait(400);
        nestedCpu = cpuSeconds() - cpu;
    });
    const WebReply reply = download.DownloadFile(server->url(path), target);
    ASSERT_TRUE(reply) << reply.message().toStdString();
    EXPECT_EQ(contents(target), body);
    // The 400 ms nested wait must cost under 0.1 s of CPU.
    EXPECT_LT(nestedCpu, 0.1) << "the waiting request spins";
}
