// The library's start-up: its command line, the collection branch's steps, the local library
// restored from its backup, the online library and its connection notice, the update offers.
#include "LibraryStartup.h"
#include "CollectionBuilder.h"
#include "FileRegistry.h"
#include "FixtureProgram.h"
#include "FolderSnapshot.h"
#include "Glintel.h"
#include "KTProgressBar.h"
#include "LibraryCommandLine.h"
#include "LibraryFixture.h"
#include "LibraryProgram.h"
#include "LocalFormsServer.h"
#include "LockHolder.h"
#include "Succeeded.h"
#include "TempProfile.h"
#include "frmCollection.h"
#include "frmFirewall.h"
#include "frmLicense.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace Stackwell;

namespace {

TEST(LibraryCommandLine, TellsTheLibraryTheInstallAndTheSilentSwitch)
{
    using Kind = LibraryCommand::Kind;
    struct Case {
        const char *text;
        Kind kind;
        bool silent;
        const char *path;
        const char *accept, *email, *password;
        bool incomplete = false;
        bool ambiguous = false;
    };
    const Case cases[] = {
        {"", Kind::Local, false, "", "", "", ""},
        {"Online", Kind::Online, false, "", "", "", ""},
        {"online", Kind::Local, false, "", "", "", ""},
        {" Online", Kind::Local, false, "", "", "", ""},
        {"/home/ann/Legal Forms.kpx", Kind::Install, false, "/home/ann/Legal Forms.kpx", "", "", ""},
        {"/home/ann/LEGAL.KPX", Kind::Install, false, "/home/ann/LEGAL.KPX", "", "", ""},
        {"/home/ann/legal.kpx.txt", Kind::Local, false, "", "", "", ""},
        // A Linux path that begins with "/s" is no switch.
        {"/srv/forms/Legal.kpx", Kind::Install, false, "/srv/forms/Legal.kpx", "", "", ""},
        {"/S{1;a@b;pw} path.kpx", Kind::Install, true, "path.kpx", "1", "a@b", "pw"},
        {"/s{0;a@b;pw}   /tmp/my forms.KPX", Kind::Install, true, "/tmp/my forms.KPX", "0", "a@b", "pw"},
        {"/S{;;} x.kpx", Kind::Install, true, "x.kpx", "", "", ""},
        {"/S{1} x.kpx", Kind::Install, true, "x.kpx", "1", "", ""},
        // Fields are read by position; a fourth is not part of the password.
        {"/S{1;a@b;p;w} x.kpx", Kind::Install, true, "x.kpx", "1", "a@b", "p"},
        // Without "} " nothing can be read from the switch, and its text is no path.
        {"/S{1;a@b;pw}path.kpx", Kind::Install, true, "", "", "", "", true},
        // "} " twice: a field or the path holds one, and which cannot be told.
        {"/S{1;a@b;p} w} x.kpx", Kind::Install, true, "", "", "", "", false, true},
        {"/S{1;a@b;pw} my} forms.kpx", Kind::Install, true, "", "", "", "", false, true},
        {"/S path.kpx", Kind::Install, false, "/S path.kpx", "", "", ""},
        {"/S{1;a@b;pw} path.txt", Kind::Local, false, "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const LibraryCommand command = parseLibraryCommandLine(QString::fromUtf8(c.text));
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.silent, c.silent);
        EXPECT_EQ(command.incompleteSwitch, c.incomplete);
        EXPECT_EQ(command.ambiguousSwitch, c.ambiguous);
        EXPECT_EQ(command.path, QString::fromUtf8(c.path));
        EXPECT_EQ(command.acceptField, QString::fromUtf8(c.accept));
        EXPECT_EQ(command.email, QString::fromUtf8(c.email));
        EXPECT_EQ(command.password, QString::fromUtf8(c.password));
    }
}

const QByteArray kLibrary = R"(<LocalLibrary><Forms>
<Form><Name>Lease</Name><Location>[AppPath]Forms\lease.ktf</Location><Library>Legal</Library><Expanded>True</Expanded>
<Description>Rent a flat</Description><Publisher>Tessaly Press</Publisher><Cost>FREE</Cost><Collection>Legal</Collection>
<Version>1.0</Version></Form>
</Forms></LocalLibrary>)";

const QByteArray kBackup = R"(<LocalLibrary><Forms>
<Form><Name>Deed</Name><Location>[AppPath]Forms\deed.ktf</Location><Library>Property</Library><Expanded>True</Expanded>
<Description>Land</Description><Publisher>Tessaly Press</Publisher><Cost>FREE</Cost><Collection/><Version/></Form>
</Forms></LocalLibrary>)";

class LibraryStartupTest : public ::testing::Test, protected LibraryFixture {
protected:
    LibraryStartup::Outcome start(const QString &commandLine)
    {
        return LibraryStartup(services).run(commandLine, window);
    }
    QString collectionHead(const QString &license, const QString &needsAccount)
    {
        collections.read
            = CollectionRead::success(CollectionHead{QStringLiteral("Legal"),
                                                     QStringLiteral("Leases and deeds"),
                                                     license,
                                                     QStringLiteral("Tessaly Press|x|2.0|y|") + needsAccount,
                                                     {}});
        return QStringLiteral("install Legal|Tessaly Press|2.0|Leases and deeds|");
    }

    frmLibrary window{services};
};

