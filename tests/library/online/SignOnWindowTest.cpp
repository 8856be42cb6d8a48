// The sign-on window against the real local forms server: its attempts and pauses, the
// connection notice, the messages, a cancel during the attempts, and the collection's sign-on.
#include "../LibraryFixture.h"
#include "CollectionSteps.h"
#include "DialogLibraryPrompts.h"
#include "FakeShell.h"
#include "NoticeDialog.h"
#include "ServerSuite.h"
#include "SignOnAttempts.h"
#include "WebDownload.h"
#include "frmFirewall.h"
#include "frmSignOn.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Stackwell;

namespace {

// The email starts with a blank. The first test checks that this blank survives the whole sign-on
// and comes back unchanged in the signed-on user.
const QString kEmail = QStringLiteral(" user@example.com");
// The password holds characters that are markup in XML. The first test's sign-on is only accepted
// if it reaches the local server unaltered.
const QString kPassword = QStringLiteral("s3cret&<pw>");
// logins() counts request lines equal to this one. Each sign-on call to the service adds one.
const QString kLoginPost = QStringLiteral("POST /TessalyProcess/Process.asmx");
// Faulting the service description makes the service unreachable before any login POST is sent.
// That is why the 404 and cancel-during-call cases expect no logins.
const QString kDescriptionTarget = QStringLiteral("/TessalyProcess/Process.asmx?wsdl");

// The table shows each attempt brings two pauses. The frame numbers run 1, 2, 3, 0 and wrap, so
// three attempts give six pauses. Cancelling at the third pause stops with 2 attempts counted and
// no pause after it.
TEST(SignOnAttemptsTest, ThreeAttemptsAtMostWithTwoPausesEach)
{
    struct Case {
        const char *name;
        QList<SignOnOutcome> answers; // of the calls, in turn
        // This is compared against the running count of pauses, which is never below 1, so 0 can
        // never match.
        int cancelAtPause; // the pause (counting from 1) at which the user cancels; 0 never
        int attempts;
        QList<int> frames;
        // This is how many times the connection notice is expected. Only ConnectFailed answers
        // call it, once per such attempt. In the cancelled case the CallFailed answer calls it
        // zero times.
        int notices;
        bool cancelled;
    };
    const Case cases[] = {
        {"accepted at once", {SignOnOutcome::Ok}, 0, 1, {1, 2}, 0, false},
        {"accepted at the second", {SignOnOutcome::Refused, SignOnOutcome::Ok}, 0, 2, {1, 2, 3, 0}, 0, false},
        {"refused",
         {SignOnOutcome::Refused, SignOnOutcome::Refused, SignOnOutcome::Refused},
         0,
         3,
         {1, 2, 3, 0, 1, 2},
         0,
         false},
        {"server down",
         {SignOnOutcome::ConnectFailed, SignOnOutcome::ConnectFailed, SignOnOutcome::ConnectFailed},
         0,
         3,
         {1, 2, 3, 0, 1, 2},
         3,
         false},
        {"cancelled", {SignOnOutcome::CallFailed, SignOnOutcome::Ok}, 3, 2, {1, 2, 3}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This is a copy, because the attempt callback consumes answers while the case itself is
        // const.
        QList<SignOnOutcome> answers = c.answers;
        QList<int> frames;
        int notices = 0;
        const SignOnAttempts::Outcome outcome
            = SignOnAttempts::run({.attempt =
                                       [&] {
                                           // Each attempt takes the next scripted answer, so a
                                           // case must list at least as many answers as it expects
                                           // attempts.
                                           const SignOnOutcome answer = answers.takeFirst();
                                           // Ok becomes a success with 5. Any other outcome
                                           // becomes a failure that carries that outcome and an
                                           // empty text.
                                           return answer == SignOnOutcome::Ok
                                               ? SignOnResult::success(5)
                                               : SignOnResult::failure(answer, QString(), 5);
                                       },
                                   .connectionNotice = [&](const QString &) { ++notices; },
                                   .pause =
                                       [&](int frame) {
                                           frames << frame;
                                           // Returning false is the user's cancel. It happens when
                                           // this call is the cancelAtPause-th pause.
                                           return int(frames.size()) != c.cancelAtPause;
                                       }});
        EXPECT_EQ(outcome.attempts, c.attempts);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(outcome.cancelled, c.cancelled);
    }
}

// prepare registers the account, with id 321, that the tests below expect back from the server.
class SignOnWindowTest : public ServerSuite<SignOnWindowTest> {
public:
    static void prepare(LocalFormsServer &server) { server.addAccount(kEmail, kPassword, 321); }

protected:
    void SetUp() override
    {
        ServerSuite::SetUp();
        // Points the library at the local server and makes the pauses between attempts short. The
        // cancel test lengthens the pause again for itself.
        fixture.setServer(server->baseAddress());
        prompts.setSignOnPause(std::chrono::milliseconds(20));
    }
    // Only the description fault is cleared here. Tests that fault the service path clear that
    // fault themselves right after their call.
    void TearDown() override { server->setFault(kDescriptionTarget, {}); }

    int logins() const { return int(requests().count(kLoginPost)); }

    // Answers the sign-on window: types the two texts and presses Enter in the password box;
    // records every other dialog shown and closes it.
    void answerWith(const QString &email, const QString &password, int tries = 1)
    {
        // The hook captures by value, so email, password and tries are fixed when it is set. The
        // sign-on window gets Enter pressed in the password box tries times. If the window is
        // still open afterwards, its email text is kept and the window is closed. Return early so
        // the sign-on window itself is never recorded or rejected.
        prompts.setDialogHook([=, this](QDialog &dialog) {
            if (auto *window = qobject_cast<frmSignOn *>(&dialog)) {
                for (int i = 0; i < tries; ++i) {
                    window->findChild<QLineEdit *>(QStringLiteral("txtEmail"))->setText(email);
                    auto *password_ = window->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
                    password_->setText(password);
                    QTest::keyClick(password_, Qt::Key_Return);
                }
                if (window->isVisible()) {
                    stillOpenWith = window->findChild<QLineEdit *>(QStringLiteral("txtEmail"))->text();
                    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("btnClose")), Qt::LeftButton);
                }
                return;
            }
            // A message box is recorded as "title: text". A notice is recorded as its object name,
            // its link label and its link address.
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                shown << box->windowTitle() + QStringLiteral(": ") + box->text();
            else if (auto *notice = qobject_cast<NoticeDialog *>(&dialog))
                shown << dialog.objectName() + QStringLiteral(": ")
                        + dialog.findChild<QLabel *>(QStringLiteral("lblLink"))->text() + u' ' + notice->linkAddress();
            // Rejecting each recorded dialog lets the sign-on go on, as if the user had closed it.
            dialog.reject();
        });
    }

