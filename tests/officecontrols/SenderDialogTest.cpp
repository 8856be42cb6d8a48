// The sender details dialog over a real hive in a temporary profile.

#include "EventLabel.h"
#include "FileRegistry.h"
#include "Letter.h"
#include "LockHolder.h"
#include "OfficeTestSupport.h"
#include "TempProfile.h"
#include "frmSender.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The eleven boxes of the sender dialog, one for each stored value. A tag's thirteen sender
// records are these eleven plus the SenderPhone2 and SenderFax2 copies.
const QStringList kBoxes{u"txtTo"_s,         u"txtCompany"_s, u"txtTitle"_s,  u"txtPhone"_s,
                         u"txtDepartment"_s, u"txtFax"_s,     u"txtEmail"_s,  u"txtPrefix"_s,
                         u"txtAddress"_s,    u"txtClosing"_s, u"txtCountry"_s};

// Reads a multi-line box first, then a single-line box. A box that is absent reads as "<missing>",
// so the comparison fails instead of the test crashing.
QString boxText(const frmSender &dialog, const QString &name)
{
    if (auto *lines = dialog.findChild<QPlainTextEdit *>(name))
        return lines->toPlainText();
    auto *line = dialog.findChild<QLineEdit *>(name);
    return line ? line->text() : u"<missing>"_s;
}

// Used only with names from kBoxes; a name that is neither box type would dereference a null line
// edit.
void setBox(frmSender &dialog, const QString &name, const QString &text)
{
    if (auto *lines = dialog.findChild<QPlainTextEdit *>(name))
        lines->setPlainText(text);
    else
        dialog.findChild<QLineEdit *>(name)->setText(text);
}

class SenderDialogTest : public ::testing::Test {
protected:
    // The profile is declared before the registry, so it is constructed first.
    TempProfile profile;
    platform::FileRegistry registry;
    Settings settings{registry};
    QStringList messages;

    // Opens the dialog with no parent, over a sender store on the given settings. Messages are
    // collected in messages instead of being shown.
    std::unique_ptr<frmSender> open(Settings &over)
    {
        return std::make_unique<frmSender>(nullptr, SenderStore(over),
                                           [this](QWidget *, const QString &text) { messages << text; });
    }
};

