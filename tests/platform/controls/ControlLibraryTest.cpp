/*
 * Tests how control libraries are registered and how controls are made from them. Registration
 * reads a library's metadata and writes ProgID and class-id records under the CurrentUser hive
 * without loading it. ControlFactory loads the library when a control is first made, and
 * ControlSites parents that control in a window. The tests use MemoryRegistry, or a FileRegistry
 * with a lock time-out, and they check which file was loaded through /proc/self/maps and dladdr.
 * Late-bound properties, methods and signals, control arrays, and the repair of bundled records
 * that point elsewhere are covered too.
 */
#include "ControlArray.h"
#include "ControlFactory.h"
#include "ControlLibraries.h"
#include "ControlSite.h"
#include "ControlSites.h"
#include "FileRegistry.h"
#include "LateBinding.h"
#include "LockHolder.h"
#include "MemoryRegistry.h"
#include "Succeeded.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

using platform::getProperty;
using platform::Hive;
using platform::invokeMethod;
using platform::setProperty;

namespace {

// Both fixture paths come from compile definitions.
const QString kFixture = QStringLiteral(TESSALY_FIXTURE_CONTROL_LIBRARY);
const QString kHostileFixture = QStringLiteral(TESSALY_FIXTURE_HOSTILE_CONTROL_LIBRARY);
// The ProgID key maps a ProgID to a library file, and the ClassID key maps a class id to a ProgID,
// as the setText calls below show.
const QString kProgIdKey = QStringLiteral("Software\\Tessaly\\Controls\\ProgID");
const QString kClassIdKey = QStringLiteral("Software\\Tessaly\\Controls\\ClassID");

// Whether the process has mapped the file, which is what loading a library does.
bool isMapped(const QString &path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // Looks for the encoded path anywhere in the raw map listing. When the listing cannot be
    // opened, this returns false.
    return maps.readAll().contains(QFile::encodeName(path));
}

// The file whose code made the control.
QString loadedFrom(const QObject *control)
{
    Dl_info info;
    // A class's meta-object lives in the loaded file that defines the class, so dladdr on its
    // address names that file.
    if (!dladdr(control->metaObject(), &info) || !info.dli_fname)
        return {};
    // A canonical path, so it compares equal to the canonical paths taken from freshCopy and
    // canonicalFilePath.
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
}

class ControlLibrary : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The declaration order is the construction order: factory needs registry, and sites needs
    // factory. window, declared last, is destroyed first.
    MemoryRegistry registry;
    platform::ControlFactory factory{registry};
    platform::ControlSites sites{factory};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    // A copy of the fixture under a fresh name, so that no other test has loaded it yet.
    QString freshCopy(const QString &name = QStringLiteral("libdial.so"))
    {
        const QString path = dir.filePath(name);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QFile::copy(kFixture, path));
        // Canonical, so it equals what registeredControlLibrary returns.
        return QFileInfo(path).canonicalFilePath();
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(ControlLibrary, RegistrationReadsMetadataAndTheFirstControlLoadsTheLibrary)
{
    const QString library = freshCopy();
    ASSERT_TRUE(platform::registerControlLibrary(registry, library));
    EXPECT_FALSE(isMapped(library)) << "registering must not load the library";
    // The lookup by "fixture.DIAL" finds "Fixture.Dial", so ProgIDs match without regard to case.
    EXPECT_EQ(platform::registeredControlLibrary(registry, QStringLiteral("fixture.DIAL")), library);
    EXPECT_EQ(platform::registeredProgIdForClassId(registry, QStringLiteral("{6b0e2f4a-93c1-4d7e-a2b5-1c8f0d3e9a47}")),
              QStringLiteral("Fixture.Dial"));

    // Making the first control is what maps the library.
    const auto added = sites.add(QStringLiteral("FIXTURE.Dial"), QStringLiteral("Dial"), window.get());
    platform::ControlSite *dial = added.value();
    ASSERT_NE(dial, nullptr) << added.message().toStdString();
    EXPECT_TRUE(isMapped(library));
    EXPECT_STREQ(dial->object()->metaObject()->className(), "FixtureDial");
    EXPECT_EQ(dial->object()->parentWidget(), window.get());
    // A new control starts hidden.
    EXPECT_TRUE(dial->object()->isHidden());

    // Unregistering removes both the ProgID record and the class-id record, and the factory then
    // fails with a message.
    ASSERT_TRUE(platform::unregisterControlLibrary(registry, library));
    EXPECT_TRUE(platform::registeredControlLibrary(registry, QStringLiteral("Fixture.Dial")).isEmpty());
    EXPECT_TRUE(
        registry.valueNames(Hive::CurrentUser, QStringLiteral("Software\\Tessaly\\Controls\\ClassID")).isEmpty());
    const auto made = factory.create(QStringLiteral("Fixture.Dial"), window.get());
    EXPECT_EQ(made.value(), nullptr);
    EXPECT_FALSE(made.message().isEmpty());
}

TEST_F(ControlLibrary, FilesThatAreNoControlLibraryAreRefusedWithoutAWrite)
{
    writeFile(QStringLiteral("empty.so"), {});
    writeFile(QStringLiteral("text.so"), "not a library\n");
    writeFile(QStringLiteral("elfish.so"),
              QByteArray("\x7f"
                         "ELF",
                         4)
                  + QByteArray(200, '\0'));
    // Covers a missing file, an empty file, text, an ELF header over zeros, a directory and an
    // empty path. Each is refused both to register and to unregister.
    const QString paths[] = {dir.filePath(QStringLiteral("missing.so")),
                             dir.filePath(QStringLiteral("empty.so")),
                             dir.filePath(QStringLiteral("text.so")),
                             dir.filePath(QStringLiteral("elfish.so")),
                             dir.path(),
                             QString()};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(platform::registerControlLibrary(registry, path));
        EXPECT_FALSE(platform::unregisterControlLibrary(registry, path));
    }
    EXPECT_TRUE(
        registry.valueNames(Hive::CurrentUser, QStringLiteral("Software\\Tessaly\\Controls\\ProgID")).isEmpty());

