/*
 * Tests CollectionInstaller end to end against a temporary profile. Each test writes a collection
 * file and installs it through installFile, the way start-up does. It then checks the entry
 * outcomes, the summary, the forms folder, the library file, the registry and the progress events.
 * RecordingProgress records what a progress window would be told, and the fixture clears it before
 * every install, so a test that installs twice sees only the last run. The cases cover hostile
 * names, links, keep marks, size and open-file limits, locked files and library files that refuse
 * the forms.
 */
#include "AtomicFile.h"
#include "CollectionBuilder.h"
#include "CollectionInstaller.h"
#include "ControlLibraries.h"
#include "FileLock.h"
#include "FileRegistry.h"
#include "FileSizeLimit.h"
#include "FixtureProgram.h"
#include "FolderSnapshot.h"
#include "LargeLibrary.h"
#include "LibraryFile.h"
#include "LibraryRefusals.h"
#include "LockHolder.h"
#include "PendingFile.h"
#include "ReadCollectionFile.h"
#include "ReaderSettings.h"
#include "TempProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Path of a fixture control library, fixed at build time. Its bytes are carried into the
// collections as the control library the installer must register.
const QString kFixtureLibrary = QStringLiteral(TESSALY_FIXTURE_CONTROL_LIBRARY);
// The prog id the fixture library registers under. Looking it up shows which copy of the library
// the registry currently points at.
const QString kFixtureProgId = QStringLiteral("Fixture.Dial");

// What the progress window would be told, in order.
class RecordingProgress : public CollectionProgress {
public:
    void installing(const QString &fileName) override { events << QStringLiteral("installing ") + fileName; }
    void progressed(double percent) override
    {
        // Each value goes to two places: to values for the range checks of expectBarEndsFull, and
        // to events for the order checks against the other notices.
        values << percent;
        events << QString::number(percent);
    }
    void entering(qsizetype forms) override { events << QStringLiteral("entering %1").arg(forms); }
    // Waits are only counted and never enter events. onWaiting lets a test act at a chosen wait,
    // such as releasing a lock on the fifth.
    void waiting() override
    {
        ++waits;
        if (onWaiting)
            onWaiting();
    }

    QStringList events;
    QList<double> values;
    int waits = 0;
    // Called on every wait when set; it is empty unless a test installs one.
    std::function<void()> onWaiting;
};

class InstallCollectionTest : public ::testing::Test {
protected:
    // Every test starts with a forms folder, an incoming folder and an empty library file. It also
    // holds the fixture library's bytes; the "<missing>" check stops the test when they could not
    // be read.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(forms()));
        ASSERT_TRUE(QDir().mkpath(m_profile.root() + QStringLiteral("/incoming")));
        ASSERT_TRUE(writeBytes(libraryPath(), "<LocalLibrary><Forms/></LocalLibrary>"));
        const QByteArray fixture = bytesOf(kFixtureLibrary);
        ASSERT_NE(fixture, "<missing>");
        m_controlLibrary = fixture;
    }

    // Ends with a separator, so callers append a bare file name to it.
    QString forms() const { return m_profile.dataHome() + QStringLiteral("/tessaly/Forms/"); }
    QString libraryPath() const { return m_profile.dataHome() + QStringLiteral("/tessaly/LocalLibrary.xml"); }
    QString collectionPath() const { return m_profile.root() + QStringLiteral("/incoming/c.kpx"); }
    QList<LibraryEntry> libraryEntries() const { return readLibraryFile(libraryPath()).value().entries; }

    // Installs the collection file as the start-up does: with the header's name, the flags'
    // publisher and version, and the header's description.
    CollectionInstallResult installFile(const QString &path)
    {
        // Reads the header with the key the settings give for the flags. The flags then supply the
        // publisher and the version passed to InstallCollection.
        const CollectionRead head = ReadCollectionFile(path, collectionFlagsKey(m_settings));
        const CollectionFlags flags = CollectionFlags::parse(head->Flags);
        // Cleared here rather than in SetUp, so a test that installs twice asserts only on the
        // second run's notices.
        m_progress.events.clear();
        m_progress.values.clear();
        m_progress.waits = 0;
        // Registration goes into the test's own file registry through this callback, which keeps
        // every registration inside the temporary profile.
        CollectionInstaller installer(m_settings, [this](const QString &library) {
            return platform::registerControlLibrary(m_registry, library);
        });
        installer.setProgress(&m_progress);
        return installer.InstallCollection(head->Name, flags.publisher(), flags.version(), head->Description, path);
    }

    CollectionInstallResult install(const CollectionSpec &spec)
    {
        // EXPECT rather than ASSERT: a failed write is reported, and the install still runs on
        // whatever the file holds.
        EXPECT_TRUE(writeCollection(collectionPath(), spec));
        return installFile(collectionPath());
    }

    // The bar must never go back, never be NaN, never pass 100 and must end at exactly 100. A run
    // of 12.5, 25, 20 fails on 20; one that stops at 87.5 fails the last check.
    void expectBarEndsFull() const
    {
        ASSERT_FALSE(m_progress.values.isEmpty());
        double last = 0;
        for (double value : m_progress.values) {
            EXPECT_FALSE(std::isnan(value));
            EXPECT_GE(value, last);
            EXPECT_LE(value, 100.0);
            last = value;
        }
        EXPECT_EQ(last, 100.0);
    }

    TempProfile m_profile; // first: the registry finds its hives through the profile's variables
    platform::FileRegistry m_registry;
    // Built on m_registry, so it must stay declared after it, since members are constructed in
    // declaration order.
    Settings m_settings{m_registry};
    RecordingProgress m_progress;
    QByteArray m_controlLibrary;
};

// The library entry expected for one form from a CollectionSpec whose publisher is "Acme
// Publishing". The collection's name fills two of the fields, and the two trailing fields stay
// empty.
LibraryEntry installed(const QString &name, const QString &fileName, const QString &collection, const QString &version,
                       const QString &description = QStringLiteral("Forms for the office"))
{
    return LibraryEntry{name,
                        LibraryFile::installedLocation(fileName),
                        collection,
                        QStringLiteral("True"),
                        description,
                        QStringLiteral("Acme Publishing"),
                        QStringLiteral("FREE"),
                        collection,
                        version,
                        {},
                        {}};
}

