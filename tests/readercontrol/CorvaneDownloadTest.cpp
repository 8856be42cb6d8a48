// Forms the reader control fetches from a web address, from the real local forms server.

#include "ControlFolder.h"
#include "ControlSites.h"
#include "CorvaneFixture.h"
#include "FolderSnapshot.h"
#include "FormOpening.h"
#include "KTProgressBar.h"
#include "LocalFormsServer.h"
#include "TempProfile.h"
#include "WebDownload.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <list>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class CorvaneDownloadTest : public ::testing::Test, protected CorvaneFixture {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<LocalFormsServer>();
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    static void TearDownTestSuite() { server.reset(); }

    // A trusted form of one control, padded with a carried file so that it comes in pieces.
    QByteArray formBytes(qsizetype padding = 0)
    {
        trust(u"Acme"_s, u"Invoice"_s);
        QByteArray pad(padding, Qt::Uninitialized);
        for (char &c : pad)
            c = char(QRandomGenerator::global()->bounded(256));
        const QString path = writeForm({{{"Name", "Invoice"}, {"Publisher", "Acme"}},
                                        {formControl("VB.TextBox", "1", "Customer")},
                                        {},
                                        {{"padding.bin", pad}},
                                        {}});
        return bytesOf(path);
    }

    // Files in the control's folder itself (its forms' folders aside).
    QStringList folderFiles() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    double progress() const { return control->findChild<KTProgressBar *>(u"ktProgress1"_s)->Value().toDouble(); }

    static std::unique_ptr<LocalFormsServer> server;
    std::unique_ptr<Corvane> control = makeControl();
};

std::unique_ptr<LocalFormsServer> CorvaneDownloadTest::server;

TEST_F(CorvaneDownloadTest, ADownloadShowsItsProgressAndLeavesKTFNamingAPrivateCopy)
{
    const QByteArray bytes = formBytes(300 * 1024);
    server->addFile(u"forms/Invoice.ktf"_s, bytes);
    server->setFault(u"/forms/Invoice.ktf"_s, ServerFault::slow(32 * 1024, 5));
    const QString url = server->url(u"/forms/Invoice.ktf"_s);
    control->setKTF(url);

    // What the page shows while the download runs.
    QList<double> values;
    QStringList statuses;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        values << progress();
        statuses << control->statusText();
    });
    sampler.start(1);
    control->Show();
    sampler.stop();

    EXPECT_EQ(control->statusText(), u"Loading Form..."_s);
    EXPECT_TRUE(statuses.contains(u"Downloading Form..."_s));
    EXPECT_DOUBLE_EQ(progress(), 75);
    EXPECT_TRUE(std::any_of(values.cbegin(), values.cend(), [](double v) { return v > 0 && v < 75; }));
    EXPECT_TRUE(std::is_sorted(values.cbegin(), values.cend()));
    EXPECT_NE(control->formControls().find(u"Customer"_s), nullptr);

    // KTF now names the downloaded copy, private in the control's folder.
    const QString copy = control->KTF();
    EXPECT_NE(copy, url);
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(folder()).absolutePath());
    EXPECT_EQ(bytesOf(copy), bytes);
    EXPECT_EQ(QFileInfo(copy).permissions() & 0x0077, QFileDevice::Permissions());
    EXPECT_EQ(folderFiles(), QStringList{QFileInfo(copy).fileName()});
    EXPECT_EQ(control->WriteProperties(), (QVariantMap{{u"KTF"_s, copy}}));

    // The next Show loads that copy: nothing is fetched and the bar stays where it is.
    const QStringList requests = server->requests();
    control->findChild<KTProgressBar *>(u"ktProgress1"_s)->setValue(10);
    control->Show();
    EXPECT_EQ(server->requests(), requests);
    EXPECT_DOUBLE_EQ(progress(), 10);
    EXPECT_EQ(control->KTF(), copy);
    EXPECT_EQ(control->statusText(), u"Loading Form..."_s);

    // The copy is the control's: it goes when the page closes the control.
    control.reset();
    EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
}