TEST_F(LibraryStartupTest, PlainStartShowsTheLocalLibraryWithItsHint)
{
    ASSERT_TRUE(writeFile(libraryPath(), kLibrary));

    EXPECT_EQ(start(QString()), LibraryStartup::Outcome::WindowReady);

    EXPECT_EQ(outline(window), QStringLiteral("Legal [1+] \n  Lease [3] Rent a flat\n"));
    EXPECT_FALSE(window.showsOnlineLibrary());
    EXPECT_FALSE(window.selectedForm());
    EXPECT_TRUE(window.cmbAction()->isHidden());
    EXPECT_TRUE(window.cmbAction()->isLayerVisible(GlintCtl::Layer::imgOver));
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// The backup comes back only for a missing library file: one that is there, even damaged, is
// never replaced. With neither, a first start makes an empty library.
TEST_F(LibraryStartupTest, MissingLibraryFileComesBackFromItsBackupAndNoOtherDoes)
{
    struct Case {
        const char *what;
        std::optional<QByteArray> file, backup;
        QByteArray fileAfter;
        const char *tree;
        bool message;
    };
    const QByteArray damaged = "<LocalLibrary><Forms><Form><Name>Lease";
    const Case cases[] = {
        {"missing, with a backup", std::nullopt, kBackup, kBackup, "Property [1+] \n  Deed [3] Land\n", false},
        {"missing, no backup", std::nullopt, std::nullopt, libraryDocument({}), "", false},
        {"damaged, with a backup", damaged, kBackup, damaged, "", true},
        {"whole, with another backup", kLibrary, kBackup, kLibrary, "Legal [1+] \n  Lease [3] Rent a flat\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &path : {libraryPath(), libraryPath() + QStringLiteral(".bak")})
            QFile::remove(path);
        if (c.file) {
            ASSERT_TRUE(writeFile(libraryPath(), *c.file));
        }
        if (c.backup) {
            ASSERT_TRUE(writeFile(libraryPath() + QStringLiteral(".bak"), *c.backup));
        }
        prompts.messages.clear();
        frmLibrary fresh(services);

        EXPECT_EQ(LibraryStartup(services).run(QString(), fresh), LibraryStartup::Outcome::WindowReady);

        EXPECT_EQ(bytesOf(libraryPath()), c.fileAfter);
        EXPECT_EQ(outline(fresh), QString::fromUtf8(c.tree));
        ASSERT_EQ(prompts.messages.size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("Tessaly Stackwell: ")
                                                       + QString::fromLatin1(frmLibrary::UnreadableLibraryText)));
        }
        if (c.backup) {
            EXPECT_EQ(bytesOf(libraryPath() + QStringLiteral(".bak")), *c.backup) << "the backup is left as it was";
        }
    }
}

// A library file that is a link whose file is gone (a disk that is not there now) is no missing
// file: nothing is restored or made through it, wherever it leads, and the user hears of it.
TEST_F(LibraryStartupTest, ALibraryLinkWhoseFileIsGoneIsReportedAndNothingIsMadeThroughIt)
{
    // The empty folder where a disk is mounted when it is there.
    QTemporaryDir elsewhere;
    const QString gone = elsewhere.filePath(QStringLiteral("LocalLibrary.xml"));
    ASSERT_TRUE(QFile::link(gone, libraryPath()));
    ASSERT_TRUE(writeFile(libraryPath() + QStringLiteral(".bak"), kBackup));

    EXPECT_EQ(start(QString()), LibraryStartup::Outcome::WindowReady);

    EXPECT_TRUE(QFileInfo(libraryPath()).isSymLink());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_EQ(bytesOf(libraryPath() + QStringLiteral(".bak")), kBackup);
    EXPECT_EQ(outline(window), QString());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains(QString::fromLatin1(frmLibrary::UnreadableLibraryText))
                && prompts.messages[0].contains(gone))
        << qPrintable(prompts.messages[0]);
}

// The start-up loads the library file for the window and again, once the window is on screen,
// for the update offers: what is wrong with the file is told once.
TEST_F(LibraryStartupTest, AStartTellsTheLibraryFilesProblemsOnce)
{
    QByteArray longField = kLibrary;
    longField.replace("Rent a flat", QByteArray(kMaxLibraryFieldLength + 1, 'r'));
    const struct {
        const char *what;
        QByteArray file;
        const char *told;
    } cases[] = {
        {"damaged", "<LocalLibrary><Forms><Form><Name>Lease", frmLibrary::UnreadableLibraryText},
        {"an over-long field", longField, frmLibrary::CutEntriesText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(libraryPath(), c.file));
        prompts.messages.clear();
        frmLibrary fresh(services);
        QSignalSpy loads(&fresh.treeModel(), &QAbstractItemModel::modelReset);

        ASSERT_EQ(LibraryStartup(services).run(QString(), fresh), LibraryStartup::Outcome::WindowReady);
        fresh.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return loads.size() == 2 && !fresh.isWaiting(); }, 10000))
            << "the offers load the library again";

        ASSERT_EQ(prompts.messages.size(), 1) << prompts.messages.join(u'\n').toStdString();
        EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("Tessaly Stackwell: ") + QString::fromLatin1(c.told)))
            << prompts.messages[0].toStdString();
    }
}

TEST_F(LibraryStartupTest, OnlineWithoutAReachableServerShowsTheNoticeThenTheLocalLibrary)
{
    ASSERT_TRUE(writeFile(libraryPath(), kLibrary));
    LocalFormsServer stopped;
    ASSERT_TRUE(stopped.start());
    const QString down = stopped.baseAddress();
    stopped.stop();

    // The notice says why: no server is set, or which server could not be reached.
    const struct {
        const char *what;
        QString server;
        QString cause;
    } cases[]
        = {{"not configured", QString(), QString::fromLatin1(kNoServerText)}, {"down", down, QUrl(down).authority()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.server.isEmpty())
            setServer(c.server);
        prompts.firewallNotices = 0;
        prompts.firewallCauses.clear();
        // The notice comes before the local library is loaded.
        QString treeAtNotice = QStringLiteral("<no notice>");
        prompts.onFirewall = [&] { treeAtNotice = outline(window); };

        window.hide();
        EXPECT_EQ(start(QStringLiteral("Online")), LibraryStartup::Outcome::WindowReady);
        EXPECT_EQ(prompts.firewallNotices, 0) << "the catalogue waits for the window";
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.firewallNotices == 1 && !window.isWaiting(); }, 10000));

        EXPECT_EQ(prompts.firewallNotices, 1);
        ASSERT_EQ(prompts.firewallCauses.size(), 1);
        EXPECT_TRUE(prompts.firewallCauses[0].contains(c.cause)) << prompts.firewallCauses[0].toStdString();
        EXPECT_EQ(treeAtNotice, QString());
        EXPECT_FALSE(window.showsOnlineLibrary());
        EXPECT_EQ(outline(window), QStringLiteral("Legal [1+] \n  Lease [3] Rent a flat\n"));
        EXPECT_TRUE(prompts.questions.isEmpty()) << "the online start offers no updates";
    }
}

TEST_F(LibraryStartupTest, EmptyCatalogueCountsAsNoConnection)
{
    LocalFormsServer server;
    server.addFile(QStringLiteral("forms/OnlineLibrary.xml"), "<LocalLibrary><Forms/></LocalLibrary>");
    ASSERT_TRUE(server.start());
    setServer(server.baseAddress());

    window.LoadOnline();

    EXPECT_EQ(prompts.firewallNotices, 1);
    EXPECT_EQ(
        prompts.firewallCauses,
        QStringList{
            QStringLiteral("The catalogue at %1/forms/OnlineLibrary.xml lists no forms.").arg(server.baseAddress())});
    EXPECT_FALSE(window.showsOnlineLibrary());
}

