// The whole road of a form through the real start-up, the real dialogs answered in place of a
// user, the real write-out and the real control-library registration: nothing of the form
// reaches the forms folder or the registry until its publisher is trusted and it is unlocked.

#include "ControlLibraries.h"
#include "DialogPrompts.h"
#include "DialogTestSupport.h"
#include "EventLabel.h"
#include "FolderSnapshot.h"
#include "FormFileBuilder.h"
#include "LoadedForm.h"
#include "ReaderFixture.h"
#include "ReaderStartup.h"
#include "frmDigital.h"
#include "frmLocked.h"
#include "frmMsgbox.h"
#include "frmReader.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// How the user answers each question.
enum class TrustAnswer { RunTicked, ClosePicture, Escape };
// WrongThenRight first types "PW", which differs from "pw" only in case, then the right password.
// WrongThenClosePicture gives up after that one wrong try. WindowClose closes the dialog without
// typing.
enum class PasswordAnswer { WrongThenRight, WrongThenClosePicture, WindowClose };

// One way through start-up. what names the test instance, and opens says whether the form should
// end up shown.
struct Road {
    const char *what;
    TrustAnswer trust;
    PasswordAnswer password;
    bool opens;
};

class FormGate : public ::testing::TestWithParam<Road>, protected ReaderFixture {
protected:
    // A file belonging to another form is placed in the forms folder. The before-and-after
    // snapshot then also shows that nothing outside this form's folder is touched or removed. The
    // bundled library must already be built, since the form carries a copy of it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_forms = formsFolder();
        ASSERT_TRUE(QDir().mkpath(m_forms + QStringLiteral("/Other")));
        QFile other(m_forms + QStringLiteral("/Other/kept.txt"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("another form's file");

        m_glintel = platform::bundledControlLibrariesDir() + QStringLiteral("/libGlintel.so");
        ASSERT_TRUE(QFileInfo(m_glintel).isFile()) << "build the Glintel target: " << m_glintel.toStdString();
    }

    // The form has password "pw", a real library and a text file as dependencies, a logo, and a
    // Word action with template bytes. The opening road expects each of these under the form's own
    // folder.
    QString writeForm()
    {
        FormSpec spec;
        spec.header = {{QStringLiteral("Name"), QStringLiteral("Payroll")},
                       {QStringLiteral("Publisher"), QStringLiteral("Acme")},
                       {QStringLiteral("Locked"), QStringLiteral("pw")}};
        spec.depends = {{QStringLiteral("libGlintel.so"), bytesOf(m_glintel)},
                        {QStringLiteral("readme.txt"), QByteArray("not a library")}};
        spec.logo = QByteArray("logo bytes");
        KTAction letter;
        letter.KT_ActionName = QStringLiteral("Letter");
        letter.KT_ActionType = QStringLiteral("Word");
        letter.KT_ActionHidden = QStringLiteral("False");
        spec.actions = {{letter, QByteArray("template bytes")}};
        const QString path = dir.filePath(QStringLiteral("Payroll.ktf"));
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        const platform::Result<> written = writeFormFile(path, formXml(spec));
        EXPECT_TRUE(written) << written.message().toStdString();
        return path;
    }

    // Answers each dialog as the road says, the way a user would.
    void answer(QDialog &dialog, const Road &road)
    {
        if (auto *trust = qobject_cast<frmDigital *>(&dialog)) {
            // "Always" is ticked on every road. On the roads that close or escape, this shows that
            // ticking alone stores no trust.
            trust->findChild<QCheckBox *>(QStringLiteral("chkAlways"))->setChecked(true);
            if (road.trust == TrustAnswer::RunTicked)
                QTest::mouseClick(trust->findChild<EventLabel *>(QStringLiteral("lblUnlock")), Qt::LeftButton);
            else if (road.trust == TrustAnswer::ClosePicture)
                QTest::mouseClick(trust->findChild<EventLabel *>(QStringLiteral("btnClose")), Qt::LeftButton);
            else
                QTest::keyClick(trust, Qt::Key_Escape);
        } else if (auto *locked = qobject_cast<frmLocked *>(&dialog)) {
            auto *txt = locked->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
            if (road.password == PasswordAnswer::WindowClose) {
                locked->close();
                return;
            }
            // Return after the wrong case brings up the Invalid Password message, and the hook
            // answers that message too.
            QTest::keyClicks(txt, QStringLiteral("PW"));
            QTest::keyClick(txt, Qt::Key_Return);
            if (road.password == PasswordAnswer::WrongThenRight) {
                // setText replaces the wrong text instead of appending to it.
                txt->setText(QStringLiteral("pw"));
                QTest::keyClick(txt, Qt::Key_Return);
            } else {
                QTest::mouseClick(locked->findChild<EventLabel *>(QStringLiteral("btnClose")), Qt::LeftButton);
            }
        } else if (qobject_cast<frmMsgbox *>(&dialog)) {
            // Message boxes are read and then dismissed with Return, so a wrong password is
            // counted once per message.
            m_messages << dialog.findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
            QTest::keyClick(&dialog, Qt::Key_Return);
        }
    }

    QString m_forms;
    QString m_glintel;
    QStringList m_messages;
};

TEST_P(FormGate, NothingOfTheFormIsWrittenOrRegisteredUntilItIsTrustedAndUnlocked)
{
    const Road &road = GetParam();
    const QString formFile = writeForm();
    // Snapshots are taken after the form file is written, so only writes made during start-up can
    // change them.
    const QMap<QString, QByteArray> before = snapshot(m_forms);
    // The record before start-up, so any change made by registering the form's copy of the library
    // would show.
    const QString glintelBefore = platform::registeredControlLibrary(registry, QStringLiteral("Glintel.GlintCtl"));

    // Real dialogs, with the hook answering each one as soon as it is shown.
    DialogPrompts dialogs(settings);
    dialogs.setDialogHook([&](QDialog &dialog) { answer(dialog, road); });
    const ReaderServices withDialogs = servicesWith(dialogs);
    LoadedForm form;
    frmReader window(withDialogs);
    const auto outcome = ReaderStartup(withDialogs).run(formFile, form, window);

    const QString glintelRecord = platform::registeredControlLibrary(registry, QStringLiteral("Glintel.GlintCtl"));
    // Every road that does not open must end the program once, leave the forms folder and the
    // library record exactly as they were, and, unless trust was given before the password failed,
    // store no trust.
    if (!road.opens) {
        EXPECT_EQ(outcome, ReaderStartup::Outcome::Ended);
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(snapshot(m_forms), before);
        EXPECT_EQ(glintelRecord, glintelBefore);
        if (road.trust != TrustAnswer::RunTicked) {
            EXPECT_TRUE(registry.valueNames(platform::Hive::CurrentUser, ReaderRegistry::TrustKey).isEmpty());
        }
        return;
    }
    EXPECT_EQ(outcome, ReaderStartup::Outcome::FormShown);
    EXPECT_EQ(exits, 0);
    // Exactly one message, from the first wrong try. The right password shows none.
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Invalid Password.")});
    const QString folder = m_forms + QStringLiteral("/Payroll/");
    EXPECT_EQ(bytesOf(folder + QStringLiteral("Logo.ico")), "logo bytes");
    EXPECT_EQ(bytesOf(folder + QStringLiteral("libGlintel.so")), bytesOf(m_glintel));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("Letter.dot")), "template bytes");
    // The action's reference must point at the template copied into the form's folder, not at any
    // earlier place.
    EXPECT_EQ(form.FormActions.Item(QStringLiteral("Letter"))->KT_ActionReference,
              folder + QStringLiteral("Letter.dot"));
    // A form's copy of a bundled library takes over none of its controls, and the text file
    // registers nothing.
    EXPECT_EQ(glintelRecord, glintelBefore);
    // No value under the ProgID key may name the text file.
    EXPECT_TRUE(registry.valueNames(platform::Hive::CurrentUser, QStringLiteral("Software\\Tessaly\\Controls\\ProgID"))
                    .filter(QStringLiteral("readme"), Qt::CaseInsensitive)
                    .isEmpty());
}

// The last argument names each instance after Road::what, so a failing road is easy to tell apart.
INSTANTIATE_TEST_SUITE_P(
    Roads, FormGate,
    ::testing::Values(Road{"TrustClosed", TrustAnswer::ClosePicture, PasswordAnswer::WrongThenRight, false},
                      Road{"TrustEscaped", TrustAnswer::Escape, PasswordAnswer::WrongThenRight, false},
                      Road{"PasswordClosed", TrustAnswer::RunTicked, PasswordAnswer::WrongThenClosePicture, false},
                      Road{"PasswordWindowClosed", TrustAnswer::RunTicked, PasswordAnswer::WindowClose, false},
                      Road{"Opens", TrustAnswer::RunTicked, PasswordAnswer::WrongThenRight, true}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
