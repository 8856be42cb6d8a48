// The action button of the library window against the real local forms server: signing on,
// and the download with its publisher's licence fetched afresh.
#include "../LibraryFixture.h"
#include "DialogLibraryPrompts.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "KTProgressBar.h"
#include "PublisherLicense.h"
#include "ServerSuite.h"
#include "frmLicense.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Stackwell;

namespace {

// Licensed names terms.txt, which the server serves. Plain has no licence and two files in its
// Location. Lost names gone.txt, which is never served. Priced is the one form that needs a
// sign-on.
const QByteArray kCatalogue = R"(<LocalLibrary><Forms>
<Form><Name>Licensed</Name><Location>Licensed.ktf;</Location><Library>Shop</Library><Description>With terms</Description>
<Publisher>Acme</Publisher><Cost>FREE</Cost><License>terms.txt</License><Version>1.5</Version><LocalLibName>Shop||Acme</LocalLibName></Form>
<Form><Name>Plain</Name><Location>Plain.ktf;Dial.so;</Location><Library>Shop</Library><Description>No terms</Description>
<Publisher>Acme</Publisher><Cost>FREE</Cost><Version>1.0</Version></Form>
<Form><Name>Lost</Name><Location>Lost.ktf;</Location><Library>Shop</Library><Description>Terms gone</Description>
<Publisher>Acme</Publisher><Cost>FREE</Cost><License>gone.txt</License></Form>
<Form><Name>Priced</Name><Location>Priced.ktf;</Location><Library>Shop</Library><Description>Costs</Description>
<Publisher>Acme</Publisher><Cost>9.99</Cost></Form>
</Forms></LocalLibrary>)";

// UTF-8 with markup that must stay text.
const QByteArray kTerms = "<b>Terms</b> of use \xc3\xa9";

// prepare fills the suite's server with only the catalogue and terms.txt, so a request for
// gone.txt gets 404 Not Found.
class ActionButtonTest : public ServerSuite<ActionButtonTest>, protected LibraryFixture {
public:
    static void prepare(LocalFormsServer &server)
    {
        server.addFile(QStringLiteral("forms/OnlineLibrary.xml"), kCatalogue);
        server.addFile(QStringLiteral("forms/terms.txt"), kTerms);
    }

protected:
    void SetUp() override
    {
        // The suite's SetUp runs first, so server exists before its address is handed to the
        // services.
        ServerSuite::SetUp();
        setServer(server->baseAddress());
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath, dir.path());
        // Every test starts with the online library shown.
        window.LoadOnline();
        ASSERT_TRUE(window.showsOnlineLibrary());
    }

    void select(const char *name)
    {
        const LibraryNode *node = window.treeModel().findForm(QString::fromUtf8(name), QStringLiteral("Shop"));
        ASSERT_TRUE(node);
        window.trvLibrary()->setCurrentIndex(window.treeModel().indexOf(node));
    }
    QString caption() const { return window.findChild<QLabel *>(QStringLiteral("lblSignIn"))->text(); }

    frmLibrary window{services};
};

} // namespace