// The online catalogue from a server that never answers: the logo starts no lookup while it
// waits, and closing the window ends the wait at once, without the notice.
TEST_F(LibraryStartupTest, ClosingTheWindowWhileTheCatalogueComesEndsTheWaitSilently)
{
    ASSERT_TRUE(writeFile(libraryPath(), kLibrary));
    LocalFormsServer server;
    server.setFault(QStringLiteral("/forms/OnlineLibrary.xml"), ServerFault::silent());
    server.addFile(QStringLiteral("forms/OnlineLibrary.xml"), "<LocalLibrary><Forms/></LocalLibrary>");
    ASSERT_TRUE(server.start());
    setServer(server.baseAddress());
    const QString request = QStringLiteral("GET /forms/OnlineLibrary.xml");
    window.show();

    QElapsedTimer sinceClose;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (sinceClose.isValid() || !server.requests().contains(request))
            return;
        window.Image7_Click();
        sinceClose.start();
        window.close();
    });
    probe.start(10);
    window.LoadOnline();

    ASSERT_TRUE(sinceClose.isValid());
    EXPECT_LT(sinceClose.elapsed(), 1000);
    EXPECT_FALSE(window.isWaiting());
    EXPECT_EQ(server.requests(), QStringList{request});
    EXPECT_EQ(prompts.firewallNotices, 0);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(LibraryStartupTest, StartUpOffersUpdatesOfInstalledLibraries)
{
    ASSERT_TRUE(writeFile(libraryPath(), kLibrary));
    LocalFormsServer server;
    server.addFile(QStringLiteral("forms/FormUpdates.xml"),
                   "<Updates><Forms><Form><FormName>Legal</FormName><FormVersion>2.0</FormVersion>"
                   "<FormDownload>lease.ktf;</FormDownload></Form></Forms></Updates>");
    ASSERT_TRUE(server.start());
    setServer(server.baseAddress());
    prompts.answers = {true};

    start(QString());
    EXPECT_TRUE(prompts.questions.isEmpty()) << "the offers wait for the window";
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.questions.size() == 2 && !window.isWaiting(); }, 10000));

    const QString offer = QStringLiteral("There are updates available for Legal, do you want to download them?");
    ASSERT_GE(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.questions[0], offer);
    ASSERT_EQ(prompts.downloads.size(), 1);
    EXPECT_EQ(prompts.downloads[0].psUpdates, QStringLiteral("lease.ktf;"));
    EXPECT_EQ(prompts.downloads[0].psVersion, QStringLiteral("2.0"));
    EXPECT_EQ(prompts.downloads[0].psLibPath, QStringLiteral("Legal"));
    // After the download the library is loaded again and offered anew; No ends the offers.
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_EQ(outline(window), QStringLiteral("Legal [1+] \n  Lease [3] Rent a flat\n"));
}

// A forms server that never answers delays only what the start-up awaits from it, the update
// list or the online catalogue: the window is on screen meanwhile, the logo starts no second
// lookup, and closing the window ends the wait at once and silently.
TEST_F(LibraryStartupTest, TheWindowIsShownBeforeTheServerIsAnsweredAndClosingItEndsTheWait)
{
    ASSERT_TRUE(writeFile(libraryPath(), kLibrary));
    const struct {
        const char *commandLine;
        const char *awaited;
        const char *tree; // while the server is awaited
    } cases[] = {
        {"", "/forms/FormUpdates.xml", "Legal [1+] \n  Lease [3] Rent a flat\n"},
        {"Online", "/forms/OnlineLibrary.xml", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commandLine);
        LocalFormsServer server;
        server.setFault(QString::fromLatin1(c.awaited), ServerFault::silent());
        ASSERT_TRUE(server.start());
        setServer(server.baseAddress());
        const QString lookup = QStringLiteral("GET ") + QString::fromLatin1(c.awaited);

        start(QString::fromLatin1(c.commandLine));
        EXPECT_TRUE(server.requests().isEmpty()) << "nothing is asked before the window is shown";
        window.show();
        // Looked at from inside the wait: the lookup runs in a local event loop.
        bool seen = false, shown = false, waiting = false;
        QString tree;
        QElapsedTimer sinceClose;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (seen || !server.requests().contains(lookup))
                return;
            seen = true;
            shown = window.isVisible();
            waiting = window.isWaiting();
            tree = outline(window);
            window.Image7_Click();
            sinceClose.start();
            window.close();
        });
        probe.start(10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen && !window.isWaiting(); }, 10000));

        EXPECT_TRUE(shown);
        EXPECT_TRUE(waiting);
        EXPECT_EQ(tree, QString::fromLatin1(c.tree));
        EXPECT_LT(sinceClose.elapsed(), 1000);
        EXPECT_EQ(server.requests(), QStringList{lookup}) << "the logo waits for the running lookup";
        EXPECT_EQ(prompts.firewallNotices, 0);
        EXPECT_TRUE(prompts.questions.isEmpty());
        EXPECT_TRUE(prompts.messages.isEmpty());
    }
}

