// The sample office documents form in a real reader window: its Letter and Fax come from the
// registered Penwick control library by ProgID, their tags make the field-data string, and the
// Word action fills the form's template from their records.

#include "ControlLibraries.h"
#include "ControlSite.h"
#include "ControlSites.h"
#include "FileRegistry.h"
#include "LoadedForm.h"
#include "ReaderFixture.h"
#include "ReaderStartup.h"
#include "SenderStore.h"
#include "TempProfile.h"
#include "WordFixtures.h"
#include "frmReader.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// ReaderFixture supplies the services, registry, prompts, history and shell used below. Each test
// gets a fresh form and window, while the profile lasts for the whole suite.
class CorvaneOfficeForm : public ::testing::Test, protected ReaderFixture {
protected:
    // The Penwick library makes its services once, from the user's profile, when its first control
    // is made; the profile stays for every test of the suite.
    static void SetUpTestSuite()
    {
        // Made before the registry hive, settings and store below, and kept in s_profile until
        // TearDownTestSuite deletes it.
        s_profile = new TempProfile;
        platform::FileRegistry hive;
        Settings settings(hive);
        SenderStore store(settings);
        // Each saved detail shows up later: the name and phone in the Fax control's boxes, the
        // company and closing in the Word document.
        ASSERT_TRUE(store.save(SenderStore::SenderName, u"Ann Smith"_s));
        ASSERT_TRUE(store.save(SenderStore::SenderCompany, u"Tessaly Samples Ltd"_s));
        ASSERT_TRUE(store.save(SenderStore::SenderPhone, u"555-0100"_s));
        ASSERT_TRUE(store.save(SenderStore::SenderClosing, u"Yours faithfully,\r\nAnn"_s));
    }
    static void TearDownTestSuite()
    {
        delete s_profile;
        s_profile = nullptr;
    }

    void SetUp() override
    {
        const QString sample = qEnvironmentVariable("TESSALY_TEST_BINARY_DIR") + u"/examples/OfficeDocuments.ktf"_s;
        ASSERT_TRUE(QFile::exists(sample)) << sample.toStdString();
        // Any outcome but FormShown stops the test, with the startup's messages as the reason.
        ASSERT_EQ(ReaderStartup(services).run(sample, form, window), ReaderStartup::Outcome::FormShown)
            << prompts.messages.join(u'\n').toStdString();
    }

    // nullptr when the form has no control of that name.
    platform::ControlSite *site(const QString &name) { return window.formControls().find(name); }

    template <class Box>
    Box *box(const QString &control, const QString &name)
    {
        // Finds a child widget of type Box with the given name inside the control's object, or
        // nullptr when there is no such control.
        platform::ControlSite *s = site(control);
        return s ? s->object()->findChild<Box *>(name) : nullptr;
    }

    // Static because SetUpTestSuite and TearDownTestSuite are static.
    static TempProfile *s_profile;
    LoadedForm form;
    // Built from services of the ReaderFixture base, which is constructed before any member.
    frmReader window{services};
};

TempProfile *CorvaneOfficeForm::s_profile = nullptr;

TEST_F(CorvaneOfficeForm, ControlsComeFromThePenwickLibraryByProgId)
{
    // The library the registry names for Penwick.Letter; every ProgID below must name this same
    // library.
    const QString library = platform::registeredControlLibrary(registry, u"Penwick.Letter"_s);
    EXPECT_TRUE(library.endsWith(u"/libPenwick.so"_s)) << library.toStdString();
    for (const auto &[progId, classId] :
         {std::pair{u"Penwick.Letter"_s, u"{3FA6A689-FDDA-4899-A33A-4B27B1765B2F}"_s},
          std::pair{u"Penwick.Fax"_s, u"{D6EE64C5-2EE5-460D-B9A9-5CF9B363B67D}"_s},
          std::pair{u"Penwick.Memo"_s, u"{4C3268DE-6202-4659-B526-6900D1928195}"_s},
          std::pair{u"Penwick.Envelope"_s, u"{895010EE-AF96-4A95-971B-BBB03A6988CD}"_s}}) {
        SCOPED_TRACE(progId.toStdString());
        EXPECT_EQ(platform::registeredControlLibrary(registry, progId), library);
        // Each class ID must lead back to its ProgID.
        EXPECT_EQ(platform::registeredProgIdForClassId(registry, classId), progId);
    }

    ASSERT_NE(site(u"Letter"_s), nullptr);
    ASSERT_NE(site(u"Fax"_s), nullptr);
    EXPECT_STREQ(site(u"Letter"_s)->object()->metaObject()->className(), "Letter");
    EXPECT_STREQ(site(u"Fax"_s)->object()->metaObject()->className(), "Fax");
    EXPECT_EQ(site(u"Letter"_s)->tag(), u"Letter"_s);
    // Letter sits on the first tab and Fax on the second.
    EXPECT_EQ(site(u"Letter"_s)->object()->parentWidget(), window.fraTab(0));
    EXPECT_EQ(site(u"Fax"_s)->object()->parentWidget(), window.fraTab(1));
    // The library's own services read the sender's details from the user's profile.
    EXPECT_EQ(box<QLineEdit>(u"Fax"_s, u"txtSenderDetails"_s)->text(), u"Ann Smith"_s);
    EXPECT_EQ(box<QLineEdit>(u"Fax"_s, u"txtPhone"_s)->text(), u"555-0100"_s);
}