const char *outcomeName(CollectionEntryOutcome outcome)
{
    switch (outcome) {
    case CollectionEntryOutcome::FormInstalled:
        return "installed";
    case CollectionEntryOutcome::LibraryRegistered:
        return "registered";
    case CollectionEntryOutcome::KeptExisting:
        return "kept";
    case CollectionEntryOutcome::Skipped:
        return "skipped";
    case CollectionEntryOutcome::Failed:
        return "failed";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

// Each entry's outcome and file name: "installed Invoice.ktf".
QStringList outcomes(const CollectionInstallResult &result)
{
    QStringList list;
    for (const CollectionEntryReport &entry : result.entries())
        list << QLatin1StringView(outcomeName(entry.outcome)) + u' ' + entry.fileName;
    return list;
}

} // namespace

TEST_F(InstallCollectionTest, WritesTheFilesEntersTheFormsAndRegistersTheControlLibraries)
{
    const QByteArray invoice = formBytes(QStringLiteral("Invoice"));
    const QByteArray letter = formBytes(QStringLiteral("Letter & Co"));
    CollectionSpec spec;
    // The entries mix a base64 form, a library, an XML comment that must yield no entry, a
    // hex-encoded form and a keep-marked library. The keep mark is not part of the file's name on
    // disk.
    spec.entries = entryXml(QStringLiteral("Invoice.ktf"), invoice)
        + entryXml(QStringLiteral("dial.so"), m_controlLibrary) + QStringLiteral("<!-- not a file -->\n")
        + entryXml(QStringLiteral("LetterKtF"), hexData(letter)) // "KTF" in any case, no dot needed
        + entryXml(QStringLiteral("(NO)shared.so"), m_controlLibrary);

    // Four files are worth 25 each. Invoice is shown at 12.5; dial.so is shown at 25 and
    // registered at 37.5. LetterKtF is shown at 50, and shared.so at 62.5 and 75. The two forms'
    // remaining 12.5 each arrive together as 100 after "entering 2".
    const CollectionInstallResult result = install(spec);

    ASSERT_EQ(result.status(), CollectionFileStatus::Ok) << qPrintable(result.message());
    EXPECT_EQ(outcomes(result),
              (QStringList{"installed Invoice.ktf", "registered dial.so", "installed LetterKtF",
                           "registered (NO)shared.so"}));
    EXPECT_TRUE(result.complete());
    EXPECT_EQ(result.summary(), u"2 forms installed, 2 control libraries registered, 0 files skipped, 0 failed.");

    EXPECT_EQ(snapshot(forms()),
              (QMap<QString, QByteArray>{{QStringLiteral("Invoice.ktf"), invoice},
                                         {QStringLiteral("dial.so"), m_controlLibrary},
                                         {QStringLiteral("LetterKtF"), letter},
                                         {QStringLiteral("shared.so"), m_controlLibrary}}));
    // Both libraries carry the same prog id, so the later registration, of shared.so, is the one
    // that stands. The path compared is canonical.
    EXPECT_EQ(platform::registeredControlLibrary(m_registry, kFixtureProgId),
              QFileInfo(forms() + QStringLiteral("shared.so")).canonicalFilePath());

    // The name each form's own file gives, its character reference read as the character.
    EXPECT_EQ(
        libraryEntries(),
        (QList<LibraryEntry>{
            installed(QStringLiteral("Invoice"), QStringLiteral("Invoice.ktf"), spec.name, QStringLiteral("1.0")),
            installed(QStringLiteral("Letter & Co"), QStringLiteral("LetterKtF"), spec.name, QStringLiteral("1.0"))}));

    // Four files: a quarter each, half of it when a file is shown and half when it is registered
    // or, for the forms, entered: both at the end, in one edit.
    EXPECT_EQ(m_progress.events,
              (QStringList{"installing Invoice.ktf", "12.5", "installing dial.so", "25", "37.5", "installing LetterKtF",
                           "50", "installing shared.so", "62.5", "75", "entering 2", "100"}));
}

TEST_F(InstallCollectionTest, SecondInstallReplacesEntriesInPlaceAndSpreadsTheVersion)
{
    CollectionSpec spec;
    const LibraryEntry older
        = installed(QStringLiteral("Old Form"), QStringLiteral("Old.ktf"), spec.name, QStringLiteral("0.9"));
    const LibraryEntry other = installed(QStringLiteral("Other"), QStringLiteral("Other.ktf"), QStringLiteral("Misc"),
                                         QStringLiteral("0.1"));
    // The existing library holds an older entry of the same collection at 0.9 and an entry of
    // another collection. Both must survive the installs in their places.
    ASSERT_TRUE(writeBytes(libraryPath(), libraryDocument({older, other})));

    spec.entries = entryXml(QStringLiteral("Invoice.ktf"), formBytes(QStringLiteral("Invoice")))
        + entryXml(QStringLiteral("Letter.ktf"), formBytes(QStringLiteral("Letter")));
    // The first install appends Invoice and Letter at version 1.0, after the two existing entries.
    ASSERT_TRUE(install(spec).complete());

    // The second carries only Invoice, under a new form name and publisher, with new flags at
    // version 2.0 and a new description.
    const QByteArray newInvoice = formBytes(QStringLiteral("Invoice II"), QStringLiteral("Acme 2"));
    spec.flags = QStringLiteral("Acme Publishing|ACME-1|2.0|2024-06-01|False");
    spec.description = QStringLiteral("Newer forms");
    spec.entries = entryXml(QStringLiteral("Invoice.ktf"), newInvoice);
    ASSERT_TRUE(install(spec).complete());

    // Every entry of the collection takes 2.0, even Old Form and Letter, which the second install
    // does not carry. Invoice's entry is rewritten where it stood, with the new name and
    // description. The other collection's entry is left unchanged.
    LibraryEntry olderNow = older;
    olderNow.version = QStringLiteral("2.0");
    EXPECT_EQ(libraryEntries(),
              (QList<LibraryEntry>{olderNow, other,
                                   installed(QStringLiteral("Invoice II"), QStringLiteral("Invoice.ktf"), spec.name,
                                             QStringLiteral("2.0"), QStringLiteral("Newer forms")),
                                   installed(QStringLiteral("Letter"), QStringLiteral("Letter.ktf"), spec.name,
                                             QStringLiteral("2.0"))}));
    EXPECT_EQ(bytesOf(forms() + QStringLiteral("Invoice.ktf")), newInvoice);
}

// A carried control library that cannot be registered while another program keeps the settings
// file locked says so, naming that file; the library itself is in place.
TEST_F(InstallCollectionTest, AControlLibraryThatCannotBeRegisteredNamesTheBusySettingsFile)
{
    CollectionSpec spec;
    spec.entries = entryXml(QStringLiteral("Dial.so"), m_controlLibrary);
    // The current user's hive file. Holding its lock is what makes the registration fail.
    const QString hive = m_registry.hiveFile(platform::Hive::CurrentUser);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(hive).path()));
    // Shortened so the registration gives up on the held lock after 200 ms rather than after the
    // default wait.
    m_registry.setLockTimeout(std::chrono::milliseconds(200));
    CollectionInstallResult result = CollectionInstallResult::success();
    {
        // The lock is held only within this block, so it is released before any assertion runs.
        LockHolder stuck(hive);
        ASSERT_TRUE(stuck.held());
        result = install(spec);
    }

    EXPECT_EQ(outcomes(result), QStringList{QStringLiteral("failed Dial.so")});
    const QString &reason = result.entries()[0].reason;
    EXPECT_TRUE(reason.startsWith(QStringLiteral("The control library could not be registered: ")))
        << qPrintable(reason);
    EXPECT_TRUE(reason.contains(hive + QStringLiteral(" is busy"))) << qPrintable(reason);
    EXPECT_TRUE(QFileInfo::exists(forms() + QStringLiteral("Dial.so")));
    // Nothing was registered, although the file itself was placed.
    EXPECT_EQ(platform::registeredControlLibrary(m_registry, kFixtureProgId), QString());
}