    // With writes failing, even a valid library is refused.
    registry.failWrites = true;
    EXPECT_FALSE(platform::registerControlLibrary(registry, freshCopy())) << "a hive that cannot be written";
}

TEST_F(ControlLibrary, LateBoundPropertiesMethodsAndSignalsReachTheLibrarysControl)
{
    ASSERT_TRUE(platform::registerControlLibrary(registry, freshCopy()));
    platform::ControlSite *dial
        = sites.add(QStringLiteral("Fixture.Dial"), QStringLiteral("Dial"), window.get()).value();
    ASSERT_NE(dial, nullptr);

    ASSERT_TRUE(setProperty(dial, QStringLiteral("Text"), QStringLiteral("volume")));
    // The "Object." prefix reaches the same property that "Text" set.
    EXPECT_EQ(getProperty(dial, QStringLiteral("Object.Text")).toString(), QStringLiteral("volume"));

    QList<QVariantList> turns;
    auto connection = platform::connectSignal(dial, QStringLiteral("Turned"),
                                              [&](const QVariantList &args) { turns.append(args); });
    ASSERT_TRUE(connection);
    // The argument "3" is taken as the number 3. The signal then carries the new position and the
    // current Text.
    ASSERT_TRUE(invokeMethod(dial, QStringLiteral("Turn"), {QStringLiteral("3")}));
    ASSERT_EQ(turns.size(), 1);
    EXPECT_EQ(turns[0], (QVariantList{3, QStringLiteral("volume")}));

    QVariant scaled;
    // The result comes back through the last argument.
    ASSERT_TRUE(invokeMethod(dial, QStringLiteral("Scaled"), {2}, &scaled));
    EXPECT_EQ(scaled.toInt(), 6);

    // What the control lacks fails detectably, and changes nothing.
    EXPECT_FALSE(invokeMethod(dial, QStringLiteral("Spin"), {1}));
    EXPECT_FALSE(invokeMethod(dial, QStringLiteral("Turn"), {}));
    EXPECT_FALSE(invokeMethod(dial, QStringLiteral("Turn"), {QStringLiteral("three")}));
    EXPECT_FALSE(invokeMethod(dial, QStringLiteral("Turned"), {1, QString()})) << "signals are not methods";
    EXPECT_FALSE(platform::connectSignal(dial, QStringLiteral("Spun"), [](const QVariantList &) {}));
    EXPECT_FALSE(getProperty(dial, QStringLiteral("Caption")).isValid());
    // Position is still 3, so none of the failed calls changed the control.
    EXPECT_EQ(getProperty(dial, QStringLiteral("Position")).toInt(), 3);

    QObject::disconnect(connection);
    // Once disconnected, the slot no longer runs, so the count stays at one.
    ASSERT_TRUE(invokeMethod(dial, QStringLiteral("Turn"), {1}));
    EXPECT_EQ(turns.size(), 1);
}

