// Downloads from the real local forms server into a temporary profile: forms and a control
// library placed as the collection installer places them, and hostile lists and answers that
// must not lose, corrupt or escape anything.
#include "../LibraryFixture.h"
#include "AtomicFile.h"
#include "CollectionBuilder.h"
#include "ControlLibraries.h"
#include "DialogLibraryPrompts.h"
#include "FixtureProgram.h"
#include "FolderSnapshot.h"
#include "FormDownloader.h"
#include "KTProgressBar.h"
#include "KilledWriter.h"
#include "LibraryRefusals.h"
#include "LockHolder.h"
#include "ServerSuite.h"
#include "frmDownload.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace Stackwell;

namespace {

// Path to the fixture control library, fixed when the tests are built; it is served as Dial.so and
// copied into the profile by several tests.
const QString kFixtureLibrary = QStringLiteral(TESSALY_FIXTURE_CONTROL_LIBRARY);
// ProgId under which the fixture library's registration is read back, so a test can compare the
// registered path before and after a download.
const QString kProgId = QStringLiteral("Fixture.Dial");

// An entry counts only when a semicolon ends it: "a.ktf;b.ktf" yields only a.ktf, and a list
// without any semicolon yields nothing. Leading "(NO)" marks, one or repeated, are stripped and
// set keepExisting, while a "(NO)" inside a name stays part of that name.
TEST(DownloadListTest, EntriesEndWithASemicolon)
{
    struct Case {
        const char *list;
        QStringList names;
        QList<bool> keep;
    };
    const Case cases[] = {
        {"a.ktf;b.ocx;", {"a.ktf", "b.ocx"}, {false, false}},
        {"a.ktf;b.ktf", {"a.ktf"}, {false}},
        {"no separator", {}, {}},
        {"", {}, {}},
        {"(NO)c.so;x(NO).ktf;(NO)(NO)d.so;", {"c.so", "x(NO).ktf", "d.so"}, {true, false, true}},
    };
    for (const Case &c : cases) {
        // All cases share one body, so each failure is labelled with the list text it came from.
        SCOPED_TRACE(c.list);
        QStringList names;
        QList<bool> keep;
        // Names and flags are collected in list order, so one comparison per field checks the
        // order and the count as well as the values.
        for (const DownloadListEntry &entry : readDownloadList(QString::fromUtf8(c.list))) {
            names << entry.name;
            keep << entry.keepExisting;
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(keep, c.keep);
    }
}

// Fixture over the shared local server: prepare fills it with files under forms/, and each test
// gets a fresh temporary profile.
class FormDownloadTest : public ServerSuite<FormDownloadTest> {
public:
    // The served files: two forms whose extensions differ in case, the fixture library, a form
    // that is only filler bytes, a file that begins with the ELF magic and holds nothing else, a
    // form named Big, and an updates list.
    static void prepare(LocalFormsServer &server)
    {
        server.addFile(QStringLiteral("forms/Invoice.ktf"), formBytes(QStringLiteral("Invoice")));
        server.addFile(QStringLiteral("forms/Order.KTF"), formBytes(QStringLiteral("Order")));
        server.addFile(QStringLiteral("forms/Dial.so"), bytesOf(kFixtureLibrary));
        server.addFile(QStringLiteral("forms/Garbage.ktf"), QByteArray(4000, 'g'));
        server.addFile(QStringLiteral("forms/Garbage.so"),
                       "\x7f"
                       "ELF and nothing more");
        server.addFile(QStringLiteral("forms/Big.ktf"), formBytes(QStringLiteral("Big")));
        // The updates list offers Sales||Invoices at 2.0 from Invoice.ktf, and Broken at 9.0 from
        // Nowhere.ktf. The server holds no Nowhere.ktf, so that offer's download always fails.
        server.addFile(QStringLiteral("forms/FormUpdates.xml"), R"(<Updates><Forms>
<Update><FormName>Sales||Invoices</FormName><FormVersion>2.0</FormVersion><FormDownload>Invoice.ktf;</FormDownload></Update>
<Update><FormName>Broken</FormName><FormVersion>9.0</FormVersion><FormDownload>Nowhere.ktf;</FormDownload></Update>
</Forms></Updates>)");
    }

protected:
    // The server address reaches the settings, the registry names forms() as the forms folder,
    // that folder is created, and the library file is written with an empty Forms list, so every
    // test starts with no entries.
    void SetUp() override
    {
        ServerSuite::SetUp();
        fixture.setServer(server->baseAddress());
        fixture.registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath, forms());
        ASSERT_TRUE(QDir().mkpath(forms()));
        ASSERT_TRUE(LibraryFixture::writeFile(fixture.libraryPath(), "<LocalLibrary><Forms/></LocalLibrary>"));
    }
    // Clears the faults that tests place on these two paths, so a test that stops early on a
    // failed ASSERT does not leave a slowed or cut answer for the tests after it.
    void TearDown() override
    {
        for (const char *target : {"/forms/Invoice.ktf", "/forms/Dial.so"})
            server->setFault(QString::fromLatin1(target), {});
    }

    // Ends in a slash, so callers append a file name directly.
    QString forms() const { return fixture.dir.filePath(QStringLiteral("Forms/")); }
    // Runs one download synchronously in normal mode (pnUpdates 0), with callbacks that register
    // and unregister control libraries in the fixture registry. The job's library path, version
    // and lblForms become each new entry's library, version and collection, as the first test
    // checks.
    CollectionInstallResult download(const QString &files)
    {
        FormDownloader downloader(
            fixture.settings, address(),
            [this](const QString &path) { return platform::registerControlLibrary(fixture.registry, path); },
            [this](const QString &path) { return platform::unregisterControlLibrary(fixture.registry, path); });
        UpdateDownload job;
        job.pnUpdates = 0;
        job.psUpdates = files;
        job.psLibPath = QStringLiteral("Sales||Invoices");
        job.psDesc = QStringLiteral("Invoicing");
        job.psPub = QStringLiteral("Acme");
        job.psVersion = QStringLiteral("2.0");
        job.lblForms = QStringLiteral("Invoice Pack");
        return downloader.run(job);
    }
    static QStringList outcomes(const CollectionInstallResult &result)
    {
        QStringList list;
        for (const CollectionEntryReport &entry : result.entries())
            list << QString::number(int(entry.outcome)) + u' ' + entry.fileName;
        return list;
    }
    // Reads the library file back from disk; value() expects the read to succeed.
    QList<LibraryEntry> entries() const { return readLibraryFile(fixture.libraryPath()).value().entries; }

    LibraryFixture fixture;
};

// Builds the expected strings in the same "<number> <name>" form that outcomes() produces.
QString outcome(CollectionEntryOutcome outcome, const char *name)
{
    return QString::number(int(outcome)) + u' ' + QString::fromUtf8(name);
}

} // namespace