// Page hosts that die (killed, or crashed) leave what their downloads wrote in the control's
// folder: an unfinished save, the file it was to replace, a form fetched for a page. The next
// download clears them, and leaves the form of a host that still shows it and the user's files.
TEST_F(CorvaneDownloadTest, ADownloadClearsWhatDeadHostsLeftAndNothingElse)
{
    TempProfile profile;
    const QString hostsFolder = readercontrol::controlFolder();
    const QByteArray bytes = formBytes();
    server->addFile(u"forms/Invoice.ktf"_s, bytes);
    server->addFile(u"forms/Stalled.ktf"_s, bytes);
    server->setFault(u"/forms/Stalled.ktf"_s, ServerFault::silent());
    const auto files = [&](const QString &pattern) {
        QStringList names = QDir(hostsFolder).entryList({pattern}, QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    };
    // The forms fetched whole (a host's trust question keeps its form on screen).
    const auto fetchedForms = [&] {
        QStringList whole;
        for (const QString &name : files(u".tessaly-temp-*"_s)) {
            if (QFileInfo(hostsFolder + name).size() == bytes.size())
                whole << name;
        }
        return whole;
    };
    std::list<QProcess> hosts;
    const auto startHost = [&](const QString &form) -> QProcess & {
        const QString page = profile.root() + u"/page%1.html"_s.arg(hosts.size());
        EXPECT_TRUE(writeFile(page,
                              uR"(<object classid="clsid:%1"><param name="KTF" value="%2"></object>)"_s
                                  .arg(QLatin1StringView(Corvane::ClassId).mid(1, 36), server->url(form))
                                  .toUtf8()));
        QProcess &host = hosts.emplace_back();
        host.start(QStringLiteral(TESSALY_PAGE_HOST), {page});
        return host;
    };
    const auto kill = [](QProcess &host) {
        host.kill();
        EXPECT_TRUE(host.waitForFinished(10000));
    };

    // Each host's download clears what the hosts before it left, so they die together at the end.
    QProcess &living = startHost(u"/forms/Invoice.ktf"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetchedForms().size() == 1; }, 20000));
    const QString livingForm = fetchedForms().constFirst();
    QProcess &shown = startHost(u"/forms/Invoice.ktf"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetchedForms().size() == 2; }, 20000));
    QProcess &stalled = startHost(u"/forms/Stalled.ktf"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files(u".tessaly-save-*"_s).isEmpty(); }, 20000));
    kill(shown);
    kill(stalled);
    const QStringList dead = files(u"*"_s);
    ASSERT_EQ(dead.size(), 4) << dead.join(u' ').toStdString();
    // A user's files, among them one named as the temporary files of old were.
    QStringList users{u"ktf1A2b3C.tmp"_s, u"notes.txt"_s, u".tessaly-temp-notes.txt"_s};
    users.sort();
    for (const QString &name : users)
        ASSERT_TRUE(writeFile(hostsFolder + name, "mine"));

    CorvaneServices inProfile = services;
    inProfile.folder = hostsFolder;
    auto opening = std::make_unique<Corvane>(inProfile);
    QString first = server->url(u"/forms/Invoice.ktf"_s);
    EXPECT_TRUE(openLateBound(*opening, first).isNull());
    const QString ours = QFileInfo(first).fileName();

    QStringList expected = users + QStringList{ours, livingForm};
    expected.sort();
    EXPECT_EQ(files(u"*"_s), expected);

    // Once that host has gone too, the next download takes its form; the control's own forms go
    // with the control.
    kill(living);
    QString second = server->url(u"/forms/Invoice.ktf"_s);
    EXPECT_TRUE(openLateBound(*opening, second).isNull());
    EXPECT_FALSE(QFileInfo::exists(hostsFolder + livingForm));
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    opening.reset();
    EXPECT_EQ(files(u"*"_s), users);
}

