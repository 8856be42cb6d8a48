/*
 * Tests ktWebDownload against a local forms server started once for the suite, whose paths can be
 * given faults such as slow, cut, chunked, stalled or lying answers. DownloadFile writes a URL's
 * body to a target file, emits DownloadProgress as bytes arrive and returns a WebReply with ok,
 * status and error. On any failure the older target must stay as it was, with no partial or
 * temporary file left in the folder. The static fetch and post return the body in memory, bounded
 * by a time-out and a size limit.
 */
#include "WebDownload.h"

#include "KTProgressBar.h"
#include "LocalFormsServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Fills the buffer from a generator with a fixed seed, so every run serves the same bytes while
// any byte value can appear.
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
    // An unreadable file yields a marker that none of these tests expects, so the comparison fails
    // visibly instead of matching empty data.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One server for the whole suite; each test uses its own paths.
class WebDownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<LocalFormsServer>();
        QString error;
        // A failed ASSERT here ends only this function, so SetUp checks the port again to stop
        // each test when the server did not start.
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override { ASSERT_TRUE(server && server->port() != 0); }

    // A folder that holds only the download's target, with older contents.
    QString oldTarget()
    {
        const QString path = m_dir.filePath(QStringLiteral("target.ktf"));
        QFile file(path);
        // EXPECT and not ASSERT, because googletest's fatal assertions only work in functions
        // returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("older file");
        return path;
    }

    QStringList folderEntries() const
    {
        // Hidden files are listed too, so a leftover temporary download file would show up.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static std::unique_ptr<LocalFormsServer> server;
    QTemporaryDir m_dir;
};

std::unique_ptr<LocalFormsServer> WebDownloadTest::server;

struct ProgressEvent {
    qint64 received;
    qint64 total;
};

} // namespace

TEST_F(WebDownloadTest, DownloadsTheWholeFileWithGrowingProgressOnTheCallingThread)
{
    const QByteArray body = randomBytes(300 * 1024);
    server->addFile(QStringLiteral("forms/Big Form.ktf"), body);
    // The slow fault spreads the body out in time, so several progress signals arrive.
    server->setFault(QStringLiteral("/forms/Big Form.ktf"), ServerFault::slow(32 * 1024, 5));
    const QString target = oldTarget();

    ktWebDownload download;
    QList<ProgressEvent> events;
    bool onCallingThread = true;
    QObject::connect(&download, &ktWebDownload::DownloadProgress, [&](qint64 received, qint64 total) {
        events.append({received, total});
        // Records whether every signal came on the thread that owns the downloader.
        onCallingThread = onCallingThread && QThread::currentThread() == download.thread();
    });
    const WebReply reply = download.DownloadFile(server->url(QStringLiteral("/forms/Big Form.ktf")), target);

    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.error.isEmpty());
    EXPECT_EQ(contents(target), body);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The finished file grants no permission to group or others.
    EXPECT_EQ(QFileInfo(target).permissions() & others, QFileDevice::Permissions());
    // Only the target remains, with no temporary file beside it.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("target.ktf")});

    ASSERT_GE(events.size(), 2);
    EXPECT_TRUE(onCallingThread);
    // Each signal carries the announced total, and received grows strictly from one signal to the
    // next.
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
        std::chrono::milliseconds stall;
        const char *error; // a part of the message
    };
    // With the default cap, an announced length of 2^30 is named in the error; with a 2 GiB cap
    // the error names the 5000 bytes actually sent. The endless chunked answer stops at its
    // 1000-byte cap, and the stall cases use a 300 ms stall time-out.
    const Case cases[] = {
        {"missing", {}, ktWebDownload::DefaultMaxFileBytes, 10s, "404"},
        {"server-error", ServerFault::status(500), ktWebDownload::DefaultMaxFileBytes, 10s, "500"},
        {"cut", ServerFault::cutAfter(2000), ktWebDownload::DefaultMaxFileBytes, 10s, "2000"},
        {"lying-length", ServerFault::lyingLength(qint64(1) << 30), ktWebDownload::DefaultMaxFileBytes, 10s,
         "1073741824"},
        {"lying-length-under-cap", ServerFault::lyingLength(qint64(1) << 30), qint64(2) << 30, 10s, "5000"},
        {"endless", ServerFault::chunked(), 1000, 10s, "1000 bytes"},
        {"stalled", ServerFault::stallAfter(2000), ktWebDownload::DefaultMaxFileBytes, 300ms, "No data"},
        {"silent", ServerFault::silent(), ktWebDownload::DefaultMaxFileBytes, 300ms, "No data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/forms/%1.ktf").arg(QLatin1String(c.name));
        // The missing case registers no file, so the server answers 404.
        if (qstrcmp(c.name, "missing") != 0)
            server->addFile(path.mid(1), body);
        server->setFault(path, c.fault);
        const QString target = oldTarget();

        ktWebDownload download;
        download.setMaxBytes(c.maxBytes);
        download.setStallTimeout(c.stall);
        QElapsedTimer clock;
        clock.start();
        const WebReply reply = download.DownloadFile(server->url(path), target);

        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(reply.error.contains(QLatin1String(c.error))) << reply.error.toStdString();
        // Every failure, stalls included, must end within five seconds.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(contents(target), "older file");
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("target.ktf")});
    }
}

