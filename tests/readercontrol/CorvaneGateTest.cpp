// A form's whole road through the reader control with the reader's real trust and password
// dialogs answered in place of a user, the real write-out and the real registration: nothing of
// the form reaches the control's folder, the registry or the script host until its publisher is
// trusted and it is unlocked.

#include "ControlLibraries.h"
#include "ControlSites.h"
#include "CorvaneFixture.h"
#include "DialogPrompts.h"
#include "EventLabel.h"
#include "FolderSnapshot.h"
#include "frmDigital.h"
#include "frmLocked.h"
#include "frmMsgbox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The control the fixture library declares.
const QString kDial = QStringLiteral("Fixture.Dial");

// How the trust dialog is answered: click the run label, click the close picture, or press Escape.
// answer() ticks the always box before each of these.
enum class TrustAnswer { RunTicked, ClosePicture, Escape };
// Every way but WindowClose first types the wrong password "PW". The form's password is the
// lower-case "pw".
enum class PasswordWay { WrongThenRight, WrongThenClosePicture, WindowClose };

// One road through the dialogs, with the status text and m_Cancel value the control must end with.
struct Road {
    const char *what;
    TrustAnswer trust;
    PasswordWay password;
    const char *status;
    bool cancel;
};

class CorvaneGate : public ::testing::TestWithParam<Road>, protected CorvaneFixture {
protected:
    // The form is locked with "pw" and carries the fixture control library as libdial.so, a text
    // box with a load script, and logo bytes. It is written in the fixture's temporary folder,
    // outside the control's folder.
    QString writeLockedForm()
    {
        const QString library = QStringLiteral(TESSALY_FIXTURE_CONTROL_LIBRARY);
        // The library's bytes are read from the build output, so the test needs it built first.
        EXPECT_TRUE(QFileInfo(library).isFile()) << "build the fixture control library";
        KTControl scripted = formControl("VB.TextBox", "1", "Amount");
        scripted.KT_LoadScript = u"WScript.Echo 1"_s;
        return writeForm({{{"Name", "Payroll"}, {"Publisher", "Acme"}, {"Locked", "pw"}},
                          {scripted},
                          {},
                          {{"libdial.so", bytesOf(library)}},
                          QByteArray("logo bytes")});
    }

    // DialogPrompts calls this for each dialog it shows. The dialog's type picks the answer, and
    // any other dialog is left open.
    void answer(QDialog &dialog, const Road &road)
    {
        if (auto *trust = qobject_cast<frmDigital *>(&dialog)) {
            trust->findChild<QCheckBox *>(u"chkAlways"_s)->setChecked(true);
            if (road.trust == TrustAnswer::RunTicked)
                QTest::mouseClick(trust->findChild<EventLabel *>(u"lblUnlock"_s), Qt::LeftButton);
            else if (road.trust == TrustAnswer::ClosePicture)
                QTest::mouseClick(trust->findChild<EventLabel *>(u"btnClose"_s), Qt::LeftButton);
            else
                QTest::keyClick(trust, Qt::Key_Escape);
        } else if (auto *locked = qobject_cast<frmLocked *>(&dialog)) {
            // The control's look of the dialog: no title line.
            EXPECT_EQ(locked->findChild<QLabel *>(u"lblBuild"_s), nullptr);
            auto *txt = locked->findChild<QLineEdit *>(u"txtPassword"_s);
            auto *close = locked->findChild<EventLabel *>(u"btnClose"_s);
            switch (road.password) {
            // Closing the window gives no password at all, and the road ends with m_Cancel false.
            case PasswordWay::WindowClose:
                locked->close();
                return;
            default:
                break;
            }
            // Return with the wrong text brings the message box. On the Opens road the test
            // expects exactly one "Invalid Password." message from it.
            QTest::keyClicks(txt, u"PW"_s);
            QTest::keyClick(txt, Qt::Key_Return);
            if (road.password == PasswordWay::WrongThenRight) {
                txt->setText(u"pw"_s);
                QTest::keyClick(txt, Qt::Key_Return);
            } else {
                QTest::mouseClick(close, Qt::LeftButton);
            }
        } else if (qobject_cast<frmMsgbox *>(&dialog)) {
            // The text is recorded before Return closes the box, so the successful road can check
            // what was shown.
            m_messages << dialog.findChild<QLabel *>(u"lblMessage"_s)->text();
            QTest::keyClick(&dialog, Qt::Key_Return);
        }
    }

