// The update check over a real forms server on 127.0.0.1, the Updates command, and the form's
// link label.

#include "UpdateCheck.h"
#include "LoadedForm.h"
#include "LocalFormsServer.h"
#include "ReaderFixture.h"
#include "ServerAddress.h"
#include "WebDownload.h"
#include "frmReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

QByteArray feed(std::initializer_list<std::tuple<const char *, const char *, const char *>> apps)
{
    QByteArray out = "<?xml version=\"1.0\"?><Updates><Apps>";
    for (const auto &[name, version, download] : apps)
        out += QByteArray("<App><AppName>") + name + "</AppName><AppVersion>" + version + "</AppVersion><AppDownload>"
            + download + "</AppDownload></App>";
    // Closing Apps after the loop means an empty list still gives a well-formed feed whose Apps
    // element has no App children.
    return out + "</Apps></Updates>";
}

// A feed laid out as people and tools write it: each element on its own indented line, the
// version given as its element's whole text.
QByteArray prettyFeed(const char *version, const char *download)
{
    // Version and download are inserted raw between their tags, so callers put their own line
    // breaks and tabs inside the element text to test trimming.
    return QByteArray("<?xml version=\"1.0\"?>\r\n<Updates>\r\n\t<Apps>\r\n\t\t<App>\r\n"
                      "\t\t\t<AppName>Corvane</AppName>\r\n\t\t\t<AppVersion>")
        + version + "</AppVersion>\r\n\t\t\t<AppDownload>" + download
        + "</AppDownload>\r\n\t\t</App>\r\n\t</Apps>\r\n</Updates>\r\n";
}

// Each test gets its own local forms server, started before the test body runs.
class UpdateServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // ASSERT in SetUp stops the test at once if the server cannot start, with the server's
        // reason streamed into the failure.
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
    }
    LocalFormsServer server;
};

} // namespace

