#include "ReaderStartup.h"
#include "ControlFactory.h"
#include "ControlSites.h"
#include "FormFileBuilder.h"
#include "LoadedForm.h"
#include "MemoryRegistry.h"
#include "ProgramExit.h"
#include "ReaderPrompts.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "frmReader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers the start-up's questions in place of a user and records what was asked.
class ScriptedPrompts : public ReaderPrompts {
public:
    bool trustAnswer = true;
    bool passwordAnswer = true;
    QStringList asked;

    void showMessage(QWidget *, const QString &text, MessageIcon icon, bool centreOnScreen) override
    {
        asked << QStringLiteral("message:%1:%2:%3")
                     .arg(text)
                     .arg(icon == MessageIcon::Critical ? "critical" : "info")
                     .arg(centreOnScreen ? "screen" : "owner");
    }
    bool askTrust(const LoadedForm &) override
    {
        asked << QStringLiteral("trust");
        return trustAnswer;
    }
    bool askPassword(QWidget *, const LoadedForm &) override
    {
        asked << QStringLiteral("password");
        return passwordAnswer;
    }
    void showAbout(QWidget *) override { }
};

frmReader::Services windowServices(Settings &settings, ReaderPrompts &prompts, const platform::ControlFactory &factory)
{
    return {settings, prompts, factory, {}, {}, {}, {}};
}

class ReaderStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath,
                           formsFolderPath());
    }

    QString formsFolderPath() const { return m_dir.filePath(QStringLiteral("Forms")); }

    QString writeForm(const FormSpec &spec)
    {
        const QString path = m_dir.filePath(QStringLiteral("form.ktf"));
        QString error;
        EXPECT_TRUE(writeFormFile(path, formXml(spec), kFormFileKey, &error)) << error.toStdString();
        return path;
    }

    ReaderStartup::Outcome start(const QString &commandLine)
    {
        ReaderStartup startup({m_settings, m_prompts, m_exit, [this](LoadedForm &) { m_log << "writeOut"; }});
        return startup.run(commandLine, m_form, m_window);
    }

    QTemporaryDir m_dir;
    MemoryRegistry m_registry;
    Settings m_settings{m_registry};
    ScriptedPrompts m_prompts;
    QStringList m_log;
    int m_exits = 0;
    ProgramExit m_exit{[this](int) { ++m_exits; }};
    LoadedForm m_form;
    platform::ControlFactory m_factory{m_registry};
    frmReader m_window{windowServices(m_settings, m_prompts, m_factory)};
};