TEST_F(WebDownloadTest, RefusedAddressesFailWithoutTouchingTheTarget)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // Listening on port 0 picks a free port; closing it straight away leaves an address where
    // nobody accepts connections.
    const QString nobodyListens = QStringLiteral("http://127.0.0.1:%1/x.ktf").arg(closed.serverPort());
    closed.close();

    // Besides the closed port, file and ftp addresses, text that is not an address and empty text
    // must all fail.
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
        EXPECT_FALSE(reply.ok);
        EXPECT_FALSE(reply.error.isEmpty());
        // None of these gets an HTTP answer, so the status stays 0.
        EXPECT_EQ(reply.status, 0);
        EXPECT_EQ(contents(target), "older file");
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("target.ktf")});
    }

    ktWebDownload download;
    // A target whose folder does not exist fails, and the error names that path.
    const WebReply noFolder = download.DownloadFile(server->url(QStringLiteral("/forms/x.ktf")),
                                                    m_dir.filePath(QStringLiteral("no/such/folder.ktf")));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_TRUE(noFolder.error.contains(QLatin1String("no/such/folder.ktf"))) << noFolder.error.toStdString();
}

TEST_F(WebDownloadTest, AnAnswerWithoutLengthReportsTotalZeroAndTheBarNeverTakesNaN)
{
    const QByteArray body = randomBytes(20000);
    server->addFile(QStringLiteral("forms/chunked.ktf"), body);
    server->setFault(QStringLiteral("/forms/chunked.ktf"), ServerFault::chunked());
    const QString target = oldTarget();

    // The download window's handler: the received share scaled onto the bar.
    KTProgressBar bar;
    // The bar starts at 25 so any later change would show.
    bar.setValue(25);
    QList<ProgressEvent> events;
    ktWebDownload download;
    QObject::connect(&download, &ktWebDownload::DownloadProgress, [&](qint64 received, qint64 total) {
        events.append({received, total});
        // Without a length total is 0, so this divides by zero and gives a value that is not
        // finite.
        bar.setProperty("Value", double(received) / double(total) * 50.0);
    });
    const WebReply reply = download.DownloadFile(server->url(QStringLiteral("/forms/chunked.ktf")), target);

    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(contents(target), body);
    ASSERT_FALSE(events.isEmpty());
    // A chunked answer carries no length, so every signal reports total 0.
    for (const ProgressEvent &event : events)
        EXPECT_EQ(event.total, 0);
    EXPECT_EQ(events.last().received, body.size());
    // The bar ignored every value that was not finite and still shows 25.
    EXPECT_EQ(bar.property("Value").toDouble(), 25.0);
}