TEST_F(FormDownloadTest, FormsAreEnteredAndAControlLibraryRegistered)
{
    // Each listed file gets one report, in list order.
    const CollectionInstallResult result = download(QStringLiteral("Invoice.ktf;Order.KTF;Dial.so;"));

    EXPECT_EQ(outcomes(result),
              (QStringList{outcome(CollectionEntryOutcome::FormInstalled, "Invoice.ktf"),
                           outcome(CollectionEntryOutcome::FormInstalled, "Order.KTF"),
                           outcome(CollectionEntryOutcome::LibraryRegistered, "Dial.so")}));
    // The placed form holds exactly the bytes the server sent.
    EXPECT_EQ(bytesOf(forms() + QStringLiteral("Invoice.ktf")), formBytes(QStringLiteral("Invoice")));
    // Registration records the canonical path of the library as placed in the forms folder.
    EXPECT_EQ(platform::registeredControlLibrary(fixture.registry, kProgId),
              QFileInfo(forms() + QStringLiteral("Dial.so")).canonicalFilePath());
    const QList<LibraryEntry> list = entries();
    // Only forms become entries: the control library is registered but not entered.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, QStringLiteral("Invoice"));
    EXPECT_EQ(list[0].library, QStringLiteral("Sales||Invoices")) << "the whole library path";
    // The location is whatever installedLocation gives for the bare file name; compare the
    // "[FormsPath]" location when the forms folder is set elsewhere.
    EXPECT_EQ(list[0].location, LibraryFile::installedLocation(QStringLiteral("Invoice.ktf")));
    EXPECT_EQ(list[0].collection, QStringLiteral("Invoice Pack"));
    // The job's version reaches every entry, the second one too.
    EXPECT_EQ(list[1].version, QStringLiteral("2.0"));
    // The count includes the library, so all three files are counted.
    EXPECT_EQ(FormDownloader::report(result), QStringLiteral("3 files were downloaded."));
    // Hidden files are listed as well, so a dot-named pending file would also make this fail.
    EXPECT_EQ(QDir(forms()).entryList(QDir::Files | QDir::Hidden), (QStringList{"Dial.so", "Invoice.ktf", "Order.KTF"}))
        << "no temporary file is left";

    // "(NO)" keeps what is there; without a copy it is fetched.
    const QStringList before = requests();
    // Dial.so is already in place, so its mark keeps it; Big.ktf is not there, so it is fetched
    // despite its mark. The reported names keep the "(NO)" prefix.
    EXPECT_EQ(outcomes(download(QStringLiteral("(NO)Dial.so;(NO)Big.ktf;"))),
              (QStringList{outcome(CollectionEntryOutcome::KeptExisting, "(NO)Dial.so"),
                           outcome(CollectionEntryOutcome::FormInstalled, "(NO)Big.ktf")}));
    // Only requests made after the snapshot are searched, so the earlier fetch of Dial.so does not
    // count.
    EXPECT_FALSE(requests().mid(before.size()).contains(QStringLiteral("GET /forms/Dial.so")));
}

