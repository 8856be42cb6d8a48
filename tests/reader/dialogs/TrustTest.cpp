/*
 * Tests how a form's trust is looked up in the reader's settings and how the trust dialog records
 * it. The first test puts one value into an in-memory registry and asks TrustRecords::isTrusted
 * about a signed or unsigned form. An unsigned form counts as trusted only through a value named
 * publisher, underscore, form name under the Trust key. A signed form counts only through a value
 * named for the bare publisher under DigitalTrust, and in both cases the data must read exactly
 * Trusted. The dialog tests drive frmDigital through its run button, its close ways and a hive
 * file locked by another process, then read back which values were written.
 */
#include "DialogPrompts.h"
#include "DialogTestSupport.h"
#include "EventLabel.h"
#include "FileRegistry.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "LockHolder.h"
#include "MemoryRegistry.h"
#include "ReaderSettings.h"
#include "TrustRecords.h"
#include "frmDigital.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using platform::Hive;

namespace {

// Key paths under the current-user hive: this one holds per-form values, the next per-publisher
// values, as the cases below show.
const QString kTrust = QStringLiteral("Software\\Tessaly\\Reader\\Trust");
const QString kDigitalTrust = QStringLiteral("Software\\Tessaly\\Reader\\DigitalTrust");

// Every test uses the same form. The publisher holds both a slash and a backslash, and the cases
// show value names keep them verbatim. A signed form also gets a non-empty signature.
void fillForm(LoadedForm &form, bool isSigned)
{
    form.Name = QStringLiteral("Invoice");
    form.Publisher = QStringLiteral("Acme/Forms\\Ltd");
    form.FormSigned = isSigned;
    form.Signature = isSigned ? QStringLiteral("sig") : QString();
}

// Each case starts from a fresh registry holding a single value, so a case can pass only on the
// value it names. Trace: an unsigned form looks under Trust for "publisher_Invoice", so the
// sibling form "Order" does not count. A signed form looks under DigitalTrust for the publisher
// alone, so the per-form value in the sixth case does not count for it.
TEST(TrustRecords, OnlyTheRecordThatFitsTheFormAndExactlyTrustedCounts)
{
    struct Case {
        const char *what;
        bool formSigned;
        QString key;
        QString valueName;
        QString data;
        bool trusted;
    };
    const Case cases[] = {
        {"unsigned form trusted by name", false, kTrust, QStringLiteral("Acme/Forms\\Ltd_Invoice"),
         QStringLiteral("Trusted"), true},
        {"key and value name in other case", false, kTrust.toUpper(), QStringLiteral("ACME/FORMS\\LTD_INVOICE"),
         QStringLiteral("Trusted"), true},
        {"another form of the publisher", false, kTrust, QStringLiteral("Acme/Forms\\Ltd_Order"),
         QStringLiteral("Trusted"), false},
        {"unsigned form, publisher trusted", false, kDigitalTrust, QStringLiteral("Acme/Forms\\Ltd"),
         QStringLiteral("Trusted"), false},
        {"signed form trusted by publisher", true, kDigitalTrust, QStringLiteral("Acme/Forms\\Ltd"),
         QStringLiteral("Trusted"), true},
        {"signed form, only this form trusted", true, kTrust, QStringLiteral("Acme/Forms\\Ltd_Invoice"),
         QStringLiteral("Trusted"), false},
        {"lower case data", false, kTrust, QStringLiteral("Acme/Forms\\Ltd_Invoice"), QStringLiteral("trusted"), false},
        {"upper case data, signed", true, kDigitalTrust, QStringLiteral("Acme/Forms\\Ltd"), QStringLiteral("TRUSTED"),
         false},
        {"trailing blank", false, kTrust, QStringLiteral("Acme/Forms\\Ltd_Invoice"), QStringLiteral("Trusted "), false},
        {"empty data", true, kDigitalTrust, QStringLiteral("Acme/Forms\\Ltd"), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRegistry registry;
        Settings settings(registry);
        // Key and value names are matched without regard to letter case (second case), but the
        // data is compared exactly (lower case, upper case and trailing blank all fail).
        registry.setText(Hive::CurrentUser, c.key, c.valueName, c.data);
        LoadedForm form;
        fillForm(form, c.formSigned);
        EXPECT_EQ(TrustRecords::isTrusted(settings, form), c.trusted);
    }
    // With no value at all the answer is simply false.
    MemoryRegistry empty;
    Settings settings(empty);
    LoadedForm form;
    fillForm(form, false);
    EXPECT_FALSE(TrustRecords::isTrusted(settings, form));
}

// One dialog scenario: the form's signing, whether the box is ticked, and the key and value name
// where the single trust value must appear.
struct Answer {
    const char *what;
    bool formSigned;
    bool ticked;
    // The one record written, or none.
    QString key;
    QString valueName;
};

class TrustDialog : public ::testing::TestWithParam<Answer> { };

// Run is chosen and the dialog accepted whether or not the box was ticked; only the written value
// differs between the four cases.
TEST_P(TrustDialog, RunFormRecordsTrustOnlyWhenTickedAndInTheRecordTheLookChose)
{
    const Answer &a = GetParam();
    MemoryRegistry registry;
    Settings settings(registry);
    LoadedForm form;
    fillForm(form, a.formSigned);

    frmDigital dialog(form, settings);
    // The caption check below shows which look is active: the publisher wording after
    // applySignedLook, the per-form wording without it.
    if (a.formSigned)
        dialog.applySignedLook();
    ASSERT_TRUE(showActive(dialog));
    auto *chkAlways = dialog.findChild<QCheckBox *>(QStringLiteral("chkAlways"));
    ASSERT_TRUE(chkAlways);
    EXPECT_EQ(chkAlways->text(),
              a.formSigned ? QStringLiteral("Trust this publisher") : QStringLiteral("Always trust this form"));
    chkAlways->setChecked(a.ticked);
    // The caption lying on the run button passes the click on.
    QTest::mouseClick(dialog.findChild<EventLabel *>(QStringLiteral("lblUnlock")), Qt::LeftButton);

    EXPECT_TRUE(dialog.runChosen());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QStringList trust = registry.valueNames(Hive::CurrentUser, kTrust);
    const QStringList digital = registry.valueNames(Hive::CurrentUser, kDigitalTrust);
    if (a.key.isEmpty()) {
        EXPECT_TRUE(trust.isEmpty());
        EXPECT_TRUE(digital.isEmpty());
    } else {
        // Exactly one value across both keys together, so a signed form never also writes the
        // per-form value and vice versa.
        EXPECT_EQ(trust.size() + digital.size(), 1);
        const auto value = registry.read(Hive::CurrentUser, a.key, a.valueName);
        ASSERT_TRUE(value);
        // Eight bytes: the seven letters plus the terminating zero of the C string literal, which
        // is what the dialog is expected to store.
        EXPECT_EQ(value->data, QByteArray("Trusted", 8));
        // Closes the loop: what the dialog writes is what the lookup accepts for the same form.
        EXPECT_TRUE(TrustRecords::isTrusted(settings, form));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrustDialog,
    ::testing::Values(Answer{"unsigned, unticked", false, false, {}, {}},
                      Answer{"unsigned, ticked", false, true, kTrust, QStringLiteral("Acme/Forms\\Ltd_Invoice")},
                      Answer{"signed, unticked", true, false, {}, {}},
                      Answer{"signed, ticked", true, true, kDigitalTrust, QStringLiteral("Acme/Forms\\Ltd")}),
    [](const auto &info) {
        // Names each instance from the two flags, e.g. SignedTicked, because test names must be
        // identifiers and the descriptions contain blanks and commas.
        return std::string(info.param.formSigned ? "Signed" : "Unsigned") + (info.param.ticked ? "Ticked" : "Unticked");
    });

// Even with the box ticked, each way in kCloseWays hides the dialog without choosing run and
// leaves both keys empty.
TEST(TrustDialog, EveryOtherCloseRefusesAndWritesNothing)
{
    for (const char *way : kCloseWays) {
        SCOPED_TRACE(way);
        MemoryRegistry registry;
        Settings settings(registry);
        LoadedForm form;
        fillForm(form, true);
        frmDigital dialog(form, settings);
        dialog.applySignedLook();
        ASSERT_TRUE(showActive(dialog));
        dialog.findChild<QCheckBox *>(QStringLiteral("chkAlways"))->setChecked(true);

        closeDialogBy(dialog, way);

        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.runChosen());
        EXPECT_TRUE(registry.valueNames(Hive::CurrentUser, kTrust).isEmpty());
        EXPECT_TRUE(registry.valueNames(Hive::CurrentUser, kDigitalTrust).isEmpty());
    }
}

// The hives of a profile in a folder of the test's own.
struct TempHives {
    // Members are built in declaration order. The folder therefore exists before both hive paths
    // are taken from it, and the registry exists before settings wraps it.
    QTemporaryDir dir;
    QString user = dir.filePath(QStringLiteral("user-hive.txt"));
    platform::FileRegistry registry{user, dir.filePath(QStringLiteral("machine-hive.txt"))};
    Settings settings{registry};
};

// Recording the trust waits while another program finishes with the settings: the dialog stays
// on screen and live meanwhile, and neither a second click nor a close counts.
TEST(TrustDialog, WhileTheTrustWaitsTheDialogStaysLiveAndTakesNoSecondClickOrClose)
{
    TempHives hives;
    LoadedForm form;
    fillForm(form, false);
    // Holds the user hive file locked for 400 ms, so the dialog's trust write has to wait for it.
    LockHolder otherProgram(hives.user, std::chrono::milliseconds(400));
    ASSERT_TRUE(otherProgram.held());
    frmDigital dialog(form, hives.settings);
    ASSERT_TRUE(showActive(dialog));
    dialog.findChild<QCheckBox *>(QStringLiteral("chkAlways"))->setChecked(true);
    int accepted = 0, rejected = 0;
    QObject::connect(&dialog, &QDialog::accepted, [&accepted] { ++accepted; });
    QObject::connect(&dialog, &QDialog::rejected, [&rejected] { ++rejected; });
    bool shownMeanwhile = false;
    // Fires 100 ms in, while the first click is still waiting for the lock. At that moment the
    // dialog must be visible, and the second click and every close way sent from here must not
    // count.
    QTimer::singleShot(100, &dialog, [&] {
        shownMeanwhile = dialog.isVisible();
        QTest::mouseClick(dialog.findChild<EventLabel *>(QStringLiteral("lblUnlock")), Qt::LeftButton);
        for (const char *way : kCloseWays)
            closeDialogBy(dialog, way);
    });
    QElapsedTimer timer;
    timer.start();
    // This click returns only after the write got through, so the elapsed time covers the lock's
    // remaining hold.
    QTest::mouseClick(dialog.findChild<EventLabel *>(QStringLiteral("lblUnlock")), Qt::LeftButton);

    // 350 rather than 400 leaves room for the time between taking the lock and starting the timer.
    EXPECT_GE(timer.elapsed(), 350);
    EXPECT_TRUE(shownMeanwhile);
    // One acceptance from the first click, and no rejection despite all the closes sent during the
    // wait.
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(rejected, 0);
    EXPECT_TRUE(dialog.runChosen());
    EXPECT_TRUE(dialog.trustNotSaved().isEmpty()) << qPrintable(dialog.trustNotSaved());
    EXPECT_TRUE(TrustRecords::isTrusted(hives.settings, form));
}

// With the settings held by a program that never lets go (and waited out once already), the form
// still runs, and the user hears at once that the trust was not kept and which file is busy.
TEST(TrustDialog, ATrustThatCannotBeSavedIsToldAndTheFormStillRuns)
{
    TempHives hives;
    LoadedForm form;
    fillForm(form, true);
    LockHolder stuck(hives.user);
    ASSERT_TRUE(stuck.held());
    // A separate registry on the same hive files, with a 50 ms timeout, fails a write first. This
    // shows the lock blocks writers before the dialog is asked.
    platform::FileRegistry earlier(hives.user, hives.dir.filePath(QStringLiteral("machine-hive.txt")));
    earlier.setLockTimeout(std::chrono::milliseconds(50));
    ASSERT_FALSE(earlier.write(Hive::CurrentUser, kTrust, QStringLiteral("x"), "x"));

    DialogPrompts prompts(hives.settings);
    QStringList told;
    // Stands in for the user on each dialog askTrust opens. The trust dialog gets the box ticked
    // and a click on the run button itself. Any other dialog is taken as a message, whose text is
    // recorded before it is accepted.
    prompts.setDialogHook([&](QDialog &dialog) {
        if (auto *trust = qobject_cast<frmDigital *>(&dialog)) {
            trust->findChild<QCheckBox *>(QStringLiteral("chkAlways"))->setChecked(true);
            QTest::mouseClick(trust->findChild<QWidget *>(QStringLiteral("cmbUnlock")), Qt::LeftButton);
        } else {
            told << dialog.findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
            dialog.accept();
        }
    });
    QElapsedTimer timer;
    timer.start();
    // Still true: the form runs though the trust value was not written.
    EXPECT_TRUE(prompts.askTrust(form));
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(told.size(), 1);
    // The message is the dialog's fixed text, then, on a new line, the busy hive file's path and
    // the reason.
    EXPECT_EQ(told[0],
              QString::fromLatin1(frmDigital::TrustNotSavedText) + u'\n' + hives.user
                  + QStringLiteral(" is busy: another program keeps it locked"));
    EXPECT_FALSE(TrustRecords::isTrusted(hives.settings, form));
}

TEST(TrustDialog, ShowsTheFormAndKeepsRunFormLit)
{
    MemoryRegistry registry;
    Settings settings(registry);
    LoadedForm form;
    fillForm(form, false);
    // Markup in the name must appear literally, not rendered as bold.
    form.Name = QStringLiteral("<b>Invoice</b>");
    frmDigital dialog(form, settings);
    ASSERT_TRUE(showActive(dialog));

    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblForm"))->text(), form.Name);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblForm"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblPublisher"))->text(), form.Publisher);
    auto *run = dialog.findChild<Glintel::GlintCtl *>(QStringLiteral("cmbUnlock"));
    EXPECT_TRUE(run->isLayerVisible(Glintel::GlintCtl::Layer::imgOver)) << "lit at load";

    // After ClearButton turns the highlight off, a pointer move over the dialog's own background
    // near its bottom left turns it on again.
    run->ClearButton();
    QTest::mouseMove(&dialog, QPoint(5, dialog.height() - 5));
    EXPECT_TRUE(run->isLayerVisible(Glintel::GlintCtl::Layer::imgOver)) << "lit by the background";

    // The box sits on its own pale blue.
    auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("chkAlways"));
    // Renders the box to an image and reads one pixel two in from its right edge at mid-height.
    const QImage face = box->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() - 2, face.height() / 2), QColor(213, 223, 247));
}

} // namespace