TEST_F(LibraryStartupTest, CollectionBranchAsksLicensesSignsOnAndInstallsInTurn)
{
    const QString question = QStringLiteral("Do you want to install Legal forms to your local library?");
    struct Case {
        const char *commandLine;
        const char *license;
        const char *needsAccount;
        QList<bool> answers;
        bool acceptsLicense, signOnSucceeds;
        QStringList questions;
        QStringList calls; // "install" stands for the expected install call
        int exits;
        QStringList reported = {}; // on standard error
    };
    const QString path = QStringLiteral("/srv/forms/Legal.kpx");
    const QString read = QStringLiteral("read ") + path;
    const Case cases[] = {
        {"/srv/forms/Legal.kpx", "", "False", {true}, true, true, {question}, {read, "install"}, 0},
        {"/srv/forms/Legal.kpx", "", "False", {false}, true, true, {question}, {read}, 0},
        {"/srv/forms/Legal.kpx",
         "Be fair.",
         "False",
         {true},
         true,
         true,
         {question},
         {read, "licence Be fair.", "install"},
         0},
        {"/srv/forms/Legal.kpx", "Be fair.", "False", {true}, false, true, {question}, {read, "licence Be fair."}, 0},
        {"/srv/forms/Legal.kpx",
         "",
         "True",
         {true},
         true,
         false,
         {question},
         {read, "sign on Legal <> no password"},
         0},
        // Silent: no question; "1" skips the licence; the account's fields, trimmed, go to the sign-on.
        {"/S{1; ann@example.com ; secret } /srv/forms/Legal.kpx",
         "Be fair.",
         "True",
         {},
         true,
         true,
         {},
         {read, "sign on Legal <ann@example.com> password given", "install"},
         1,
         {"Legal: 0 forms installed, 0 files skipped, 0 failed."}},
        {"/S{1;ann@example.com;secret} /srv/forms/Legal.kpx",
         "",
         "True",
         {},
         true,
         false,
         {},
         {read, "sign on Legal <ann@example.com> password given"},
         1,
         {"Invalid Login"}},
        // Nothing waits for a user in a silent install: a licence the switch did not accept, or an
        // account it gives no e-mail and password for, ends it.
        {"/S{0;ann@example.com;secret} /srv/forms/Legal.kpx",
         "Be fair.",
         "True",
         {},
         true,
         true,
         {},
         {read},
         1,
         {LibraryStartup::SilentLicenseText}},
        {"/S{1;ann@example.com; } /srv/forms/Legal.kpx",
         "",
         "True",
         {},
         true,
         true,
         {},
         {read},
         1,
         {LibraryStartup::SilentAccountText}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        collections.calls.clear();
        prompts.questions.clear();
        prompts.answers = c.answers;
        collections.acceptsLicense = c.acceptsLicense;
        collections.signOnSucceeds = c.signOnSucceeds;
        exits = 0;
        const QString install = collectionHead(QString::fromUtf8(c.license), QString::fromUtf8(c.needsAccount));
        frmLibrary fresh(services);

        QStringList reported;
        const auto outcome = LibraryStartup(services, [&](const QString &text) {
                                 reported << text;
                             }).run(QString::fromUtf8(c.commandLine), fresh);

        QStringList expected = c.calls;
        expected.replaceInStrings(QRegularExpression(QStringLiteral("^install$")), install + path);
        EXPECT_EQ(collections.calls, expected);
        EXPECT_EQ(prompts.questions, c.questions);
        EXPECT_EQ(exits, c.exits);
        if (c.exits) {
            EXPECT_EQ(exitCode, expected.constLast().startsWith(QStringLiteral("install")) ? 0 : 1);
        }
        EXPECT_EQ(outcome, c.exits ? LibraryStartup::Outcome::Ended : LibraryStartup::Outcome::WindowReady);
        EXPECT_EQ(reported, c.reported);
    }
    EXPECT_EQ(collections.lastPassword, QStringLiteral("secret"));
}

// The outcome of an install says what was cut of the collection, and shows its name as one safe
// line: a silent install prints it on a terminal.
TEST_F(LibraryStartupTest, InstallOutcomeTellsWhatWasCutAndShowsTheNameSafely)
{
    collectionHead(QString(), QStringLiteral("False"));
    collections.read->Name = QStringLiteral("\x1b]0;pwned\x07\x1b[2J") + QString(100 * 1024, u'n');
    collections.read->notice = QStringLiteral("The collection's Description was cut to 4096 characters.");
    QStringList reported;

    LibraryStartup(services, [&](const QString &text) {
        reported << text;
    }).run(QStringLiteral("/S{1;;} /srv/forms/Legal.kpx"), window);

    EXPECT_EQ(reported,
              QStringList{QStringLiteral("\\x1b]0;pwned\\x07\\x1b[2J") + QString(66, u'n') + QChar(0x2026)
                          + QStringLiteral(": 0 forms installed, 0 files skipped, 0 failed.\n")
                          + collections.read->notice});
    EXPECT_EQ(exitCode, 0);
}

// What a silent install prints may carry outside text beyond the names it shows safely itself: a
// file name within a failure's reason, a server's words after a failed sign-on. Each line is
// printed whole, with every character that would not show as itself escaped.
TEST(LibraryStartupReport, StandardErrorShowsEveryLineAsItself)
{
    const struct {
        const char *what;
        QString text;
        std::string printed;
    } cases[] = {
        {"plain lines", QStringLiteral("Sample: 1 form installed.\nx.ktf: The form file holds no form name."),
         "Stackwell: Sample: 1 form installed.\nx.ktf: The form file holds no form name.\n"},
        {"a name in a reason", QStringLiteral("Could not replace /f/Bad\u202Efdp.exe.ktf: No space left on device"),
         "Stackwell: Could not replace /f/Bad\\u202efdp.exe.ktf: No space left on device\n"},
        {"a server's words", QStringLiteral("The server answered 500 \x1b]0;x\x07\x1b[2J for http://h/s."),
         "Stackwell: The server answered 500 \\x1b]0;x\\x07\\x1b[2J for http://h/s.\n"},
        {"a line longer than a shown name", QString(200, u'a') + u'\r',
         "Stackwell: " + std::string(200, 'a') + "\\x0d\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        LibraryStartup::toStandardError(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    }
}

// The real collection reader and installer over the sample collection (a licence, two forms
// and a control library).
class SampleCollectionTest : public LibraryStartupTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(forms));
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath, forms + u'/');
        ASSERT_TRUE(writeFile(libraryPath(), "<LocalLibrary><Forms/></LocalLibrary>"));
    }
    LibraryServices servicesWith(CollectionSteps &steps)
    {
        return {.registry = registry,
                .settings = settings,
                .prompts = prompts,
                .exit = exit,
                .shell = shell,
                .folders = folders,
                .collections = steps};
    }
    QStringList installedFiles() const { return QDir(forms).entryList(QDir::Files); }
    // Calls look with the progress window each time it lets events through while it is shown.
    static void watchProgress(QTimer &timer, const std::function<void(frmCollection &)> &look)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [look] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *progress = qobject_cast<frmCollection *>(top); progress && progress->isVisible())
                    look(*progress);
            }
        });
        timer.start();
    }

    const QString forms = dir.filePath(QStringLiteral("Forms"));
    const QString sample = QStringLiteral(TESSALY_SAMPLE_COLLECTION);
    const QStringList sampleFiles{QStringLiteral("LeaveRequest.ktf"), QStringLiteral("MeetingNotes.ktf"),
                                  QStringLiteral("SampleStamp.so")};
    CollectionFileSteps steps{registry, settings, prompts};
};