    // fixture must be declared before prompts, because members are built in declaration order and
    // prompts is built from fixture's settings and shell.
    LibraryFixture fixture;
    DialogLibraryPrompts prompts{fixture.settings, fixture.shell};
    QStringList shown;
    QString stillOpenWith;
};

} // namespace

// One POST, the account's id 321, and no dialog at all. The email comes back with its leading
// blank.
TEST_F(SignOnWindowTest, AnAcceptedAccountSignsOnWithTheEmailAsTyped)
{
    answerWith(kEmail, kPassword);
    const std::optional<SignedOnUser> user = prompts.signOn(nullptr, {});
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, kEmail) << "sent and kept with its blanks";
    EXPECT_EQ(user->userId, 321);
    EXPECT_EQ(logins(), 1);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SignOnWindowTest, BlankTextsAskForBothAndCallNothing)
{
    // First only the email is blanks, then only the password. Text made only of blanks counts as
    // missing, gives the one message, and sends nothing.
    for (const auto &[email, password] : {std::pair{QStringLiteral("   "), kPassword}, {kEmail, QStringLiteral(" ")}}) {
        shown.clear();
        answerWith(email, password);
        EXPECT_FALSE(prompts.signOn(nullptr, {}));
        EXPECT_EQ(shown, QStringList{QStringLiteral("Library SignOn: Please enter your email and password.")});
    }
    EXPECT_EQ(logins(), 0);
}