TEST_F(WebDownloadTest, FetchGivesTheBodyOrAClearFailure)
{
    server->addFile(QStringLiteral("forms/OnlineLibrary.xml"), "<LocalLibrary><Forms/></LocalLibrary>");
    // fetch returns the body in memory instead of writing a file.
    const WebReply catalogue = ktWebDownload::fetch(server->url(QStringLiteral("/forms/OnlineLibrary.xml")));
    ASSERT_TRUE(catalogue.ok) << catalogue.error.toStdString();
    EXPECT_EQ(catalogue.body, "<LocalLibrary><Forms/></LocalLibrary>");

    const WebReply missing = ktWebDownload::fetch(server->url(QStringLiteral("/AppUpdates.xml")));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.error.contains(QLatin1String("404"))) << missing.error.toStdString();

    server->addFile(QStringLiteral("forms/FormUpdates.xml"), randomBytes(4000));
    // With a 1000-byte limit, a 4000-byte answer fails and no partial body is returned.
    const WebReply tooLarge = ktWebDownload::fetch(server->url(QStringLiteral("/forms/FormUpdates.xml")), 10s, 1000);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_TRUE(tooLarge.body.isEmpty());

    // A slow trickle still ends at the time-out: it bounds the whole answer.
    server->addFile(QStringLiteral("forms/slow.xml"), randomBytes(4000));
    server->setFault(QStringLiteral("/forms/slow.xml"), ServerFault::slow(10, 50));
    server->setFault(QStringLiteral("/forms/silent.xml"), ServerFault::silent());
    for (const char *path : {"/forms/slow.xml", "/forms/silent.xml"}) {
        SCOPED_TRACE(path);
        QElapsedTimer clock;
        clock.start();
        // The 400 ms time-out appears in the error as 0.4 seconds.
        const WebReply late = ktWebDownload::fetch(server->url(QLatin1String(path)), 400ms);
        EXPECT_FALSE(late.ok);
        EXPECT_TRUE(late.error.contains(QLatin1String("0.4 seconds"))) << late.error.toStdString();
        EXPECT_LT(clock.elapsed(), 3000);
    }
}

TEST_F(WebDownloadTest, PostSendsItsHeadersAndKeepsTheBodyOfAFault)
{
    // Registers the account whose email and password the login call below sends.
    server->addAccount(QStringLiteral("user@example.com"), QStringLiteral("secret"), 42);
    const QString endpoint = server->url(QStringLiteral("/TessalyProcess/Process.asmx"));
    const QByteArray call = R"(<?xml version="1.0" encoding="utf-8"?>
<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>
<LibraryLogin xmlns="https://127.0.0.1/TessalyProcess/"><str_Email>user@example.com</str_Email>
<str_Password>secret</str_Password><int_UserID>0</int_UserID><str_Error></str_Error></LibraryLogin>
</soap:Body></soap:Envelope>)";
    // Extra request headers are given as name and value pairs.
    const ktWebDownload::Headers action{{"SOAPAction", "\"https://127.0.0.1/TessalyProcess/LibraryLogin\""}};

    const WebReply accepted = ktWebDownload::post(endpoint, "text/xml; charset=utf-8", action, call);
    ASSERT_TRUE(accepted.ok) << accepted.error.toStdString();
    EXPECT_EQ(accepted.status, 200);
    // A successful login shows as a true result in the returned XML.
    EXPECT_TRUE(accepted.body.contains("<LibraryLoginResult>true</LibraryLoginResult>"));

    // Without the SOAPAction header the service answers a fault, which comes with status 500.
    const WebReply fault = ktWebDownload::post(endpoint, "text/xml; charset=utf-8", {}, call);
    // A 500 answer is not ok, yet its body is kept so the fault details can be read.
    EXPECT_FALSE(fault.ok);
    EXPECT_EQ(fault.status, 500);
    EXPECT_TRUE(fault.body.contains("<faultcode>soap:Client</faultcode>")) << fault.body.toStdString();
    EXPECT_TRUE(fault.error.contains(QLatin1String("500")));
}