// The forms that came are entered at the end in one edit, after a cancel too: a form whose file
// is in place is never left out of the library.
TEST_F(FormDownloadTest, FormsThatCameBeforeACancelAreEnteredTogether)
{
    // Logs progress events and cancels the shared requests when Order.KTF starts, so the first two
    // files are already placed when the third one fails.
    struct CancelAtOrder : CollectionProgress {
        WebRequests *requests = nullptr;
        QStringList events;
        void installing(const QString &fileName) override
        {
            events << fileName;
            if (fileName == u"Order.KTF")
                requests->cancel();
        }
        void progressed(double) override { }
        void entering(qsizetype forms) override { events << QStringLiteral("entering %1").arg(forms); }
    } progress;
    WebRequests requests;
    progress.requests = &requests;
    // The empty callback means no library can be unregistered in this run.
    FormDownloader downloader(
        fixture.settings, address(),
        [this](const QString &path) { return platform::registerControlLibrary(fixture.registry, path); }, {});
    downloader.setProgress(&progress);
    // The downloader must use the same requests object that the progress sink cancels, or the
    // cancel would not reach it.
    downloader.setRequests(&requests);
    UpdateDownload job;
    job.psUpdates = QStringLiteral("Invoice.ktf;Big.ktf;Order.KTF;Dial.so;");
    job.psLibPath = QStringLiteral("Sales");
    job.lblForms = QStringLiteral("Sales");

    const CollectionInstallResult result = downloader.run(job);

    // Dial.so gets no report at all: the run stops listing files after the cancelled one.
    EXPECT_EQ(outcomes(result),
              (QStringList{outcome(CollectionEntryOutcome::FormInstalled, "Invoice.ktf"),
                           outcome(CollectionEntryOutcome::FormInstalled, "Big.ktf"),
                           outcome(CollectionEntryOutcome::Failed, "Order.KTF")}));
    // Entering happens once, after the cancel, with a count of the two forms that were placed.
    EXPECT_EQ(progress.events, (QStringList{"Invoice.ktf", "Big.ktf", "Order.KTF", "entering 2"}));
    QStringList names;
    for (const LibraryEntry &entry : entries())
        names << entry.name;
    EXPECT_EQ(names, (QStringList{"Invoice", "Big"}));
    // The backup still holds the starting library, so the file was rewritten only once; a second
    // edit would have backed up the first one's result.
    EXPECT_EQ(bytesOf(fixture.libraryPath() + QStringLiteral(".bak")), "<LocalLibrary><Forms/></LocalLibrary>")
        << "one edit";
}

// A download may hold more than the programs' own files: a control library past the size at which
// those are refused comes and is placed.
TEST_F(FormDownloadTest, AFileLargerThanTheProgramsOwnFilesIsPlaced)
{
    // The fixture library with zeros after its sections, which its metadata does not mind.
    const QString large = server->folder() + QStringLiteral("/forms/Large.so");
    // Copies the library into the server's folder, then pads it with zeros up to one byte past the
    // limit for whole-file reads.
    ASSERT_TRUE(QFile::copy(kFixtureLibrary, large));
    ASSERT_TRUE(QFile(large).resize(platform::kMaxWholeFileBytes + 1));

    const CollectionInstallResult result = download(QStringLiteral("Large.so;"));
    // Removed at once, so later tests do not find it on the server.
    QFile::remove(large);

    ASSERT_EQ(result.entries().size(), 1);
    // A failure prints the reason the downloader gave.
    EXPECT_EQ(result.entries()[0].outcome, CollectionEntryOutcome::LibraryRegistered)
        << qPrintable(result.entries()[0].reason);
    EXPECT_EQ(QFileInfo(forms() + QStringLiteral("Large.so")).size(), platform::kMaxWholeFileBytes + 1);
}