// A wrong password is sent on all three attempts, giving 3 POSTs, then one message. The window
// stays open with the email still in it. The loop checks that the wrong password appears in no
// message.
TEST_F(SignOnWindowTest, ARefusedAccountTriesThreeTimesThenSaysSoAndKeepsTheTexts)
{
    answerWith(kEmail, QStringLiteral("wrong"));
    EXPECT_FALSE(prompts.signOn(nullptr, {}));
    EXPECT_EQ(logins(), 3);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Library SignOn: ") + QString::fromLatin1(frmSignOn::InvalidText)});
    EXPECT_EQ(stillOpenWith, kEmail);
    for (const QString &line : shown)
        EXPECT_FALSE(line.contains(QStringLiteral("wrong")));

    // A fault of the service reads as a failed attempt; its text is not shown.
    shown.clear();
    // A SOAP fault from the service shows the same invalid-account text as a refusal, with nothing
    // added below it.
    server->setFault(QStringLiteral("/TessalyProcess/Process.asmx"), ServerFault::soapFault());
    answerWith(kEmail, kPassword);
    EXPECT_FALSE(prompts.signOn(nullptr, {}));
    server->setFault(QStringLiteral("/TessalyProcess/Process.asmx"), {});
    EXPECT_EQ(shown, QStringList{QStringLiteral("Library SignOn: ") + QString::fromLatin1(frmSignOn::InvalidText)});

    // A call that got no whole answer says below the text which server answered what.
    shown.clear();
    // An HTTP 503 adds a second line after the invalid text, and that line names the status.
    server->setFault(QStringLiteral("/TessalyProcess/Process.asmx"), ServerFault::status(503));
    answerWith(kEmail, kPassword);
    EXPECT_FALSE(prompts.signOn(nullptr, {}));
    server->setFault(QStringLiteral("/TessalyProcess/Process.asmx"), {});
    ASSERT_EQ(shown.size(), 1);
    const QString prefix = QStringLiteral("Library SignOn: ") + QString::fromLatin1(frmSignOn::InvalidText) + u'\n';
    EXPECT_TRUE(shown[0].startsWith(prefix)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].mid(prefix.size()).contains(QStringLiteral("503"))) << shown[0].toStdString();
}

// A 404 on the description shows the notice on each of the three attempts, so 3 entries, then one
// final message. The final message starts with the connection text, not the invalid one.
TEST_F(SignOnWindowTest, AServerThatCannotBeReachedShowsTheFirewallNoticeEachAttempt)
{
    server->setFault(kDescriptionTarget, ServerFault::status(404));
    answerWith(kEmail, kPassword);
    EXPECT_FALSE(prompts.signOn(nullptr, {}));
    const QString notice
        = QStringLiteral("frmFirewall: Read Norton Firewall Fix KB Article... ") + server->url("/KB/KB180104.html");
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.mid(0, 3), (QStringList{notice, notice, notice}));
    // No wrong password: the connection failure, and below it which server answered what.
    const QString prefix = QStringLiteral("Library SignOn: ") + QString::fromLatin1(frmFirewall::SignOnInfo) + u'\n';
    EXPECT_TRUE(shown[3].startsWith(prefix)) << shown[3].toStdString();
    EXPECT_TRUE(shown[3].mid(prefix.size()).contains(QStringLiteral("127.0.0.1"))) << shown[3].toStdString();
    EXPECT_EQ(logins(), 0) << "the password never leaves without a service";
}

TEST_F(SignOnWindowTest, ACallThatGotNoAnswerIsToldAsAConnectionFailureNotAWrongPassword)
{
    // This shortens the silence allowed to 300 ms, so three silent calls end quickly.
    const ScopedWebTimeLimits limits({.silence = std::chrono::milliseconds(300)});
    // The service path never answers. Each of the three attempts still sends its POST, and the
    // outcome is told as a connection failure. No notice is shown, unlike the 404 on the
    // description.
    server->setFault(QStringLiteral("/TessalyProcess/Process.asmx"), ServerFault::silent());
    answerWith(kEmail, kPassword);
    EXPECT_FALSE(prompts.signOn(nullptr, {}));
    server->setFault(QStringLiteral("/TessalyProcess/Process.asmx"), {});
    EXPECT_EQ(logins(), 3);
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    const QString prefix = QStringLiteral("Library SignOn: ") + QString::fromLatin1(frmFirewall::SignOnInfo) + u'\n';
    EXPECT_TRUE(shown[0].startsWith(prefix)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].mid(prefix.size()).contains(QStringLiteral("127.0.0.1"))) << shown[0].toStdString();
}

