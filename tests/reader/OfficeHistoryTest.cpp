// End to end: the sample office documents form in a real reader window, its Letter and Fax from
// the registered Penwick library, and a form of two Letters; an entry saved by Process comes back
// into each office control from the history browser.

#include "ControlSite.h"
#include "ControlSites.h"
#include "HistoryFiles.h"
#include "LoadedForm.h"
#include "ModalAnswer.h"
#include "ReaderFixture.h"
#include "ReaderStartup.h"
#include "TempProfile.h"
#include "frmHistory.h"
#include "frmReader.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class OfficeHistoryTest : public ::testing::Test, protected ReaderFixture {
protected:
    // The Penwick library reads its sender details from the user's profile once, when its first
    // control is made: a profile of our own for the whole suite.
    static void SetUpTestSuite() { s_profile = new TempProfile; }
    // Deletes the shared profile once, after the suite's last test.
    static void TearDownTestSuite()
    {
        delete s_profile;
        s_profile = nullptr;
    }

    void SetUp() override
    {
        // The sample comes from the build folder named by the environment. If the variable is
        // unset, the path starts at "/examples", the exists check fails, and the path is printed.
        const QString sample = qEnvironmentVariable("TESSALY_TEST_BINARY_DIR") + u"/examples/OfficeDocuments.ktf"_s;
        ASSERT_TRUE(QFile::exists(sample)) << sample.toStdString();
        // On failure the reader's messages are printed, as they tell why the form was not shown.
        ASSERT_EQ(ReaderStartup(withFiles).run(sample, form, window), ReaderStartup::Outcome::FormShown)
            << prompts.messages.join(u'\n').toStdString();
        window.show();
    }

    // Opens the history from the toolbar and loads its first entry; gives the entry's text.
    QString loadFirstEntry()
    {
        // Toolbar button 0 opens the history browser modally. The answer selects the first entry
        // and clicks Load. If an ASSERT in the lambda fails, only the lambda returns, and listed
        // stays empty.
        QString listed;
        ModalAnswer answer([&listed](QWidget *dialog) {
            auto *browser = qobject_cast<frmHistory *>(dialog);
            ASSERT_NE(browser, nullptr);
            QTreeWidgetItem *entry = browser->trvHistory()->topLevelItem(0);
            ASSERT_NE(entry, nullptr);
            listed = entry->text(0);
            browser->trvHistory()->setCurrentItem(entry);
            QTest::mouseClick(browser->findChild<QWidget *>(u"lblLoad"_s), Qt::LeftButton);
        });
        window.cmdToolBar_Click(0);
        EXPECT_TRUE(answer.answered());
        return listed;
    }

    template <class Box>
    Box *box(const QString &control, const QString &name)
    {
        // Finds the control's site by its name on the form. It returns nullptr when either the
        // site or the named child box is missing.
        platform::ControlSite *site = window.formControls().find(control);
        return site ? site->object()->findChild<Box *>(name) : nullptr;
    }

    static TempProfile *s_profile;
    LoadedForm form;
    QStringList told;
    // Members are initialised in declaration order. told exists before files can report into it,
    // and files is built before withFiles, which the window is then built from.
    HistoryFiles files{settings, form, calendar, [this](const QString &message) { told << message; }};
    ReaderServices withFiles = servicesWith(prompts, files);
    frmReader window{withFiles};
};

TempProfile *OfficeHistoryTest::s_profile = nullptr;