// A download killed mid-way leaves the older form whole and no more than its pending file beside
// it, which the next run in the forms folder clears.
TEST_F(FormDownloadTest, AKilledDownloadLeavesOnlyItsPendingFileWhichTheNextPlacementClears)
{
    const QByteArray olderForm = formBytes(QStringLiteral("Invoice"), QStringLiteral("Older"));
    // Puts an older Invoice in place, which the killed download must not damage.
    ASSERT_TRUE(writeBytes(forms() + QStringLiteral("Invoice.ktf"), olderForm));
    // Slows the answer, so the child process is still writing when it is killed.
    server->setFault(QStringLiteral("/forms/Invoice.ktf"), ServerFault::slow(16, 50, false));

    // Runs the fixture program with the profile, the server and a one-form list, waits for its
    // announcements, then kills it while it is writing.
    const auto announced = killWhileWriting(QStringLiteral("formdownloader"),
                                            {fixture.dir.path(), server->baseAddress(), QStringLiteral("Invoice.ktf;")},
                                            std::chrono::microseconds(50000));
    ASSERT_TRUE(announced) << "the download did not begin";
    // Only "downloading" was announced, so it died before it reached entering.
    ASSERT_EQ(*announced, QStringList{QStringLiteral("downloading")});
    EXPECT_EQ(bytesOf(forms() + QStringLiteral("Invoice.ktf")), olderForm);
    const QStringList left = QDir(forms()).entryList(QDir::Files | QDir::Hidden);
    // Exactly two files are left: the older form and one pending save beside it.
    EXPECT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    EXPECT_EQ(unfinishedSaves(forms(), QStringLiteral("Invoice.ktf")).size(), 1) << left.join(u' ').toStdString();

    // A placement of another form in the same folder clears the stale pending file of Invoice.ktf,
    // and leaves the older Invoice untouched.
    EXPECT_EQ(outcomes(download(QStringLiteral("Order.KTF;"))),
              QStringList{outcome(CollectionEntryOutcome::FormInstalled, "Order.KTF")});
    EXPECT_EQ(QDir(forms()).entryList(QDir::Files | QDir::Hidden), (QStringList{"Invoice.ktf", "Order.KTF"}));
    EXPECT_EQ(bytesOf(forms() + QStringLiteral("Invoice.ktf")), olderForm);
}

// What the server or the list may hold that must change nothing it should not: each case starts
// from an older form and control library in place and registered.
TEST_F(FormDownloadTest, HostileListsAndAnswersKeepTheOlderFilesAndStayInTheFormsFolder)
{
    const QByteArray olderForm = formBytes(QStringLiteral("Invoice"), QStringLiteral("Older"));
    // A null faultTarget means the case needs no server fault; fault is then unused.
    struct Case {
        const char *name;
        const char *list;
        const char *faultTarget;
        QJsonObject fault;
        CollectionEntryOutcome outcome;
    };
    // Names that reach outside the folder, and a mark with no name after it, are expected Skipped,
    // as is a form whose content is not a form. Failed fetches, cut or short bodies and a library
    // that does not load are expected Failed.
    const Case cases[] = {
        {"parent folder", "../Invoice.ktf;", nullptr, {}, CollectionEntryOutcome::Skipped},
        {"sub folder", "sub/Invoice.ktf;", nullptr, {}, CollectionEntryOutcome::Skipped},
        {"absolute", "/tmp/Invoice.ktf;", nullptr, {}, CollectionEntryOutcome::Skipped},
        {"backslash", "..\\Invoice.ktf;", nullptr, {}, CollectionEntryOutcome::Skipped},
        {"only a mark", "(NO);", nullptr, {}, CollectionEntryOutcome::Skipped},
        {"garbage form", "Garbage.ktf;", nullptr, {}, CollectionEntryOutcome::Skipped},
        {"garbage library", "Garbage.so;", nullptr, {}, CollectionEntryOutcome::Failed},
        {"missing on the server", "Nowhere.ktf;", nullptr, {}, CollectionEntryOutcome::Failed},
        {"1 GB declared, short body", "Invoice.ktf;", "/forms/Invoice.ktf", ServerFault::lyingLength(qint64(1) << 30),
         CollectionEntryOutcome::Failed},
        {"cut in the middle", "Invoice.ktf;", "/forms/Invoice.ktf", ServerFault::cutAfter(100),
         CollectionEntryOutcome::Failed},
        {"library cut in the middle", "Dial.so;", "/forms/Dial.so", ServerFault::cutAfter(1000),
         CollectionEntryOutcome::Failed},
    };
    // The older form and the registered library are in place before any case runs, and the whole
    // profile is snapshotted once for every case to compare against.
    ASSERT_TRUE(writeBytes(forms() + QStringLiteral("Invoice.ktf"), olderForm));
    ASSERT_TRUE(QFile::copy(kFixtureLibrary, forms() + QStringLiteral("Dial.so")));
    ASSERT_TRUE(platform::registerControlLibrary(fixture.registry, forms() + QStringLiteral("Dial.so")));
    const QString registered = platform::registeredControlLibrary(fixture.registry, kProgId);
    const auto before = snapshot(fixture.dir.path());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault is set only around its own case's download and cleared right after, so it
        // cannot affect the next case.
        if (c.faultTarget)
            server->setFault(QString::fromLatin1(c.faultTarget), c.fault);
        const CollectionInstallResult result = download(QString::fromUtf8(c.list));
        if (c.faultTarget)
            server->setFault(QString::fromLatin1(c.faultTarget), {});
        ASSERT_EQ(result.entries().size(), 1);
        EXPECT_EQ(result.entries()[0].outcome, c.outcome) << qPrintable(result.entries()[0].reason);
        // Each file that did not come is named with why.
        EXPECT_FALSE(result.entries()[0].reason.isEmpty());
        const QString report = FormDownloader::report(result);
        // The report ends with a line naming the list text without its trailing semicolon, then ":
        // " and the reason, for example "Nowhere.ktf: " followed by the 404 text.
        EXPECT_TRUE(report.endsWith(u'\n' + QString::fromUtf8(c.list).chopped(1) + QStringLiteral(": ")
                                    + result.entries()[0].reason))
            << report.toStdString();
        // The whole profile, the library file included, matches the snapshot, so no pending file
        // was left and nothing was written anywhere.
        EXPECT_EQ(snapshot(fixture.dir.path()), before);
        EXPECT_EQ(platform::registeredControlLibrary(fixture.registry, kProgId), registered);
    }
}

