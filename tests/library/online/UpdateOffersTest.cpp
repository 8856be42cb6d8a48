// The update offers against the real local forms server and its update list.
#include "UpdateOffers.h"

#include "ServerSuite.h"

#include <gtest/gtest.h>

namespace {

// The request line each fetch of the update list produces; listFetches counts the recorded
// requests equal to it, so its count is the number of fetches.
const QString kListRequest = QStringLiteral("GET /forms/FormUpdates.xml");

// Each entry serves one case: Legal||Contracts is listed at 2.9 and at 2.10, the 2.10 download
// field has spaces around it, Archive's download is EXPIRED, Vendor's version is not dotted
// numbers, and Sales differs in case from the installed "sales".
const QByteArray kUpdateList = R"(<?xml version="1.0" encoding="utf-8"?>
<Updates><Forms>
  <Form><FormName>Legal||Contracts</FormName><FormVersion>2.9</FormVersion><FormDownload>old.ktf;</FormDownload></Form>
  <Form><FormName>Legal||Contracts</FormName><FormVersion>2.10</FormVersion><FormDownload> lease.ktf;(NO)sign.ocx; </FormDownload></Form>
  <Form><FormName>Tax</FormName><FormVersion>2.0</FormVersion><FormDownload>tax.ktf;</FormDownload></Form>
  <Form><FormName>HR</FormName><FormVersion>1.0</FormVersion><FormDownload>hr.ktf;</FormDownload></Form>
  <Form><FormName>Archive</FormName><FormVersion>5.0</FormVersion><FormDownload> EXPIRED </FormDownload></Form>
  <Form><FormName>Vendor</FormName><FormVersion>build-8</FormVersion><FormDownload>vendor.ktf;</FormDownload></Form>
  <Form><FormName>Sales</FormName><FormVersion>9.0</FormVersion><FormDownload>sales.ktf;</FormDownload></Form>
</Forms></Updates>
)";

// The path doubles as the library's text, the description is the path plus " forms", the publisher
// is fixed, and the last value is what follows the last "||", e.g. "Contracts" for
// "Legal||Contracts", or the whole path when it has no "||".
InstalledLibrary library(const char *path, const char *version)
{
    const QString text = QString::fromUtf8(path);
    return {text, QString::fromUtf8(version), text + QStringLiteral(" forms"), QStringLiteral("Tessaly Press"),
            text.split(QLatin1String("||")).constLast()};
}

// The library window as the offers see it: answers from a list, what it was shown.
struct Window {
    QList<bool> answers; // the next answers to questions; No when used up
    // Each question the offers asked, in order, whatever the answer.
    QStringList questions;
    QStringList expired;
    // Each download the offers started; a declined offer adds none.
    QList<UpdateDownload> downloads;
    // Optional; runs after a download is recorded, so a test can change the installed libraries
    // the way a finished download would.
    std::function<void(const UpdateDownload &)> onDownload;

    // The three callbacks in the order the seams take them: ask, tell of expired forms, download.
    // Each captures this, so the Window must outlive every UpdateOffers given them, which is why
    // each test declares the Window first.
    UpdateOfferSeams seams()
    {
        return {[this](const QString &question) {
                    questions << question;
                    // Takes the next queued answer; with the queue empty every question gets No,
                    // so tests that set no answers decline everything.
                    return answers.isEmpty() ? false : answers.takeFirst();
                },
                [this](const QString &message) { expired << message; },
                [this](const UpdateDownload &download) {
                    downloads << download;
                    // The download is recorded whether or not a hook is set.
                    if (onDownload)
                        onDownload(download);
                }};
    }
};

class UpdateOffersTest : public ServerSuite<UpdateOffersTest> {
public:
    // Puts the update list on the test server at forms/FormUpdates.xml, the path that kListRequest
    // asks for.
    static void prepare(LocalFormsServer &server)
    {
        server.addFile(QStringLiteral("forms/FormUpdates.xml"), kUpdateList);
    }

protected:
    qsizetype listFetches() const { return requests().count(kListRequest); }
};

} // namespace

TEST_F(UpdateOffersTest, OffersOnlyNewerVersionsAndFetchesTheListOncePerPass)
{
    Window window;
    UpdateOffers offers(address(), window.seams());
    // Against the list: Legal at 2.9 meets 2.9 and 2.10 and brings one question; Tax, HR and sales
    // bring nothing; Archive's 5.0 is newer but EXPIRED, so it brings a message instead of a
    // question; Vendor's build-8 brings a question. That is two questions and one message.
    const QList<InstalledLibrary> installed = {
        library("Legal||Contracts", "2.9"), // 2.10 is newer than 2.9
        library("Tax", "3.0"), // the list's 2.0 is older
        library("HR", "1.0"), // the same
        library("Archive", "4.0"),
        library("Vendor", "build-7"), // not dotted numbers: a different version counts
        library("sales", "1.0"), // the list has "Sales"
    };
    // With no answers queued, both questions get No, so no offer is accepted and runPass gives
    // false.
    EXPECT_FALSE(offers.runPass(installed)) << "every offer answered No";

    EXPECT_EQ(window.questions,
              QStringList({QStringLiteral("There are updates available for Legal||Contracts, do you want to download "
                                          "them?"),
                           QStringLiteral("There are updates available for Vendor, do you want to download them?")}));
    EXPECT_EQ(window.expired,
              QStringList(QStringLiteral("Archive are now expired forms, there is a new version "
                                         "available in the Online Stackwell.")));
    EXPECT_TRUE(window.downloads.isEmpty());
    // Both questions and the message came from a single fetch of the list.
    EXPECT_EQ(listFetches(), 1);
}

