// The library window's toolbar: running the selected form in Corvane, a launcher for it in a
// chosen folder, deleting a form or a category from the library file, the help page.
#include "DesktopFileValidator.h"
#include "DesktopLauncher.h"
#include "DesktopShell.h"
#include "FixtureProgram.h"
#include "FolderSnapshot.h"
#include "LibraryFixture.h"
#include "LocalFormsServer.h"
#include "LockHolder.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Stackwell;

namespace {

const QByteArray kLibrary = R"(<LocalLibrary><Forms>
<Form><Name>Lease &amp;&amp; Rent</Name><Location>[AppPath]Forms\lease.ktf</Location><Library>Legal</Library><Expanded>True</Expanded>
<Description>Rent a flat</Description><Publisher>Tessaly Press</Publisher><Cost>FREE</Cost><Collection>Legal</Collection><Version>1.0</Version></Form>
<Form><Name>Deed</Name><Location>{dir}/My Forms/deed; $(id) 'x'.ktf</Location><Library>Legal</Library><Expanded>True</Expanded>
<Description>Land</Description><Publisher>Tessaly Press</Publisher><Cost>FREE</Cost><Collection>Legal</Collection><Version>1.0</Version></Form>
<Form><Name>Will</Name><Location>[FormsPath]will.ktf</Location><Library>Legal||Old</Library><Expanded>True</Expanded>
<Description>Last words</Description><Publisher>Tessaly Press</Publisher><Cost>FREE</Cost><Collection>Legal</Collection><Version>1.0</Version></Form>
<Form><Name>Invoice</Name><Location>[AppPath]Forms\invoice.ktf</Location><Library>Office</Library><Expanded>True</Expanded>
<Description>Bill</Description><Publisher>Tessaly Press</Publisher><Cost>FREE</Cost><Collection>Office</Collection><Version>1.0</Version></Form>
</Forms></LocalLibrary>)";

class LibraryCommandsTest : public ::testing::Test, protected LibraryFixture {
protected:
    void SetUp() override
    {
        // Points the forms folder at the test's Store folder, so the Will entry's [FormsPath]
        // location resolves to Store/will.ktf, where the loop below creates that file.
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath,
                         dir.filePath(QStringLiteral("Store")));
        // The fixture's library file is written with {dir} already replaced, so the Deed entry
        // carries an absolute path inside this test's folder.
        ASSERT_TRUE(writeFile(libraryPath(), library()));
        // One file each for Lease, Will and Deed, so the run tests find them on disk; Invoice gets
        // no file, and no test runs it. The Deed path has blanks, a semicolon, a $() and quotes in
        // it.
        for (const QString &form : {dir.filePath(QStringLiteral("Forms/lease.ktf")),
                                    dir.filePath(QStringLiteral("Store/will.ktf")), deed()}) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(form).path()));
            ASSERT_TRUE(writeFile(form, "form"));
        }
        // The tree is loaded only after the files and the registry value exist.
        window.LoadLocal();
    }
    // The library file, its absolute paths in the test's folder.
    QByteArray library() const { return QByteArray(kLibrary).replace("{dir}", QFile::encodeName(dir.path())); }
    QString deed() const { return dir.filePath(QStringLiteral("My Forms/deed; $(id) 'x'.ktf")); }
    // Makes a form the tree's current item, found by its name and its category text; the default
    // category is Legal. A failed ASSERT here ends only this helper, not the calling test.
    void selectForm(const QString &name, const QString &library = QStringLiteral("Legal"))
    {
        // The category text is given as in the file, so "Legal||Old" finds Will, which the
        // outlines below show under Old inside Legal.
        const LibraryNode *node = window.treeModel().findForm(name, library);
        ASSERT_TRUE(node) << name.toStdString();
        window.trvLibrary()->setCurrentIndex(window.treeModel().indexOf(node));
    }
    // Makes a category current, found by its path of names from the top of the tree.
    void selectCategory(const QStringList &path)
    {
        const LibraryNode *node = window.treeModel().findCategory(path);
        ASSERT_TRUE(node);
        window.trvLibrary()->setCurrentIndex(window.treeModel().indexOf(node));
    }
    // The program that the run and shortcut tests expect: Corvane inside the test's folder.
    QString corvane() const { return dir.filePath(QStringLiteral("Corvane")); }

    // Built from the fixture's services; the base class is constructed first, so those services
    // already exist here.
    frmLibrary window{services};
};

