/*
 * Runs ReaderStartup::run on a command line, a LoadedForm and a frmReader built from the fixture's
 * services, and checks the outcome it returns (Ended, EmptyWindow or FormShown). Each test also
 * checks what the run did: how often the program exit was called, which questions and messages the
 * prompts recorded, what landed in the forms folder, and the window's captions and built controls.
 * Form files are written by writeFormFile from a FormSpec whose parts, in the order used here, are
 * properties, controls, a list left empty in every case, carried files and logo bytes. Cases that
 * need a different registry or fresh prompts build a ReaderFixture of their own.
 */
#include "ReaderStartup.h"
#include "ControlSites.h"
#include "FileRegistry.h"
#include "FolderSnapshot.h"
#include "FormContent.h"
#include "FormFileBuilder.h"
#include "LoadedForm.h"
#include "LockHolder.h"
#include "ReaderFixture.h"
#include "TempProfile.h"
#include "frmReader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReaderStartupTest : public ::testing::Test, protected ReaderFixture {
protected:
    // Every call writes to the same "form.ktf", so a later call overwrites the earlier form. A
    // failed write is reported with its message, but the path is still returned, so the test goes
    // on and fails later.
    QString writeForm(const FormSpec &spec)
    {
        const QString path = dir.filePath(QStringLiteral("form.ktf"));
        const platform::Result<> written = writeFormFile(path, formXml(spec));
        EXPECT_TRUE(written) << written.message().toStdString();
        return path;
    }

    // Runs against the fixture's own form and window members, so repeated calls within one test
    // reuse one window and one LoadedForm.
    ReaderStartup::Outcome start(const QString &commandLine)
    {
        return ReaderStartup(services).run(commandLine, form, window);
    }

    LoadedForm form;
    frmReader window{services};
};