TEST_F(InstallCollectionTest, KeepMarkedFileIsWrittenOnlyWhenNoFileOfThatNameExists)
{
    // Files already standing under the two keep-marked names.
    ASSERT_TRUE(writeBytes(forms() + QStringLiteral("kept.so"), "older library"));
    ASSERT_TRUE(writeBytes(forms() + QStringLiteral("Kept.ktf"), "older form"));
    CollectionSpec spec;
    spec.entries = entryXml(QStringLiteral("(NO)kept.so"), m_controlLibrary)
        + entryXml(QStringLiteral("(NO)Kept.ktf"), formBytes(QStringLiteral("Kept")))
        // Every "(NO)" goes once the name begins with one; elsewhere it is part of the name.
        + entryXml(QStringLiteral("(NO)ne(NO)w.so"), m_controlLibrary)
        + entryXml(QStringLiteral("x(NO).ktf"), formBytes(QStringLiteral("X")));

    // The (NO) entries keep their older files. The other two are written, with any inner (NO) kept
    // in their names on disk.
    const CollectionInstallResult result = install(spec);

    EXPECT_EQ(
        outcomes(result),
        (QStringList{"kept (NO)kept.so", "kept (NO)Kept.ktf", "registered (NO)ne(NO)w.so", "installed x(NO).ktf"}));
    EXPECT_TRUE(result.complete());
    // A clause for kept files appears here but not in the summary of the first test. So the count
    // of kept files is shown only when it is not zero.
    EXPECT_EQ(result.summary(),
              u"1 form installed, 1 control library registered, 2 existing files kept, 0 files skipped, 0 failed.");
    EXPECT_EQ(snapshot(forms()),
              (QMap<QString, QByteArray>{{QStringLiteral("kept.so"), "older library"},
                                         {QStringLiteral("Kept.ktf"), "older form"},
                                         {QStringLiteral("new.so"), m_controlLibrary},
                                         {QStringLiteral("x(NO).ktf"), formBytes("X")}}));
    // Only new.so is registered. The kept kept.so, which holds no control library, is not
    // registered.
    EXPECT_EQ(platform::registeredControlLibrary(m_registry, kFixtureProgId),
              QFileInfo(forms() + QStringLiteral("new.so")).canonicalFilePath());
    ASSERT_EQ(libraryEntries().size(), 1);
    EXPECT_EQ(libraryEntries().front().name, u"X");
    // A kept file takes its whole share of the bar at once.
    EXPECT_EQ(m_progress.events,
              (QStringList{"25", "50", "installing new.so", "62.5", "75", "installing x(NO).ktf", "87.5", "entering 1",
                           "100"}));
}

TEST_F(InstallCollectionTest, HostileEntriesAreSkippedAndNothingIsWrittenOutsideTheFormsFolder)
{
    const QByteArray good = formBytes(QStringLiteral("Good"));
    // An existing file that every hostile entry named Victim.ktf would overwrite if it were not
    // skipped.
    const QByteArray victim = "the older Victim.ktf, which must stay whole";
    ASSERT_TRUE(writeBytes(forms() + QStringLiteral("Victim.ktf"), victim));
    // A form whose header has a publisher but no Name, so the installer finds no name to enter it
    // under.
    FormSpec nameless;
    nameless.header = {{QStringLiteral("Publisher"), QStringLiteral("Acme")}};
    const QString withForm = base64Data(good);
    // Builds a File element with the name XML passed as it stands. This sends a character
    // reference or a missing FileName that entryXml would not write.
    const auto raw = [](const char *fileNameXml, const QString &data) {
        return QStringLiteral("<File>") + QString::fromUtf8(fileNameXml) + data + QStringLiteral("</File>\n");
    };
    struct Case {
        const char *what;
        QString entry;
        const char *reasonHolds;
    };
    const Case cases[] = {
        {"parent folder", entryXml(QStringLiteral("../x.ktf"), withForm), "plain file name"},
        {"absolute path", entryXml(QStringLiteral("/abs.ktf"), withForm), "plain file name"},
        {"sub-folder", entryXml(QStringLiteral("sub/dir.ktf"), withForm), "plain file name"},
        {"Windows separator", entryXml(QStringLiteral("..\\x.ktf"), withForm), "plain file name"},
        {"empty name", entryXml(QString(), withForm), "plain file name"},
        {"blank name", entryXml(QStringLiteral("   "), withForm), "plain file name"},
        {"two dots", entryXml(QStringLiteral(".."), withForm), "plain file name"},
        {"keep mark before a parent folder", entryXml(QStringLiteral("(NO)../x.ktf"), withForm), "plain file name"},
        {"keep mark alone", entryXml(QStringLiteral("(NO)"), withForm), "plain file name"},
        {"line break", entryXml(QStringLiteral("a\nb.ktf"), withForm), "plain file name"},
        {"control character", raw("<FileName>a&#1;b.ktf</FileName>", withForm), "plain file name"},
        {"no FileName", raw("", withForm), "no FileName"},
        {"no FileData", entryXml(QStringLiteral("Victim.ktf"), QString()), "no FileData"},
        {"FileData without a type",
         entryXml(QStringLiteral("Victim.ktf"),
                  QStringLiteral("<FileData>") + QString::fromLatin1(good.toBase64()) + QStringLiteral("</FileData>")),
         "declares neither"},
        {"bad base64",
         entryXml(QStringLiteral("Victim.ktf"), QStringLiteral("<FileData dt:dt=\"bin.base64\">!!!!</FileData>")),
         "not valid"},
        {"bin.hex of odd length",
         entryXml(QStringLiteral("Victim.ktf"), QStringLiteral("<FileData dt:dt=\"bin.hex\">abc</FileData>")),
         "not valid"},
        {"form without Name", entryXml(QStringLiteral("Victim.ktf"), formFileBytes(formXml(nameless)).value()),
         "no form name"},
        {"form named outside its folder", entryXml(QStringLiteral("Victim.ktf"), formBytes(QStringLiteral("../evil"))),
         "not a plain file name"},
        {"form file that is no form", entryXml(QStringLiteral("Victim.ktf"), QByteArray("garbage, not enciphered")),
         "not a form file"},
    };
    // The lock a writer of the library file leaves beside it, and the library file and its backup
    // (which the good form changes), are looked at on their own.
    const auto outsideForms = [&] {
        // Takes a snapshot of the whole profile, leaving out the library file, its backup and
        // lock, and everything under the forms folder. Any other change then shows as a
        // difference.
        QMap<QString, QByteArray> tree = snapshot(m_profile.root());
        for (const char *name : {"LocalLibrary.xml", "LocalLibrary.xml.bak", "LocalLibrary.xml.lock"})
            tree.remove(QStringLiteral("data/tessaly/") + QLatin1StringView(name));
        for (const QString &path : tree.keys()) {
            if (path.startsWith(QStringLiteral("data/tessaly/Forms/")))
                tree.remove(path);
        }
        return tree;
    };
    // Each case restores Good.ktf's absence and an empty library. Every case then starts alike,
    // whatever the case before it wrote.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(forms() + QStringLiteral("Good.ktf"));
        ASSERT_TRUE(writeBytes(libraryPath(), "<LocalLibrary><Forms/></LocalLibrary>"));
        CollectionSpec spec;
        // The hostile entry comes first, so the test also shows that a skip does not stop the good
        // form after it.
        spec.entries = c.entry + entryXml(QStringLiteral("Good.ktf"), good);
        ASSERT_TRUE(writeCollection(collectionPath(), spec));
        const QMap<QString, QByteArray> before = outsideForms();

        const CollectionInstallResult result = installFile(collectionPath());

        ASSERT_EQ(result.entries().size(), 2);
        EXPECT_EQ(result.entries()[0].outcome, CollectionEntryOutcome::Skipped);
        EXPECT_TRUE(result.entries()[0].reason.contains(QLatin1StringView(c.reasonHolds)))
            << qPrintable(result.entries()[0].reason);
        EXPECT_EQ(result.entries()[1].outcome, CollectionEntryOutcome::FormInstalled);
        // One skipped entry is enough to make the result incomplete, even though the good form
        // went in.
        EXPECT_FALSE(result.complete());
        EXPECT_EQ(result.summary(), u"1 form installed, 1 file skipped, 0 failed.");

        // Compared across the install: nothing outside the forms folder and library files was
        // created or changed.
        EXPECT_EQ(outsideForms(), before);
        EXPECT_EQ(
            snapshot(forms()),
            (QMap<QString, QByteArray>{{QStringLiteral("Victim.ktf"), victim}, {QStringLiteral("Good.ktf"), good}}));
        // Only the good form is entered, under its own name.
        ASSERT_EQ(libraryEntries().size(), 1);
        EXPECT_EQ(libraryEntries().front().name, u"Good");
        expectBarEndsFull();
    }
    // The one name that points outside the profile.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs.ktf")));
}