// Each form's location kind is covered: an [AppPath] one with backslashes, an absolute one full of
// shell characters, and a [FormsPath] one in a nested category.
TEST_F(LibraryCommandsTest, RunStartsCorvaneOnTheFormFileAloneAndEndsTheLibrary)
{
    const struct {
        const char *name;
        const char *library;
        QString path;
    } cases[] = {
        {"Lease && Rent", "Legal", dir.filePath(QStringLiteral("Forms/lease.ktf"))},
        // Blanks and a shell's characters are no concern: the path is one argument, as it stands.
        {"Deed", "Legal", deed()},
        {"Will", "Legal||Old", dir.filePath(QStringLiteral("Store/will.ktf"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The window and the fakes are shared by all cases, so the record of starts and the exit
        // count are reset before each one.
        shell.started.clear();
        exits = 0;
        selectForm(QString::fromUtf8(c.name), QString::fromUtf8(c.library));

        window.cmdToolBar_Click(frmLibrary::RunCommand);

        // Exactly one start, with the form's path as its only argument. After that the library
        // exits once, with code 0.
        ASSERT_EQ(shell.started.size(), 1);
        EXPECT_EQ(shell.started[0].program, corvane());
        EXPECT_EQ(shell.started[0].arguments, QStringList{c.path});
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(exitCode, 0);
    }
    // No case may raise a message, and the override cursor set around the start must be gone again
    // afterwards.
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hourglass is gone";
}

TEST_F(LibraryCommandsTest, RunStartShortcutAndDeleteNeedTheirKindOfNode)
{
    // A destination folder is set, so a shortcut command would write a file if it went ahead. The
    // snapshot of the whole test folder then proves that none was written.
    folders.folder = dir.filePath(QStringLiteral("Desktop"));
    ASSERT_TRUE(QDir().mkpath(folders.folder));
    const auto before = snapshot(dir.path());

    // With nothing selected, every command does nothing, including the out-of-range numbers 7 and
    // -1. With a category selected, run and shortcut are ignored; delete on a category is left out
    // here, because it would ask a question.
    window.trvLibrary()->setCurrentIndex({});
    for (const int command :
         {int(frmLibrary::RunCommand), int(frmLibrary::ShortcutCommand), int(frmLibrary::DeleteCommand), 7, -1})
        window.cmdToolBar_Click(command);
    selectCategory({QStringLiteral("Legal")});
    window.cmdToolBar_Click(frmLibrary::RunCommand);
    window.cmdToolBar_Click(frmLibrary::ShortcutCommand);

    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_TRUE(folders.titles.isEmpty());
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LibraryCommandsTest, OnlineCatalogueOnlyOpensTheHelp)
{
    // The online catalogue is served from a local server, using the same XML as the local file.
    LocalFormsServer server;
    server.addFile(QStringLiteral("forms/OnlineLibrary.xml"), library());
    ASSERT_TRUE(server.start());
    setServer(server.baseAddress());
    window.LoadOnline();
    ASSERT_TRUE(window.showsOnlineLibrary());
    folders.folder = dir.filePath(QStringLiteral("Desktop"));
    ASSERT_TRUE(QDir().mkpath(folders.folder));
    // A Yes answer is ready and a folder is set, so any command that wrongly acted on the online
    // tree would have all it needs to delete or write something.
    prompts.answers = {true};
    const auto before = snapshot(dir.path());

    selectForm(QStringLiteral("Deed"));
    // Every toolbar command is clicked in turn, and the only effect expected is the help page.
    for (int command = 0; command < frmLibrary::ToolBarCount; ++command)
        window.cmdToolBar_Click(command);

    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_TRUE(folders.titles.isEmpty());
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(shell.helpPages, QStringList{QStringLiteral("Stackwell.html")});
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(exits, 0);
}

TEST_F(LibraryCommandsTest, FailedStartKeepsTheLibraryOpenAndSaysWhy)
{
    // The fake shell now fails to start the program. The attempt is still recorded, which is why
    // one start is expected below.
    shell.starts = false;
    selectForm(QStringLiteral("Deed"));

    window.RunSelectedForm();

    EXPECT_EQ(shell.started.size(), 1);
    EXPECT_EQ(exits, 0);
    // The message is the title prefix, the reader-failed text, a newline and the text "not
    // started". The library does not exit.
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("Tessaly Stackwell: ") + QString::fromLatin1(frmLibrary::ReaderFailedText)
                          + QStringLiteral("\nnot started")});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Corvane would open an empty window on a file that is not there: the library says so instead.
TEST_F(LibraryCommandsTest, RunOfAFormWhoseFileIsGoneSaysSoAndKeepsTheLibraryOpen)
{
    // The file is removed after the tree was loaded, so the node is still there but its file is
    // gone. Nothing is started, and the message names the missing path.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Store/will.ktf"))));
    selectForm(QStringLiteral("Will"), QStringLiteral("Legal||Old"));

    window.RunSelectedForm();

    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("Tessaly Stackwell: ") + QString::fromLatin1(frmLibrary::FormFileMissingText)
                          + u'\n' + dir.filePath(QStringLiteral("Store/will.ktf"))});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The real starter and a real program in Corvane's place, which records what it was given.
TEST_F(LibraryCommandsTest, RealStartHandsCorvaneExactlyThePath)
{
    // A helper program is copied into a fresh folder under the name Corvane, so that a real
    // desktop shell started on that folder runs it.
    const QString recorder = fixtureProgram(QStringLiteral("argrecorder"));
    ASSERT_TRUE(QFileInfo(recorder).isExecutable()) << qPrintable(recorder);
    QTemporaryDir programs;
    ASSERT_TRUE(QFile::copy(recorder, programs.filePath(QStringLiteral("Corvane"))));
    const QString record = dir.filePath(QStringLiteral("arguments"));
    // The environment variable tells the recorder where to write its record. The scope guard
    // clears the variable however the test ends.
    qputenv("TESSALY_ARGUMENTS_FILE", QFile::encodeName(record));
    const auto unset = qScopeGuard([] { qunsetenv("TESSALY_ARGUMENTS_FILE"); });

    platform::DesktopShell desktop(programs.path());
    // A second window is built that uses the real shell; every other service comes from the
    // fixture's fakes.
    frmLibrary library(LibraryServices{.registry = registry,
                                       .settings = settings,
                                       .prompts = prompts,
                                       .exit = exit,
                                       .shell = desktop,
                                       .folders = folders,
                                       .collections = collections});
    library.LoadLocal();
    const LibraryNode *node = library.treeModel().findForm(QStringLiteral("Deed"), QStringLiteral("Legal"));
    ASSERT_TRUE(node);
    library.trvLibrary()->setCurrentIndex(library.treeModel().indexOf(node));

    library.RunSelectedForm();

    // The exit is checked at once. The record appears only once the started process has written
    // it, so it is polled for up to 10 s, and each 20 ms wait lets events run.
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(prompts.messages.isEmpty());
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(record) && !deadline.hasExpired())
        QTest::qWait(20);
    // The record is the encoded path followed by a single NUL, which shows that exactly one
    // argument arrived, byte for byte.
    EXPECT_EQ(bytesOf(record), QFile::encodeName(deed()) + '\0');
}

