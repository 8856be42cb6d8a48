/*
 * Checks frmLocked, the password dialog. Only an exact match unlocks, including case and
 * surrounding blanks. Each wrong try sends one critical "Invalid Password." message, owned by the
 * dialog, and leaves the text and the focus in the password box. Most tests pass RecordingPrompts,
 * so messages are collected instead of shown. One test uses the real DialogPrompts with a hook, to
 * check that the Return that dismisses the message and its repeats do not try the password again.
 * Other tests cover every way of closing the dialog and what it shows.
 */
#include "DialogPrompts.h"
#include "DialogTestSupport.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "MemoryRegistry.h"
#include "Settings.h"
#include "frmLocked.h"
#include "frmMsgbox.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Typed {
    const char *what;
    QString text;
    bool opens;
};

class PasswordDialog : public ::testing::TestWithParam<Typed> {
protected:
    void SetUp() override
    {
        form.Name = QStringLiteral("Payroll");
        form.Publisher = QStringLiteral("Acme Inc.");
        form.Locked = QStringLiteral("Open Sesame");
    }
    LoadedForm form;
    RecordingPrompts prompts;
};

TEST_P(PasswordDialog, OnlyTheExactPasswordUnlocksAndEachWrongOneShowsOneMessage)
{
    const Typed &t = GetParam();
    // A fresh dialog for each typed case, so no earlier tries carry over.
    frmLocked dialog(form, prompts);
    ASSERT_TRUE(showActive(dialog));
    auto *txtPassword = dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    ASSERT_TRUE(txtPassword);
    EXPECT_EQ(txtPassword->echoMode(), QLineEdit::Password);
    QTest::keyClicks(txtPassword, t.text);
    QTest::keyClick(txtPassword, Qt::Key_Return);

    EXPECT_EQ(dialog.unlocked(), t.opens);
    EXPECT_EQ(dialog.isVisible(), !t.opens);
    if (t.opens) {
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(prompts.messages.isEmpty());
        return;
    }
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Invalid Password."));
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(prompts.messages[0].owner, &dialog);
    // A wrong try keeps the text and the focus, so the user can fix it in place.
    EXPECT_EQ(txtPassword->text(), t.text);
    EXPECT_TRUE(txtPassword->hasFocus());

    // The unlock button and its caption try the same text again.
    QTest::mouseClick(dialog.findChild<EventLabel *>(QStringLiteral("lblUnlock")), Qt::LeftButton);
    EXPECT_EQ(prompts.messages.size(), 2);
    EXPECT_FALSE(dialog.unlocked());
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordDialog,
                         ::testing::Values(Typed{"Exact", QStringLiteral("Open Sesame"), true},
                                           Typed{"OtherCase", QStringLiteral("open sesame"), false},
                                           Typed{"TrailingBlank", QStringLiteral("Open Sesame "), false},
                                           Typed{"LeadingBlank", QStringLiteral(" Open Sesame"), false},
                                           Typed{"Empty", QString(), false}),
                         [](const auto &info) { return std::string(info.param.what); });

// Typed once, then Enter ten times. Each press tries the same text again and adds exactly one
// message.
TEST_F(PasswordDialog, TenWrongTriesShowTenMessagesAndNothingElse)
{
    frmLocked dialog(form, prompts);
    ASSERT_TRUE(showActive(dialog));
    auto *txtPassword = dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    QTest::keyClicks(txtPassword, QStringLiteral("wrong"));
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(txtPassword, Qt::Key_Enter);
    EXPECT_EQ(prompts.messages.size(), 10);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.unlocked());
}

TEST_F(PasswordDialog, ClosingInAnyWayLeavesTheFormLocked)
{
    for (const char *way : kCloseWays) {
        SCOPED_TRACE(way);
        // A new dialog for each way. The right password is typed but never submitted.
        frmLocked dialog(form, prompts);
        ASSERT_TRUE(showActive(dialog));
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword")), form.Locked);
        closeDialogBy(dialog, way);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.unlocked());
        // Only the close picture marks the dialog cancelled. Escape and the window close hide it
        // without that mark.
        EXPECT_EQ(dialog.cancelled(), QString::fromLatin1(way) == u"close picture");
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(PasswordDialog, TheEnterThatClosesInvalidPasswordDoesNotTryAgain)
{
    MemoryRegistry registry;
    Settings settings(registry);
    DialogPrompts real(settings);
    int messagesShown = 0;
    // The hook closes each message box with Return, as a user holding Enter would.
    real.setDialogHook([&messagesShown](QDialog &shown) {
        if (qobject_cast<frmMsgbox *>(&shown)) {
            ++messagesShown;
            QTest::keyClick(&shown, Qt::Key_Return);
        }
    });
    frmLocked dialog(form, real);
    ASSERT_TRUE(showActive(dialog));
    auto *txtPassword = dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    QTest::keyClicks(txtPassword, QStringLiteral("wrong"));
    QTest::keyClick(txtPassword, Qt::Key_Return);
    ASSERT_EQ(messagesShown, 1);

    // The key is still held: its repeats reach the password box again.
    sendAutoRepeatEnter(txtPassword);
    sendAutoRepeatEnter(txtPassword);
    QTest::keyRelease(txtPassword, Qt::Key_Return);
    EXPECT_EQ(messagesShown, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(txtPassword->text(), QStringLiteral("wrong"));
}

TEST_F(PasswordDialog, ShowsTheFormAndLightsUnlockWhenThePasswordBoxGetsTheFocus)
{
    frmLocked dialog(form, prompts);
    ASSERT_TRUE(showActive(dialog));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblFormName"))->text(), form.Name);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblPublisher"))->text(), form.Publisher);
    EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("lblBuild")));

    auto *unlock = dialog.findChild<Glintel::GlintCtl *>(QStringLiteral("cmbUnlock"));
    auto *txtPassword = dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    unlock->setFocus();
    unlock->ClearButton();
    // Moving the focus into the password box is expected to light the unlock button.
    txtPassword->setFocus();
    EXPECT_TRUE(unlock->isLayerVisible(Glintel::GlintCtl::Layer::imgOver));

    // The dialog built for the Control host has no build label.
    frmLocked inControl(form, prompts, nullptr, frmLocked::Host::Control);
    EXPECT_FALSE(inControl.findChild<QLabel *>(QStringLiteral("lblBuild")));
}

} // namespace