// A link that stands in the forms folder under a downloaded file's name is replaced by the file:
// what it leads to out of the folder, there or not, is left as it is, and only the file in the
// forms folder is registered.
TEST_F(FormDownloadTest, LinksStandingAtDownloadedNamesAreReplacedNotWrittenThrough)
{
    const QString outside = fixture.dir.filePath(QStringLiteral("outside/"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(writeBytes(outside + QStringLiteral("victim.ktf"), "the user's own form"));
    ASSERT_TRUE(QFile::copy(kFixtureLibrary, outside + QStringLiteral("victim.so")));
    // Two links point at existing files outside the forms folder, and the third at a file that
    // does not exist yet.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("victim.ktf"), forms() + QStringLiteral("Invoice.ktf")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("victim.so"), forms() + QStringLiteral("Dial.so")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("created.ktf"), forms() + QStringLiteral("Order.KTF")));
    // The outside snapshot must stay the same, so created.ktf must not come into being either.
    const auto before = snapshot(outside);

    const CollectionInstallResult result = download(QStringLiteral("Invoice.ktf;Dial.so;Order.KTF;"));

    EXPECT_EQ(outcomes(result),
              (QStringList{outcome(CollectionEntryOutcome::FormInstalled, "Invoice.ktf"),
                           outcome(CollectionEntryOutcome::LibraryRegistered, "Dial.so"),
                           outcome(CollectionEntryOutcome::FormInstalled, "Order.KTF")}));
    EXPECT_EQ(snapshot(outside), before);
    // The forms folder ends up holding exactly the three served files, with the served bytes.
    EXPECT_EQ(snapshot(forms()),
              (QMap<QString, QByteArray>{{QStringLiteral("Invoice.ktf"), formBytes("Invoice")},
                                         {QStringLiteral("Dial.so"), bytesOf(kFixtureLibrary)},
                                         {QStringLiteral("Order.KTF"), formBytes("Order")}}));
    for (const char *name : {"Invoice.ktf", "Dial.so", "Order.KTF"})
        EXPECT_FALSE(QFileInfo(forms() + QLatin1StringView(name)).isSymLink()) << name;
    // The registered path is in the forms folder, not at victim.so where the link used to lead.
    EXPECT_EQ(platform::registeredControlLibrary(fixture.registry, kProgId),
              QDir(forms()).canonicalPath() + QStringLiteral("/Dial.so"));
}

// The window over the downloader: Begin, the report, and the closing question only when a
// form was entered and only in the normal mode.
TEST_F(FormDownloadTest, TheWindowReportsAndAsksOnlyWhenFormsCameInItsNormalMode)
{
    // The hook receives each dialog the prompts show, so the test can drive them in the order they
    // appear.
    DialogLibraryPrompts prompts(fixture.settings, fixture.shell);
    struct Case {
        const char *name;
        qint16 mode;
        const char *files;
        QStringList shown;
        bool answerYes;
    };
    // shown collects the title and text of each message box, and the object name of any other
    // non-download dialog, in the order they appeared.
    const Case cases[] = {
        {"normal", 0, "Order.KTF;", {"Tessaly Stackwell: 1 file was downloaded.", "frmMsgbox"}, true},
        {"normal, nothing came",
         0,
         "Nowhere.ktf;",
         {"Tessaly Stackwell: 0 files were downloaded.\nThese could not be downloaded:\nNowhere.ktf: The server "
          "answered 404 Not Found for SERVER/forms/Nowhere.ktf."},
         false},
        {"update", UpdateDownload::UpdateMode, "Order.KTF;", {"Tessaly Stackwell: 1 file was downloaded."}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        QString forms, cap;
        // Clicking lblValidate runs the download and closes the window before the click returns,
        // so visibility and the job can be checked right here.
        prompts.setDialogHook([&](QDialog &dialog) {
            if (auto *window = qobject_cast<frmDownload *>(&dialog)) {
                forms = window->findChild<QLabel *>(QStringLiteral("lblForms"))->text();
                cap = window->findChild<QLabel *>(QStringLiteral("lblDownloadCap"))->text();
                QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("lblValidate")), Qt::LeftButton);
                EXPECT_FALSE(window->isVisible());
                EXPECT_EQ(window->download().pnUpdates, 0);
            } else if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                // The server address is swapped for "SERVER", so the expected text does not depend
                // on the port the server uses.
                shown << box->windowTitle() + QStringLiteral(": ")
                        + box->text().replace(server->baseAddress(), QStringLiteral("SERVER"));
                box->accept();
            } else {
                shown << dialog.objectName();
                QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("cmdYes")), Qt::LeftButton);
            }
        });
        UpdateDownload job;
        job.pnUpdates = c.mode;
        job.psUpdates = QString::fromUtf8(c.files);
        job.psLibPath = QStringLiteral("Orders");
        job.lblForms = QStringLiteral("Order Forms");
        bool yes = false;
        // Update mode goes through showUpdateDownload, which gives no answer back, so yes stays
        // false for that case.
        if (c.mode == UpdateDownload::UpdateMode)
            prompts.showUpdateDownload(job);
        else
            yes = prompts.showDownload(nullptr, job);
        EXPECT_EQ(shown, c.shown) << shown.join(u'|').toStdString();
        EXPECT_EQ(yes, c.answerYes);
        EXPECT_EQ(forms, QStringLiteral("Order Forms"));
        // The caption label holds text only in update mode.
        EXPECT_EQ(cap, c.mode ? QString::fromLatin1(kUpdateDownloadCaption) : QString());
    }

    // Cancel downloads nothing.
    const QStringList before = requests();
    // Every dialog, the download window included, is closed with Cancel before Begin is ever
    // pressed.
    prompts.setDialogHook([](QDialog &dialog) {
        QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    UpdateDownload job;
    job.pnUpdates = 0;
    job.psUpdates = QStringLiteral("Invoice.ktf;");
    EXPECT_FALSE(prompts.showDownload(nullptr, job));
    // The request log is unchanged, so Cancel led to no server request at all.
    EXPECT_EQ(requests(), before);
}

// Cancel stays offered while a download runs: it ends the download at once, keeps the older
// file whole and closes the window without a word; the bar shows activity meanwhile, as the
// file declares no size.
TEST_F(FormDownloadTest, CancelEndsTheDownloadAtOnceAndKeepsTheOlderFile)
{
    const QByteArray olderForm = formBytes(QStringLiteral("Invoice"), QStringLiteral("Older"));
    ASSERT_TRUE(writeBytes(forms() + QStringLiteral("Invoice.ktf"), olderForm));
    // The slowed answer keeps the first file downloading when the timer fires after 400 ms.
    server->setFault(QStringLiteral("/forms/Invoice.ktf"), ServerFault::slow(16, 50, false));
    const auto before = snapshot(fixture.dir.path());

    DialogLibraryPrompts prompts(fixture.settings, fixture.shell);
    QStringList shown;
    bool cancelShown = false, activity = false;
    QElapsedTimer sinceCancel;
    // Any dialog other than the download window is recorded and rejected; the test expects none to
    // appear.
    prompts.setDialogHook([&](QDialog &dialog) {
        auto *window = qobject_cast<frmDownload *>(&dialog);
        if (!window) {
            shown << dialog.objectName();
            dialog.reject();
            return;
        }
        // Queued before Begin is clicked, because that click does not return until the download
        // ends; the timer fires while the download is still running.
        QTimer::singleShot(400, window, [&, window] {
            cancelShown = window->findChild<QWidget *>(QStringLiteral("cmdCancel"))->isVisible();
            activity = window->findChild<KTProgressBar *>(QStringLiteral("prbStatus"))->showsActivity();
            // The clock starts just before Cancel is clicked, and the download must be over within
            // 1000 ms of it.
            sinceCancel.start();
            QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("lblCancel")), Qt::LeftButton);
        });
        QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("lblValidate")), Qt::LeftButton);
    });
    UpdateDownload job;
    job.pnUpdates = 0;
    job.psUpdates = QStringLiteral("Invoice.ktf;Order.KTF;");
    // The cancelled window returns false.
    EXPECT_FALSE(prompts.showDownload(nullptr, job));

    ASSERT_TRUE(sinceCancel.isValid());
    EXPECT_LT(sinceCancel.elapsed(), 1000);
    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(activity);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u' ').toStdString();
    EXPECT_EQ(snapshot(fixture.dir.path()), before) << "the older form is whole and nothing else came";
    // The second file in the list was never requested.
    EXPECT_FALSE(requests().contains(QStringLiteral("GET /forms/Order.KTF")));
}