// A link that stands in the forms folder under a carried file's name is replaced by the file:
// what it leads to out of the folder, a form, a control library or nothing, is left as it is,
// and only the file in the forms folder is registered.
TEST_F(InstallCollectionTest, LinksStandingAtCarriedNamesAreReplacedNotWrittenThrough)
{
    // Lies outside the forms folder. The links below lead here from names the collection carries.
    const QString outside = m_profile.root() + QStringLiteral("/outside/");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(writeBytes(outside + QStringLiteral("victim.ktf"), "the user's own form"));
    ASSERT_TRUE(writeBytes(outside + QStringLiteral("victim.so"), m_controlLibrary));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("victim.ktf"), forms() + QStringLiteral("Invoice.ktf")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("victim.so"), forms() + QStringLiteral("dial.so")));
    // A dangling link: the installer must not create created.ktf through it.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("created.ktf"), forms() + QStringLiteral("New.ktf")));
    const QMap<QString, QByteArray> before = snapshot(outside);
    const QByteArray invoice = formBytes(QStringLiteral("Invoice"));
    const QByteArray created = formBytes(QStringLiteral("New"));
    CollectionSpec spec;
    spec.entries = entryXml(QStringLiteral("Invoice.ktf"), invoice)
        + entryXml(QStringLiteral("dial.so"), m_controlLibrary) + entryXml(QStringLiteral("New.ktf"), created);

    const CollectionInstallResult result = install(spec);

    EXPECT_EQ(outcomes(result), (QStringList{"installed Invoice.ktf", "registered dial.so", "installed New.ktf"}));
    // The outside folder is byte-for-byte unchanged and still lacks created.ktf, so nothing was
    // written through a link.
    EXPECT_EQ(snapshot(outside), before);
    EXPECT_EQ(snapshot(forms()),
              (QMap<QString, QByteArray>{{QStringLiteral("Invoice.ktf"), invoice},
                                         {QStringLiteral("dial.so"), m_controlLibrary},
                                         {QStringLiteral("New.ktf"), created}}));
    for (const char *name : {"Invoice.ktf", "dial.so", "New.ktf"})
        EXPECT_FALSE(QFileInfo(forms() + QLatin1StringView(name)).isSymLink()) << name;
    // Built from the forms folder's canonical path plus the name: the registration names the
    // placed file, not the former link's target.
    EXPECT_EQ(platform::registeredControlLibrary(m_registry, kFixtureProgId),
              QDir(forms()).canonicalPath() + QStringLiteral("/dial.so"));
}