TEST_F(UpdateOffersTest, AnAcceptedOfferDownloadsIntoTheWholeLibraryPathAndEndsThePass)
{
    Window window;
    // One Yes: Legal||Contracts is asked first and accepts it, so Vendor is never asked.
    window.answers = {true};
    UpdateOffers offers(address(), window.seams());
    EXPECT_TRUE(offers.runPass({library("Legal||Contracts", "2.9"), library("Vendor", "build-7")}));

    ASSERT_EQ(window.downloads.size(), 1);
    const UpdateDownload &download = window.downloads.first();
    EXPECT_EQ(download.pnUpdates, 256);
    // The list's download field with its surrounding spaces removed.
    EXPECT_EQ(download.psUpdates, QStringLiteral("lease.ktf;(NO)sign.ocx;"));
    EXPECT_EQ(download.psLibPath, QStringLiteral("Legal||Contracts")) << "the forms stay in their category";
    EXPECT_EQ(download.psDesc, QStringLiteral("Legal||Contracts forms"));
    EXPECT_EQ(download.psPub, QStringLiteral("Tessaly Press"));
    EXPECT_EQ(download.psVersion, QStringLiteral("2.10"));
    EXPECT_EQ(download.lblForms, QStringLiteral("Legal||Contracts"));
    EXPECT_EQ(window.questions.size(), 1) << "the pass ends with the accepted offer";
}

TEST_F(UpdateOffersTest, PassesRunUntilNothingIsAccepted)
{
    // The download brings the new version, so the reloaded library has nothing more to offer.
    QList<InstalledLibrary> installed = {library("Tax", "1.0"), library("Legal||Contracts", "2.9")};
    Window window;
    // Two Yes answers, one for each pass that finds an offer.
    window.answers = {true, true};
    // Plays the download's part: the installed entry whose library matches psLibPath takes the
    // downloaded version, so the next load no longer has that offer.
    window.onDownload = [&](const UpdateDownload &download) {
        for (InstalledLibrary &entry : installed) {
            if (entry.library == download.psLibPath)
                entry.version = download.psVersion;
        }
    };
    int loads = 0;
    UpdateOffers offers(address(), window.seams());
    offers.run([&] {
        ++loads;
        return installed;
    });
    EXPECT_EQ(window.downloads.size(), 2);
    EXPECT_EQ(window.questions.size(), 2);
    // Passes one and two each accept one offer and end; pass three finds nothing. That makes three
    // loads and one list fetch per pass.
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(listFetches(), 3);
}

TEST_F(UpdateOffersTest, AnOfferWhoseDownloadChangesNothingIsRepeatedOnce)
{
    // Yes every time, and the downloads change nothing (cancelled, or failed).
    const QList<InstalledLibrary> installed
        = {library("Legal||Contracts", "2.9"), library("Tax", "1.0"), library("HR", "1.0")};
    Window window;
    // Ten Yes answers, more than the run takes, so no offer is declined.
    window.answers = QList<bool>(10, true);
    int loads = 0;
    UpdateOffers offers(address(), window.seams());
    offers.run([&] {
        ++loads;
        return installed;
    });
    QStringList offered;
    for (const UpdateDownload &download : window.downloads)
        offered << download.lblForms;
    // Legal||Contracts and Tax are each offered twice, once and then once more after the download
    // changed nothing. HR 1.0 equals the list and is never offered.
    EXPECT_EQ(offered,
              QStringList({QStringLiteral("Legal||Contracts"), QStringLiteral("Legal||Contracts"),
                           QStringLiteral("Tax"), QStringLiteral("Tax")}));
    EXPECT_EQ(loads, 5) << "the fifth pass offers nothing and ends the run";

    // A new run (the next start-up or logo click) offers them again.
    window.downloads.clear();
    // This run takes four of the six answers left from the ten and offers each library twice
    // again, so the repeat count starts anew with each run.
    offers.run([&] { return installed; });
    EXPECT_EQ(window.downloads.size(), 4);
}

TEST_F(UpdateOffersTest, WithoutAListNothingIsOfferedOrSaid)
{
    // The address of a server that is not running.
    const std::optional<ServerAddress> down = stoppedServer();
    ASSERT_TRUE(down);

    const QList<InstalledLibrary> installed = {library("Legal||Contracts", "2.9"), library("Archive", "1.0")};
    // First no address at all, then an address nobody answers at. Neither gives a list, so even
    // with a Yes queued there is no question and no message about Archive.
    for (const std::optional<ServerAddress> &where : {std::optional<ServerAddress>(), down}) {
        Window window;
        window.answers = {true};
        UpdateOffers offers(where, window.seams());
        EXPECT_FALSE(offers.runPass(installed));
        EXPECT_TRUE(window.questions.isEmpty());
        EXPECT_TRUE(window.expired.isEmpty());
    }

    // No installed library: no pass, no fetch.
    Window window;
    UpdateOffers offers(address(), window.seams());
    offers.run([] { return QList<InstalledLibrary>(); });
    // The count covers the whole test, so the loop above made no request to this suite's server
    // either.
    EXPECT_EQ(listFetches(), 0);
}