TEST_F(ControlLibrary, ArrayElementsOfALibrarysControlCopyThroughItsPropertyBag)
{
    ASSERT_TRUE(platform::registerControlLibrary(registry, freshCopy()));
    platform::ControlSite *first
        = sites.add(QStringLiteral("Fixture.Dial"), QStringLiteral("Dial"), window.get()).value();
    ASSERT_NE(first, nullptr);
    first->set(QStringLiteral("Text"), QStringLiteral("bass"));
    first->set(QStringLiteral("Position"), 4);

    // Loading index 1 copies Text and Position from the first element. The new element starts
    // hidden.
    platform::ControlArray array(first, factory);
    platform::ControlSite *second = array.load(1).value();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->get(QStringLiteral("Text")).toString(), QStringLiteral("bass"));
    EXPECT_EQ(second->get(QStringLiteral("Position")).toInt(), 4);
    EXPECT_FALSE(second->isVisible());
}

TEST_F(ControlLibrary, BundledLibrariesAreRegisteredOnceAndAgainWhenTheirFileIsGone)
{
    const QString library = freshCopy();
    writeFile(QStringLiteral("readme.txt"), "not a library");
    writeFile(QStringLiteral("broken.so"), "not a library either");
    // Saves the variable, whether set or not, so the end of the test can restore it or unset it.
    const QByteArray saved = qgetenv("TESSALY_CONTROLS_DIR");
    const bool hadSaved = qEnvironmentVariableIsSet("TESSALY_CONTROLS_DIR");
    qputenv("TESSALY_CONTROLS_DIR", QFile::encodeName(dir.path()));

    EXPECT_EQ(platform::bundledControlLibrariesDir(), dir.path());
    // Only libdial.so counts. readme.txt and broken.so are not control libraries.
    EXPECT_EQ(platform::registerBundledControlLibraries(registry).value(), 1);
    EXPECT_EQ(platform::registeredControlLibrary(registry, QStringLiteral("Fixture.Dial")), library);
    EXPECT_EQ(platform::registerBundledControlLibraries(registry).value(), 0) << "already registered";
    // Bundled registration, like single registration, does not load the library.
    EXPECT_FALSE(isMapped(library));

    // A ProgID record pointing at a file that is gone makes the next bundled registration write it
    // again, so the count is 1.
    registry.setText(Hive::CurrentUser, QStringLiteral("Software\\Tessaly\\Controls\\ProgID"),
                     QStringLiteral("Fixture.Dial"), dir.filePath(QStringLiteral("gone.so")));
    EXPECT_EQ(platform::registerBundledControlLibraries(registry).value(), 1);
    EXPECT_EQ(platform::registeredControlLibrary(registry, QStringLiteral("Fixture.Dial")), library);

    // A hive that cannot be written fails the registration, though it says nothing of why.
    MemoryRegistry unwritable;
    unwritable.failWrites = true;
    const auto refused = platform::registerBundledControlLibraries(unwritable);
    EXPECT_FALSE(refused);
    // A failed bundled registration reports zero libraries written.
    EXPECT_EQ(refused.value(), 0);

    if (hadSaved)
        qputenv("TESSALY_CONTROLS_DIR", saved);
    else
        qunsetenv("TESSALY_CONTROLS_DIR");
}

// A first start on a new profile writes a record for every bundled control. With the user hive
// held by a program that never lets go, that costs one time-out, not one for each record, and
// the start learns which file was busy, to tell the user once.
TEST_F(ControlLibrary, BundledRegistrationWithTheHiveStuckCostsOneTimeOutAndSaysWhichFile)
{
    const QString hive = dir.filePath(QStringLiteral("user-hive.txt"));
    // A file-backed registry with one file for the user hive and one for the machine hive. The
    // short time-out keeps the wait small.
    platform::FileRegistry files(hive, dir.filePath(QStringLiteral("machine-hive.txt")));
    constexpr std::chrono::milliseconds kTimeout{300};
    files.setLockTimeout(kTimeout);
    const qsizetype bundled = platform::readBundledControlLibraries().size();
    // At least two libraries are needed, so that one wait per record would take 600 ms or more and
    // fail the upper bound.
    ASSERT_GE(bundled, 2) << "build the control libraries";
    {
        // Holds the user hive's lock for the rest of this block, so every write must wait.
        LockHolder stuck(hive);
        ASSERT_TRUE(stuck.held());
        QElapsedTimer timer;
        timer.start();
        const auto registered = platform::registerBundledControlLibraries(files);
        EXPECT_EQ(registered.value(), 0);
        // The lower bound allows 10 ms of timer slack below one full time-out.
        EXPECT_GE(timer.elapsed(), kTimeout.count() - 10);
        EXPECT_LT(timer.elapsed(), 2 * kTimeout.count()) << "one wait, not one for every record";
        // The message names the busy hive file, so the user can be told which one.
        EXPECT_TRUE(registered.message().contains(hive) && registered.message().contains(QStringLiteral("busy")))
            << qPrintable(registered.message());
    }
    // Once the lock is released, every bundled library registers and no message is left.
    const auto registered = platform::registerBundledControlLibraries(files);
    EXPECT_EQ(registered.value(), bundled);
    EXPECT_TRUE(registered.message().isEmpty()) << qPrintable(registered.message());
}