// The update offers of the library window with the real windows: an accepted offer downloads in
// update mode and enters the forms under the library's whole path with the new version, so the
// next pass finds nothing to offer; an offer whose download changes nothing is made once more
// and then no longer.
TEST_F(FormDownloadTest, AnAcceptedUpdateEntersTheNewVersionAndAFailingOneIsNotOfferedForever)
{
    LibraryEntry invoice{QStringLiteral("Invoice"),
                         LibraryFile::installedLocation(QStringLiteral("Invoice.ktf")),
                         QStringLiteral("Sales||Invoices"),
                         QString(),
                         QStringLiteral("Invoicing"),
                         QStringLiteral("Acme"),
                         QString(),
                         QStringLiteral("Sales||Invoices"),
                         QStringLiteral("1.0"),
                         QString(),
                         QString()};
    // The copy that lives in the Broken library, for which the updates list offers a file the
    // server does not hold.
    LibraryEntry broken = invoice;
    broken.name = QStringLiteral("Old");
    broken.location = LibraryFile::installedLocation(QStringLiteral("Old.ktf"));
    broken.library = QStringLiteral("Broken");
    ASSERT_TRUE(LibraryFixture::writeFile(fixture.libraryPath(), libraryDocument({invoice, broken})));

    DialogLibraryPrompts prompts(fixture.settings, fixture.shell);
    QStringList questions;
    int reports = 0;
    // Message boxes are download reports; frmMsgbox is an offer question, answered Yes; any other
    // dialog is the download window, started with cmbValidate.
    prompts.setDialogHook([&](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            ++reports;
            box->accept();
        } else if (dialog.objectName() == QStringLiteral("frmMsgbox")) {
            questions << dialog.findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
            QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("cmdYes")), Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("cmbValidate")), Qt::LeftButton);
        }
    });
    const LibraryServices services{.registry = fixture.registry,
                                   .settings = fixture.settings,
                                   .prompts = prompts,
                                   .exit = fixture.exit,
                                   .shell = fixture.shell,
                                   .folders = fixture.folders,
                                   .collections = fixture.collections};
    frmLibrary window(services);
    // Loads the local library and makes the update offers, running every accepted download through
    // the real windows.
    window.loadLocalWithOffers(true);

    const QString sales
        = QStringLiteral("There are updates available for Sales||Invoices, do you want to download them?");
    const QString old = QStringLiteral("There are updates available for Broken, do you want to download them?");
    // Sales||Invoices is offered once. Broken is offered again after its first download fails,
    // then no more, and each of the three downloads ends with a report.
    EXPECT_EQ(questions, (QStringList{sales, old, old}));
    EXPECT_EQ(reports, 3);
    const QList<LibraryEntry> list = entries();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].library, QStringLiteral("Sales||Invoices"));
    // After the update, Invoice is at the offered version and keeps its whole library path; the
    // Broken entry stays at 1.0.
    EXPECT_EQ(list[0].version, QStringLiteral("2.0"));
    EXPECT_EQ(list[1].version, QStringLiteral("1.0"));
    EXPECT_EQ(bytesOf(forms() + QStringLiteral("Invoice.ktf")), formBytes(QStringLiteral("Invoice")));
}