TEST_F(ReaderStartupTest, BlankCommandLineEndsSilently)
{
    // A null line and a line of spaces are both treated as blank. The exit count is reset per
    // line, so each run must call the exit exactly once.
    for (const QString &line : {QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(line.toStdString());
        exits = 0;
        EXPECT_EQ(start(line), ReaderStartup::Outcome::Ended);
        EXPECT_EQ(exits, 1);
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(ReaderStartupTest, MissingFileOrQuotedPathOpensTheEmptyWindow)
{
    const QString path = writeForm({{{"Name", "Invoice"}}, {}, {}, {}, {}});
    // The quoted path names an existing file, yet it gives the same result as a missing file: the
    // quotes are not taken off, so the quoted text resolves to no file.
    for (const QString &line : {dir.filePath("nothing.ktf"), QLatin1Char('"') + path + QLatin1Char('"')}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(start(line), ReaderStartup::Outcome::EmptyWindow);
    }
    // Neither case exits, and the window keeps the captions it has with no form loaded.
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(window.currentFormCaption(), QString::fromLatin1(frmReader::NoFormText));
    EXPECT_EQ(window.windowTitle(), QString::fromLatin1(frmReader::DesignCaption));
    EXPECT_EQ(window.buildCaption(), QStringLiteral("Corvane"));
}

TEST_F(ReaderStartupTest, CorruptedFormsShowTheMessageOnTheScreenAndEnd)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QString name;
    };
    // Two cases write raw bytes (none, or plain text). The other two write a well-formed form
    // whose Name is blank or contains a folder separator, and that also carries a file and a logo,
    // so the last check shows that none of them is unpacked.
    const Case cases[] = {
        {"empty file", QByteArray(), {}},
        {"not a form file", QByteArray("plain text, not enciphered"), {}},
        {"blank name", {}, QStringLiteral("   ")},
        {"name with a folder separator", {}, QStringLiteral("../Invoice")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompts.asked.clear();
        exits = 0;
        QString path = dir.filePath(QStringLiteral("bad.ktf"));
        // A default-constructed QString is null, while "   " is not, so this picks the raw-bytes
        // cases.
        if (c.name.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        } else {
            path = writeForm({{{"Name", c.name}}, {}, {}, {{"x.txt", "x"}}, QByteArray("logo")});
        }
        EXPECT_EQ(start(path), ReaderStartup::Outcome::Ended);
        EXPECT_EQ(exits, 1);
        // Exactly one question or message: the corrupted-form text, shown as critical and centred
        // on the screen rather than on the owner window.
        EXPECT_EQ(prompts.asked,
                  QStringList{QStringLiteral("message:%1:critical:screen").arg(ReaderStartup::CorruptedFormText)});
        EXPECT_TRUE(snapshot(formsFolder()).isEmpty());
    }
}

TEST_F(ReaderStartupTest, QuestionsComeBeforeAnythingIsWrittenAndARefusalEnds)
{
    struct Case {
        const char *what;
        bool trusted;
        QString locked;
        bool trustAnswer;
        bool passwordAnswer;
        QStringList asked;
        bool ends;
    };
    // Columns: whether trust was recorded earlier, the lock password (empty means unlocked), the
    // two answers, the questions expected in order, and whether the run ends. Trust is asked
    // before the password.
    const Case cases[] = {
        {"untrusted, refused", false, {}, false, true, {"trust"}, true},
        {"untrusted, accepted", false, {}, true, true, {"trust"}, false},
        {"trusted earlier", true, {}, true, true, {}, false},
        {"locked, closed", true, "secret", true, false, {"password"}, true},
        {"untrusted and locked", false, "secret", true, true, {"trust", "password"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case gives clean prompts, registry, exit count and forms folder.
        // writeForm still writes into the outer fixture's folder, which only holds the input file.
        ReaderFixture fixture;
        if (c.trusted)
            fixture.registry.setText(platform::Hive::CurrentUser, ReaderRegistry::TrustKey, "Acme_Invoice", "Trusted");
        fixture.prompts.trustAnswer = c.trustAnswer;
        fixture.prompts.passwordAnswer = c.passwordAnswer;
        const QString path = writeForm(
            {{{"Name", "Invoice"}, {"Publisher", "Acme"}, {"Locked", c.locked}}, {}, {}, {}, QByteArray("logo")});
        LoadedForm loaded;
        frmReader shown(fixture.services);
        const auto outcome = ReaderStartup(fixture.services).run(path, loaded, shown);
        EXPECT_EQ(fixture.prompts.asked, c.asked);
        EXPECT_EQ(outcome == ReaderStartup::Outcome::Ended, c.ends);
        EXPECT_EQ(fixture.exits, c.ends ? 1 : 0);
        // A refusal leaves the forms folder empty, which shows that both questions come before any
        // write. An accepted form is unpacked to a folder named after it, holding Logo.ico.
        EXPECT_EQ(snapshot(fixture.formsFolder()).keys(),
                  c.ends ? QStringList() : QStringList({"Invoice", "Invoice/Logo.ico"}));
        // The form is marked unlocked exactly when the run did not end.
        EXPECT_EQ(loaded.FormUnlocked, !c.ends);
    }
}

TEST_F(ReaderStartupTest, GoodFormIsShownWithItsCaptionsAndControls)
{
    const QString path = writeForm(
        {{{"Name", "Invoice"}, {"Publisher", "Acme"}},
         {KTControl{"VB.TextBox", "1", "Page", "120", "120", "300", "1200", {}, {}, {}, {}, {}, "Customer"}},
         {},
         {},
         {}});
    EXPECT_EQ(start(path), ReaderStartup::Outcome::FormShown);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane - Invoice"));
    EXPECT_EQ(window.buildCaption(), QStringLiteral("Invoice - Corvane"));
    EXPECT_EQ(window.currentFormCaption(), QStringLiteral("Invoice"));
    EXPECT_NE(window.formControls().find(QStringLiteral("Customer")), nullptr);
    // FormFolder is the forms folder joined with the form's name and a trailing "/".
    EXPECT_EQ(form.FormFolder, QDir(formsFolder()).filePath(QStringLiteral("Invoice")) + QLatin1Char('/'));
}

TEST_F(ReaderStartupTest, ALogoThatIsNoPictureIsLeftOutAndTheControlsAreBuilt)
{
    const QString path = writeForm(
        {{{"Name", "Invoice"}},
         {KTControl{"VB.TextBox", "1", "Page", "120", "120", "300", "1200", {}, {}, {}, {}, {}, "Customer"}},
         {},
         {},
         QByteArray("not a picture")});
    EXPECT_EQ(start(path), ReaderStartup::Outcome::FormShown);
    // The logo bytes are written and LogoPath points at them even though they are no picture. The
    // controls are still built.
    EXPECT_EQ(bytesOf(form.LogoPath), "not a picture");
    EXPECT_NE(window.formControls().find(QStringLiteral("Customer")), nullptr);
}

TEST_F(ReaderStartupTest, ANewProfileGetsTheDefaultFormsFolderButAConfiguredOneIsNeverMade)
{
    struct Case {
        const char *what;
        bool configured;
        bool writes;
    };
    const Case cases[] = {
        {"default folder, missing", false, true},
        {"configured folder, missing", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // TempProfile gives a fresh profile, so the default forms folder under its data home does
        // not exist yet.
        TempProfile profile;
        ReaderFixture fixture;
        // Lies under the profile root and is never created, by the test or by the run.
        const QString configured = profile.root() + QStringLiteral("/MyForms");
        if (c.configured)
            fixture.registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath,
                                     configured);
        else
            fixture.registry.remove(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath);
        const QString path = writeForm({{{"Name", "Invoice"}}, {}, {}, {}, QByteArray("logo")});
        LoadedForm loaded;
        frmReader shown(fixture.services);
        EXPECT_EQ(ReaderStartup(fixture.services).run(path, loaded, shown), ReaderStartup::Outcome::FormShown);

        const QString defaultFolder = profile.dataHome() + QStringLiteral("/tessaly/Forms/");
        EXPECT_EQ(loaded.FormFolder, (c.configured ? configured + u'/' : defaultFolder) + QStringLiteral("Invoice/"));
        // bytesOf gives "<missing>" for a file that is not there. With a configured but missing
        // folder, the logo is not written and LogoPath stays empty, yet the form is still shown.
        EXPECT_EQ(bytesOf(loaded.FormFolder + QStringLiteral("Logo.ico")), c.writes ? "logo" : "<missing>");
        EXPECT_EQ(loaded.LogoPath.isEmpty(), !c.writes);
        EXPECT_FALSE(QFileInfo::exists(configured));
    }
}

// With the settings held by a program that never lets go (and waited out once already), a form
// that carries a control library still opens, and the user hears that the library was not
// registered and which file is busy. A carried file that is no library is passed over in silence.
TEST_F(ReaderStartupTest, AControlLibraryThatCannotBeRegisteredIsToldAndTheFormStillOpens)
{
    const QString library = QStringLiteral(TESSALY_FIXTURE_CONTROL_LIBRARY);
    ASSERT_TRUE(QFileInfo(library).isFile()) << "build the fixture control library";
    const QString path = writeForm(
        {{{"Name", "Invoice"}, {"Publisher", "Acme"}},
         {KTControl{"VB.TextBox", "1", "Page", "120", "120", "300", "1200", {}, {}, {}, {}, {}, "Customer"}},
         {},
         {{"libdial.so", bytesOf(library)}, {"readme.txt", "not a library"}},
         {}});
    // Settings stored in two hive files, so a lock on the user hive file can make registry writes
    // fail.
    const QString userHive = dir.filePath(QStringLiteral("user-hive.txt"));
    const QString machineHive = dir.filePath(QStringLiteral("machine-hive.txt"));
    platform::FileRegistry files(userHive, machineHive);
    Settings onFiles(files);
    // FormsPath is saved before the lock is taken, so the forms folder can still be read while the
    // writes are blocked.
    ASSERT_TRUE(succeeded(onFiles.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key,
                                              ReaderRegistry::FormsPath, formsFolder())));
    // Holds the user hive locked until release(). The other FileRegistry, with a 50 ms lock
    // timeout, fails a write first, which proves the lock really blocks writers.
    LockHolder stuck(userHive);
    ASSERT_TRUE(stuck.held());
    platform::FileRegistry earlier(userHive, machineHive);
    earlier.setLockTimeout(std::chrono::milliseconds(50));
    ASSERT_FALSE(earlier.write(platform::Hive::CurrentUser, ReaderRegistry::Key, QStringLiteral("x"), "x"));

    // Everything else stays the fixture's, so the prompts and the exit count asserted below are
    // the fixture's members.
    const ReaderServices busy = servicesWith(files, onFiles);
    frmReader shown(busy);
    LoadedForm loaded;
    EXPECT_EQ(ReaderStartup(busy).run(path, loaded, shown), ReaderStartup::Outcome::FormShown);
    EXPECT_EQ(exits, 0);
    // The trust question, then a single critical message: the not-registered text and a line
    // naming the busy hive file. The carried readme.txt, which is no library, adds nothing.
    EXPECT_EQ(prompts.asked,
              QStringList({QStringLiteral("trust"),
                           QStringLiteral("message:%1\n%2 is busy: another program keeps it locked:"
                                          "critical:screen")
                               .arg(QLatin1String(FormControlsNotRegisteredText), userHive)}));
    // The library is still copied into the form folder even though registering it failed.
    EXPECT_EQ(bytesOf(loaded.FormFolder + QStringLiteral("libdial.so")), bytesOf(library));
    EXPECT_NE(shown.formControls().find(QStringLiteral("Customer")), nullptr);
    // No registration for the library's control was stored in the hive files.
    EXPECT_TRUE(platform::registeredControlLibrary(files, QStringLiteral("Fixture.Dial")).isEmpty());

    // Once the settings are free, the same form opens without a word and its library is registered.
    stuck.release();
    prompts.asked.clear();
    // A new FileRegistry over the same, now unlocked, files. Trust is asked again, and the stored
    // registration is the canonical path of the copied library.
    platform::FileRegistry later(userHive, machineHive);
    const ReaderServices unbusy = servicesWith(later, onFiles);
    frmReader again(unbusy);
    EXPECT_EQ(ReaderStartup(unbusy).run(path, loaded, again), ReaderStartup::Outcome::FormShown);
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("trust")});
    EXPECT_EQ(platform::registeredControlLibrary(later, QStringLiteral("Fixture.Dial")),
              QFileInfo(loaded.FormFolder + QStringLiteral("libdial.so")).canonicalFilePath());
}

} // namespace