TEST_F(LibraryCommandsTest, ShortcutIsAValidLauncherOfCorvaneOnTheForm)
{
    // The folder name contains a blank, to show that paths with blanks work as the shortcut's
    // destination.
    const QString desktop = dir.filePath(QStringLiteral("My Desktop"));
    ASSERT_TRUE(QDir().mkpath(desktop));
    selectForm(QStringLiteral("Lease && Rent"));

    // Cancelling the picker writes nothing.
    window.cmdToolBar_Click(frmLibrary::ShortcutCommand);
    // No folder is set yet, so the picker acts as cancelled. It is still shown once, with the
    // shortcut title.
    EXPECT_EQ(folders.titles, QStringList{QString::fromLatin1(frmLibrary::ShortcutFolderTitle)});
    EXPECT_TRUE(QDir(desktop).isEmpty());

    // Named after the node's text; a second one replaces the first.
    folders.folder = desktop;
    // Two clicks into the same folder must leave a single file. The second shortcut replaces the
    // first rather than adding a renamed copy.
    window.cmdToolBar_Click(frmLibrary::ShortcutCommand);
    window.cmdToolBar_Click(frmLibrary::ShortcutCommand);

    // The expected launcher is named "Lease & Rent", with a single ampersand, although the form
    // was selected as "Lease && Rent".
    const platform::DesktopLauncher expected{.name = QStringLiteral("Lease & Rent"),
                                             .program = corvane(),
                                             .arguments = {dir.filePath(QStringLiteral("Forms/lease.ktf"))},
                                             .workingFolder = {},
                                             .icon = {}};
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Lease & Rent.desktop")});
    const QString launcher = QDir(desktop).filePath(QStringLiteral("Lease & Rent.desktop"));
    // The file must match, byte for byte, the text that the launcher writer produces for the
    // expected entry.
    EXPECT_EQ(bytesOf(launcher), platform::desktopEntryText(expected).value());
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_TRUE(shell.started.isEmpty()) << "nothing is run";
    EXPECT_EQ(exits, 0);
    // The skip comes after every other check, so those checks still count when the validator
    // program is not installed.
    if (desktopFileValidator().isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    EXPECT_EQ(desktopFileProblems(launcher), QString());
}

TEST_F(LibraryCommandsTest, ShortcutIntoAFolderThatCannotTakeItSaysSo)
{
    // The folder does not exist, so writing the launcher fails. The test expects the failure
    // message, and the folder must not be created as a side effect.
    folders.folder = dir.filePath(QStringLiteral("gone"));
    selectForm(QStringLiteral("Deed"));

    window.cmdToolBar_Click(frmLibrary::ShortcutCommand);

    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("Tessaly Stackwell: ")
                                               + QString::fromLatin1(frmLibrary::ShortcutFailedText)));
    EXPECT_FALSE(QFileInfo::exists(folders.folder));
}