// Each way the library file can refuse the forms that came, with a form that replaces an installed
// file and a new one: the installed file is back as it was, byte for byte, nothing new is left in
// the forms folder, and the window's report says why and that.
TEST_F(FormDownloadTest, FormsTheLibraryDoesNotTakeLeaveTheFormsFolderAsItWas)
{
    const QByteArray olderForm = formBytes(QStringLiteral("Invoice"), QStringLiteral("Older"));
    // Each refusal case supplies library file bytes, a wrapper to run the download under, a label,
    // and text its reason must contain.
    for (const LibraryRefusal &c : libraryRefusals(fixture.libraryPath(), {})) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(forms() + QStringLiteral("Invoice.ktf"), olderForm));
        ASSERT_TRUE(writeBytes(fixture.libraryPath(), c.library));
        const auto formsBefore = snapshot(forms());

        // Given a starting value only because the lambda assigns it from inside the wrapper.
        CollectionInstallResult result = CollectionInstallResult::success();
        c.around([&] { result = download(QStringLiteral("Invoice.ktf;Order.KTF;")); });

        EXPECT_EQ(outcomes(result),
                  (QStringList{outcome(CollectionEntryOutcome::Failed, "Invoice.ktf"),
                               outcome(CollectionEntryOutcome::Failed, "Order.KTF")}));
        const QStringList report = FormDownloader::report(result).split(u'\n');
        // Three lines: the count, a header, and one line naming both forms with their shared
        // reason.
        ASSERT_EQ(report.size(), 3) << qPrintable(report.join(u'\n'));
        EXPECT_EQ(report[0], QStringLiteral("0 files were downloaded."));
        EXPECT_TRUE(report[2].startsWith(QStringLiteral("Invoice.ktf, Order.KTF: "))) << qPrintable(report[2]);
        EXPECT_TRUE(report[2].contains(QLatin1StringView(c.reasonHolds))) << qPrintable(report[2]);
        EXPECT_TRUE(report[2].endsWith(QLatin1StringView(kFormFileNotPlacedText))) << qPrintable(report[2]);
        // The forms folder matches its snapshot, so Order.KTF and the pending files are all gone.
        EXPECT_EQ(snapshot(forms()), formsBefore);
        EXPECT_EQ(bytesOf(forms() + QStringLiteral("Invoice.ktf")), olderForm);
        EXPECT_TRUE(bytesOf(fixture.libraryPath()) == c.library) << "the library file is as it was";
    }
}

