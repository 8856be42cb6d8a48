// The library's question box and notices, shown for real and answered through the prompts' hook.
#include "DialogLibraryPrompts.h"
#include "EventLabel.h"
#include "FakeShell.h"
#include "Glintel.h"
#include "LibraryMsgbox.h"
#include "MemoryRegistry.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "frmFirewall.h"
#include "frmLicense.h"
#include "frmNetworking.h"
#include "frmSignOn.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Stackwell;

namespace {

class LibraryDialogsTest : public ::testing::Test {
protected:
    // Stores the forms server's base address in the registry, where the formsServer(settings)
    // calls below read it.
    void setServer(const QString &base)
    {
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::Server, base);
    }
    // Reports whether the named image button shows its over layer, which the tests below call lit.
    static bool lit(QDialog &dialog, const char *name)
    {
        return dialog.findChild<Glintel::GlintCtl *>(QString::fromLatin1(name))
            ->isLayerVisible(GlintCtl::Layer::imgOver);
    }
    // A real left click on the named child, at its centre, which is the default position for a
    // QTest click.
    static void click(QDialog &dialog, const char *name)
    {
        QTest::mouseClick(dialog.findChild<QWidget *>(QString::fromLatin1(name)), Qt::LeftButton);
    }

    // Members are built in the order they are declared: settings read the registry, and the
    // prompts use the settings and the fake shell.
    QTemporaryDir dir;
    MemoryRegistry registry;
    Settings settings{registry};
    FakeShell shell{dir.path()};
    DialogLibraryPrompts prompts{settings, shell};
};

