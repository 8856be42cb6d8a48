// The sample invoice as a new user meets it: the built form file opened in the real window, its
// scripts run by the real script host.

#include "ControlSite.h"
#include "ControlSites.h"
#include "CscriptHost.h"
#include "FixtureProgram.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "ReaderFixture.h"
#include "ReaderStartup.h"
#include "TestWinePrefix.h"
#include "frmReader.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SampleInvoiceTest : public ::testing::Test, protected ReaderFixture {
protected:
    void SetUp() override
    {
        const QString built = qEnvironmentVariable("TESSALY_TEST_BINARY_DIR") + u"/examples/Sample.ktf"_s;
        if (!QFile::exists(built))
            GTEST_SKIP() << "the built examples are not at hand";
        const std::optional<platform::ScriptHostCommand> real = platform::CscriptHost().resolveCommand();
        if (!real)
            GTEST_SKIP() << "no script host (cscript or Wine) on this machine";
        writeShowingHost(*real);
        ASSERT_EQ(ReaderStartup(realServices).run(built, form, window), ReaderStartup::Outcome::FormShown);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString caption(const char *name)
    {
        const platform::ControlSite *site = window.formControls().find(QString::fromLatin1(name));
        return site ? site->object()->property("Caption").toString() : QString();
    }

    // The real host, but what a script's MsgBox would show is written to kShown in the script's
    // folder, for the test to read: without a display, the host shows nothing.
    void writeShowingHost(const platform::ScriptHostCommand &real)
    {
        const auto quoted
            = [](const QString &text) { return '\'' + QFile::encodeName(text).replace("'", "'\\''") + '\''; };
        QByteArray exec = "exec env";
        for (const QString &name : real.environment.keys())
            exec += ' ' + quoted(name + u'=' + real.environment.value(name));
        for (const QString &part : QStringList{real.program} + real.arguments)
            exec += ' ' + quoted(part);
        // The script's MsgBox lines call a sub that writes the text, added at the script's end.
        const QByteArray shownSub = "Sub Tessaly_Shown(text)\\r\\nSet f = CreateObject(\"Scripting.FileSystemObject\")"
                                    ".CreateTextFile(\""
            + QByteArray(kShown)
            + "\", True, True)\\r\\nf.Write text\\r\\n"
              "f.Close\\r\\nEnd Sub\\r\\n";
        writeExecutable(showingHost(),
                        "#!/bin/sh\nfor a; do script=$a; done\n"
                        "sed -i 's/^\\([[:space:]]*\\)MsgBox /\\1Tessaly_Shown /' \"$script\"\n"
                        "printf '\\r\\n"
                            + shownSub + "' >> \"$script\"\n" + exec + " \"$@\"\n");
    }
    QString showingHost() const { return dir.filePath(u"showing-host"_s); }
    // What the form's last MsgBox showed, or nothing.
    QString shown() const
    {
        QFile file(formsFolder() + u'/' + form.Name + u'/' + QString::fromLatin1(kShown));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("\xff\xfe"))
            return QString::fromLatin1(bytes);
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    }

    static constexpr char kShown[] = "shown.txt";
    const TestWinePrefix prefix;
    platform::CscriptHost realHost{showingHost()};
    ReaderServices realServices = servicesWith(realHost);
    LoadedForm form;
    frmReader window{realServices};
};

TEST_F(SampleInvoiceTest, ItsButtonsAndBoxesReadAsWords)
{
    const auto *next = window.formButton(1)->object()->findChild<QLabel *>(u"lblCaption"_s);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), u"Next"_s);
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(caption("Repeat"), u"Repeat"_s);
    EXPECT_EQ(caption("Card"), u"Card"_s);
    EXPECT_EQ(caption("Transfer"), u"Transfer"_s);
}

// Next moves on to Payment through the real script host, with the customer's name empty too: its
// script holds the directive and nothing else, and the name is checked by the summary action.
TEST_F(SampleInvoiceTest, NextMovesOnToThePayment)
{
    ASSERT_EQ(window.CurrentTab(), 0);
    auto *next = qobject_cast<Glintel::GlintCtl *>(window.formButton(1)->object());
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(window.CurrentTab(), 1);
    EXPECT_TRUE(window.fraTab(1)->isVisible());
    EXPECT_FALSE(window.fraTab(0)->isVisible());
    EXPECT_EQ(exits, 0);
}

// The summary shows the customer's name whole through the real host, whatever its characters,
// and the script runs to its end.
TEST_F(SampleInvoiceTest, TheSummaryShowsANameOfAnyCharacters)
{
    const QString name = u"Zo\u00eb \u0141ukasiewicz \U0001F600 \u05d0\u05d1\u05e8\u05d4\u05dd"_s;
    window.formControls().find(u"Customer"_s)->set(u"Text"_s, name);
    window.formControls().find(u"Terms"_s)->set(u"Text"_s, u"30 days"_s);
    window.cmbProcess_Click();
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    const QString summary = shown();
    EXPECT_EQ(summary, u"Invoice for "_s + name + u", terms 30 days"_s) << summary.toStdString();
}

} // namespace