TEST_F(InstallCollectionTest, DocumentThatCannotBeInstalledChangesNothing)
{
    // Kept apart from the profile, whose every byte is compared: the sparse file reads as 200 MB.
    QTemporaryDir incoming;
    // The sparse file must not lie in the profile, because the final snapshot reads every byte
    // there.
    ASSERT_TRUE(incoming.isValid());
    QFile sparse(incoming.filePath(QStringLiteral("sparse.kpx")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_GT(sparse.write(windows1252::encodeLossy(collectionXml(CollectionSpec{}))), 0);
    // Makes the file 200 MB long while taking almost no disk, so the reader must refuse it by size
    // as TooLarge.
    ASSERT_TRUE(sparse.resize(200LL * 1024 * 1024));
    sparse.close();
    CollectionSpec withNul;
    // A name holding the character reference for NUL. Unlike the &#1; case, which skips only the
    // entry, this makes the whole document NotACollection.
    withNul.entries
        = QStringLiteral("<File><FileName>a&#0;/../../x.ktf</FileName>") + base64Data("x") + QStringLiteral("</File>");
    ASSERT_TRUE(writeCollection(incoming.filePath(QStringLiteral("nul.kpx")), withNul));
    ASSERT_TRUE(writeBytes(incoming.filePath(QStringLiteral("form.kpx")), formBytes("Not a collection")));

    struct Case {
        const char *file;
        CollectionFileStatus status;
    };
    // The first three exist but are refused. missing.kpx is never created, so it reads as
    // Unreadable.
    const Case cases[] = {
        {"sparse.kpx", CollectionFileStatus::TooLarge},
        {"nul.kpx", CollectionFileStatus::NotACollection},
        {"form.kpx", CollectionFileStatus::NotACollection},
        {"missing.kpx", CollectionFileStatus::Unreadable},
    };
    const QMap<QString, QByteArray> before = snapshot(m_profile.root());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const CollectionInstallResult result = installFile(incoming.filePath(QString::fromLatin1(c.file)));
        EXPECT_EQ(result.status(), c.status);
        EXPECT_TRUE(result.entries().isEmpty());
        EXPECT_FALSE(result.complete());
        // When the document itself fails, the summary is just the message, with no counts.
        EXPECT_EQ(result.summary(), result.message());
        EXPECT_FALSE(result.message().isEmpty());
        // A refused document sends no progress notice at all, not even a first installing.
        EXPECT_TRUE(m_progress.events.isEmpty());
    }
    // Every case together left the profile exactly as it was.
    EXPECT_EQ(snapshot(m_profile.root()), before);
}

TEST_F(InstallCollectionTest, CollectionWithoutFilesInstallsNothingAndDividesByNothing)
{
    // An empty Files element and one holding only a comment and text. Both give no entries and no
    // progress, so the bar's share per file is never computed from zero files.
    for (const QString &files : {QString(), QStringLiteral("<!-- nothing here --> text ")}) {
        CollectionSpec spec;
        spec.entries = files;
        const CollectionInstallResult result = install(spec);
        EXPECT_EQ(result.status(), CollectionFileStatus::Ok);
        EXPECT_TRUE(result.entries().isEmpty());
        EXPECT_TRUE(m_progress.events.isEmpty());
        // With no libraries registered, the summary has no clause for them.
        EXPECT_EQ(result.summary(), u"0 forms installed, 0 files skipped, 0 failed.");
    }
    CollectionSpec noFiles;
    QString xml = collectionXml(noFiles);
    // Drops the Files element altogether, so a collection without one also installs nothing.
    xml.replace(QStringLiteral("<Files>\n</Files>"), QString());
    ASSERT_TRUE(writeCollection(collectionPath(), xml));
    EXPECT_TRUE(installFile(collectionPath()).entries().isEmpty());
    EXPECT_EQ(snapshot(forms()), (QMap<QString, QByteArray>{}));
}

TEST_F(InstallCollectionTest, FileThatIsNoControlLibraryFailsRegistrationAndCountsAsFailed)
{
    // An older library of the same name stays: what is not a control library replaces nothing.
    ASSERT_TRUE(writeBytes(forms() + QStringLiteral("broken.so"), m_controlLibrary));
    // The user hive's bytes before the install, to show the failed registrations wrote nothing
    // there.
    const QByteArray before = bytesOf(m_profile.configHome() + QStringLiteral("/tessaly/user-hive.txt"));
    CollectionSpec spec;
    // The text file and the fake ELF file both fail as libraries: the first is reported as no
    // control library, the second fails registration. The form after them still goes in.
    spec.entries = entryXml(QStringLiteral("readme.txt"), QByteArray("just text"))
        + entryXml(QStringLiteral("broken.so"),
                   QByteArray("\x7f"
                              "ELF but nothing more"))
        + entryXml(QStringLiteral("Form.ktf"), formBytes(QStringLiteral("Form")));

    const CollectionInstallResult result = install(spec);

    EXPECT_EQ(outcomes(result), (QStringList{"failed readme.txt", "failed broken.so", "installed Form.ktf"}));
    EXPECT_TRUE(result.entries()[0].reason.contains(QStringLiteral("not a control library")));
    // Failures make the result incomplete and are counted apart from skips.
    EXPECT_EQ(result.summary(), u"1 form installed, 0 files skipped, 2 failed.");
    EXPECT_FALSE(result.complete());
    // The hive is byte-for-byte unchanged.
    EXPECT_EQ(bytesOf(m_profile.configHome() + QStringLiteral("/tessaly/user-hive.txt")), before);
    // The older broken.so, which is a real library, stays whole.
    EXPECT_EQ(bytesOf(forms() + QStringLiteral("broken.so")), m_controlLibrary);
    // No trace of the text file is left.
    EXPECT_FALSE(QFile::exists(forms() + QStringLiteral("readme.txt")));
    expectBarEndsFull();
}

TEST_F(InstallCollectionTest, StepsThatCannotBeDoneHereAreReportedAsFailed)
{
    const QByteArray older = "older form, kept whole";
    ASSERT_TRUE(writeBytes(forms() + QStringLiteral("Big.ktf"), older));
    CollectionSpec spec;
    // Big's form carries a 64 KiB publisher, which cannot be written under the 16 KiB limit set
    // below.
    spec.entries = entryXml(QStringLiteral("Big.ktf"),
                            formBytes(QStringLiteral("Big"), QString(64 * 1024, u'p'))) // more than the disk takes
        + entryXml(QStringLiteral("Small.ktf"), formBytes(QStringLiteral("Small")));
    ASSERT_TRUE(writeCollection(collectionPath(), spec));
    // With no library file, Small can be written but cannot be entered.
    ASSERT_TRUE(QFile::remove(libraryPath()));

    CollectionInstallResult result = CollectionInstallResult::success();
    {
        // The limit lasts only for this block, so the snapshots afterwards are taken without it.
        const FileSizeLimit disk(16 * 1024);
        result = installFile(collectionPath());
    }

    EXPECT_EQ(outcomes(result), (QStringList{"failed Big.ktf", "failed Small.ktf"}));
    EXPECT_FALSE(result.entries()[0].reason.isEmpty());
    // The form could be written, but not entered without a library file: its file goes too.
    EXPECT_TRUE(result.entries()[1].reason.contains(QStringLiteral("no library file")))
        << qPrintable(result.entries()[1].reason);
    // Big's older file is intact, and Small's written file was removed again.
    EXPECT_EQ(snapshot(forms()), (QMap<QString, QByteArray>{{QStringLiteral("Big.ktf"), older}}));
    // The install did not create a library file.
    EXPECT_FALSE(QFile::exists(libraryPath()));
}

TEST_F(InstallCollectionTest, SampleCollectionInstalls)
{
    // A sample collection shipped with the sources, whose path is fixed at build time.
    const CollectionInstallResult result = installFile(QStringLiteral(TESSALY_SAMPLE_COLLECTION));

    EXPECT_TRUE(result.complete()) << qPrintable(result.summary());
    EXPECT_EQ(result.summary(), u"2 forms installed, 1 control library registered, 0 files skipped, 0 failed.");
    EXPECT_EQ(QDir(forms()).entryList(QDir::Files, QDir::Name),
              (QStringList{"LeaveRequest.ktf", "MeetingNotes.ktf", "SampleStamp.so"}));
    EXPECT_EQ(platform::registeredControlLibrary(m_registry, QStringLiteral("Samples.Stamp")),
              QFileInfo(forms() + QStringLiteral("SampleStamp.so")).canonicalFilePath());
    // Joins each entry's name, collection, version and publisher with @, so a single comparison
    // checks all four fields of both entries.
    QStringList names;
    for (const LibraryEntry &entry : libraryEntries())
        names << entry.name + u'@' + entry.library + u'@' + entry.version + u'@' + entry.publisher;
    EXPECT_EQ(names,
              (QStringList{"Leave Request@Sample Office Forms@1.0@Tessaly Samples",
                           "Meeting Notes & Actions@Sample Office Forms@1.0@Tessaly Samples"}));
}

TEST_F(InstallCollectionTest, AnInstallClearsWhatKilledWriteOutsLeftInTheFormsFolderAndNothingElse)
{
    // What write-outs and downloads that were killed before their rename leave behind.
    const QStringList abandoned{QStringLiteral(".tessaly-save-KE3GDW.C0692.ktf"),
                                QStringLiteral(".tessaly-save-a1B2c3.dial.so"),
                                QStringLiteral(".tessaly-save-Zz9Zz9..download-AbC123")};
    // The user's own files, whatever they look like; the temporary names of older versions
    // cannot be told from them and stay too.
    const QStringList users{QStringLiteral("C0692.ktf.KE3GDW"), QStringLiteral("Invoice.ktf.backup"),
                            QStringLiteral("Invoice.ktf.2024v1"), QStringLiteral(".tessaly-save-notes.txt")};
    // Each file holds its own name, so a file that was moved or rewritten shows in the byte
    // checks.
    for (const QString &name : abandoned + users)
        ASSERT_TRUE(writeBytes(forms() + name, name.toUtf8()));
    // Another program's write-out, still in progress.
    platform::PendingFile inProgress(forms() + QStringLiteral("Other.ktf"));
    ASSERT_TRUE(inProgress.open());

    CollectionSpec spec;
    spec.entries = entryXml(QStringLiteral("Invoice.ktf"), formBytes(QStringLiteral("Invoice")));
    ASSERT_TRUE(install(spec).complete());

    // The abandoned names each have the prefix, a six-character tag, a dot and a name. They are
    // gone. The user's files, including .tessaly-save-notes.txt, which has no such tag, and the
    // pending file all remain.
    QStringList expected
        = users + QStringList{QStringLiteral("Invoice.ktf"), QFileInfo(inProgress.fileName()).fileName()};
    expected.sort();
    // Hidden is needed, since the prefixed names begin with a dot.
    EXPECT_EQ(QDir(forms()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    for (const QString &name : users)
        EXPECT_EQ(bytesOf(forms() + name), name.toUtf8());
}

TEST_F(InstallCollectionTest, ALongInstallFinishesBesideABusyFavouritesWriter)
{
    // Enough forms that the install takes long while the other writer keeps saving.
    constexpr int kForms = 150;
    CollectionSpec spec;
    for (int i = 0; i < kForms; ++i)
        spec.entries += entryXml(QStringLiteral("F%1.ktf").arg(i), formBytes(QStringLiteral("Form %1").arg(i)));
    ASSERT_TRUE(writeCollection(collectionPath(), spec));

    // The reader's favourites writer rewriting the library file without a pause.
    QProcess favourites;
    // A fixture program that keeps rewriting the library file's favourites, printing a line for
    // each save.
    favourites.start(fixtureProgram(QStringLiteral("librarywriter")),
                     {libraryPath(), QStringLiteral("favorites"), QStringLiteral("fav"), QStringLiteral("1000000")});
    // The first output line shows the writer is running before the install starts.
    ASSERT_TRUE(favourites.waitForReadyRead(30000)) << qPrintable(favourites.errorString());
    const CollectionInstallResult result = installFile(collectionPath());
    favourites.kill();
    ASSERT_TRUE(favourites.waitForFinished(10000));
    // One output line per announced save.
    const qsizetype favouritesSaved = outputLines(favourites.readAllStandardOutput()).size();

    EXPECT_EQ(result.formsInstalled(), kForms) << qPrintable(result.summary());
    for (const CollectionEntryReport &entry : result.entries())
        EXPECT_EQ(entry.outcome, CollectionEntryOutcome::FormInstalled) << qPrintable(entry.reason);
    // The other writer saved all along, before the install's one edit and after it, and lost
    // nothing either (its last save may have come just before it was stopped, unannounced).
    EXPECT_GT(favouritesSaved, 1);
    // Each save added an entry, and the bounds allow one save made just before the kill that was
    // never printed.
    EXPECT_GE(libraryEntries().size(), kForms + favouritesSaved);
    EXPECT_LE(libraryEntries().size(), kForms + favouritesSaved + 1);
}

// The forms are entered beside the calling thread: while the edit waits for another writer's lock
// the progress window is let answer, and the forms go in once the lock is free.
TEST_F(InstallCollectionTest, TheWindowAnswersWhileTheFormsWaitForTheLibrary)
{
    // Holds the library's lock file, as another writer would, before the install begins.
    platform::FileLock otherWriter(platform::FileLock::lockPathFor(libraryPath()));
    ASSERT_TRUE(otherWriter.tryLock(std::chrono::milliseconds(0)));
    // Frees the lock on the fifth wait. The install can only finish after the window has been told
    // to wait at least five times.
    m_progress.onWaiting = [&] {
        if (m_progress.waits == 5)
            otherWriter.unlock();
    };
    CollectionSpec spec;
    spec.entries = entryXml(QStringLiteral("Invoice.ktf"), formBytes(QStringLiteral("Invoice")))
        + entryXml(QStringLiteral("Letter.ktf"), formBytes(QStringLiteral("Letter")));

    const CollectionInstallResult result = install(spec);

    EXPECT_TRUE(result.complete()) << qPrintable(result.problems().join(u'\n'));
    // The install waited rather than failing, and kept waiting until the lock came free.
    EXPECT_GE(m_progress.waits, 5);
    EXPECT_FALSE(otherWriter.isLocked());
    // Entering and the final 100 come last, after the waiting.
    EXPECT_EQ(m_progress.events.mid(m_progress.events.size() - 2), (QStringList{"entering 2", "100"}));
    EXPECT_EQ(libraryEntries().size(), 2);
}

// A library near the size its readers take, and a collection whose every field is as long as it
// may be, all of it "&", which the file writes in five bytes: the forms that would take the
// library past that size are refused and say why, and their files are not placed; the
// user's own entry is kept, the file stays readable, and a later small install goes in.
TEST_F(InstallCollectionTest, FormsThatWouldTakeTheLibraryPastWhatItsReadersTakeAreRefused)
{
    // Each & is written to the file in five bytes, so every field takes five times its length.
    const QString amps(kMaxLibraryFieldLength, u'&');
    // 32 characters are left for the rest of the flags text.
    const QString publisher(kMaxLibraryFieldLength - 32, u'&'); // the flags hold no more than a field
    CollectionSpec spec;
    spec.name = amps;
    spec.description = amps;
    spec.flags = publisher + QStringLiteral("|ACME-1|1.0|2024-01-01|False");
    constexpr int kForms = 6;
    for (int i = 0; i < kForms; ++i)
        spec.entries += entryXml(QStringLiteral("F%1.ktf").arg(i), formBytes(amps));
    const auto entryOf = [&](int i) {
        return LibraryEntry{amps,
                            LibraryFile::installedLocation(QStringLiteral("F%1.ktf").arg(i)),
                            amps,
                            QStringLiteral("True"),
                            amps,
                            publisher,
                            QStringLiteral("FREE"),
                            amps,
                            QStringLiteral("1.0"),
                            {},
                            {}};
    };
    // The bytes one such form's entry adds to the library file.
    const qsizetype formBytesInLibrary = libraryEntryBytes(entryOf(0));
    // Room for three and a half of them.
    const LibraryEntry mine = installed(QStringLiteral("Mine"), QStringLiteral("mine.ktf"), QStringLiteral("Favorites"),
                                        QStringLiteral("1.0"));
    // Filler entries sized so the whole file ends up three and a half form entries short of
    // kMaxWholeFileBytes. With 3.5 entries of room, F0 to F2 fit, and F3 would pass the limit.
    QList<LibraryEntry> before = libraryEntriesOfBytes(platform::kMaxWholeFileBytes - libraryDocument({mine}).size()
                                                           - 3 * formBytesInLibrary - formBytesInLibrary / 2,
                                                       QStringLiteral("Filler"), QStringLiteral("1.0"));
    before.prepend(mine);
    ASSERT_TRUE(writeBytes(libraryPath(), libraryDocument(before)));

    const CollectionInstallResult result = install(spec);

    EXPECT_EQ(outcomes(result),
              (QStringList{"installed F0.ktf", "installed F1.ktf", "installed F2.ktf", "failed F3.ktf", "failed F4.ktf",
                           "failed F5.ktf"}));
    EXPECT_EQ(result.summary(), u"3 forms installed, 0 files skipped, 3 failed.");
    // One reason, told once for the three.
    ASSERT_EQ(result.problems().size(), 1);
    EXPECT_TRUE(result.problems()[0].startsWith(QStringLiteral("F3.ktf, F4.ktf, F5.ktf: ")))
        << qPrintable(result.problems()[0]);
    EXPECT_TRUE(result.problems()[0].contains(QStringLiteral("64 MiB"))) << qPrintable(result.problems()[0]);
    for (int i = 0; i < kForms; ++i)
        EXPECT_EQ(QFile::exists(forms() + QStringLiteral("F%1.ktf").arg(i)), i < 3) << i;
    // The limit held, so the file can still be read back.
    EXPECT_LE(QFileInfo(libraryPath()).size(), platform::kMaxWholeFileBytes);
    expectBarEndsFull();

    // The next install reads the file and has room left.
    CollectionSpec small;
    small.entries = entryXml(QStringLiteral("Tiny.ktf"), formBytes(QStringLiteral("Tiny")));
    // Half an entry's room is left, and that is enough for a short form.
    const CollectionInstallResult later = install(small);
    EXPECT_TRUE(later.complete()) << qPrintable(later.problems().join(u'\n'));

    const LibraryRead read = readLibraryFile(libraryPath());
    ASSERT_EQ(read.status(), LibraryFileStatus::Ok) << qPrintable(read.message());
    // The earlier entries, three forms and Tiny.
    ASSERT_EQ(read->entries.size(), before.size() + 4);
    EXPECT_EQ(read->entries.front(), mine);
    EXPECT_EQ(read->entries.mid(before.size(), 3), (QList<LibraryEntry>{entryOf(0), entryOf(1), entryOf(2)}));
    EXPECT_EQ(read->entries.back().name, u"Tiny");
}

// A name as long as a file's name may be is placed, although the file is first written under a
// longer one; a longer name says why it is skipped, rather than blaming the file's content.
TEST_F(InstallCollectionTest, NamesUpToTheLongestAFileMayHaveArePlacedAndLongerOnesSayWhy)
{
    struct Case {
        const char *what;
        QString name;
        CollectionEntryOutcome outcome;
        const char *reasonHolds;
    };
    // The UTF-8 bytes are counted, not the characters. 247 + 3 = 250 and 252 + 3 = 255 fit. 253 +
    // 3 = 256 does not, and neither do 128 é characters plus ".so", which are 131 characters but
    // more than 255 bytes.
    const Case cases[] = {
        // Room for the name itself, but not for a prefix of the file it is first written to.
        {"a control library of 250 bytes", QString(247, u'a') + QStringLiteral(".so"),
         CollectionEntryOutcome::LibraryRegistered, ""},
        {"a control library of 255 bytes", QString(252, u'b') + QStringLiteral(".so"),
         CollectionEntryOutcome::LibraryRegistered, ""},
        // No file system of Linux takes the name at all.
        {"256 bytes", QString(253, u'c') + QStringLiteral(".so"), CollectionEntryOutcome::Skipped,
         "longer than the 255"},
        {"256 bytes of two-byte letters", QString(128, QChar(0xE9)) + QStringLiteral(".so"),
         CollectionEntryOutcome::Skipped, "longer than the 255"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CollectionSpec spec;
        spec.entries = entryXml(c.name, m_controlLibrary);

        const CollectionInstallResult result = install(spec);

        ASSERT_EQ(result.entries().size(), 1);
        EXPECT_EQ(result.entries()[0].outcome, c.outcome);
        EXPECT_TRUE(result.entries()[0].reason.contains(QLatin1StringView(c.reasonHolds)))
            << qPrintable(result.entries()[0].reason);
        // A placed library is unregistered and deleted, so the next case starts with an empty
        // folder and no registration.
        if (c.outcome == CollectionEntryOutcome::LibraryRegistered) {
            EXPECT_EQ(QDir(forms()).entryList(QDir::Files | QDir::Hidden), QStringList{c.name});
            EXPECT_EQ(platform::registeredControlLibrary(m_registry, kFixtureProgId),
                      QFileInfo(forms() + c.name).canonicalFilePath());
            ASSERT_TRUE(platform::unregisterControlLibrary(m_registry, forms() + c.name));
            ASSERT_TRUE(QFile::remove(forms() + c.name));
        } else {
            EXPECT_EQ(QDir(forms()).entryList(QDir::Files | QDir::Hidden), QStringList());
            EXPECT_EQ(platform::registeredControlLibrary(m_registry, kFixtureProgId), QString());
        }
    }
}

// Each way the library file can refuse the forms, with a form that replaces an installed file and
// a new one: the installed file is back as it was, byte for byte, no new file or pending file is
// left in the forms folder, the library file is untouched, and the report says why and that.
TEST_F(InstallCollectionTest, FormsTheLibraryDoesNotTakeLeaveTheFormsFolderAsItWas)
{
    const QByteArray installedForm = formBytes(QStringLiteral("T00"), QStringLiteral("Older Publishing"));
    // Each refusal holds a library file that refuses the forms, an around step that runs the
    // install, and the text the reason must hold. The cases are built around a library with T00
    // already entered.
    const QList<LibraryRefusal> refusals = libraryRefusals(
        libraryPath(),
        {installed(QStringLiteral("T00"), QStringLiteral("T00.ktf"), QStringLiteral("Office Forms"), "1.0")});
    CollectionSpec spec;
    spec.entries = entryXml(QStringLiteral("T00.ktf"), formBytes(QStringLiteral("T00"), QStringLiteral("Acme")))
        + entryXml(QStringLiteral("T01.ktf"), formBytes(QStringLiteral("T01")));
    ASSERT_TRUE(writeCollection(collectionPath(), spec));
    for (const LibraryRefusal &c : refusals) {
        SCOPED_TRACE(c.what);
        // Every case restores the installed T00.ktf and its own library file and drops the backup.
        // This way no case sees what another case left behind.
        ASSERT_TRUE(writeBytes(forms() + QStringLiteral("T00.ktf"), installedForm));
        ASSERT_TRUE(writeBytes(libraryPath(), c.library));
        QFile::remove(libraryPath() + QStringLiteral(".bak"));
        const auto formsBefore = snapshot(forms());

        CollectionInstallResult result = CollectionInstallResult::success();
        // The install runs inside the refusal's around step, which sets up whatever makes the
        // library refuse.
        c.around([&] { result = installFile(collectionPath()); });

        EXPECT_EQ(outcomes(result), (QStringList{"failed T00.ktf", "failed T01.ktf"}));
        EXPECT_EQ(result.summary(), u"0 forms installed, 0 files skipped, 2 failed.");
        // Both forms fail with the one reason, reported once.
        ASSERT_EQ(result.problems().size(), 1) << qPrintable(result.problems().join(u'\n'));
        const QString problem = result.problems()[0];
        EXPECT_TRUE(problem.startsWith(QStringLiteral("T00.ktf, T01.ktf: "))) << qPrintable(problem);
        EXPECT_TRUE(problem.contains(QLatin1StringView(c.reasonHolds))) << qPrintable(problem);
        EXPECT_TRUE(problem.endsWith(QLatin1StringView(kFormFileNotPlacedText))) << qPrintable(problem);
        // The whole forms folder, including the replaced T00.ktf, is as it was, with no pending
        // file left.
        EXPECT_EQ(snapshot(forms()), formsBefore);
        EXPECT_EQ(bytesOf(forms() + QStringLiteral("T00.ktf")), installedForm);
        EXPECT_TRUE(bytesOf(libraryPath()) == c.library) << "the library file is as it was";
        expectBarEndsFull();
    }
}

// Where the forms folder is not the folder Forms beside the library file, the entry leads to the
// installed file through "[FormsPath]"; that folder under any of its names keeps the spelling that
// every library file has. Either way a second install replaces the entry where it stands.
TEST_F(InstallCollectionTest, EntriesLeadToTheFormsFolderWhereverItLies)
{
    // A forms folder away from the library file, and a link to the usual one.
    const QString elsewhere = m_profile.root() + QStringLiteral("/My Forms/");
    const QString link = m_profile.root() + QStringLiteral("/FormsLink");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(forms(), link));
    struct Case {
        const char *what;
        std::optional<QString> formsPath;
        QString folder; // where the file goes
        const char *location;
    };
    // The first three all reach the Forms folder beside the library file and keep the [AppPath]
    // spelling. Only a folder that is really elsewhere gets [FormsPath].
    const Case cases[] = {
        {"unset", std::nullopt, forms(), "[AppPath]Forms\\Invoice.ktf"},
        {"the folder Forms without its separator", forms().chopped(1), forms(), "[AppPath]Forms\\Invoice.ktf"},
        {"the folder Forms through a link", link, forms(), "[AppPath]Forms\\Invoice.ktf"},
        {"another folder", elsewhere, elsewhere, "[FormsPath]Invoice.ktf"},
    };
    CollectionSpec spec;
    spec.entries = entryXml(QStringLiteral("Invoice.ktf"), formBytes(QStringLiteral("Invoice")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the folder, or removes the setting for the unset case.
        if (c.formsPath) {
            ASSERT_TRUE(m_settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key,
                                               ReaderRegistry::FormsPath, *c.formsPath));
        } else {
            m_registry.remove(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath);
        }
        // Resets the library and removes the form, so each case installs from scratch.
        ASSERT_TRUE(writeBytes(libraryPath(), "<LocalLibrary><Forms/></LocalLibrary>"));
        QFile::remove(c.folder + QStringLiteral("Invoice.ktf"));

        ASSERT_TRUE(install(spec).complete());
        // The second install must replace the first one's entry rather than add a second.
        ASSERT_TRUE(install(spec).complete());

        const QList<LibraryEntry> entries = libraryEntries();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].location, QLatin1StringView(c.location));
        // The stored location must lead back to the file that was actually written.
        const QString resolved = resolveLocation(entries[0].location, m_settings);
        EXPECT_EQ(QFileInfo(resolved).canonicalFilePath(),
                  QFileInfo(c.folder + QStringLiteral("Invoice.ktf")).canonicalFilePath());
        EXPECT_EQ(bytesOf(resolved), formBytes(QStringLiteral("Invoice")));
    }
}

// Where the system lets the program hold few files open, the forms go in over more than one edit,
// each with as many files pending as may be held, and every one of them is installed.
TEST_F(InstallCollectionTest, WithFewOpenFilesAllowedTheFormsGoInOverMoreThanOneEdit)
{
    // Only a privileged process may raise its hard limit back afterwards.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    // Counts the descriptors open now by listing /proc/self/fd, so the limit set below is relative
    // to them.
    const rlim_t open = rlim_t(QDir(QStringLiteral("/proc/self/fd"), QString(), QDir::NoSort,
                                    QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                   .count());
    constexpr int kForms = 40;
    CollectionSpec spec;
    for (int i = 0; i < kForms; ++i)
        spec.entries += entryXml(QStringLiteral("F%1.ktf").arg(i), formBytes(QStringLiteral("Form %1").arg(i)));
    ASSERT_TRUE(writeCollection(collectionPath(), spec));

    CollectionInstallResult result = CollectionInstallResult::success();
    {
        // Allows 272 more open files than are in use now. If 10 are open, both limits become 282.
        const rlimit few{open + 256 + 16, open + 256 + 16};
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
        // Restores the earlier limits when the block ends, before the assertions run.
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &before); });
        result = installFile(collectionPath());
    }

    EXPECT_EQ(result.formsInstalled(), kForms) << qPrintable(result.problems().join(u'\n'));
    // Two or more entering notices mean the forms went in over more than one edit.
    EXPECT_GE(m_progress.events.filter(QStringLiteral("entering")).size(), 2);
    EXPECT_EQ(libraryEntries().size(), kForms);
    EXPECT_EQ(QDir(forms()).entryList(QDir::Files | QDir::Hidden).size(), kForms);
    expectBarEndsFull();
}