TEST_F(LibraryDialogsTest, QuestionBoxAnswersYesOnlyThroughYes)
{
    struct Case {
        const char *way;
        bool yes;
    };
    // Both the button and the label of Yes must answer yes. Both parts of No, and Escape, must
    // answer no.
    const Case cases[] = {{"cmdYes", true}, {"lblYes", true}, {"cmdNo", false}, {"lblNo", false}, {"Escape", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        QString shownText;
        bool bothLit = false;
        // The hook runs while the box is shown. It captures the text, checks that both buttons are
        // lit, then answers by the case's way.
        prompts.setDialogHook([&](QDialog &dialog) {
            shownText = dialog.findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
            bothLit = lit(dialog, "cmdYes") && lit(dialog, "cmdNo");
            if (QLatin1String(c.way) == QLatin1String("Escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                click(dialog, c.way);
        });
        EXPECT_EQ(prompts.ask(nullptr, QStringLiteral("Install <i>Legal</i>?")), c.yes);
        // The text is shown exactly as given, markup included.
        EXPECT_EQ(shownText, QStringLiteral("Install <i>Legal</i>?"));
        EXPECT_TRUE(bothLit) << "both buttons are lit when the box loads";
    }

    // A box built directly keeps its design question and plain-text format, so markup in a
    // question is shown literally rather than rendered.
    frmMsgbox fresh(nullptr);
    EXPECT_EQ(fresh.findChild<QLabel *>(QStringLiteral("lblMessage"))->text(),
              QString::fromLatin1(frmMsgbox::DesignQuestion));
    EXPECT_EQ(fresh.findChild<QLabel *>(QStringLiteral("lblMessage"))->textFormat(), Qt::PlainText);
}

TEST_F(LibraryDialogsTest, NoticesLinkToTheirPageOnTheFormsServer)
{
    setServer(QStringLiteral("https://forms.example.com"));
    frmNetworking networking(nullptr, shell, formsServer(settings));
    frmFirewall firewall(nullptr, shell, formsServer(settings));

    // The networking notice's OK starts unlit, while the firewall notice's OK starts lit.
    EXPECT_FALSE(lit(networking, "cmdCancel")) << "lit only once the pointer has moved over it";
    EXPECT_TRUE(lit(firewall, "cmdCancel"));
    EXPECT_EQ(firewall.findChild<QLabel *>(QStringLiteral("lblBuild"))->text(),
              QStringLiteral("Unable to connect - Stackwell"));
    // The program is named as it is called here, for the firewall's question about it.
    const QString info2 = firewall.findChild<QLabel *>(QStringLiteral("lblInfo2"))->text();
    EXPECT_TRUE(info2.contains(QStringLiteral("Tessaly Stackwell (Stackwell) select"))) << info2.toStdString();
    EXPECT_FALSE(info2.contains(QStringLiteral(".exe")));

    // The notices are shown before their links are clicked. Each link opens its own page under the
    // server address set above.
    networking.show();
    firewall.show();
    click(networking, "lblLink");
    click(firewall, "lblLink");
    EXPECT_EQ(shell.webAddresses,
              (QList<QUrl>{QUrl(QStringLiteral("https://forms.example.com/Networking.html")),
                           QUrl(QStringLiteral("https://forms.example.com/Firewall.html"))}));
}

// The connection notice keeps its own texts and says below them why it is shown: the cause lies
// above the link and OK, which move down to make room, and is shown as text.
TEST_F(LibraryDialogsTest, TheConnectionNoticeShowsItsCauseBelowItsTexts)
{
    setServer(QStringLiteral("https://forms.example.com"));
    // One notice is built without a cause and one with a cause that contains markup.
    frmFirewall plain(nullptr, shell, formsServer(settings));
    const QString cause = QStringLiteral("The server forms.example.com did not answer <b>in time</b>.");
    frmFirewall told(nullptr, shell, formsServer(settings), frmFirewall::Occasion::OnlineLibrary, cause);

    EXPECT_EQ(plain.findChild<QLabel *>(QStringLiteral("lblCause")), nullptr);
    const auto *shown = told.findChild<QLabel *>(QStringLiteral("lblCause"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), cause);
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    for (const char *name : {"lblSignOnInfo", "lblInfo2"})
        EXPECT_EQ(told.findChild<QLabel *>(QLatin1String(name))->text(),
                  plain.findChild<QLabel *>(QLatin1String(name))->text());
    const auto *link = told.findChild<QLabel *>(QStringLiteral("lblLink"));
    const auto *ok = told.findChild<QWidget *>(QStringLiteral("cmdCancel"));
    // The cause lies below lblInfo2 and above the link, and OK has moved down but is still inside
    // the notice.
    EXPECT_LE(told.findChild<QLabel *>(QStringLiteral("lblInfo2"))->geometry().bottom(), shown->geometry().top());
    EXPECT_LE(shown->geometry().bottom(), link->geometry().top());
    EXPECT_GT(ok->geometry().top(), plain.findChild<QWidget *>(QStringLiteral("cmdCancel"))->geometry().top());
    EXPECT_TRUE(told.rect().contains(ok->geometry()));
}

TEST_F(LibraryDialogsTest, WithoutAFormsServerTheNoticesHaveNoLink)
{
    // No server is set in this test, so both links stay hidden.
    frmNetworking networking(nullptr, shell, formsServer(settings));
    frmFirewall firewall(nullptr, shell, formsServer(settings));
    EXPECT_TRUE(networking.findChild<QLabel *>(QStringLiteral("lblLink"))->isHidden());
    EXPECT_TRUE(firewall.findChild<QLabel *>(QStringLiteral("lblLink"))->isHidden());
}

TEST_F(LibraryDialogsTest, NoticesCloseByOkOrTheClosePicture)
{
    // Each way of closing is tried on both notices, and the hook checks afterwards that the notice
    // is no longer visible.
    for (const char *way : {"cmdCancel", "lblCancel", "btnClose"}) {
        SCOPED_TRACE(way);
        bool closed = false;
        prompts.setDialogHook([&](QDialog &dialog) {
            click(dialog, way);
            closed = !dialog.isVisible();
        });
        prompts.showFirewall(nullptr, QString());
        EXPECT_TRUE(closed);
        prompts.showNetworking(nullptr);
        EXPECT_TRUE(closed);
    }
}

TEST_F(LibraryDialogsTest, LicenceIsAcceptedOnlyByAgreeAndShownAsPlainText)
{
    struct Case {
        const char *way;
        bool accepted;
    };
    // Agree, by its button or its label, accepts the licence; Cancel, by either part, and Escape
    // do not.
    const Case cases[]
        = {{"cmbValidate", true}, {"lblValidate", true}, {"cmdCancel", false}, {"lblCancel", false}, {"Escape", false}};
    // A licence full of markup must appear word for word in the text box.
    const QString license = QStringLiteral("<b>Terms</b> &amp; conditions\n<script>x</script>");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        QString shownLicense, shownInfo;
        bool bothLit = false;
        prompts.setDialogHook([&](QDialog &dialog) {
            shownLicense = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtLicense"))->toPlainText();
            shownInfo = dialog.findChild<QLabel *>(QStringLiteral("lblMsgInfo"))->text();
            bothLit = lit(dialog, "cmbValidate") && lit(dialog, "cmdCancel");
            EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("btnClose"))) << "no close picture";
            if (QLatin1String(c.way) == QLatin1String("Escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                click(dialog, c.way);
        });
        // With an empty info text, the dialog shows its design text.
        EXPECT_EQ(prompts.acceptLicense(nullptr, license, QString()), c.accepted);
        EXPECT_EQ(shownLicense, license);
        EXPECT_EQ(shownInfo, QString::fromLatin1(frmLicense::DesignInfo));
        EXPECT_TRUE(bothLit);
    }
    // A given info text replaces the design one.
    prompts.setDialogHook([](QDialog &dialog) {
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblMsgInfo"))->text(),
                  QString::fromLatin1(frmLicense::CollectionInfo));
        click(dialog, "cmbValidate");
    });
    EXPECT_TRUE(prompts.acceptLicense(nullptr, license, QString::fromLatin1(frmLicense::CollectionInfo)));
}

TEST_F(LibraryDialogsTest, SignOnWindowHidesThePasswordAndLinksToTheAccountPages)
{
    setServer(QStringLiteral("https://forms.example.com"));
    // The sign-on window opens with validate lit, the password masked and the status picture
    // hidden, and its two links open account pages on the server.
    frmSignOn dialog(nullptr, shell, formsServer(settings), {});
    EXPECT_TRUE(lit(dialog, "cmbValidate"));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.findChild<QWidget *>(QStringLiteral("picStatus"))->isHidden());
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblSignOnInfo"))->text(),
              QString::fromLatin1(frmSignOn::DesignInfo));
    dialog.show();
    click(dialog, "lblBuyKey");
    click(dialog, "lblForgotPass");
    EXPECT_EQ(shell.webAddresses,
              (QList<QUrl>{QUrl(QStringLiteral("https://forms.example.com/user/Create.aspx")),
                           QUrl(QStringLiteral("https://forms.example.com/user/GetPassword.aspx"))}));
}

} // namespace