TEST_F(SampleCollectionTest, InstallsOnlyWhenAgreedAndLicensed)
{
    const LibraryServices real = servicesWith(steps);
    const auto before = snapshot(dir.path());

    // No, and Yes with the licence declined: nothing written.
    prompts.answers = {false, true};
    prompts.licenseAnswers = {false};
    LibraryStartup(real).run(sample, window);
    LibraryStartup(real).run(sample, window);
    EXPECT_EQ(prompts.questions.size(), 2);
    ASSERT_EQ(prompts.licenses.size(), 1);
    EXPECT_TRUE(prompts.licenses[0].startsWith(QString::fromLatin1(frmLicense::CollectionInfo) + QStringLiteral(": ")));
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(snapshot(dir.path()), before);

    // Silent, the licence accepted on the command line.
    prompts.messages.clear();
    EXPECT_EQ(LibraryStartup(real).run(QStringLiteral("/S{1;;} ") + sample, window), LibraryStartup::Outcome::Ended);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(installedFiles(), sampleFiles);
    frmLibrary fresh(services);
    fresh.LoadLocal();
    EXPECT_TRUE(fresh.treeModel().findCategory({QStringLiteral("Sample Office Forms")}));
    EXPECT_EQ(fresh.installedLibraries().size(), 1);
}

TEST_F(SampleCollectionTest, ProgressWindowShowsTheInstallThenTheOutcomeIsTold)
{
    const LibraryServices real = servicesWith(steps);
    const QString libraryBefore = QString::fromUtf8(bytesOf(libraryPath()));
    const auto before = snapshot(dir.path());

    // What the progress window shows each time it lets events through.
    QStringList shown;
    QList<double> values;
    QTimer watch;
    watchProgress(watch, [&](frmCollection &progress) {
        const QString line = progress.lblPublisher()->text() + u'|' + progress.lblForms()->text() + u'|'
            + progress.lblProgress()->text();
        if (shown.isEmpty() || shown.constLast() != line)
            shown << line;
        values << progress.prbStatus()->Value().toDouble();
    });

    // No: no window, nothing written.
    prompts.answers = {false};
    EXPECT_EQ(LibraryStartup(real).run(sample, window), LibraryStartup::Outcome::WindowReady);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(QString::fromUtf8(bytesOf(libraryPath())), libraryBefore);
    EXPECT_TRUE(prompts.messages.isEmpty());

    // Yes: the window follows the install, then the outcome is told and the library shows it.
    prompts.answers = {true};
    prompts.licenseAnswers = {true};
    EXPECT_EQ(LibraryStartup(real).run(sample, window), LibraryStartup::Outcome::WindowReady);
    watch.stop();

    EXPECT_EQ(shown,
              (QStringList{
                  QStringLiteral("Tessaly Samples|Sample Office Forms|Verifying Contents..."),
                  QStringLiteral("Tessaly Samples|Sample Office Forms|Installing SampleStamp.so"),
                  QStringLiteral("Tessaly Samples|Sample Office Forms|Installing LeaveRequest.ktf"),
                  QStringLiteral("Tessaly Samples|Sample Office Forms|Installing MeetingNotes.ktf"),
                  QStringLiteral("Tessaly Samples|Sample Office Forms|Adding 2 forms to your local library..."),
              }));
    ASSERT_FALSE(values.isEmpty());
    EXPECT_TRUE(std::is_sorted(values.cbegin(), values.cend()));
    EXPECT_EQ(values.constFirst(), 0);
    EXPECT_EQ(values.constLast(), 100);
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("Tessaly Stackwell: Sample Office Forms: 2 forms "
                                         "installed, 1 control library registered, 0 files "
                                         "skipped, 0 failed.")});
    EXPECT_EQ(installedFiles(), sampleFiles);
    EXPECT_TRUE(window.treeModel().findForm(QStringLiteral("Leave Request"), QStringLiteral("Sample Office Forms")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmCollection *>(top)) << "the progress window is gone";
}

TEST_F(SampleCollectionTest, OutcomeNamesWhatWasSkippedOrFailed)
{
    // A folder where a form file must go: that file fails, the others go in.
    ASSERT_TRUE(QDir().mkpath(forms + QStringLiteral("/MeetingNotes.ktf")));
    prompts.answers = {true};
    prompts.licenseAnswers = {true};

    LibraryStartup(servicesWith(steps)).run(sample, window);

    ASSERT_EQ(prompts.messages.size(), 1);
    const QStringList lines = prompts.messages[0].split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0],
              QStringLiteral("Tessaly Stackwell: Sample Office Forms: 1 form installed, 1 control library "
                             "registered, 0 files skipped, 1 failed."));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("MeetingNotes.ktf: "))) << lines[1].toStdString();
}

// A silent install while a program that never lets go holds the library file: none of the forms
// can be entered, so none of their files is put in the forms folder, and the outcome names the
// busy file once, not once for each form, and says that. The program had waited that holder out already (an earlier
// writer of it gave up), so no form costs the install a wait of its own.
TEST_F(SampleCollectionTest, ASilentInstallWithTheLibraryStuckNamesTheBusyFileOnce)
{
    constexpr int kForms = 20;
    CollectionSpec spec;
    spec.name = QStringLiteral("Twenty Forms");
    spec.license.clear();
    for (int i = 1; i <= kForms; ++i)
        spec.entries += entryXml(QStringLiteral("Form%1.ktf").arg(i), formBytes(QStringLiteral("Form%1").arg(i)));
    const QString path = dir.filePath(QStringLiteral("Twenty.kpx"));
    ASSERT_TRUE(writeCollection(path, spec));
    LockHolder stuck(libraryPath());
    ASSERT_TRUE(stuck.held());
    LibraryFile earlier(libraryPath());
    earlier.setLockTimeout(std::chrono::milliseconds(50));
    ASSERT_EQ(earlier.RemoveLibraryGroup(QStringLiteral("Any")).status(), LibraryFileStatus::Busy);
    const QByteArray before = bytesOf(libraryPath());

    QStringList said;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(LibraryStartup(servicesWith(steps), [&](const QString &text) { said << text; })
                  .run(QStringLiteral("/S{1;;} ") + path, window),
              LibraryStartup::Outcome::Ended);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(said.size(), 1);
    const QStringList lines = said[0].split(u'\n');
    ASSERT_EQ(lines.size(), 2) << qPrintable(said[0]);
    EXPECT_EQ(lines[0], QStringLiteral("Twenty Forms: 0 forms installed, 0 files skipped, 20 failed."));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Form1.ktf, Form2.ktf, "))) << qPrintable(lines[1]);
    EXPECT_EQ(lines[1].count(libraryPath() + QStringLiteral(" is busy")), 1) << qPrintable(lines[1]);
    EXPECT_TRUE(lines[1].endsWith(QLatin1StringView(kFormFileNotPlacedText))) << qPrintable(lines[1]);
    EXPECT_EQ(installedFiles().size(), 0);
    EXPECT_EQ(bytesOf(libraryPath()), before);
}