TEST_F(ActionButtonTest, EachDownloadAsksForTheLicenceFetchedAfresh)
{
    // An old licence of the same name in the forms folder is never what is shown.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("gone.txt")), "old terms"));
    struct Case {
        const char *form;
        QList<bool> licenseAnswers;
        QStringList licenses;
        int downloads;
        QStringList messages;
    };
    // Each recorded licence is expected as ": " followed by the served text, decoded as UTF-8.
    const QString terms = QStringLiteral(": ") + QString::fromUtf8(kTerms);
    // Yes to the licence downloads and No does not. A form with no licence asks nothing and
    // downloads. A licence that cannot be fetched shows no licence, starts no download and gives
    // one message with the server's answer and URL.
    const Case cases[] = {
        {"Licensed", {true}, {terms}, 1, {}},
        {"Licensed", {false}, {terms}, 0, {}},
        {"Plain", {}, {}, 1, {}},
        {"Lost",
         {true},
         {},
         0,
         {QStringLiteral("Tessaly Stackwell: The publisher's license could not be downloaded, so the download was "
                         "not started. Please try again later.\nThe server answered 404 Not Found for %1.")
              .arg(server->url(QStringLiteral("/forms/gone.txt")))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        // The prompt records are cleared each pass, so every case is judged on its own click.
        prompts.licenses.clear();
        prompts.downloads.clear();
        prompts.messages.clear();
        prompts.licenseAnswers = c.licenseAnswers;
        select(c.form);
        ASSERT_EQ(caption(), QStringLiteral("Download"));
        // The click lands on the caption label, lblSignIn, which runs the same action as the
        // button.
        QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("lblSignIn")), Qt::LeftButton);
        EXPECT_EQ(prompts.licenses, c.licenses);
        EXPECT_EQ(prompts.downloads.size(), c.downloads);
        EXPECT_EQ(prompts.messages, c.messages);
        EXPECT_TRUE(window.showsOnlineLibrary()) << "No to the closing question keeps the online library";
    }
    // Hidden files are included, so no temporary copy of a fetched licence may be left in the
    // forms folder.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("gone.txt")})
        << "the licence is read from a temporary file";
}

TEST_F(ActionButtonTest, TheDownloadWindowGetsTheSelectedFormAndYesShowsTheLocalLibrary)
{
    select("Licensed");
    prompts.licenseAnswers = {true};
    prompts.downloadAnswer = true;
    // The click handler is called directly, skipping the mouse.
    window.cmbAction_Click();
    ASSERT_EQ(prompts.downloads.size(), 1);
    UpdateDownload expected;
    expected.pnUpdates = 0;
    // Location is passed on exactly as listed, with its trailing ";", and the library path comes
    // from the form's own LocalLibName.
    expected.psUpdates = QStringLiteral("Licensed.ktf;");
    expected.psLibPath = QStringLiteral("Shop||Acme");
    expected.psDesc = QStringLiteral("With terms");
    expected.psPub = QStringLiteral("Acme");
    expected.psVersion = QStringLiteral("1.5");
    expected.lblForms = QStringLiteral("Licensed");
    EXPECT_EQ(prompts.downloads[0], expected);
    // Yes to the download question switches the window to the local library.
    EXPECT_FALSE(window.showsOnlineLibrary());

    // Without a LocalLibName the form goes under its category's.
    window.LoadOnline();
    prompts.downloadAnswer = false;
    select("Plain");
    window.cmbAction_Click();
    ASSERT_EQ(prompts.downloads.size(), 2);
    ASSERT_TRUE(window.selectedForm());
    EXPECT_EQ(prompts.downloads[1].psLibPath, window.selectedForm()->categoryLibName);
}

TEST_F(ActionButtonTest, SignInRecordsTheUserAndTurnsTheButtonToDownload)
{
    select("Priced");
    ASSERT_EQ(caption(), QStringLiteral("Sign In"));

    // signOnAnswer has not been set yet, so the sign-on prompt returns no user.
    window.cmbAction_Click();
    EXPECT_EQ(prompts.signOns.size(), 1);
    EXPECT_FALSE(window.bSignedOn());
    EXPECT_EQ(caption(), QStringLiteral("Sign In")) << "closed without signing on: nothing changes";

    // The leading space is kept through to sCurrentUser and the tip line, so the name is not
    // trimmed.
    prompts.signOnAnswer = SignedOnUser{QStringLiteral(" ann@example.com"), 42};
    window.cmbAction_Click();
    EXPECT_TRUE(window.bSignedOn());
    EXPECT_EQ(window.sCurrentUser(), QStringLiteral(" ann@example.com"));
    EXPECT_EQ(window.pnUserID(), 42);
    EXPECT_EQ(caption(), QStringLiteral("Download"));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblToolTip"))->text(), QStringLiteral(" ann@example.com"));
    EXPECT_TRUE(prompts.downloads.isEmpty()) << "the download waits for the next click";
    // The second sign-on prompt got empty info.
    EXPECT_TRUE(prompts.signOns[1].info.isEmpty());
}