// A control library that cannot take the place of what stands at its name says so, and so does
// the registration made again of what stays there, when that fails too.
TEST_F(InstallCollectionTest, AControlLibraryThatCannotBePutInPlaceSaysWhyAndWhatStays)
{
    // A folder at the name, which no file is renamed over and which is no control library.
    ASSERT_TRUE(QDir().mkpath(forms() + QStringLiteral("Dial.so")));
    ASSERT_TRUE(writeBytes(forms() + QStringLiteral("Dial.so/inside"), "the user's"));
    CollectionSpec spec;
    spec.entries = entryXml(QStringLiteral("Dial.so"), m_controlLibrary);

    const CollectionInstallResult result = install(spec);

    EXPECT_EQ(outcomes(result), QStringList{QStringLiteral("failed Dial.so")});
    const QString &reason = result.entries()[0].reason;
    EXPECT_TRUE(reason.startsWith(QStringLiteral("The file could not be put in place: "))) << qPrintable(reason);
    EXPECT_TRUE(reason.contains(QStringLiteral("could not be registered again"))) << qPrintable(reason);
    // The folder and the user's file inside it are untouched.
    EXPECT_EQ(bytesOf(forms() + QStringLiteral("Dial.so/inside")), "the user's");
    // No file, pending or placed, is left in the forms folder.
    EXPECT_EQ(QDir(forms()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Neither the new file nor what stands at its name ended up registered.
    EXPECT_EQ(platform::registeredControlLibrary(m_registry, kFixtureProgId), QString());
}
