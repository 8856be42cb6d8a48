/*
 * Builds the reader's dialogs directly and checks how they look and behave. The message box picks
 * its icon, grows downwards for long text, closes on Enter, OK or its caption but not on an
 * auto-repeated Enter, and lights OK under the pointer. The about box formats its version label
 * and closes from its button or caption. DialogPrompts places each dialog, returns the dialogs'
 * answers, and shows the ordinary pointer while a message is up. The dialog hook receives each
 * dialog as it is shown and answers it in place of a user.
 */
#include "DialogPrompts.h"
#include "DialogTestSupport.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "MemoryRegistry.h"
#include "Settings.h"
#include "frmAbout.h"
#include "frmDigital.h"
#include "frmLocked.h"
#include "frmMsgbox.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace {

QImage pictureOf(const QDialog &dialog, const char *name)
{
    // Icons are compared as images, so a test can tell which of the hidden icon pictures was
    // copied into imgShow.
    return dialog.findChild<QLabel *>(QString::fromLatin1(name))->pixmap().toImage();
}

TEST(MessageBox, CallerThatOnlySetsTheTextGetsTheInformationIcon)
{
    frmMsgbox plain(nullptr);
    plain.setMessage(QStringLiteral("Saved."));
    EXPECT_EQ(plain.findChild<QLabel *>(QStringLiteral("lblMessage"))->text(), QStringLiteral("Saved."));
    EXPECT_EQ(pictureOf(plain, "imgShow"), pictureOf(plain, "imgInfo"));
    EXPECT_NE(pictureOf(plain, "imgShow"), pictureOf(plain, "imgCrit"));

    frmMsgbox critical(nullptr);
    critical.showCriticalIcon();
    EXPECT_EQ(pictureOf(critical, "imgShow"), pictureOf(critical, "imgCrit"));
}

TEST(MessageBox, GrowsDownwardsToShowALongMessageWhole)
{
    // Words and a path longer than a line: 300 characters in all.
    QString text = QStringLiteral("The template could not be read: /home/ann/") + QString(120, u'x')
        + QStringLiteral("/Letter.dot.");
    while (text.size() < 300)
        text += QStringLiteral(" Please check the file.");
    text.truncate(300);

    frmMsgbox design(nullptr);
    frmMsgbox shortOne(nullptr);
    shortOne.setMessage(QStringLiteral("Saved."));
    // A one-line message leaves the box at its designed size.
    EXPECT_EQ(shortOne.size(), design.size());

    frmMsgbox box(nullptr);
    box.setMessage(text);
    auto *label = box.findChild<QLabel *>(QStringLiteral("lblMessage"));
    auto *ok = box.findChild<QWidget *>(QStringLiteral("cmbOK"));
    EXPECT_EQ(label->text(), text);
    // At least as many lines as the text's width needs, however the words break.
    const QFontMetrics metrics(label->font());
    // A lower bound on the line count: the text's whole width over the label's width, rounded up.
    // For example, 2400 px of text in a 500 px label needs at least 5 lines.
    const int lines = int(std::ceil(metrics.horizontalAdvance(text) / double(label->width())));
    EXPECT_GE(label->height(), lines * metrics.height());
    EXPECT_EQ(box.width(), design.width());
    EXPECT_GT(box.height(), design.height());
    EXPECT_LT(label->geometry().bottom(), ok->y());
    EXPECT_TRUE(box.rect().contains(ok->geometry()));
    // The caption label lies exactly over the OK control, so a click on either hits the same
    // place.
    EXPECT_EQ(box.findChild<QWidget *>(QStringLiteral("lblOK"))->geometry(), ok->geometry());
}