// The attempts end at once when the user cancels: during a pause, or during a call to a server
// that never answers; Cancel is offered in Sign In's place meanwhile. No connection notice and no
// failure message follow.
TEST_F(SignOnWindowTest, CancellingEndsTheAttemptsAtOnce)
{
    // The 300 ms pause means the click at 150 ms lands inside the first pause after the wrong
    // password's first POST. In the silent-description case it lands during the call instead.
    prompts.setSignOnPause(std::chrono::milliseconds(300));
    const struct {
        const char *name;
        QJsonObject descriptionFault;
        QString password;
        const char *control; // what the user clicks
        int logins;
    } cases[] = {
        {"the close picture during a pause", {}, QStringLiteral("wrong"), "btnClose", 1},
        {"Cancel during a call", ServerFault::silent(), kPassword, "lblCancel", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->setFault(kDescriptionTarget, c.descriptionFault);
        const int before = logins();
        shown.clear();
        QElapsedTimer sinceCancel;
        bool cancelShown = false;
        // This hook captures by reference because it writes cancelShown and sinceCancel. Any other
        // dialog is recorded by object name and rejected.
        prompts.setDialogHook([&](QDialog &dialog) {
            auto *window = qobject_cast<frmSignOn *>(&dialog);
            if (!window) {
                shown << dialog.objectName();
                dialog.reject();
                return;
            }
            // cmbValidate_Click runs the attempts from inside the hook. The 150 ms timer therefore
            // fires while the attempts are waiting.
            window->fill(kEmail, c.password);
            QTimer::singleShot(150, window, [&, window] {
                // cmdCancel being visible at the moment of the click shows that Cancel replaced
                // Sign In during the attempts. The timer started here measures how long the
                // attempts ran on after the click.
                cancelShown = window->findChild<QWidget *>(QStringLiteral("cmdCancel"))->isVisible();
                sinceCancel.start();
                QTest::mouseClick(window->findChild<QWidget *>(QLatin1String(c.control)), Qt::LeftButton);
            });
            window->cmbValidate_Click();
        });
        EXPECT_FALSE(prompts.signOn(nullptr, {}));
        // A valid timer proves the click happened at all. Under 1000 ms means neither the
        // remaining pauses nor the silent call were waited out.
        ASSERT_TRUE(sinceCancel.isValid());
        EXPECT_LT(sinceCancel.elapsed(), 1000);
        EXPECT_TRUE(cancelShown);
        // The pause case had sent one POST before the click. The call case never got past the
        // description, so it sent none.
        EXPECT_EQ(logins() - before, c.logins);
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u' ').toStdString();
    }
}

// The collection's sign-on: with both texts given it runs without the user and shows nothing
// that waits for one, not even the connection notice; a failure comes back as one line, and a
// refusal records nothing on the window.
TEST_F(SignOnWindowTest, ACollectionSignsOnWithoutTheUserWhenGivenBothTexts)
{
    // answerWith with empty texts acts as a trap. If the sign-on window ever appeared, its "please
    // enter" message would land in shown.
    CollectionFileSteps steps(fixture.registry, fixture.settings, prompts);
    frmLibrary window(fixture.services);
    answerWith(QString(), QString());

    // A refusal comes back as only the first line of the invalid-account text, and the window
    // stays signed off.
    EXPECT_EQ(steps.signOn(window, QStringLiteral("Legal"), kEmail, QStringLiteral("wrong")).message(),
              QString::fromLatin1(frmSignOn::InvalidText).section(u'\n', 0, 0));
    EXPECT_FALSE(window.bSignedOn());
    server->setFault(kDescriptionTarget, ServerFault::status(404));
    // The notice's line, then which server answered what.
    const QString failure = steps.signOn(window, QStringLiteral("Legal"), kEmail, kPassword).message();
    EXPECT_TRUE(failure.startsWith(QString::fromLatin1(frmFirewall::SignOnInfo) + u' ')) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("127.0.0.1"))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(u'\n'));
    server->setFault(kDescriptionTarget, {});
    EXPECT_FALSE(window.bSignedOn());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();

    EXPECT_TRUE(steps.signOn(window, QStringLiteral("Legal"), kEmail, kPassword));
    EXPECT_TRUE(window.bSignedOn());
    EXPECT_EQ(window.sCurrentUser(), kEmail);
    EXPECT_EQ(window.pnUserID(), 321);
    EXPECT_TRUE(shown.isEmpty());
    // The count is 4 because the refusal sent three attempts, the unreachable description sent
    // none, and the accepted sign-on sent one.
    EXPECT_EQ(logins(), 4);
}
