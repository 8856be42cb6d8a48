// Forms the reader control fetches from a web address, from the real local forms server.

#include "ControlSites.h"
#include "CorvaneFixture.h"
#include "FolderSnapshot.h"
#include "FormOpening.h"
#include "KTProgressBar.h"
#include "LocalFormsServer.h"
#include "WebDownload.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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

    // KTF now names the downloaded copy: the user's own file in the control's folder.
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