// Killed while its forms wait for the library file, a download has replaced no file: the older
// form is whole, the new one is not there, and what it leaves is pending files that the next
// placement clears.
TEST_F(FormDownloadTest, AKilledDownloadWaitingForTheLibraryHasReplacedNothing)
{
    const QByteArray olderForm = formBytes(QStringLiteral("Invoice"), QStringLiteral("Older"));
    ASSERT_TRUE(writeBytes(forms() + QStringLiteral("Invoice.ktf"), olderForm));
    const QByteArray library = bytesOf(fixture.libraryPath());
    // Holding the library file's lock stalls the child once its forms are ready to be entered.
    LockHolder otherWriter(fixture.libraryPath());
    ASSERT_TRUE(otherWriter.held());

    QProcess downloader;
    downloader.start(fixtureProgram(QStringLiteral("formdownloader")),
                     {fixture.dir.path(), server->baseAddress(), QStringLiteral("Invoice.ktf;Order.KTF;")});
    QStringList said;
    const QDeadlineTimer deadline(30000);
    // Reads output lines until "entering" appears or the deadline runs out; each wait gets only
    // the time that is left.
    while (!said.contains(QStringLiteral("entering")) && downloader.waitForReadyRead(int(deadline.remainingTime())))
        said << outputLines(downloader.readAllStandardOutput());
    ASSERT_TRUE(said.contains(QStringLiteral("entering"))) << qPrintable(said.join(u' '));
    ::kill(pid_t(downloader.processId()), SIGKILL);
    ASSERT_TRUE(downloader.waitForFinished(10000));
    // The lock is released only after the child is gone.
    otherWriter.release();

    EXPECT_EQ(bytesOf(forms() + QStringLiteral("Invoice.ktf")), olderForm);
    EXPECT_FALSE(QFile::exists(forms() + QStringLiteral("Order.KTF")));
    // Both downloaded forms wait as one pending file each, and neither has replaced anything yet.
    EXPECT_EQ(unfinishedSaves(forms(), QStringLiteral("Invoice.ktf")).size(), 1);
    EXPECT_EQ(unfinishedSaves(forms(), QStringLiteral("Order.KTF")).size(), 1);
    EXPECT_EQ(bytesOf(fixture.libraryPath()), library);

    // The next placement clears both stale pending files; Order.KTF is still absent because it was
    // never placed.
    EXPECT_EQ(outcomes(download(QStringLiteral("Big.ktf;"))),
              QStringList{outcome(CollectionEntryOutcome::FormInstalled, "Big.ktf")});
    EXPECT_EQ(QDir(forms()).entryList(QDir::Files | QDir::Hidden), (QStringList{"Big.ktf", "Invoice.ktf"}));
}

// With the forms folder apart from the library's, a downloaded form's entry leads to its file
// through "[FormsPath]", and the library runs it from there.
TEST_F(FormDownloadTest, AFormsFolderApartFromTheLibraryIsWhereTheEntryLeads)
{
    const QString elsewhere = fixture.dir.filePath(QStringLiteral("Elsewhere/"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The registry now names a forms folder apart from forms().
    fixture.registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath, elsewhere);

    EXPECT_TRUE(download(QStringLiteral("Invoice.ktf;")).complete());

    const QList<LibraryEntry> list = entries();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].location, QStringLiteral("[FormsPath]Invoice.ktf"));
    // "[FormsPath]" is resolved through the settings to the folder named in the registry.
    EXPECT_EQ(resolveLocation(list[0].location, fixture.settings), elsewhere + QStringLiteral("Invoice.ktf"));
    EXPECT_EQ(bytesOf(elsewhere + QStringLiteral("Invoice.ktf")), formBytes(QStringLiteral("Invoice")));

    Stackwell::frmLibrary window(fixture.services);
    window.LoadLocal();
    // Finds the form by its name and library, selects it in the tree and runs it.
    const Stackwell::LibraryNode *node = window.treeModel().findForm(QStringLiteral("Invoice"), list[0].library);
    ASSERT_TRUE(node);
    window.trvLibrary()->setCurrentIndex(window.treeModel().indexOf(node));
    window.RunSelectedForm();
    ASSERT_EQ(fixture.shell.started.size(), 1);
    // The shell is started once, with the resolved file in Elsewhere.
    EXPECT_EQ(fixture.shell.started[0].arguments, QStringList{elsewhere + QStringLiteral("Invoice.ktf")});
    EXPECT_TRUE(fixture.prompts.messages.isEmpty()) << qPrintable(fixture.prompts.messages.join(u'\n'));
}