TEST_F(CorvaneDownloadTest, AFailedDownloadShowsFormCorruptedStopsTheAnimationAndTellsTheCaller)
{
    const QByteArray bytes = formBytes(8 * 1024);
    const struct {
        const char *what;
        const char *path;
        QJsonObject fault;
        const char *error;
    } cases[] = {
        {"missing", "/forms/Missing.ktf", {}, "404"},
        {"cut in the middle", "/forms/Cut.ktf", ServerFault::cutAfter(2000), "2000"},
        {"a byte at a time", "/forms/Trickle.ktf", ServerFault::trickle(100), "was too slow"},
    };
    const ScopedWebTimeLimits limits({.crawlSpan = std::chrono::milliseconds(600)});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QString::fromLatin1(c.path);
        if (!c.fault.isEmpty()) {
            server->addFile(path.mid(1), bytes);
            server->setFault(path, c.fault);
        }
        auto shown = makeControl();
        const QString url = server->url(path);
        QString location = url;
        const QVariant result = openLateBound(*shown, location);

        EXPECT_TRUE(result.toString().contains(QString::fromLatin1(c.error))) << result.toString().toStdString();
        EXPECT_EQ(location, url);
        EXPECT_EQ(shown->statusText(), u"Form Corrupted."_s);
        EXPECT_FALSE(shown->isAnimating());
        EXPECT_EQ(shown->shownLogoFrame().cacheKey(), shown->logoFrames().value(0).cacheKey());
        EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
        EXPECT_TRUE(shown->formControls().sites().isEmpty());
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(CorvaneDownloadTest, ADownloadOfUnknownLengthShowsActivityAndLeavesTheValueAlone)
{
    server->addFile(u"forms/Chunked.ktf"_s, formBytes(16 * 1024));
    server->setFault(u"/forms/Chunked.ktf"_s, ServerFault::slow(2048, 20, false));
    auto *bar = control->findChild<KTProgressBar *>(u"ktProgress1"_s);
    bool activity = false;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { activity = activity || bar->showsActivity(); });
    sampler.start(1);
    QString location = server->url(u"/forms/Chunked.ktf"_s);
    EXPECT_TRUE(openLateBound(*control, location).isNull());
    sampler.stop();
    EXPECT_TRUE(activity);
    EXPECT_FALSE(bar->showsActivity()) << "the open's end stops it";
    EXPECT_DOUBLE_EQ(progress(), 0);
    EXPECT_NE(control->formControls().find(u"Customer"_s), nullptr);
}

// A page closed while its control downloads: the control goes, its download ends with it and
// nothing touches it afterwards; the next control of the page's thread opens as usual.
TEST_F(CorvaneDownloadTest, AControlDestroyedDuringItsDownloadEndsIt)
{
    server->addFile(u"forms/Never.ktf"_s, formBytes());
    server->setFault(u"/forms/Never.ktf"_s, ServerFault::silent());
    QElapsedTimer sinceDestroyed;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (control && server->requests().contains(u"GET /forms/Never.ktf"_s)) {
            sinceDestroyed.start();
            control.reset();
        }
    });
    probe.start(10);
    QString location = server->url(u"/forms/Never.ktf"_s);
    Corvane *opening = control.get();
    const QVariant result = opening->OpenKTF(location);
    ASSERT_TRUE(sinceDestroyed.isValid());
    EXPECT_LT(sinceDestroyed.elapsed(), 1000);
    EXPECT_TRUE(result.isNull());
    EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();

    server->addFile(u"forms/Invoice.ktf"_s, formBytes());
    auto next = makeControl();
    location = server->url(u"/forms/Invoice.ktf"_s);
    EXPECT_TRUE(openLateBound(*next, location).isNull());
    EXPECT_NE(next->formControls().find(u"Customer"_s), nullptr);
}

TEST(DownloadShare, IsTheReceivedShareOf75WithHalvesToEvenAndNothingForAnUnknownTotal)
{
    const struct {
        qint64 received;
        qint64 total;
        std::optional<double> share;
    } cases[] = {
        {0, 100, 0},    {50, 100, 38}, // 37.5 rounds to the even 38
        {1, 6, 12}, // 12.5 rounds to the even 12
        {100, 100, 75}, {5, 0, std::nullopt}, {5, -1, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.received << "/" << c.total);
        EXPECT_EQ(FormOpening::downloadShare(c.received, c.total), c.share);
    }
}

TEST(WebAddress, OnlyLowerCaseHttpAndHttpsAreFetched)
{
    EXPECT_TRUE(FormOpening::isWebAddress(u"http://host/f.ktf"_s));
    EXPECT_TRUE(FormOpening::isWebAddress(u"https://host/f.ktf"_s));
    for (const QString &local :
         {u"HTTP://host/f.ktf"_s, u"Https://host/f.ktf"_s, u"ftp://host/f.ktf"_s, u"/home/user/http://x"_s, QString()})
        EXPECT_FALSE(FormOpening::isWebAddress(local)) << local.toStdString();
}

} // namespace