TEST_F(LibraryCommandsTest, DeleteAsksThenDropsTheFormOrTheWholeCategory)
{
    const QString formQuestion
        = QStringLiteral("Are you sure you want to delete Lease & Rent?  This cannot be undone!");
    const QString categoryQuestion
        = QStringLiteral("Are you sure you want to delete Legal and all of its forms?  This cannot be undone!");
    // The full outline of the tree, with categories and their forms in nested order; the deletions
    // below are measured against it.
    const QString whole = QStringLiteral("Legal [1+] \n  Deed [3] Land\n  Lease & Rent [3] Rent a flat\n"
                                         "  Old [1+] \n    Will [3] Last words\n"
                                         "Office [1+] \n  Invoice [3] Bill\n");

    // No leaves the file and the tree as they were.
    prompts.answers = {false, false};
    selectForm(QStringLiteral("Lease && Rent"));
    window.cmdToolBar_Click(frmLibrary::DeleteCommand);
    selectCategory({QStringLiteral("Legal")});
    window.cmdToolBar_Click(frmLibrary::DeleteCommand);
    EXPECT_EQ(prompts.questions, (QStringList{formQuestion, categoryQuestion}));
    // After two refusals, both the file bytes and the tree are unchanged.
    EXPECT_EQ(bytesOf(libraryPath()), library());
    EXPECT_EQ(outline(window), whole);

    // Yes drops the form from the file and its node from the tree.
    prompts.answers = {true};
    selectForm(QStringLiteral("Lease && Rent"));
    window.cmdToolBar_Click(frmLibrary::DeleteCommand);
    const auto names = [this] {
        QStringList names;
        for (const LibraryEntry &entry : readLibraryFile(libraryPath()).value().entries)
            names << entry.name;
        return names;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Deed"), QStringLiteral("Will"), QStringLiteral("Invoice")}));
    EXPECT_EQ(outline(window),
              QStringLiteral("Legal [1+] \n  Deed [3] Land\n  Old [1+] \n    Will [3] Last words\n"
                             "Office [1+] \n  Invoice [3] Bill\n"));
    // Six nodes are left: Legal, Deed, Old, Will, Office and Invoice.
    EXPECT_EQ(window.treeModel().nodeCount(), 6);

    // A category goes with everything below it.
    prompts.answers = {true};
    selectCategory({QStringLiteral("Legal")});
    window.cmdToolBar_Click(frmLibrary::DeleteCommand);
    // Deleting Legal also removes Will, which sits under Old inside Legal; only Office and Invoice
    // are left, two nodes.
    EXPECT_EQ(names(), QStringList{QStringLiteral("Invoice")});
    EXPECT_EQ(outline(window), QStringLiteral("Office [1+] \n  Invoice [3] Bill\n"));
    EXPECT_EQ(window.treeModel().nodeCount(), 2);
    EXPECT_TRUE(prompts.messages.isEmpty());

    // A form that another program removed meanwhile: nothing to drop, and the user hears so.
    ASSERT_TRUE(writeFile(libraryPath(), "<LocalLibrary><Forms/></LocalLibrary>"));
    prompts.answers = {true};
    selectForm(QStringLiteral("Invoice"), QStringLiteral("Office"));
    window.cmdToolBar_Click(frmLibrary::DeleteCommand);
    // Nothing was found to drop, so the tree keeps Invoice, and the message reports the not-found
    // text with the form's name.
    EXPECT_EQ(outline(window), QStringLiteral("Office [1+] \n  Invoice [3] Bill\n"));
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("Tessaly Stackwell: ")
                          + QString::fromLatin1(frmLibrary::DeleteNotFoundText).arg(QStringLiteral("Invoice"))});
}