TEST_F(SampleCollectionTest, ClosingTheProgressWindowLetsTheInstallGoOn)
{
    prompts.answers = {true};
    prompts.licenseAnswers = {true};
    int closed = 0;
    QTimer watch;
    watchProgress(watch, [&](frmCollection &progress) {
        if (progress.lblProgress()->text() == QStringLiteral("Installing LeaveRequest.ktf")) {
            QTest::mouseClick(progress.findChild<QWidget *>(QStringLiteral("btnClose")), Qt::LeftButton);
            ++closed;
        }
    });

    LibraryStartup(servicesWith(steps)).run(sample, window);

    EXPECT_EQ(closed, 1) << "the window was closed once and stayed closed";
    EXPECT_EQ(installedFiles(), sampleFiles);
    const QList<LibraryEntry> entries = readLibraryFile(libraryPath()).value().entries;
    ASSERT_EQ(entries.size(), 2);
    for (const LibraryEntry &entry : entries) {
        EXPECT_EQ(entry.collection, QStringLiteral("Sample Office Forms"));
        EXPECT_EQ(entry.library, QStringLiteral("Sample Office Forms"));
    }
    EXPECT_EQ(prompts.messages.size(), 1);
}

TEST_F(SampleCollectionTest, CollectionWithoutFilesInstallsNothingAndSaysSo)
{
    const QString path = dir.filePath(QStringLiteral("Empty.kpx"));
    CollectionSpec spec;
    spec.name = QStringLiteral("Empty Forms");
    spec.license.clear();
    ASSERT_TRUE(writeCollection(path, spec));
    const auto before = snapshot(dir.path());
    prompts.answers = {true};
    QList<double> values;
    QTimer watch;
    watchProgress(watch, [&](frmCollection &progress) { values << progress.prbStatus()->Value().toDouble(); });

    LibraryStartup(servicesWith(steps)).run(path, window);

    ASSERT_FALSE(values.isEmpty()) << "the window was shown";
    EXPECT_EQ(values, QList<double>(values.size(), 0.0));
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("Tessaly Stackwell: Empty Forms: 0 forms installed, 0 "
                                         "files skipped, 0 failed.")});
    EXPECT_EQ(snapshot(dir.path()), before);
}

// Sets the variables given as "NAME=value".
void insertVariables(QProcessEnvironment &environment, const QStringList &variables)
{
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
}

// Runs the Stackwell program with these arguments, where there is no display unless `display`
// names one ("NAME=value" each), and gives what it said of itself on standard error (the platform
// may add its own notes before), one line each; *status is its exit code, or -1 when it had to
// be killed at the deadline or died of a signal. `inChild` runs in the child before the program.
QStringList runStackwell(const QStringList &arguments, int *status, const QStringList &display = {},
                         int deadlineMs = 30000, const std::function<void()> &inChild = {})
{
    QProcess stackwell;
    if (inChild)
        stackwell.setChildProcessModifier(inChild);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    insertVariables(environment, display);
    stackwell.setProcessEnvironment(environment);
    stackwell.start(QStringLiteral(TESSALY_STACKWELL), arguments);
    if (!stackwell.waitForFinished(deadlineMs)) {
        stackwell.kill();
        stackwell.waitForFinished();
    }
    *status = stackwell.exitStatus() == QProcess::NormalExit ? stackwell.exitCode() : -1;
    QStringList lines = outputLines(stackwell.readAllStandardError());
    while (!lines.isEmpty() && !lines.constFirst().startsWith(QStringLiteral("Stackwell: ")))
        lines.removeFirst();
    return lines;
}

// A data folder with its Forms folder and a library file that lists nothing.
bool makeEmptyLibrary(const QString &data)
{
    return QDir().mkpath(data + QStringLiteral("/Forms"))
        && LibraryFixture::writeFile(data + QStringLiteral("/LocalLibrary.xml"),
                                     "<LocalLibrary><Forms/></LocalLibrary>");
}

// The program itself, silent: the outcome on standard error, the exit status tells whether
// everything was installed.
TEST(StackwellProgram, SilentInstallReportsOnStandardErrorWithItsStatus)
{
    TempProfile profile;
    const QString data = profile.dataHome() + QStringLiteral("/tessaly");
    ASSERT_TRUE(makeEmptyLibrary(data));
    const auto runSilently = [](int *status) {
        return runStackwell({QStringLiteral("/S{1;;}"), QStringLiteral(TESSALY_SAMPLE_COLLECTION)}, status);
    };
    int status = -1;
    EXPECT_EQ(runSilently(&status),
              QStringList{QStringLiteral("Stackwell: Sample Office Forms: 2 forms installed, 1 control library "
                                         "registered, 0 files skipped, 0 failed.")});
    EXPECT_EQ(status, 0);

    ASSERT_TRUE(QFile::remove(data + QStringLiteral("/Forms/LeaveRequest.ktf")));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Forms/LeaveRequest.ktf")));
    const QStringList lines = runSilently(&status);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0],
              QStringLiteral("Stackwell: Sample Office Forms: 1 form installed, 1 control library "
                             "registered, 0 files skipped, 1 failed."));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("LeaveRequest.ktf: "))) << lines[1].toStdString();
}

// Under a file-size limit (`ulimit -f`) a write past it fails as on a full disk, and the install
// tells what it could not write, where the system would end the program with no word.
TEST(StackwellProgram, AWritePastTheFileSizeLimitIsToldNotDiedOf)
{
    TempProfile profile;
    const QString data = profile.dataHome() + QStringLiteral("/tessaly");
    ASSERT_TRUE(makeEmptyLibrary(data));
    int status = 0;

    const QStringList lines
        = runStackwell({QStringLiteral("/S{1;;}"), QStringLiteral(TESSALY_SAMPLE_COLLECTION)}, &status, {}, 30000, [] {
              // As a shell starts it, whatever this test program does with the signal.
              std::signal(SIGXFSZ, SIG_DFL);
              rlimit limit;
              getrlimit(RLIMIT_FSIZE, &limit);
              limit.rlim_cur = 16 * 1024;
              setrlimit(RLIMIT_FSIZE, &limit);
          });

    EXPECT_EQ(status, 1) << lines.join(u'\n').toStdString();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Stackwell: Sample Office Forms: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("File too large"))) << lines.join(u'\n').toStdString();
}