TEST_F(OfficeHistoryTest, AnEntrySavedByProcessRestoresTheLetterAndTheFax)
{
    ASSERT_NE(box<QLineEdit>(u"Letter"_s, u"txtRecip"_s), nullptr);
    ASSERT_NE(box<QLineEdit>(u"Fax"_s, u"txtRecip"_s), nullptr);
    box<QLineEdit>(u"Letter"_s, u"txtRecip"_s)->setText(u"Bob Jones"_s);
    box<QLineEdit>(u"Letter"_s, u"txtCompany"_s)->setText(u"Acme & Sons"_s);
    box<QPlainTextEdit>(u"Letter"_s, u"txtAddress"_s)->setPlainText(u"1 Main St\nSpringfield"_s);
    box<QComboBox>(u"Letter"_s, u"cboDMethod"_s)->setEditText(u"Via Courier"_s);
    box<QLineEdit>(u"Fax"_s, u"txtRecip"_s)->setText(u"Carol White"_s);
    box<QLineEdit>(u"Fax"_s, u"txtRecipFax"_s)->setText(u"555-0143"_s);
    // A non-ASCII character checks that the saved text comes back unchanged.
    box<QPlainTextEdit>(u"Fax"_s, u"txtReference"_s)->setPlainText(u"Price list €"_s);
    window.ProcessAction(1);
    // HistoryFiles reports problems through told, so an empty list means Process saved the entry
    // without error.
    ASSERT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();

    box<QLineEdit>(u"Letter"_s, u"txtRecip"_s)->setText(u"Someone else"_s);
    box<QLineEdit>(u"Letter"_s, u"txtCompany"_s)->clear();
    box<QPlainTextEdit>(u"Letter"_s, u"txtAddress"_s)->clear();
    box<QComboBox>(u"Letter"_s, u"cboDMethod"_s)->setEditText(QString());
    box<QLineEdit>(u"Fax"_s, u"txtRecip"_s)->clear();
    box<QLineEdit>(u"Fax"_s, u"txtRecipFax"_s)->clear();
    box<QPlainTextEdit>(u"Fax"_s, u"txtReference"_s)->clear();

    // Labelled by the Letter's recipient, a record of its tag.
    EXPECT_EQ(loadFirstEntry(), u"March-05-2024 (Bob Jones)"_s);
    EXPECT_EQ(box<QLineEdit>(u"Letter"_s, u"txtRecip"_s)->text(), u"Bob Jones"_s);
    EXPECT_EQ(box<QLineEdit>(u"Letter"_s, u"txtCompany"_s)->text(), u"Acme & Sons"_s);
    EXPECT_EQ(box<QPlainTextEdit>(u"Letter"_s, u"txtAddress"_s)->toPlainText(), u"1 Main St\nSpringfield"_s);
    EXPECT_EQ(box<QComboBox>(u"Letter"_s, u"cboDMethod"_s)->currentText(), u"Via Courier"_s);
    EXPECT_EQ(box<QLineEdit>(u"Fax"_s, u"txtRecip"_s)->text(), u"Carol White"_s);
    EXPECT_EQ(box<QLineEdit>(u"Fax"_s, u"txtRecipFax"_s)->text(), u"555-0143"_s);
    EXPECT_EQ(box<QPlainTextEdit>(u"Fax"_s, u"txtReference"_s)->toPlainText(), u"Price list €"_s);
}

// A form with two Letters, made the way the window makes any form's controls.
class TwoLettersTest : public OfficeHistoryTest {
protected:
    // Replaces the base SetUp instead of calling it, so no sample is loaded and the form holds
    // only these two Letters. Each is added under its own name, which box() then finds.
    void SetUp() override
    {
        form.Name = u"Two Letters"_s;
        form.History = u"LetterRecipient"_s;
        for (const QString &name : {u"First"_s, u"Second"_s}) {
            (void)form.FormControls.Add(KTControl{u"Penwick.Letter"_s,
                                                  u"1"_s,
                                                  u"Letters"_s,
                                                  u"240"_s,
                                                  u"240"_s,
                                                  u"4305"_s,
                                                  u"5595"_s,
                                                  {},
                                                  u"Letter"_s,
                                                  {},
                                                  {},
                                                  {},
                                                  name},
                                        name);
        }
        window.showForm(form);
        window.show();
    }
};

TEST_F(TwoLettersTest, EachLetterGetsBackItsOwnRecipient)
{
    ASSERT_NE(box<QLineEdit>(u"Second"_s, u"txtRecip"_s), nullptr);
    box<QLineEdit>(u"First"_s, u"txtRecip"_s)->setText(u"Alice"_s);
    box<QLineEdit>(u"First"_s, u"txtCompany"_s)->setText(u"Alice & Co"_s);
    box<QLineEdit>(u"Second"_s, u"txtRecip"_s)->setText(u"Second Person"_s);
    box<QPlainTextEdit>(u"Second"_s, u"txtAddress"_s)->setPlainText(u"2 Side St\nLeeds"_s);
    window.ProcessAction(1);
    ASSERT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();

    for (const QString &letter : {u"First"_s, u"Second"_s}) {
        box<QLineEdit>(letter, u"txtRecip"_s)->setText(u"Someone else"_s);
        box<QLineEdit>(letter, u"txtCompany"_s)->setText(u"Other"_s);
        box<QPlainTextEdit>(letter, u"txtAddress"_s)->clear();
    }
    // The entry's label takes the first Letter's recipient.
    EXPECT_EQ(loadFirstEntry(), u"March-05-2024 (Alice)"_s);
    EXPECT_EQ(box<QLineEdit>(u"First"_s, u"txtRecip"_s)->text(), u"Alice"_s);
    EXPECT_EQ(box<QLineEdit>(u"First"_s, u"txtCompany"_s)->text(), u"Alice & Co"_s);
    // Each Letter gets back exactly what it held when saved. Fields left empty then, such as the
    // first address and the second company, are emptied again, overwriting the texts set since.
    EXPECT_EQ(box<QPlainTextEdit>(u"First"_s, u"txtAddress"_s)->toPlainText(), QString());
    EXPECT_EQ(box<QLineEdit>(u"Second"_s, u"txtRecip"_s)->text(), u"Second Person"_s);
    EXPECT_EQ(box<QLineEdit>(u"Second"_s, u"txtCompany"_s)->text(), QString());
    EXPECT_EQ(box<QPlainTextEdit>(u"Second"_s, u"txtAddress"_s)->toPlainText(), u"2 Side St\nLeeds"_s);
}

} // namespace
