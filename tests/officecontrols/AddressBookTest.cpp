// The address book's tree from vCard folders written by the tests, and its window.

#include "AddressBook.h"
#include "ContactFixtures.h"
#include "EventLabel.h"
#include "FakeShell.h"
#include "OfficeTestSupport.h"
#include "VCardFolderSource.h"
#include "frmAB.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using contactfixtures::card;

namespace {

class AddressBookTest : public ::testing::Test {
protected:
    // Declared before folder and shell, which are built from its path, so it exists when they are
    // initialised.
    QTemporaryDir dir;
    // Not created here: the folder appears with the first write, and a test that writes nothing
    // reads a missing folder.
    QString folder = dir.filePath(u"Contacts"_s);
    FakeShell shell{dir.path()};

    // An ASSERT failure inside contactfixtures::write ends only that helper, not the test.
    void write(const QString &path, const QByteArray &bytes) { contactfixtures::write(folder, path, bytes); }

    // Reads without a progress callback.
    AddressBook read() const { return AddressBook::read(platform::VCardFolderSource(folder), {}); }

    static QStringList texts(const AddressBook &book)
    {
        QStringList out;
        // Node names in the book's order.
        for (const auto &node : book.nodes())
            out << node.contact.Name;
        return out;
    }

    // more is the link's address; an empty one leaves the link hidden.
    std::unique_ptr<frmAB> open(const QString &more = QString())
    {
        const platform::VCardFolderSource source(folder);
        auto dialog = std::make_unique<frmAB>(nullptr, source, more, shell);
        dialog->show();
        return dialog;
    }

    static QTreeWidgetItem *item(const frmAB &dialog, const QString &text)
    {
        // Matches the exact text at every level; gives the first match, or nullptr when there is
        // none.
        const auto found = dialog.trvContacts()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    static void choose(frmAB &dialog, QTreeWidgetItem *node)
    {
        // Makes the node both current and selected.
        dialog.trvContacts()->setCurrentItem(node);
        node->setSelected(true);
    }
};

TEST_F(AddressBookTest, ContactsOfEveryFolderHangUnderTheRootSortedByName)
{
    // Four cards spread over three folder levels, two of them in one file.
    write(u"carol.vcf"_s, card("Carol White", "Buyer", "Acme;Sales", "1 Main St", "555-0101", "555-0102"));
    write(u"alice.vcf"_s, card("alice Brown") + card("Bob Green"));
    write(u"Work/dave.vcf"_s, card("Dave Black"));
    write(u"Work/Old/erin.vcf"_s, card("Erin Grey"));

    const AddressBook book = read();
    // Sorted without regard to case; a case-sensitive order would put "Bob Green" before "alice
    // Brown".
    EXPECT_EQ(texts(book),
              (QStringList{u"alice Brown"_s, u"Bob Green"_s, u"Carol White"_s, u"Dave Black"_s, u"Erin Grey"_s}));
    // The root text carries the count, and with cards present the root starts expanded.
    EXPECT_EQ(book.rootText(), u"Contacts (5 Contacts)"_s);
    EXPECT_TRUE(book.rootExpanded());
    // Of "Acme;Sales" only the first ORG component becomes the company.
    EXPECT_EQ(book.nodes().at(2).contact,
              (Recipient{u"Carol White"_s, u"Buyer"_s, u"Acme"_s, u"1 Main St"_s, u"555-0101"_s, u"555-0102"_s}));

    auto dialog = open();
    QTreeWidgetItem *root = dialog->trvContacts()->topLevelItem(0);
    ASSERT_EQ(dialog->trvContacts()->topLevelItemCount(), 1);
    EXPECT_EQ(root->text(0), u"Contacts (5 Contacts)"_s);
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 5);
    EXPECT_EQ(root->child(4)->text(0), u"Erin Grey"_s);
    // Checked after open() has returned: no top-level widget named frmProgress is left.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const QWidget *w) {
        return w->objectName() == u"frmProgress"_s;
    })) << "the progress window lasts only while reading";
}