// A display that cannot be opened (an X server that is not there, a Wayland socket that is gone)
// is no display at all for a silent install: it draws offscreen and installs, where Qt alone
// would abort before the program starts.
TEST(StackwellProgram, SilentInstallRunsOffscreenWhenTheDisplayCannotBeOpened)
{
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X99"))) << "display :99 must have no server";
    const QStringList displays[] = {
        {QStringLiteral("DISPLAY=:99")},
        {QStringLiteral("WAYLAND_DISPLAY=missing-socket")},
        {QStringLiteral("DISPLAY=:99"), QStringLiteral("WAYLAND_DISPLAY=missing-socket"),
         QStringLiteral("XDG_SESSION_TYPE=wayland")},
    };
    for (const QStringList &display : displays) {
        SCOPED_TRACE(display.join(u' ').toStdString());
        TempProfile profile;
        int status = -1;

        const QStringList lines
            = runStackwell({QStringLiteral("/S{1;;}"), QStringLiteral(TESSALY_SAMPLE_COLLECTION)}, &status, display);

        EXPECT_EQ(status, 0);
        EXPECT_EQ(lines,
                  QStringList{QStringLiteral("Stackwell: Sample Office Forms: 2 forms installed, 1 control library "
                                             "registered, 0 files skipped, 0 failed.")});
    }
}

TEST(StackwellProgram, SilentInstallTriesTheNamedDisplaysThenOffscreen)
{
    const struct {
        const char *what;
        QStringList environment;
        QByteArray platforms;
    } cases[] = {
        {"no display", {}, "offscreen"},
        {"X", {QStringLiteral("DISPLAY=:0")}, "xcb;offscreen"},
        {"Wayland", {QStringLiteral("WAYLAND_DISPLAY=wayland-0")}, "wayland;offscreen"},
        {"both, an X session",
         {QStringLiteral("DISPLAY=:0"), QStringLiteral("WAYLAND_DISPLAY=wayland-0"),
          QStringLiteral("XDG_SESSION_TYPE=x11")},
         "xcb;offscreen"},
        {"both, a Wayland session",
         {QStringLiteral("DISPLAY=:0"), QStringLiteral("WAYLAND_DISPLAY=wayland-0"),
          QStringLiteral("XDG_SESSION_TYPE=wayland")},
         "wayland;xcb;offscreen"},
        {"empty values", {QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY=")}, "offscreen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment;
        insertVariables(environment, c.environment);
        EXPECT_EQ(LibraryProgram::silentInstallPlatforms(environment), c.platforms);
    }
}

// A first start, on a profile with no library file, no backup and not even the data folder: the
// library makes an empty one, as an installer would, whatever it was started for, so that what is
// installed or downloaded is entered in it.
TEST(StackwellProgram, FirstStartMakesAnEmptyLibraryThatAnInstallFills)
{
    TempProfile profile;
    const QString library = profile.dataHome() + QStringLiteral("/tessaly/LocalLibrary.xml");
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(library).path()));

    QProcess stackwell;
    stackwell.start(QStringLiteral(TESSALY_STACKWELL),
                    {QStringLiteral("/S{1;;}"), QStringLiteral(TESSALY_SAMPLE_COLLECTION)});
    ASSERT_TRUE(stackwell.waitForFinished(60000)) << "the silent install did not end";
    EXPECT_EQ(stackwell.exitCode(), 0) << stackwell.readAllStandardError().toStdString();

    const LibraryRead read = readLibraryFile(library);
    ASSERT_EQ(read.status(), LibraryFileStatus::Ok) << qPrintable(read.message());
    QStringList names;
    for (const LibraryEntry &entry : read->entries)
        names << entry.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Leave Request"), QStringLiteral("Meeting Notes & Actions")}));
}

TEST_F(LibraryStartupTest, FirstStartMakesAnEmptyLibraryWhateverTheCommandLine)
{
    const QString folder = dir.filePath(QStringLiteral("new profile/tessaly"));
    registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::LocalLibrary, folder);
    const QString library = folder + QStringLiteral("/LocalLibrary.xml");
    collectionHead(QString(), QStringLiteral("False"));
    for (const char *commandLine : {"", "Online", "/S{1;;} /srv/forms/Legal.kpx"}) {
        SCOPED_TRACE(commandLine);
        ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("new profile"))).removeRecursively());
        bool thereAtInstall = false;
        collections.onInstall = [&] { thereAtInstall = readLibraryFile(library).status() == LibraryFileStatus::Ok; };
        frmLibrary fresh(services);

        LibraryStartup(services).run(QString::fromLatin1(commandLine), fresh);

        EXPECT_EQ(bytesOf(library), libraryDocument({}));
        EXPECT_FALSE(QFileInfo::exists(library + QStringLiteral(".bak")));
        if (QByteArray(commandLine).endsWith(".kpx")) {
            EXPECT_TRUE(thereAtInstall);
        }
    }
}