// The licence window opens at once and fetches the licence while it is open: it says so, shows
// activity and offers only Cancel, which ends a fetch that gets no answer at once.
TEST_F(ActionButtonTest, TheLicenceWindowShowsThatTheLicenceComesAndCancelEndsTheFetch)
{
    // Real dialogs rather than the fixture's recording prompts, built over the fixture's settings
    // and shell.
    DialogLibraryPrompts dialogs(settings, shell);
    const std::optional<ServerAddress> where = address();
    // Each licence is passed as a fetch the dialog runs itself, with its own WebRequests, while it
    // is open.
    auto licence = [where](const QString &name) {
        return [where, name](WebRequests &requests) { return fetchPublisherLicense(where, name, &requests); };
    };
    auto child = [](QDialog &dialog, const char *name) { return dialog.findChild<QWidget *>(QLatin1String(name)); };
    QString textAtOpen, textShown;
    bool activityAtOpen = false, agreeAtOpen = true;
    // Runs with the dialog open. It records the text, activity and agree button as first shown,
    // waits up to 5 seconds for the agree button, then clicks agree. An ASSERT here returns only
    // from the hook.
    dialogs.setDialogHook([&](QDialog &dialog) {
        textAtOpen = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtLicense"))->toPlainText();
        activityAtOpen = dialog.findChild<KTProgressBar *>(QStringLiteral("prbActivity"))->showsActivity();
        agreeAtOpen = child(dialog, "cmbValidate")->isVisible();
        ASSERT_TRUE(QTest::qWaitFor([&] { return child(dialog, "cmbValidate")->isVisible(); }, 5000));
        textShown = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtLicense"))->toPlainText();
        QTest::mouseClick(child(dialog, "lblValidate"), Qt::LeftButton);
    });
    const auto agreed = dialogs.acceptFetchedLicense(&window, licence(QStringLiteral("terms.txt")));
    ASSERT_TRUE(agreed) << agreed.message().toStdString();
    EXPECT_EQ(agreed.value(), LicenseAnswer::Agreed);
    EXPECT_EQ(textAtOpen, QString::fromLatin1(frmLicense::FetchingText));
    EXPECT_TRUE(activityAtOpen);
    EXPECT_FALSE(agreeAtOpen);
    EXPECT_EQ(textShown, QString::fromUtf8(kTerms));

    // The server never answers late.txt, so only Cancel can end that fetch.
    server->setFault(QStringLiteral("/forms/late.txt"), ServerFault::silent());
    QElapsedTimer sinceCancel;
    dialogs.setDialogHook([&](QDialog &dialog) {
        // The dialog is the timer's context, so the click cannot fire after the dialog is gone.
        // The clock starts just before Cancel is clicked.
        QTimer::singleShot(300, &dialog, [&] {
            sinceCancel.start();
            QTest::mouseClick(child(dialog, "lblCancel"), Qt::LeftButton);
        });
    });
    const auto cancelled = dialogs.acceptFetchedLicense(&window, licence(QStringLiteral("late.txt")));
    ASSERT_TRUE(cancelled) << cancelled.message().toStdString();
    EXPECT_EQ(cancelled.value(), LicenseAnswer::Declined);
    ASSERT_TRUE(sinceCancel.isValid());
    // Under a second from Cancel to the result, so Cancel ends the fetch rather than waiting for
    // it.
    EXPECT_LT(sinceCancel.elapsed(), 1000);

    dialogs.setDialogHook({});
    const auto gone = dialogs.acceptFetchedLicense(&window, licence(QStringLiteral("gone.txt")));
    // A licence that cannot be fetched is an error result carrying the 404, not a Declined answer.
    EXPECT_FALSE(gone);
    EXPECT_TRUE(gone.message().contains(QLatin1String("404"))) << gone.message().toStdString();
}