TEST(MessageBox, EnterOkAndItsCaptionCloseButARepeatedEnterDoesNot)
{
    const char *ways[] = {"Enter", "keypad Enter", "OK", "caption"};
    for (const char *way : ways) {
        SCOPED_TRACE(way);
        frmMsgbox box(nullptr);
        ASSERT_TRUE(showActive(box));
        // An auto-repeated Enter sent first must leave the box open. Only a fresh press or click
        // below closes it.
        sendAutoRepeatEnter(&box);
        ASSERT_TRUE(box.isVisible());

        const QString w = QString::fromLatin1(way);
        if (w == u"Enter")
            QTest::keyClick(&box, Qt::Key_Return);
        else if (w == u"keypad Enter")
            QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
        else if (w == u"OK")
            QTest::mouseClick(box.findChild<Glintel::GlintCtl *>(QStringLiteral("cmbOK")), Qt::LeftButton);
        else
            QTest::mouseClick(box.findChild<EventLabel *>(QStringLiteral("lblOK")), Qt::LeftButton);
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(MessageBox, OkIsLitAsSoonAsThePointerIsOnTheWindow)
{
    frmMsgbox box(nullptr);
    ASSERT_TRUE(showActive(box));
    auto *ok = box.findChild<Glintel::GlintCtl *>(QStringLiteral("cmbOK"));
    auto *message = box.findChild<QLabel *>(QStringLiteral("lblMessage"));
    for (QPoint at : {QPoint(4, box.height() - 4), message->geometry().center()}) {
        // Clears OK's lit state before each move, so each point proves lighting on its own.
        ok->ClearButton();
        QTest::mouseMove(&box, at);
        EXPECT_TRUE(ok->isLayerVisible(Glintel::GlintCtl::Layer::imgOver)) << at.x() << "," << at.y();
    }
}

TEST(AboutBox, VersionLabelShowsMajorMinorZeroRevision)
{
    struct Case {
        const char *applicationVersion;
        const char *label;
    };
    // The label shows major.minor.0.revision. The third part of a three-part version becomes the
    // revision, the third of a four-part one is dropped, leading zeros go, and missing parts read
    // 0.
    const Case cases[] = {
        {"2.5.31", "Version 2.5.0.31"}, {"2.5.7.31", "Version 2.5.0.31"}, {"02.05.031", "Version 2.5.0.31"},
        {"3", "Version 3.0.0.0"},       {"", "Version 0.0.0.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.applicationVersion);
        frmAbout about(nullptr, ProgramVersion::parse(QString::fromLatin1(c.applicationVersion)));
        EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QString::fromLatin1(c.label));
    }
}

TEST(AboutBox, CloseAndItsCaptionClose)
{
    for (const char *name : {"cmbClose", "lblClose"}) {
        SCOPED_TRACE(name);
        frmAbout about(nullptr, ProgramVersion{1, 0, 0});
        ASSERT_TRUE(showActive(about));
        QTest::mouseClick(about.findChild<QWidget *>(QString::fromLatin1(name)), Qt::LeftButton);
        EXPECT_FALSE(about.isVisible());
    }
}

// Where each prompt opens: the message box and the password dialog on their owner (or the screen
// while the owner is hidden or when asked), the trust dialog always on the screen.
TEST(DialogPrompts, PlacesEachDialogAsTheReaderDoes)
{
    MemoryRegistry registry;
    Settings settings(registry);
    DialogPrompts prompts(settings);
    QRect shownAt;
    // The hook records where the dialog is shown and rejects it, so each call returns at once with
    // a refusal.
    prompts.setDialogHook([&shownAt](QDialog &dialog) {
        shownAt = dialog.frameGeometry();
        dialog.reject();
    });
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();

    QWidget owner;
    owner.setGeometry(10, 20, 500, 400);
    LoadedForm form;
    form.Name = QStringLiteral("Payroll");
    form.Locked = QStringLiteral("x");

    // Allows up to 2 px of difference, measured as a Manhattan distance.
    auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; };
    prompts.askPassword(&owner, form);
    // While the owner is hidden, the password dialog is centred on the screen.
    EXPECT_TRUE(near(shownAt.center(), screenCentre)) << "owner not shown yet";

    ASSERT_TRUE(showActive(owner));
    const QPoint ownerCentre = owner.frameGeometry().center();
    prompts.showMessage(&owner, QStringLiteral("Hello"));
    EXPECT_TRUE(near(shownAt.center(), ownerCentre));
    // A true fourth argument asks for the screen even though the owner is shown.
    prompts.showMessage(&owner, QStringLiteral("Hello"), MessageIcon::Critical, true);
    EXPECT_TRUE(near(shownAt.center(), screenCentre));
    EXPECT_FALSE(prompts.askPassword(&owner, form));
    EXPECT_TRUE(near(shownAt.center(), ownerCentre));
    // The trust dialog is centred on the screen although the owner is shown.
    EXPECT_FALSE(prompts.askTrust(form));
    EXPECT_TRUE(near(shownAt.center(), screenCentre));
}

TEST(DialogPrompts, AnswersComeBackFromTheRealDialogs)
{
    MemoryRegistry registry;
    Settings settings(registry);
    DialogPrompts prompts(settings);
    LoadedForm form;
    form.Name = QStringLiteral("Payroll");
    form.Publisher = QStringLiteral("Acme");
    // A signed form, so the trust dialog is expected to show the signed description.
    form.FormSigned = true;
    form.Locked = QStringLiteral("pw");

    QString signedText;
    prompts.setDialogHook([&](QDialog &dialog) {
        if (auto *trust = qobject_cast<frmDigital *>(&dialog)) {
            signedText = trust->findChild<QLabel *>(QStringLiteral("lblDesc"))->text();
            QTest::mouseClick(trust->findChild<QWidget *>(QStringLiteral("cmbUnlock")), Qt::LeftButton);
        } else if (auto *locked = qobject_cast<frmLocked *>(&dialog)) {
            QTest::keyClicks(locked->findChild<QWidget *>(QStringLiteral("txtPassword")), QStringLiteral("pw"));
            QTest::keyClick(locked->findChild<QWidget *>(QStringLiteral("txtPassword")), Qt::Key_Return);
        }
    });
    EXPECT_TRUE(prompts.askTrust(form));
    EXPECT_EQ(signedText, QString::fromLatin1(frmDigital::SignedDescription));
    EXPECT_TRUE(prompts.askPassword(nullptr, form));
}

TEST(DialogPrompts, AMessageDuringABusyCommandShowsTheOrdinaryPointer)
{
    MemoryRegistry registry;
    Settings settings(registry);
    DialogPrompts prompts(settings);
    std::optional<Qt::CursorShape> whileShown;
    prompts.setDialogHook([&](QDialog &dialog) {
        // The cursor shape is read while the dialog is shown.
        whileShown = QGuiApplication::overrideCursor()->shape();
        dialog.accept();
    });
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    prompts.showMessage(nullptr, QStringLiteral("The database could not be opened."), MessageIcon::Critical);
    EXPECT_EQ(whileShown, Qt::ArrowCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    // The wait cursor is back afterwards.
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    // One restore empties the override stack, so the prompt pushed and popped the same number of
    // overrides.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