TEST_F(CorvaneOfficeForm, FieldDataAndTheWordDocumentCarryTheControlsRecords)
{
    box<QLineEdit>(u"Letter"_s, u"txtDated"_s)->setText(u"March 2nd 2007"_s);
    box<QLineEdit>(u"Letter"_s, u"txtRecip"_s)->setText(u"Bob Jones"_s);
    box<QLineEdit>(u"Letter"_s, u"txtTitle"_s)->setText(u"Buyer"_s);
    box<QLineEdit>(u"Letter"_s, u"txtCompany"_s)->setText(u"Acme & Sons"_s);
    box<QPlainTextEdit>(u"Letter"_s, u"txtAddress"_s)->setPlainText(u"1 Main St\nSpringfield"_s);
    box<QPlainTextEdit>(u"Letter"_s, u"txtReference"_s)->setPlainText(u"Your order of 1 March"_s);
    // Index 4 shows in the Word document as "Via Courier".
    box<QComboBox>(u"Letter"_s, u"cboDMethod"_s)->setCurrentIndex(4);
    box<QLineEdit>(u"Fax"_s, u"txtRecip"_s)->setText(u"Carol White"_s);
    box<QLineEdit>(u"Fax"_s, u"txtRecipFax"_s)->setText(u"555-0143"_s);
    box<QLineEdit>(u"Fax"_s, u"txtRecipTel"_s)->setText(u"555-0142"_s);

    const QString letterTag = site(u"Letter"_s)->get(u"Object.KTPTag"_s).toString();
    const QString faxTag = site(u"Fax"_s)->get(u"Object.KTPTag"_s).toString();
    // Each record is name||value followed by }{, and the address's \n appears as \r\n in the tag.
    EXPECT_TRUE(letterTag.startsWith(u"SenderName||Ann Smith}{LetterDated||March 2nd 2007}{LetterRecipient||Bob Jones}{"
                                     "LetterTitle||Buyer}{LetterCompany||Acme & Sons}{"
                                     "LetterAddress||1 Main St\r\nSpringfield}{"_s))
        << letterTag.toStdString();
    EXPECT_TRUE(faxTag.contains(u"}{FaxRecipTel||555-0143}{FaxRecipFax||555-0142}{"_s)) << faxTag.toStdString();

    // One action run, expected to leave no prompt, one history entry and one saved file.
    window.ProcessAction(1);

    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    // The whole field-data string: each control's tag in the form's order, and nothing else.
    ASSERT_EQ(history.entries.size(), 1);
    // A ':' and then the two tags joined, Letter first.
    EXPECT_EQ(history.entries.first(), u':' + letterTag + faxTag);

    // The saved document, opened as a package: each form field shows its record's value.
    ASSERT_EQ(shell.files.size(), 1);
    // The saved file is read as a zip package, and its word/document.xml is searched for each
    // field.
    wordtest::Parts saved = wordtest::readZip(shell.files.first());
    const QByteArray *xml = saved.find("word/document.xml");
    ASSERT_NE(xml, nullptr);
    // SenderCompany and SenderClosing come only from the profile saved in SetUpTestSuite; the \r\n
    // in the closing and in the address's tag comes out as \n.
    const std::pair<const char *, QString> fields[] = {
        {"SenderName", u"Ann Smith"_s},
        {"SenderCompany", u"Tessaly Samples Ltd"_s},
        {"SenderPhone", u"555-0100"_s},
        {"LetterDated", u"March 2nd 2007"_s},
        {"LetterDeliveryMethod", u"Via Courier"_s},
        {"LetterRecipient", u"Bob Jones"_s},
        {"LetterTitle", u"Buyer"_s},
        {"LetterCompany", u"Acme & Sons"_s},
        {"LetterAddress", u"1 Main St\nSpringfield"_s},
        {"LetterReference", u"Your order of 1 March"_s},
        {"SenderClosing", u"Yours faithfully,\nAnn"_s},
        {"FaxRecipient", u"Carol White"_s},
        {"FaxRecipTel", u"555-0143"_s},
        {"FaxRecipFax", u"555-0142"_s},
        {"FaxPhone", u"555-0100"_s},
    };
    for (const auto &[name, value] : fields) {
        SCOPED_TRACE(name);
        EXPECT_EQ(wordtest::formFieldResult(*xml, QString::fromLatin1(name)), value);
    }
}

} // namespace