TEST_F(SenderDialogTest, EmptyStoreOpensElevenEmptyBoxesAndCloseWritesElevenEmptyValues)
{
    auto dialog = open(settings);
    for (const QString &box : kBoxes)
        EXPECT_EQ(boxText(*dialog, box), QString()) << box.toStdString();
    dialog->show();
    // Clicking the close label accepts the dialog and saves all eleven boxes, even the empty ones.
    QTest::mouseClick(dialog->findChild<EventLabel *>(u"lblClose"_s), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // Empty text stays empty (not the blank an empty registry setting is stored as).
    ASSERT_EQ(registry.valueNames(platform::Hive::CurrentUser, SenderStore::Key).size(), 11);
    for (const QLatin1StringView name : SenderStore::Values)
        EXPECT_EQ(registry.read(platform::Hive::CurrentUser, SenderStore::Key, name)->data, QByteArray(1, '\0'));
    OfficeFixture controls;
    // A Letter built over the same settings reads these values as empty sender records.
    EXPECT_TRUE(Letter(PenwickServices{settings, controls.module, controls.dialogs}, nullptr)
                    .KTPTag()
                    .endsWith(u"SenderPhone||}{SenderPhone2||}{SenderDepartment||}{"
                              "SenderFax||}{SenderFax2||}{SenderEmail||}{SenderPrefix||}{SenderAddress||}{"
                              "SenderClosing||}{SenderCountry||}{"_s));
}

TEST_F(SenderDialogTest, ValuesAndTheirLineBreaksComeBackAtTheNextOpeningInAnotherProcess)
{
    auto dialog = open(settings);
    for (const QString &box : kBoxes)
        setBox(*dialog, box, box + u" value"_s);
    // The boxes hold LF breaks. The store is expected to give them back as CRLF, and a reopened
    // dialog shows LF again.
    setBox(*dialog, u"txtAddress"_s, u"1 Main St\nSpringfield\n"_s);
    setBox(*dialog, u"txtClosing"_s, u"Yours,\n  Ann = \"A\" \\ é €"_s);
    dialog->cmdClose_Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // A registry of its own reads the hive file afresh, as the next program would.
    platform::FileRegistry again;
    Settings otherSettings(again);
    const SenderStore store(otherSettings);
    EXPECT_EQ(store.value(SenderStore::SenderAddress), u"1 Main St\r\nSpringfield\r\n"_s);
    EXPECT_EQ(store.value(SenderStore::SenderClosing), u"Yours,\r\n  Ann = \"A\" \\ é €"_s);
    EXPECT_EQ(store.value(SenderStore::SenderPhone), u"txtPhone value"_s);

    auto reopened = open(otherSettings);
    EXPECT_EQ(boxText(*reopened, u"txtAddress"_s), u"1 Main St\nSpringfield\n"_s);
    EXPECT_EQ(boxText(*reopened, u"txtTo"_s), u"txtTo value"_s);
    EXPECT_EQ(boxText(*reopened, u"txtCountry"_s), u"txtCountry value"_s);
}

TEST_F(SenderDialogTest, ClosingWithoutCloseKeepsNothingTyped)
{
    auto dialog = open(settings);
    setBox(*dialog, u"txtTo"_s, u"Typed"_s);
    dialog->show();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Escape rejects the dialog, and not even one value name is written.
    EXPECT_TRUE(registry.valueNames(platform::Hive::CurrentUser, SenderStore::Key).isEmpty());
}

TEST_F(SenderDialogTest, StoreThatCannotBeWrittenIsToldAndTheDialogStaysOpen)
{
    MemoryRegistry failing;
    Settings failingSettings(failing);
    // Every write to this registry now fails, so Close cannot save.
    failing.failWrites = true;
    auto dialog = open(failingSettings);
    setBox(*dialog, u"txtTo"_s, u"Ann"_s);
    dialog->show();
    dialog->cmdClose_Click();
    // The failure is reported once with the fixed text, and the typed value stays in place for
    // another try.
    EXPECT_EQ(messages, QStringList{QString::fromLatin1(frmSender::NotSavedText)});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxText(*dialog, u"txtTo"_s), u"Ann"_s);

    // Where the settings say why (another program holds them), the message says it too.
    messages.clear();
    // When the registry gives a reason, it is added on a new line after the fixed text.
    failing.writeError = u"The settings file is busy."_s;
    dialog->cmdClose_Click();
    EXPECT_EQ(messages, QStringList{QString::fromLatin1(frmSender::NotSavedText) + u"\nThe settings file is busy."_s});
    EXPECT_TRUE(dialog->isVisible());

    failing.failWrites = false;
    dialog->cmdClose_Click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(SenderStore(failingSettings).value(SenderStore::SenderName), u"Ann"_s);
}

// While another program finishes with the settings, Close waits with the dialog live: a second
// Close, Escape or a window close meanwhile changes nothing, and the values go in once it is done.
TEST_F(SenderDialogTest, CloseWaitsForBusySettingsWithTheDialogLiveAndTakesNoSecondClose)
{
    auto dialog = open(settings);
    setBox(*dialog, u"txtTo"_s, u"Ann"_s);
    dialog->show();
    const QString hive = registry.hiveFile(platform::Hive::CurrentUser);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(hive).path()));
    // Holds the hive file for 400 ms as another program would. The mkpath above creates the hive's
    // folder first, so the lock file can be made.
    LockHolder otherProgram(hive, std::chrono::milliseconds(400));
    ASSERT_TRUE(otherProgram.held());
    int accepted = 0, rejected = 0;
    QObject::connect(dialog.get(), &QDialog::accepted, [&accepted] { ++accepted; });
    QObject::connect(dialog.get(), &QDialog::rejected, [&rejected] { ++rejected; });
    bool shownMeanwhile = false;
    // Fires while Close is still waiting for the lock. The dialog is still visible then, and the
    // second Close, the Escape and the window close change nothing.
    QTimer::singleShot(100, dialog.get(), [&] {
        shownMeanwhile = dialog->isVisible();
        dialog->cmdClose_Click();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        dialog->close();
    });
    dialog->cmdClose_Click();

    EXPECT_TRUE(shownMeanwhile);
    // Exactly one accept and no reject, and no message. The value is saved once the lock is
    // released.
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(rejected, 0);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(SenderStore(settings).value(SenderStore::SenderName), u"Ann"_s);
}

} // namespace