TEST_F(UpdateServerTest, OnlyANewerVersionIsOfferedAndAFailureIsNeverNoUpdate)
{
    struct Case {
        const char *label;
        QByteArray document; // served at /feeds/<label>.xml; empty: nothing served there
        // An empty object sets no fault, so the file is served normally.
        QJsonObject fault;
        const char *installed;
        // nullopt means the check itself failed, an empty string means it succeeded but offered
        // nothing, and any other text is the download link offered.
        std::optional<QString> expected;
    };
    // Among the expectations: "newer" needs 2.10 above 2.9.1, so parts compare as numbers, not
    // text; "same number" needs 2.5 to equal 2.5.0; "two entries" needs the last matching App to
    // win; "wrong case" needs the name matched case-sensitively.
    const Case cases[] = {
        {"equal", feed({{"Corvane", "2.5.0", "https://x/equal"}}), {}, "2.5.0", u""_s},
        {"equal with blanks", feed({{"Corvane", "  2.5.0 ", "https://x/padded"}}), {}, "2.5.0 ", u""_s},
        {"equal on its own line", prettyFeed("\r\n\t\t\t\t2.5.0\r\n\t\t\t", "https://x/line"), {}, "2.5.0", u""_s},
        {"equal after a tab", prettyFeed("\t2.5.0", "https://x/tab"), {}, "2.5.0", u""_s},
        {"newer on its own line",
         prettyFeed("\n    2.6\n  ", "https://x/newer-line"),
         {},
         "2.5.0",
         u"https://x/newer-line"_s},
        {"newer with its link on its own line",
         prettyFeed("2.6", "\r\n\t\t\t\thttps://x/link-line\r\n\t\t\t"),
         {},
         "2.5.0",
         u"https://x/link-line"_s},
        {"windows-1252",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Updates><Apps><App><AppName>Corvane</AppName>"
         "<AppVersion>3.0</AppVersion><AppDownload>https://x/caf\xE9</AppDownload></App></Apps></Updates>",
         {},
         "2.5.0",
         u"https://x/caf\u00e9"_s},
        {"newer", feed({{"Corvane", "2.10", "https://x/newer"}}), {}, "2.9.1", u"https://x/newer"_s},
        {"older", feed({{"Corvane", "2.4.9", "https://x/older"}}), {}, "2.5.0", u""_s},
        {"same number", feed({{"Corvane", "2.5", "https://x/same"}}), {}, "2.5.0", u""_s},
        {"two entries",
         feed({{"Corvane", "3.0", "https://x/first"},
               {"Stackwell", "9.0", "https://x/library"},
               {"Corvane", "3.1", "https://x/second"}}),
         {},
         "2.5.0",
         u"https://x/second"_s},
        {"wrong case", feed({{"corvane", "3.0", "https://x/case"}}), {}, "2.5.0", u""_s},
        {"not dotted", feed({{"Corvane", "2.5-beta", "https://x/beta"}}), {}, "2.5.0", u"https://x/beta"_s},
        {"no installed version", feed({{"Corvane", "1.0", "https://x/any"}}), {}, "", u"https://x/any"_s},
        {"no entries", "<Updates><Apps/></Updates>", {}, "2.5.0", u""_s},
        {"not XML", "<html><body>Moved</body>", {}, "2.5.0", std::nullopt},
        {"no Apps", "<Updates><Forms/></Updates>", {}, "2.5.0", std::nullopt},
        {"not found", {}, {}, "2.5.0", std::nullopt},
        {"server error", feed({{"Corvane", "3.0", "https://x/e"}}), ServerFault::status(500), "2.5.0", std::nullopt},
        {"cut short", feed({{"Corvane", "3.0", "https://x/c"}}), ServerFault::cutAfter(40), "2.5.0", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The label becomes the file name with spaces as dashes, e.g. "equal with blanks" gives
        // /feeds/equal-with-blanks.xml; addFile takes it without the leading slash, setFault and
        // url with it.
        const QString path = u"/feeds/%1.xml"_s.arg(QString::fromLatin1(c.label).replace(u' ', u'-'));
        // Serving nothing leaves the path unanswered, which is how the "not found" case fails.
        if (!c.document.isEmpty())
            server.addFile(path.mid(1), c.document);
        if (!c.fault.isEmpty())
            server.setFault(path, c.fault);
        const UpdateFeed offered = fetchUpdate(server.url(path), u"Corvane"_s, QString::fromLatin1(c.installed));
        // Converting a falsy result to nullopt lets a failure be told apart from a success that
        // offered an empty link.
        EXPECT_EQ(offered ? std::optional(offered.value()) : std::nullopt, c.expected);
    }
}

// The server accepts the request but never answers; with a 300 ms silence limit the check must
// fail, and well under 5 seconds.
TEST_F(UpdateServerTest, AServerThatNeverAnswersTimesOut)
{
    server.addFile(u"AppUpdates.xml"_s, feed({{"Corvane", "3.0", "https://x/y"}}));
    server.setFault(u"/AppUpdates.xml"_s, ServerFault::silent());
    const ScopedWebTimeLimits limits({.silence = milliseconds(300)});
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(fetchUpdate(server.url(u"/AppUpdates.xml"_s), u"Corvane"_s, u"1.0"_s));
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(InstalledReaderVersion, TheMachinesValueElseTheProgramsOwn)
{
    MemoryRegistry registry;
    Settings settings(registry);
    // The application version is process-wide, so it is saved here and put back at the end for
    // later tests.
    const QString own = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(u"1.4.2"_s);
    EXPECT_EQ(installedReaderVersion(settings), u"1.4.2"_s);
    // A machine value of only blanks is not taken; the program's own version still comes back.
    registry.setText(platform::Hive::Machine, ReaderRegistry::Key, QString(), u"  "_s);
    EXPECT_EQ(installedReaderVersion(settings), u"1.4.2"_s);
    // A four-part machine value is returned as stored, in place of the program's own.
    registry.setText(platform::Hive::Machine, ReaderRegistry::Key, QString(), u"2.5.0.31"_s);
    EXPECT_EQ(installedReaderVersion(settings), u"2.5.0.31"_s);
    QCoreApplication::setApplicationVersion(own);
}

// ---- from the reader window ------------------------------------------------------------------

class ReaderUpdatesTest : public UpdateServerTest, protected ReaderFixture {
protected:
    // The base server starts first so its address exists before it is written as the user's
    // server; the machine value 2.5.0 is the installed version each feed is compared with.
    void SetUp() override
    {
        UpdateServerTest::SetUp();
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::Server,
                         server.baseAddress());
        registry.setText(platform::Hive::Machine, ReaderRegistry::Key, QString(), u"2.5.0"_s);
        window->show();
    }
    // Replaces the update list with a one-entry feed for Corvane.
    void serve(const char *version, const char *download)
    {
        server.addFile(u"AppUpdates.xml"_s, feed({{"Corvane", version, download}}));
    }

    // Declared before the window, so the 500 ms silence limit is in force when the window is built
    // and throughout its checks.
    const ScopedWebTimeLimits limits{{.silence = milliseconds(500)}};
    std::unique_ptr<frmReader> window = std::make_unique<frmReader>(services);
};

TEST_F(ReaderUpdatesTest, ANewerVersionIsOpenedInTheBrowserAndTheReaderEnds)
{
    // A link laid out on its own line is opened as the address it is.
    const QByteArray feeds[] = {feed({{"Corvane", "2.6.0", "https://downloads.example.com/Corvane 2.6.exe"}}),
                                prettyFeed("2.6.0", "\n\t\t\t\thttps://downloads.example.com/Corvane 2.6.exe\n\t\t\t")};
    // Both layouts must give the same outcome: the link's surrounding line breaks and tabs are not
    // part of the address.
    for (const QByteArray &served : feeds) {
        SCOPED_TRACE(served.toStdString());
        server.addFile(u"AppUpdates.xml"_s, served);
        prompts.asked.clear();
        shell.webAddresses.clear();
        // A new window per feed, because a successful offer leaves the previous window hidden.
        window = std::make_unique<frmReader>(services);
        window->show();
        // The same toolbar click the other tests use to start the update check.
        window->cmdToolBar_Click(3);
        EXPECT_EQ(prompts.asked, QStringList{u"message:There is a new version of the Corvane available.:info:owner"_s});
        ASSERT_EQ(shell.webAddresses.size(), 1);
        // The space in the served link must reach the browser encoded as %20.
        EXPECT_EQ(shell.webAddresses[0].toString(QUrl::FullyEncoded),
                  u"https://downloads.example.com/Corvane%202.6.exe"_s);
        EXPECT_FALSE(window->isVisible());
        // No busy cursor may be left behind once the check ends.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(ReaderUpdatesTest, TheNewestVersionAndFailuresAreToldAndTheReaderStays)
{
    struct Case {
        const char *label;
        // Run before each click to set up that case's server, feed or registry.
        std::function<void()> arrange;
        QStringList messages;
    };
    const QString newest = u"You have the newest version of Corvane installed."_s;
    const QString noConnection = u"Unable to connect to server, please try again later."_s;
    const Case cases[] = {
        {"same version", [this] { serve("2.5.0", "https://x/y"); }, {newest}},
        {"same version with blanks", [this] { serve(" 2.5.0  ", "https://x/y"); }, {newest}},
        {"older version", [this] { serve("2.4.0", "https://x/y"); }, {newest}},
        // A feed that came but is not one was no failure to connect.
        {"not XML",
         [this] { server.addFile(u"AppUpdates.xml"_s, "not a feed"); },
         {u"The server's update list is not well-formed XML (at byte 10: No document element found)."_s}},
        {"no Apps",
         [this] { server.addFile(u"AppUpdates.xml"_s, "<Updates><Forms/></Updates>"); },
         {u"The server's update list holds no Updates/Apps element."_s}},
        // A failure to connect says which server and what went wrong, or that none is set.
        {"no answer",
         [this] { server.setFault(u"/AppUpdates.xml"_s, ServerFault::silent()); },
         {noConnection + u'\n' + u"127.0.0.1"_s}},
        {"no server set",
         [this] { registry.remove(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::Server); },
         {noConnection + u'\n' + QString::fromLatin1(kNoServerText)}},
        {"download that is no web address",
         [this] { serve("3.0", "file:///tmp/setup.sh"); },
         {u"There is a new version of the Corvane available."_s,
          u"This link cannot be opened: \"file:///tmp/setup.sh\" is not an http or https address."_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.messages.clear();
        // Clears the fault and restores the server address each pass, since earlier cases set a
        // silent fault or removed the address.
        server.setFault(u"/AppUpdates.xml"_s, {});
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::Server,
                         server.baseAddress());
        c.arrange();
        window->cmdToolBar_Click(3);
        // A transfer's own message is told after the first line, as it stands: each expected
        // line is a part of the line shown.
        ASSERT_EQ(prompts.messages.size(), c.messages.size()) << prompts.messages.join(u'|').toStdString();
        for (qsizetype i = 0; i < c.messages.size(); ++i) {
            const QStringList shown = prompts.messages[i].split(u'\n');
            const QStringList expected = c.messages[i].split(u'\n');
            ASSERT_EQ(shown.size(), expected.size()) << prompts.messages[i].toStdString();
            for (qsizetype line = 0; line < expected.size(); ++line)
                EXPECT_TRUE(shown[line].contains(expected[line])) << prompts.messages[i].toStdString();
        }
        // No case here may open the browser or end the reader.
        EXPECT_TRUE(shell.webAddresses.isEmpty());
        EXPECT_TRUE(window->isVisible());
    }
}

// The window stays usable while the feed is awaited: input reaches it before the check ends,
// Updates again does nothing, and closing the window ends the check at once and silently.
TEST_F(ReaderUpdatesTest, TheWindowTakesInputWhileTheCheckWaitsAndClosingItEndsTheCheck)
{
    // Silent, so the first check waits out the 500 ms silence limit before failing.
    server.setFault(u"/AppUpdates.xml"_s, ServerFault::silent());
    struct KeyRecorder : QObject {
        std::function<void()> onKey;
        // Returning false lets every event go on to its target; the filter only watches for key
        // presses.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress)
                onKey();
            return false;
        }
    } recorder;
    qsizetype messagesAtKey = -1; // when the key reached the window (it then goes on to the parents)
    recorder.onKey = [&] {
        // Only the first key press counts, as the press is seen again as it goes on to the parent
        // widgets.
        if (messagesAtKey >= 0)
            return;
        messagesAtKey = prompts.messages.size();
        window->cmdToolBar_Click(3); // a second check while the first waits
    };
    // Installed on the application so the key is seen while the check's wait is running.
    qApp->installEventFilter(&recorder);
    // Queued as the window system queues a key the user types: a wait that shut out user input
    // would hold it back until the check had ended.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window->windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    window->cmdToolBar_Click(3);
    qApp->removeEventFilter(&recorder);
    // Zero shows the key was handled before the check's failure message was shown.
    EXPECT_EQ(messagesAtKey, 0) << "the key came before the check's outcome";
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith(u"Unable to connect to server, please try again later.\n"_s))
        << prompts.messages[0].toStdString();
    // One request in all: the click made during the wait did not start a second fetch.
    EXPECT_EQ(server.requests().count(u"GET /AppUpdates.xml"_s), 1);

    // Only the close can end this wait soon.
    prompts.messages.clear();
    // Empty limits for this scope, so the silence limit no longer ends the wait and only the close
    // can.
    const ScopedWebTimeLimits longer({});
    QElapsedTimer sinceClose;
    // Fired from the event loop the waiting check runs, 200 ms in, and times the close from that
    // moment.
    QTimer::singleShot(200, window.get(), [&] {
        sinceClose.start();
        window->close();
    });
    window->cmdToolBar_Click(3);
    // A valid timer proves the close happened during the click, not after it returned.
    ASSERT_TRUE(sinceClose.isValid());
    EXPECT_LT(sinceClose.elapsed(), 1000);
    // A check ended by closing shows no message at all.
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ReaderLinkTest, TheFormsLinkOpensInTheBrowserOrThroughOpenUrl)
{
    struct Case {
        QString link;
        bool browserOpens;
        QString opened; // empty: nothing opened
        QString message;
    };
    const Case cases[] = {
        {u"https://example.com/a b"_s, true, u"https://example.com/a%20b"_s, {}},
        {u"www.example.com/forms"_s, true, u"http://www.example.com/forms"_s, {}},
        {u"javascript:alert(1)"_s,
         true,
         {},
         u"This link cannot be opened: \"javascript:alert(1)\" is not an http or https address."_s},
        {u"https://example.com/"_s, false, {}, u"The web browser could not be opened on https://example.com/."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // A fresh fixture per case, so opened addresses and messages do not carry over.
        ReaderFixture fixture;
        fixture.shell.opensWebAddresses = c.browserOpens;
        frmReader window(fixture.services);
        LoadedForm form;
        form.Name = u"Invoice"_s;
        form.DisplayText = u"More about this form"_s;
        form.DisplayLink = c.link;
        window.showForm(form);
        window.show();
        // The form's link label is clicked as a user would, once the window shows the form.
        QTest::mouseClick(window.findChild<QWidget *>(u"lblMore"_s), Qt::LeftButton);
        QStringList opened;
        for (const QUrl &url : fixture.shell.webAddresses)
            opened << url.toString(QUrl::FullyEncoded);
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
        EXPECT_EQ(fixture.prompts.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}