TEST_F(AddressBookTest, SameNamesMergeInOneFolderAndStayApartInTwo)
{
    // a.vcf and b.vcf share a folder and merge, while the other Pat Lee and both Sam Rays stay
    // apart, so five cards make four nodes.
    write(u"a.vcf"_s, card("Pat Lee", "Old title"));
    write(u"b.vcf"_s, card("Pat Lee", "New title", "Acme"));
    write(u"Work/c.vcf"_s, card("Pat Lee", "Work title"));
    // Folders of one name in different places are different folders.
    write(u"A/Team/d.vcf"_s, card("Sam Ray", "in A"));
    write(u"B/Team/e.vcf"_s, card("Sam Ray", "in B"));

    const AddressBook book = read();
    EXPECT_EQ(texts(book), (QStringList{u"Pat Lee"_s, u"Pat Lee"_s, u"Sam Ray"_s, u"Sam Ray"_s}));
    QStringList titles;
    for (const auto &node : book.nodes())
        titles << node.contact.Title;
    // Sorted because this test does not check the order of nodes with equal names. Of the merged
    // pair, only "New title" is expected to remain.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{u"New title"_s, u"Work title"_s, u"in A"_s, u"in B"_s}));
    EXPECT_EQ(book.rootText(), u"Contacts (4 Contacts)"_s);
}

TEST_F(AddressBookTest, GroupsAndNamelessCardsGetNoNode)
{
    // A group card, a card without FN and unreadable bytes give no node each; only the plain card
    // does.
    write(u"list.vcf"_s, "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Team list\r\nEND:VCARD\r\n");
    write(u"noname.vcf"_s, "BEGIN:VCARD\r\nVERSION:3.0\r\nTITLE:Nobody\r\nEND:VCARD\r\n");
    write(u"garbage.vcf"_s, "\x01\x02 not a card");
    write(u"one.vcf"_s, card("Only One"));
    EXPECT_EQ(texts(read()), QStringList{u"Only One"_s});
}

// What reading left out shows in the status line between the instructions and the tree; with
// nothing left out there is none.
TEST_F(AddressBookTest, TheStatusLineTellsWhatWasSkipped)
{
    write(u"one.vcf"_s, card("Only One"));
    auto whole = open();
    // Nothing was skipped, so the status label is hidden.
    EXPECT_TRUE(whole->findChild<QLabel *>(u"lblStatus"_s)->isHidden());

    write(u"garbage.vcf"_s, "\x01\x02 not a card");
    write(u"Work/two.vcf"_s, card("Two"));
    // Symbolic links: Everything leads to the file system root, and Work/Up leads back to the
    // folder holding Contacts. Both count as skipped folders, beside the one unreadable card.
    ASSERT_TRUE(QFile::link(u"/"_s, folder + u"/Everything"_s));
    ASSERT_TRUE(QFile::link(dir.path(), folder + u"/Work/Up"_s));

    const AddressBook book = read();
    // The cards beside the skipped entries are still read.
    EXPECT_EQ(texts(book), (QStringList{u"Only One"_s, u"Two"_s}));
    const QString status
        = u"Skipped: 2 folders outside the contacts folder or too deep; 1 card that could not be read."_s;
    EXPECT_EQ(book.statusText(), status);
    auto dialog = open();
    const QLabel *line = dialog->findChild<QLabel *>(u"lblStatus"_s);
    EXPECT_FALSE(line->isHidden());
    // The dialog shows the same text as the book's statusText().
    EXPECT_EQ(line->text(), status);
}

TEST_F(AddressBookTest, WithoutAContactsFolderOnlyTheRootShows)
{
    // The contacts folder was never written.
    const AddressBook book = read();
    EXPECT_TRUE(book.nodes().isEmpty());
    // With nothing read, the root text has no count and the root stays collapsed.
    EXPECT_EQ(book.rootText(), u"Contacts"_s);
    EXPECT_FALSE(book.rootExpanded());

    auto dialog = open();
    QTreeWidgetItem *root = dialog->trvContacts()->topLevelItem(0);
    EXPECT_EQ(root->text(0), u"Contacts"_s);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_FALSE(root->isExpanded());
    // Closing with nothing chosen hands nothing over.
    dialog->cmdClose_Click();
    EXPECT_EQ(dialog->selected(), std::nullopt);
}

TEST_F(AddressBookTest, SelectHandsOverOnlyAChosenContact)
{
    write(u"a.vcf"_s, card("Ann Empty", "Chief", "Acme"));
    write(u"b.vcf"_s, card("Bob Full", "Buyer", "Bolt", "2 Side St", "555-0142", "555-0143"));

    {
        auto dialog = open();
        QTreeWidgetItem *root = dialog->trvContacts()->topLevelItem(0);
        // The root is no contact: a double click on it leaves the dialog open, and closing through
        // lblClose then hands nothing over.
        choose(*dialog, root);
        emit dialog->trvContacts()->itemDoubleClicked(root, 0);
        EXPECT_TRUE(dialog->isVisible()) << "a double click on the root does nothing";
        QTest::mouseClick(dialog->findChild<EventLabel *>(u"lblClose"_s), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->selected(), std::nullopt);
    }
    {
        auto dialog = open();
        // Closing while a contact is chosen hands that contact over.
        choose(*dialog, item(*dialog, u"Ann Empty"_s));
        dialog->cmdClose_Click();
        EXPECT_EQ(dialog->selected(), (Recipient{u"Ann Empty"_s, u"Chief"_s, u"Acme"_s, {}, {}, {}}))
            << "an empty address is handed over empty";
    }
    {
        auto dialog = open();
        QTreeWidgetItem *bob = item(*dialog, u"Bob Full"_s);
        choose(*dialog, bob);
        // A double click on a contact closes the dialog and hands over all six fields.
        emit dialog->trvContacts()->itemDoubleClicked(bob, 0);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->selected(),
                  (Recipient{u"Bob Full"_s, u"Buyer"_s, u"Bolt"_s, u"2 Side St"_s, u"555-0142"_s, u"555-0143"_s}));
    }
}