// Each refusal of a silent install, by the program itself where there is no display: nothing
// waits for a user, so it ends at once with a failure status and says why on standard error,
// without any of the switch's fields.
TEST(StackwellProgram, SilentInstallThatMeetsARefusalEndsWithoutWaitingAndSaysWhy)
{
    TempProfile profile;
    const QString data = profile.dataHome() + QStringLiteral("/tessaly");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Forms")));
    const QByteArray library = "<LocalLibrary><Forms/></LocalLibrary>";
    ASSERT_TRUE(LibraryFixture::writeFile(data + QStringLiteral("/LocalLibrary.xml"), library));
    // A forms server that is not there any more.
    QString down;
    {
        LocalFormsServer stopped;
        ASSERT_TRUE(stopped.start());
        down = stopped.baseAddress();
    }
    {
        platform::FileRegistry registry;
        ASSERT_TRUE(succeeded(Settings(registry).SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key,
                                                             ReaderRegistry::Server, down)));
    }
    const auto collection = [](const std::function<void(CollectionSpec &)> &change) {
        CollectionSpec spec;
        spec.entries = entryXml(QStringLiteral("Form.ktf"), formBytes(QStringLiteral("Form")));
        change(spec);
        return windows1252::encodeLossy(collectionXml(spec));
    };
    const auto needsAccount = [&](CollectionSpec &spec) {
        spec.license.clear();
        spec.flags = QStringLiteral("Acme|x|1.0|y|True");
    };
    QByteArray withoutFlags = collection([](CollectionSpec &) {});
    withoutFlags.replace(withoutFlags.indexOf("<Flags>"),
                         withoutFlags.indexOf("</Flags>") + 8 - withoutFlags.indexOf("<Flags>"), "");
    struct Case {
        const char *what;
        QByteArray file;
        const char *fields; // the switch's fields, between its braces
        QString says; // what the line after "Stackwell: " holds
    };
    const Case cases[] = {
        {"not a collection", "plain text", "1;;", QStringLiteral("is not a collection file")},
        {"a NUL in a name", collection([](CollectionSpec &spec) {
             spec.entries
                 = QStringLiteral("<File><FileName>a&#0;.ktf</FileName>") + base64Data("x") + QStringLiteral("</File>");
         }),
         "1;;", QStringLiteral("is not a collection file")},
        {"more markup than a collection has", "<KT><Collection>" + QByteArray(300'000, '<'), "1;;",
         QStringLiteral("holds more markup")},
        {"no Flags", withoutFlags, "1;;", QStringLiteral("has no Flags element")},
        {"a blank name", collection([](CollectionSpec &spec) { spec.name = QStringLiteral("  "); }), "1;;",
         QString::fromLatin1(LibraryStartup::BlankHeadText)},
        {"a name too long", collection([](CollectionSpec &spec) { spec.name = QString(5000, u'n'); }), "1;;",
         QStringLiteral("The Name of")},
        {"a licence the switch does not accept", collection([](CollectionSpec &) {}), "0;;",
         QString::fromLatin1(LibraryStartup::SilentLicenseText)},
        {"an account without its e-mail and password", collection(needsAccount), "1;ann@example.com;",
         QString::fromLatin1(LibraryStartup::SilentAccountText)},
        {"a server that cannot be reached", collection(needsAccount), "1;ann@example.com;p4ss",
         QString::fromLatin1(frmFirewall::SignOnInfo)},
        {"a password holding \"} \"", collection([](CollectionSpec &) {}), "1;ann@example.com;pa} ss",
         QString::fromLatin1(LibraryStartup::AmbiguousSwitchText)},
    };
    const QString path = profile.root() + QStringLiteral("/c.kpx");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LibraryFixture::writeFile(path, c.file));
        int status = 0;

        const QStringList lines
            = runStackwell({QStringLiteral("/S{%1}").arg(QString::fromUtf8(c.fields)), path}, &status);

        EXPECT_EQ(status, 1);
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].contains(c.says)) << lines[0].toStdString();
        for (const char *field : {"ann@", "p4ss", "ss} "})
            EXPECT_FALSE(lines[0].contains(QLatin1StringView(field))) << lines[0].toStdString();
        EXPECT_EQ(bytesOf(data + QStringLiteral("/LocalLibrary.xml")), library);
        EXPECT_EQ(QDir(data + QStringLiteral("/Forms")).entryList(QDir::Files), QStringList());
    }
}

TEST_F(LibraryStartupTest, UnreadableCollectionInstallsNothing)
{
    collectionHead(QString(), QStringLiteral("False"));
    collections.read->Flags = QStringLiteral("   ");
    start(QStringLiteral("/srv/forms/Legal.kpx"));
    EXPECT_EQ(collections.calls, QStringList{QStringLiteral("read /srv/forms/Legal.kpx")});
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());

    // A file that cannot be read: the reader's reason is shown, and a silent start says it on
    // standard error and ends failed; so does a blank head, which a window start passes over.
    collections.calls.clear();
    const CollectionRead unreadable = CollectionRead::failure(CollectionFileStatus::NotACollection,
                                                              QStringLiteral("x.kpx is not a collection file"));
    collections.read = unreadable;
    start(QStringLiteral("x.kpx"));
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Tessaly Stackwell: x.kpx is not a collection file")});

    prompts.messages.clear();
    QStringList reported;
    const auto startSilently = [&] {
        frmLibrary fresh(services);
        return LibraryStartup(services, [&](const QString &text) { reported << text; })
            .run(QStringLiteral("/S{1;;} x.kpx"), fresh);
    };
    EXPECT_EQ(startSilently(), LibraryStartup::Outcome::Ended);
    EXPECT_EQ(exitCode, 1);
    collectionHead(QString(), QStringLiteral("False"));
    collections.read->Name = QStringLiteral(" ");
    EXPECT_EQ(startSilently(), LibraryStartup::Outcome::Ended);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(reported,
              (QStringList{QStringLiteral("x.kpx is not a collection file"),
                           QString::fromLatin1(LibraryStartup::BlankHeadText)}));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// The switch's text may hold a password: a switch that cannot be read whole says so without
// showing any of it, and reads no file.
TEST_F(LibraryStartupTest, SilentSwitchThatCannotBeReadEndsWithAMessageThatHidesThePassword)
{
    struct Case {
        const char *commandLine;
        const char *text;
    };
    const Case cases[] = {
        {"/S{1;ann@example.com;secret}/srv/forms/Legal.kpx", LibraryStartup::IncompleteSwitchText},
        // The password is "se} cret": the first "} " would take "cret} /srv..." for the path.
        {"/S{1;ann@example.com;se} cret} /srv/forms/Legal.kpx", LibraryStartup::AmbiguousSwitchText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        exits = 0;
        QStringList reported;
        EXPECT_EQ(LibraryStartup(services, [&](const QString &text) { reported << text; })
                      .run(QString::fromUtf8(c.commandLine), window),
                  LibraryStartup::Outcome::Ended);

        EXPECT_EQ(exits, 1);
        EXPECT_EQ(exitCode, 1);
        EXPECT_TRUE(collections.calls.isEmpty()) << "nothing is read from a path the switch's text made";
        EXPECT_EQ(reported, QStringList{QString::fromLatin1(c.text)});
        EXPECT_TRUE(prompts.messages.isEmpty());
        for (const char *part : {"ann@", "cret"})
            EXPECT_FALSE(reported.join(u' ').contains(QLatin1StringView(part), Qt::CaseSensitive)) << part;
    }
}

} // namespace