TEST_F(ReaderStartupTest, BlankCommandLineEndsSilently)
{
    for (const QString &line : {QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(line.toStdString());
        m_exits = 0;
        EXPECT_EQ(start(line), ReaderStartup::Outcome::Ended);
        EXPECT_EQ(m_exits, 1);
    }
    EXPECT_TRUE(m_prompts.asked.isEmpty());
}

TEST_F(ReaderStartupTest, MissingFileOrQuotedPathOpensTheEmptyWindow)
{
    const QString path = writeForm({{{"Name", "Invoice"}}, {}, {}, {}, {}});
    for (const QString &line : {m_dir.filePath("nothing.ktf"), QLatin1Char('"') + path + QLatin1Char('"')}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(start(line), ReaderStartup::Outcome::EmptyWindow);
    }
    EXPECT_EQ(m_exits, 0);
    EXPECT_EQ(m_window.currentFormCaption(), QString::fromLatin1(frmReader::NoFormText));
    EXPECT_EQ(m_window.windowTitle(), QString::fromLatin1(frmReader::DesignCaption));
}

TEST_F(ReaderStartupTest, CorruptedFormsShowTheMessageOnTheScreenAndEnd)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QString name;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), {}},
        {"not a form file", QByteArray("plain text, not enciphered"), {}},
        {"blank name", {}, QStringLiteral("   ")},
        {"name with a folder separator", {}, QStringLiteral("../Invoice")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_prompts.asked.clear();
        m_exits = 0;
        QString path = m_dir.filePath(QStringLiteral("bad.ktf"));
        if (c.name.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        } else {
            path = writeForm({{{"Name", c.name}}, {}, {}, {}, {}});
        }
        EXPECT_EQ(start(path), ReaderStartup::Outcome::Ended);
        EXPECT_EQ(m_exits, 1);
        EXPECT_EQ(m_prompts.asked,
                  QStringList{QStringLiteral("message:%1:critical:screen").arg(ReaderStartup::CorruptedFormText)});
        EXPECT_TRUE(m_log.isEmpty());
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
    const Case cases[] = {
        {"untrusted, refused", false, {}, false, true, {"trust"}, true},
        {"untrusted, accepted", false, {}, true, true, {"trust"}, false},
        {"trusted earlier", true, {}, true, true, {}, false},
        {"locked, closed", true, "secret", true, false, {"password"}, true},
        {"untrusted and locked", false, "secret", true, true, {"trust", "password"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRegistry registry;
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath,
                         formsFolderPath());
        if (c.trusted)
            registry.setText(platform::Hive::CurrentUser, ReaderRegistry::TrustKey, "Acme_Invoice", "Trusted");
        Settings settings(registry);
        m_prompts.asked.clear();
        m_prompts.trustAnswer = c.trustAnswer;
        m_prompts.passwordAnswer = c.passwordAnswer;
        m_log.clear();
        m_exits = 0;
        const QString path
            = writeForm({{{"Name", "Invoice"}, {"Publisher", "Acme"}, {"Locked", c.locked}}, {}, {}, {}, {}});
        LoadedForm form;
        frmReader window(windowServices(settings, m_prompts, m_factory));
        ReaderStartup startup({settings, m_prompts, m_exit, [this](LoadedForm &) { m_log << "writeOut"; }});
        const auto outcome = startup.run(path, form, window);
        EXPECT_EQ(m_prompts.asked, c.asked);
        EXPECT_EQ(outcome == ReaderStartup::Outcome::Ended, c.ends);
        EXPECT_EQ(m_exits, c.ends ? 1 : 0);
        EXPECT_EQ(m_log, c.ends ? QStringList() : QStringList{"writeOut"});
        EXPECT_EQ(form.FormUnlocked, !c.ends);
    }
}

TEST_F(ReaderStartupTest, GoodFormSetsTheCaptions)
{
    m_prompts.trustAnswer = true;
    const QString path = writeForm({{{"Name", "Invoice"}, {"Publisher", "Acme"}}, {}, {}, {}, {}});
    EXPECT_EQ(start(path), ReaderStartup::Outcome::FormShown);
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Corvane - Invoice"));
    EXPECT_EQ(m_window.buildCaption(), QStringLiteral("Invoice - Corvane"));
    EXPECT_EQ(m_window.currentFormCaption(), QStringLiteral("Invoice"));
    EXPECT_EQ(m_form.FormFolder, QDir(formsFolderPath()).filePath(QStringLiteral("Invoice")) + QLatin1Char('/'));
}

} // namespace

namespace {

TEST_F(ReaderStartupTest, ALogoThatIsNoPictureIsLeftOutAndTheControlsAreBuilt)
{
    const QString path = writeForm(
        {{{"Name", "Invoice"}},
         {KTControl{"VB.TextBox", "1", "Page", "120", "120", "300", "1200", {}, {}, {}, {}, {}, "Customer"}},
         {},
         {},
         {}});
    const QString logo = m_dir.filePath(QStringLiteral("Logo.ico"));
    ReaderStartup startup({m_settings, m_prompts, m_exit, [&](LoadedForm &form) {
                               QFile file(logo);
                               ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                               file.write("not a picture");
                               form.LogoPath = logo;
                           }});
    EXPECT_EQ(startup.run(path, m_form, m_window), ReaderStartup::Outcome::FormShown);
    EXPECT_NE(m_window.formControls().find(QStringLiteral("Customer")), nullptr);
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Corvane - Invoice"));
}

} // namespace