// While another program keeps the library file locked, the delete waits with the window live:
// it paints and takes clicks, but starts no second delete. A holder that never lets go is waited
// for once; after that a delete says at once which file is busy, and the tree stays.
TEST_F(LibraryCommandsTest, DeleteWaitsForABusyLibraryWithTheWindowLiveAndSaysWhichFileIsStuck)
{
    {
        // Another holder keeps the lock for 400 ms, and two Yes answers are ready in case a second
        // delete wrongly asks.
        LockHolder otherProgram(libraryPath(), std::chrono::milliseconds(400));
        ASSERT_TRUE(otherProgram.held());
        prompts.answers = {true, true};
        selectForm(QStringLiteral("Deed"));
        bool sawWait = false;
        // This timer fires 50 ms into the delete's wait. It can only run because the wait keeps
        // the event loop going, and it records whether the window reports waiting, then clicks
        // Delete again.
        QTimer::singleShot(50, &window, [&] {
            sawWait = window.isWaiting();
            window.cmdToolBar_Click(frmLibrary::DeleteCommand);
        });
        QElapsedTimer timer;
        timer.start();
        window.cmdToolBar_Click(frmLibrary::DeleteCommand);
        // The delete returns only after the lock is released, about 400 ms with some slack. Only
        // one question was asked, and the form is gone without any message.
        EXPECT_GE(timer.elapsed(), 350);
        EXPECT_TRUE(sawWait);
        EXPECT_EQ(prompts.questions.size(), 1) << "the click during the wait started no second delete";
        EXPECT_FALSE(window.isWaiting());
        EXPECT_EQ(window.treeModel().findForm(QStringLiteral("Deed"), QStringLiteral("Legal")), nullptr);
        EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));
    }

    // This holder never lets go, and it stays held until the test ends.
    LockHolder stuck(libraryPath());
    ASSERT_TRUE(stuck.held());
    // Another writer of the program has waited it out already.
    LibraryFile earlier(libraryPath());
    earlier.setLockTimeout(std::chrono::milliseconds(50));
    ASSERT_EQ(earlier.RemoveLibraryForm(QStringLiteral("Invoice"), QStringLiteral("Office")).status(),
              LibraryFileStatus::Busy);
    const QByteArray before = bytesOf(libraryPath());
    prompts.answers = {true};
    selectForm(QStringLiteral("Invoice"), QStringLiteral("Office"));
    QElapsedTimer timer;
    timer.start();
    window.cmdToolBar_Click(frmLibrary::DeleteCommand);
    // The delete must return within a second. Its single message names the form and the busy
    // library path, and the tree and the file stay as they were.
    EXPECT_LT(timer.elapsed(), 1000);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("Tessaly Stackwell: ")
                                               + QString::fromLatin1(frmLibrary::DeleteFailedText).arg(u"Invoice")));
    EXPECT_TRUE(prompts.messages[0].contains(libraryPath() + QStringLiteral(" is busy")))
        << qPrintable(prompts.messages[0]);
    EXPECT_NE(window.treeModel().findForm(QStringLiteral("Invoice"), QStringLiteral("Office")), nullptr);
    EXPECT_EQ(bytesOf(libraryPath()), before);
}

TEST_F(LibraryCommandsTest, HelpOpensTheStackwellPageOrSaysWhyNot)
{
    // Every help outcome opens the same page; only the message that follows differs.
    const struct {
        platform::HelpOutcome outcome;
        QStringList messages;
    } cases[] = {
        {platform::HelpOutcome::Opened, {}},
        {platform::HelpOutcome::Missing,
         {QStringLiteral("Tessaly Stackwell: ") + QString::fromLatin1(frmLibrary::HelpMissingText)}},
        {platform::HelpOutcome::Failed,
         {QStringLiteral("Tessaly Stackwell: ") + QString::fromLatin1(frmLibrary::HelpFailedText)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.outcome));
        // The window is shared across the cases, so both records are cleared before each one.
        shell.helpPages.clear();
        prompts.messages.clear();
        shell.helpOutcome = c.outcome;

        window.cmdToolBar_Click(frmLibrary::HelpCommand);

        EXPECT_EQ(shell.helpPages, QStringList{QStringLiteral("Stackwell.html")});
        EXPECT_EQ(prompts.messages, c.messages);
    }
}

} // namespace