    QStringList m_messages;
};

TEST_P(CorvaneGate, NothingOfTheFormIsWrittenRegisteredOrRunUntilItIsTrustedAndUnlocked)
{
    const Road &road = GetParam();
    const QString formFile = writeLockedForm();
    // Failed roads compare the folder with this snapshot, so any file the control wrote would show
    // up as a difference.
    const QMap<QString, QByteArray> before = snapshot(dir.path());
    ASSERT_TRUE(platform::registeredControlLibrary(registry, kDial).isEmpty());

    DialogPrompts dialogs(settings);
    dialogs.setDialogHook([&](QDialog &dialog) { answer(dialog, road); });
    const CorvaneServices withDialogs = servicesWith(dialogs);
    Corvane control(withDialogs);
    QString location = formFile;
    // The call's result is not used; the outcome is read from the status, m_Cancel and what was
    // written.
    CorvaneFixture::openLateBound(control, location);

    EXPECT_EQ(control.statusText(), QString::fromLatin1(road.status));
    EXPECT_EQ(control.property("m_Cancel").toBool(), road.cancel);
    EXPECT_FALSE(control.isAnimating());
    const QString dialRecord = platform::registeredControlLibrary(registry, kDial);
    // Every road but Opens ends here. Nothing may be written, registered, run or sited.
    if (QString::fromLatin1(road.status) != u"Loading Form...") {
        EXPECT_EQ(snapshot(dir.path()), before);
        EXPECT_TRUE(dialRecord.isEmpty());
        EXPECT_TRUE(scriptHost.runs.isEmpty());
        EXPECT_TRUE(control.formControls().sites().isEmpty());
        // Only the roads that refused trust require an empty trust key. On the locked roads the
        // box was ticked and run was clicked, so the test does not require the key to be empty.
        if (road.trust != TrustAnswer::RunTicked) {
            EXPECT_TRUE(registry.valueNames(platform::Hive::CurrentUser, ReaderRegistry::TrustKey).isEmpty());
        }
        return;
    }
    EXPECT_EQ(m_messages, QStringList{u"Invalid Password."_s});
    // The form's files go to a folder under the control's folder named after the form's Name.
    const QString formFolder = folder() + u"Payroll/"_s;
    EXPECT_EQ(bytesOf(formFolder + u"Logo.ico"_s), "logo bytes");
    // The registry must name the canonical path of the written library copy.
    EXPECT_EQ(dialRecord, QFileInfo(formFolder + u"libdial.so"_s).canonicalFilePath());
    EXPECT_EQ(scriptHost.runs.size(), 1);
    EXPECT_NE(control.formControls().find(u"Amount"_s), nullptr);
    // The box was ticked: the one form of the publisher is trusted from now on.
    EXPECT_EQ(registry.valueNames(platform::Hive::CurrentUser, ReaderRegistry::TrustKey),
              QStringList{u"Acme_Payroll"_s});
}

// On the two trust-refused roads the password way is never reached. Clicking the close picture
// sets m_Cancel, and closing the window does not.
INSTANTIATE_TEST_SUITE_P(
    Roads, CorvaneGate,
    ::testing::Values(
        Road{"TrustClosed", TrustAnswer::ClosePicture, PasswordWay::WrongThenRight, "Form Not Trusted.", false},
        Road{"TrustEscaped", TrustAnswer::Escape, PasswordWay::WrongThenRight, "Form Not Trusted.", false},
        Road{"PasswordCancelled", TrustAnswer::RunTicked, PasswordWay::WrongThenClosePicture, "Form Locked.", true},
        Road{"PasswordWindowClosed", TrustAnswer::RunTicked, PasswordWay::WindowClose, "Form Locked.", false},
        Road{"Opens", TrustAnswer::RunTicked, PasswordWay::WrongThenRight, "Loading Form...", false}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