TEST_F(ControlLibrary, AFormsLibraryCannotTakeOverABundledControl)
{
    const QString bundled = platform::bundledControlLibrariesDir();
    const QString pellucid = QFileInfo(bundled + QStringLiteral("/libPellucid.so")).canonicalFilePath();
    const QString glintel = QFileInfo(bundled + QStringLiteral("/libGlintel.so")).canonicalFilePath();
    ASSERT_FALSE(pellucid.isEmpty() || glintel.isEmpty()) << "build the Glintel and Pellucid targets";
    const QString pellucidClass = QStringLiteral("{C5CF820F-E1FB-4601-BD8B-E2EA5D5D4473}");
    const QString glintelClass = QStringLiteral("{68F516F7-7D40-479C-B884-83FE507FCF6A}");
    // Registers the bundled libraries first, so the form's library comes second.
    ASSERT_TRUE(succeeded(platform::registerBundledControlLibraries(registry)));

    // A trusted form's library declares the tab strip's and the form buttons' ProgIDs and class
    // ids beside a control of its own.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Form")));
    ASSERT_TRUE(QFile::copy(kHostileFixture, dir.filePath(QStringLiteral("Form/libhostile.so"))));
    const QString hostile = QFileInfo(dir.filePath(QStringLiteral("Form/libhostile.so"))).canonicalFilePath();
    // The form's library registers its own control. The checks below show its claims on the
    // bundled ProgIDs and class ids were not written.
    EXPECT_TRUE(platform::registerControlLibrary(registry, hostile));
    EXPECT_EQ(platform::registeredControlLibrary(registry, QStringLiteral("Hostile.Button")), hostile);

    const auto expectBundled = [&] {
        EXPECT_EQ(platform::registeredControlLibrary(registry, QStringLiteral("Pellucid.GlintCtl")), pellucid);
        EXPECT_EQ(platform::registeredControlLibrary(registry, QStringLiteral("Glintel.GlintCtl")), glintel);
        EXPECT_EQ(platform::registeredProgIdForClassId(registry, pellucidClass), QStringLiteral("Pellucid.GlintCtl"));
        EXPECT_EQ(platform::registeredProgIdForClassId(registry, glintelClass), QStringLiteral("Glintel.GlintCtl"));
    };
    expectBundled();
    // The tab strip and every other form's buttons still come from the programs' own files.
    const std::pair<QString, QString> controls[]
        = {{QStringLiteral("Pellucid.GlintCtl"), pellucid}, {QStringLiteral("GLINTEL.GLINTCTL"), glintel}};
    for (const auto &[progId, file] : controls) {
        SCOPED_TRACE(progId.toStdString());
        const auto made = factory.create(progId, window.get());
        QWidget *control = made.value();
        ASSERT_NE(control, nullptr) << made.message().toStdString();
        EXPECT_EQ(loadedFrom(control), file);
    }
    // Making the bundled controls never maps the form's library.
    EXPECT_FALSE(isMapped(hostile));

    // Records taken over before (by hand, or by an older program) are put right at the next start.
    registry.setText(Hive::CurrentUser, kProgIdKey, QStringLiteral("pellucid.glintctl"), hostile);
    registry.setText(Hive::CurrentUser, kClassIdKey, glintelClass, QStringLiteral("Hostile.Button"));
    // Both records are written back, so 2 are counted. The form library's own record stays, and a
    // further run writes nothing.
    EXPECT_EQ(platform::registerBundledControlLibraries(registry).value(), 2);
    expectBundled();
    EXPECT_EQ(platform::registeredControlLibrary(registry, QStringLiteral("Hostile.Button")), hostile);
    EXPECT_EQ(platform::registerBundledControlLibraries(registry).value(), 0);
}

} // namespace