TEST_F(AddressBookTest, ProgressStaysBetweenNoneAndAllAndEndsFull)
{
    // Thirty cards spread over four folders, "Folder 0" to "Folder 3".
    for (int i = 0; i < 30; ++i)
        write(u"Folder %1/c%2.vcf"_s.arg(i % 4).arg(i), card("Name " + QByteArray::number(i)));
    QList<double> seen;
    (void)AddressBook::read(platform::VCardFolderSource(folder), [&](double percent) { seen << percent; });
    ASSERT_FALSE(seen.isEmpty());
    // The values never decrease, start at zero or above and end at exactly 100.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.first(), 0);
    EXPECT_EQ(seen.last(), 100);

    const struct {
        qsizetype done, total;
        double percent;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {5, -1, 0}, {-2, 4, 0}, {1, 4, 25}, {4, 4, 100}, {9, 4, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " of " << c.total);
        const double percent = AddressBook::percent(c.done, c.total);
        // 0 of 0 as a plain division would give NaN.
        EXPECT_FALSE(std::isnan(percent));
        EXPECT_EQ(percent, c.percent);
    }
}

TEST_F(AddressBookTest, TheLinkOpensItsAddressInTheBrowserAndIsHiddenWithoutOne)
{
    // With a web address, the link shows frmAB::MoreText, and a click hands the address to the
    // shell while the dialog stays open.
    auto dialog = open(u"https://forms.example.com/Penwick.html"_s);
    auto *lblMore = dialog->findChild<EventLabel *>(u"lblMore"_s);
    ASSERT_TRUE(lblMore && lblMore->isVisible());
    EXPECT_EQ(lblMore->text(), QString::fromLatin1(frmAB::MoreText));
    QTest::mouseClick(lblMore, Qt::LeftButton);
    EXPECT_EQ(shell.webAddresses, QList<QUrl>{QUrl(u"https://forms.example.com/Penwick.html"_s)});
    EXPECT_TRUE(dialog->isVisible());

    // A link that is no web page (a server set to something else) is not opened.
    auto other = open(u"file:///etc/passwd"_s);
    QTest::mouseClick(other->findChild<EventLabel *>(u"lblMore"_s), Qt::LeftButton);
    // Still only the first address.
    EXPECT_EQ(shell.webAddresses.size(), 1);

    // Without an address the link is hidden.
    EXPECT_FALSE(open()->findChild<EventLabel *>(u"lblMore"_s)->isVisible());
}

// The sample cards that a new profile starts with: each version the reader takes.
TEST(SampleContacts, ReadAsTheirCardsSay)
{
    // Sample cards from the build tree, found through TESSALY_TEST_BINARY_DIR.
    const QString folder = qEnvironmentVariable("TESSALY_TEST_BINARY_DIR") + u"/examples/Contacts"_s;
    const AddressBook book = AddressBook::read(platform::VCardFolderSource(folder), {});
    ASSERT_EQ(book.nodes().size(), 4) << folder.toStdString();
    // The lines of an address are joined with CRLF.
    EXPECT_EQ(book.nodes().at(0).contact,
              (Recipient{u"Chen Wei"_s, u"Operations Director"_s, u"Blue Harbor Shipping"_s,
                         u"88 Pier Street\r\nVancouver, BC V6B 1A1\r\nCanada"_s, u"+1-604-555-0142"_s,
                         u"+1-604-555-0143"_s}));
    // Non-ASCII names and addresses read as written.
    EXPECT_EQ(book.nodes().at(1).contact.Name, u"Jörg Müller"_s);
    EXPECT_EQ(book.nodes().at(1).contact.Address.section(u"\r\n"_s, 0, 0), u"Hauptstraße 5"_s);
    EXPECT_EQ(book.nodes().at(2).contact.Address.section(u"\r\n"_s, 0, 1), u"200 Harbour Road\r\nSuite 12"_s);
}

} // namespace
