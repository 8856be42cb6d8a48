// The controls' buttons opening the real dialogs, answered as a user would while they wait.

#include "PenwickDialogs.h"
#include "ContactFixtures.h"
#include "Envelope.h"
#include "FakeShell.h"
#include "Fax.h"
#include "FixedCalendar.h"
#include "Glintel.h"
#include "Letter.h"
#include "Memo.h"
#include "OfficeTestSupport.h"
#include "ReaderSettings.h"
#include "Succeeded.h"
#include "UserContactsSource.h"
#include "frmCalender.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using contactfixtures::card;

namespace {

// Builds the real dialogs over a contacts folder in a temporary directory, with a calendar fixed
// on 2 March 2007. Members are built in the order they are declared, so each one exists before the
// member it is passed to.
class PenwickDialogsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    MemoryRegistry registry;
    Settings settings{registry};
    UserContactsSource contacts{settings};
    PenwickModule module;
    FakeShell shell{dir.path()};
    FixedCalendar calendar{QDate(2007, 3, 2)};
    PenwickDialogs dialogs{{settings, contacts, module, shell, {}, calendar}};
    PenwickServices services{settings, module, dialogs};
    QWidget window;

    void SetUp() override
    {
        // Points the contacts folder setting at the temporary directory. Two contact cards are
        // written there, one of them in the Work subfolder.
        ASSERT_TRUE(succeeded(settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key,
                                                   ReaderRegistry::ContactsFolder, dir.path())));
        contactfixtures::write(dir.path(), u"bob.vcf"_s,
                               card("Bob Jones", "Buyer", "Acme", "1 Main St", "555-0142", "555-0143"));
        contactfixtures::write(dir.path(), u"Work/carol.vcf"_s, card("Carol White", "Chief"));
    }

    // Runs `answer` on the modal dialog once it is up, then presses the button.
    template <class Dialog>
    static void whenOpen(const std::function<void(Dialog &)> &answer)
    {
        // A zero-delay timer fires only once the event loop runs. The modal dialog's own loop
        // provides it, so whenOpen must be called before the button is clicked. The dialog is
        // rejected if the answer left it open, so the click can return. A failed ASSERT here ends
        // only the lambda.
        QTimer::singleShot(0, [answer] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    static void click(const OfficeControl &control, const char *button)
    {
        control.findChild<Glintel::GlintCtl *>(QString::fromLatin1(button))->EventRaiseClick();
    }
};

// A contact chosen for one control never reaches another whose address book closed without one.
TEST_F(PenwickDialogsTest, AddressBookHandsOverOnlyTheContactChosenInThisOpening)
{
    Letter letter(services, &window);
    Memo memo(services, &window);

    // Picks Bob's card in the tree, searching subfolders too, and closes the book. The contact is
    // handed to this Letter and kept in module.Recip.
    whenOpen<frmAB>([](frmAB &book) {
        const auto found = book.trvContacts()->findItems(u"Bob Jones"_s, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        book.trvContacts()->setCurrentItem(found.first());
        book.cmdClose_Click();
    });
    click(letter, "cmdRecip");
    EXPECT_EQ(letter.fieldText("txtRecip"_L1), u"Bob Jones"_s);
    EXPECT_EQ(letter.fieldText("txtAddress"_L1), u"1 Main St"_s);
    EXPECT_EQ(module.Recip.Name, u"Bob Jones"_s);

    whenOpen<frmAB>([](frmAB &book) {
        // The root node counts both cards, including the one in Work. Closing the book with that
        // node selected hands over no contact.
        EXPECT_EQ(book.trvContacts()->topLevelItem(0)->text(0), u"Contacts (2 Contacts)"_s);
        book.trvContacts()->setCurrentItem(book.trvContacts()->topLevelItem(0));
        book.cmdClose_Click();
    });
    click(memo, "cmdRecip");
    EXPECT_EQ(memo.fieldText("txtRecip"_L1), QString());
    // The Memo stays empty, yet module.Recip still holds the contact from the earlier opening.
    EXPECT_EQ(module.Recip.Name, u"Bob Jones"_s) << "the shared text keeps the last contact chosen";
}

TEST_F(PenwickDialogsTest, DatePickerHandsOverOnlyADateItReturned)
{
    Fax fax(services, &window);
    // Closing the picker unchanged returns the fixed calendar date in the default format.
    whenOpen<frmCalender>([](frmCalender &picker) { picker.cmdClose_Click(); });
    click(fax, "cmdDate");
    EXPECT_EQ(fax.fieldText("txtDated"_L1), u"March 2nd 2007"_s);
    EXPECT_EQ(module.ChosenDate, u"March 2nd 2007"_s);

    whenOpen<frmCalender>([](frmCalender &picker) {
        // Changing the format and then cancelling returns no date, so the field keeps the earlier
        // one.
        picker.cboFormat()->setCurrentIndex(7);
        picker.reject();
    });
    click(fax, "cmdDate");
    EXPECT_EQ(fax.fieldText("txtDated"_L1), u"March 2nd 2007"_s);
}

TEST_F(PenwickDialogsTest, SenderDialogSavesForEveryControl)
{
    Envelope envelope(services, &window);
    whenOpen<frmSender>([](frmSender &sender) {
        // txtTo is the box whose value becomes the sender name.
        sender.findChild<QLineEdit *>(u"txtTo"_s)->setText(u"Ann Smith"_s);
        sender.findChild<QLineEdit *>(u"txtPhone"_s)->setText(u"555-0100"_s);
        sender.cmdClose_Click();
    });
    click(envelope, "cmdSender");
    EXPECT_EQ(envelope.fieldText("txtSenderDetails"_L1), u"Ann Smith"_s);
    EXPECT_TRUE(envelope.KTPTag().contains(u"SenderPhone2||555-0100}{"_s));
    // A control built after the dialog saved reads the same name from the shared settings.
    Letter later(services, &window);
    EXPECT_EQ(later.fieldText("txtSenderDetails"_L1), u"Ann Smith"_s);
}

TEST_F(PenwickDialogsTest, TheAddressBookLinkPointsAtTheFormsServer)
{
    // With no server setting there is no page. With one, the page is the server text followed by
    // "/Penwick.html".
    EXPECT_EQ(dialogs.moreAddressBooksPage(), QString());
    ASSERT_TRUE(succeeded(settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::Server,
                                               u"http://127.0.0.1:8080"_s)));
    EXPECT_EQ(dialogs.moreAddressBooksPage(), u"http://127.0.0.1:8080/Penwick.html"_s);
}

} // namespace
