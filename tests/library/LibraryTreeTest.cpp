// The library tree built from a catalogue: served once by the real local forms server for the
// online library, and once read as a library file.
#include "LibraryFixture.h"
#include "LocalFormsServer.h"

#include <QTreeView>

#include <gtest/gtest.h>

using namespace Stackwell;

namespace {

// Shared categories, a name with "&&", a repeated entry, the pictures' category names, Coming
// Soon, and texts that would run together alike: the form "Ab" in "c" and "A" in "bc", the
// categories A/BC and AB/C.
const QByteArray kCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<LocalLibrary><Forms>
<Form><Name>Invoice</Name><Location>invoice.ktf;</Location><Library>Sales||Invoices</Library><Expanded>True</Expanded>
  <Description>Bill a customer</Description><Publisher>Tessaly Press</Publisher><Cost>FREE</Cost><License>terms.txt</License>
  <Version>1.0</Version><LocalLibName>Sales A</LocalLibName></Form>
<Form><Name>Credit Note</Name><Location>credit.ktf;</Location><Library>Sales||Invoices</Library><Expanded>False</Expanded>
  <Description>Refund a customer</Description><Publisher>Tessaly Press</Publisher><Cost>4.99</Cost><License/>
  <Version>1.0</Version><LocalLibName>Sales B</LocalLibName></Form>
<Form><Name>Terms &amp;&amp; Conditions</Name><Location>terms.ktf;</Location><Library>Sales||Letters</Library>
  <Description>Small print</Description><Cost>FREE</Cost><Version>2.0</Version><LocalLibName>Sales C</LocalLibName></Form>
<Item><Name>Star</Name><Library>Favorites</Library><Description>Picked</Description><Cost>FREE</Cost></Item>
<Form><Name>Lower</Name><Library>favorites</Library><Expanded>True</Expanded><Description>Lower case</Description></Form>
<Form><Name>Lease</Name><Library>Tamberlane Legal</Library><Description>Rent</Description><Cost>Coming Soon</Cost></Form>
<Form><Name>Deed</Name><Library>Dovecrag</Library><Description>Land</Description><Cost>FREE</Cost></Form>
<Form><Name>Ab</Name><Library>c</Library><Description>Ab in c</Description></Form>
<Form><Name>A</Name><Library>bc</Library><Description>A in bc</Description></Form>
<Form><Name>One</Name><Library>A||BC</Library><Description>in A/BC</Description></Form>
<Form><Name>Two</Name><Library>AB||C</Library><Description>in AB/C</Description></Form>
<Form><Name>Invoice</Name><Location>invoice2.ktf;</Location><Library>Sales||Invoices</Library>
  <Description>Bill a customer, second edition</Description><Cost>FREE</Cost><Version>1.1</Version><LocalLibName>Sales D</LocalLibName></Form>
</Forms></LocalLibrary>
)";

// The top level keeps the order the categories came in; a category that holds forms lists its
// children alphabetically. Sales takes the LocalLibName of the last entry through it.
const QString kOutline = QStringLiteral(R"(Sales [1+] Sales D
  Invoices [1+] Sales D
    Credit Note [3] Refund a customer
    Invoice [3] Bill a customer, second edition
  Letters [1] Sales C
    Terms & Conditions [3] Small print
Favorites [8] 
  Star [3] Picked
favorites [1+] 
  Lower [3] Lower case
Tamberlane Legal [4] 
  Lease [6] Rent
Dovecrag [5] 
  Deed [3] Land
c [1] 
  Ab [3] Ab in c
bc [1] 
  A [3] A in bc
A [1] 
  BC [1] 
    One [3] in A/BC
AB [1] 
  C [1] 
    Two [3] in AB/C
)");

// Joins the gtest fixture to LibraryFixture, which supplies the services, prompts, server address,
// library path and the outline helper that every test here uses.
class LibraryTreeTest : public ::testing::Test, protected LibraryFixture {
protected:
    // Members are built after the bases, so the window gets a fully built services object from
    // LibraryFixture.
    frmLibrary window{services};
};

TEST_F(LibraryTreeTest, CatalogueFromTheFormsServerBecomesTheOnlineTree)
{
    // A fresh server per test, so the request list checked at the end holds only this test's
    // traffic.
    LocalFormsServer server;
    server.addFile(QStringLiteral("forms/OnlineLibrary.xml"), kCatalogue);
    QString error;
    // start writes its reason into error, and the assertion stops the test there rather than
    // loading from a server that never came up.
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    // Must come before LoadOnline, which reads the address from the shared services.
    setServer(server.baseAddress());

    window.LoadOnline();

    // The same kOutline as the file-based test, so the online and local paths must build identical
    // trees from the same bytes.
    EXPECT_EQ(outline(window), kOutline);
    EXPECT_TRUE(window.showsOnlineLibrary());
    // A catalogue that arrives and parses raises no firewall notice.
    EXPECT_EQ(prompts.firewallNotices, 0);
    // The installed list is not filled by an online load; the local load below fills it from these
    // same entries.
    EXPECT_TRUE(window.installedLibraries().isEmpty()) << "the catalogue lists no installed library";
    // Exactly one request, so one LoadOnline fetches the catalogue once and nothing else.
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("GET /forms/OnlineLibrary.xml")});
}

// A server that writes its catalogue in Windows-1252 gets it shown; one whose catalogue is not
// well-formed is told so, as no failure to connect, and the local library comes back.
TEST_F(LibraryTreeTest, CatalogueInWindows1252IsShownAndOneNotWellFormedIsToldAsSuch)
{
    // The local library is written first, so the failed second online load has something to fall
    // back to.
    ASSERT_TRUE(writeFile(libraryPath(),
                          "<LocalLibrary><Forms><Form><Name>Mine</Name><Library>Local</Library>"
                          "<Description>d</Description></Form></Forms></LocalLibrary>"));
    LocalFormsServer server;
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n";
    // The bytes E9 and 80 are é and the euro sign in Windows-1252, and UTF-8 would reject them, so
    // the outline below passes only if the declared encoding is honoured.
    server.addFile(QStringLiteral("forms/OnlineLibrary.xml"),
                   declaration
                       + "<LocalLibrary><Forms><Form><Name>Caf\xE9 menu</Name><Library>Caf\xE9s</Library>"
                         "<Description>Prices in \x80</Description><Cost>FREE</Cost></Form></Forms></LocalLibrary>");
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    setServer(server.baseAddress());

    window.LoadOnline();

    EXPECT_EQ(outline(window), QStringLiteral("Caf\u00e9s [1] \n  Caf\u00e9 menu [3] Prices in \u20ac\n"));
    EXPECT_TRUE(window.showsOnlineLibrary());
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();

    // Same path on the same running server, now with a closing tag that does not match its opening
    // tag.
    server.addFile(QStringLiteral("forms/OnlineLibrary.xml"),
                   declaration + "<LocalLibrary><Forms><Form><Name>Caf\xE9</Nom></Form></Forms></LocalLibrary>");
    window.LoadOnline();

    // The server answered, so the bad catalogue must not be counted as a failure to connect.
    EXPECT_EQ(prompts.firewallNotices, 0);
    ASSERT_EQ(prompts.messages.size(), 1);
    const QString message = prompts.messages[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("Tessaly Stackwell: ")
                                   + QString::fromLatin1(frmLibrary::UnreadableCatalogueText)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Not well-formed XML"))) << message.toStdString();
    EXPECT_FALSE(window.showsOnlineLibrary());
    // After the failure the window shows the local library written at the start of the test.
    EXPECT_EQ(outline(window), QStringLiteral("Local [1] \n  Mine [3] d\n"));
}

TEST_F(LibraryTreeTest, CatalogueReadAsAFileGivesTheSameTreeAndTheInstalledLibraries)
{
    ASSERT_TRUE(writeFile(libraryPath(), kCatalogue));

    window.LoadLocal();

    EXPECT_EQ(outline(window), kOutline);
    EXPECT_FALSE(window.showsOnlineLibrary());
    // Builds "library version" strings. Only the two entries with both a library and a version
    // yield one each, in catalogue order, and Invoices reports 1.0 although the repeated Invoice
    // entry later says 1.1.
    QStringList installed;
    for (const InstalledLibrary &library : window.installedLibraries())
        installed << library.library + u' ' + library.version;
    EXPECT_EQ(installed, (QStringList{QStringLiteral("Sales||Invoices 1.0"), QStringLiteral("Sales||Letters 2.0")}));
}

TEST_F(LibraryTreeTest, NodesKeepTheirFieldsApart)
{
    ASSERT_TRUE(writeFile(libraryPath(), kCatalogue));
    window.LoadLocal();
    const LibraryTreeModel &model = window.treeModel();

    const LibraryNode *ab = model.findForm(QStringLiteral("Ab"), QStringLiteral("c"));
    const LibraryNode *a = model.findForm(QStringLiteral("A"), QStringLiteral("bc"));
    ASSERT_TRUE(ab && a);
    EXPECT_NE(ab, a);
    EXPECT_EQ(model.findForm(QStringLiteral("Abc"), QString()), nullptr);

    // A/BC and AB/C would likewise both flatten to "ABC"; library() gives each back joined with
    // "||".
    const LibraryNode *bc = model.findCategory({QStringLiteral("A"), QStringLiteral("BC")});
    const LibraryNode *c = model.findCategory({QStringLiteral("AB"), QStringLiteral("C")});
    ASSERT_TRUE(bc && c);
    EXPECT_NE(bc, c);
    EXPECT_EQ(bc->library(), QStringLiteral("A||BC"));
    EXPECT_EQ(c->library(), QStringLiteral("AB||C"));

    // The repeated entry is one node with the later entry's fields.
    const LibraryNode *invoice = model.findForm(QStringLiteral("Invoice"), QStringLiteral("Sales||Invoices"));
    ASSERT_TRUE(invoice);
    // Location and version come from the second Invoice entry, invoice2.ktf and 1.1.
    EXPECT_EQ(invoice->entry().location, QStringLiteral("invoice2.ktf;"));
    EXPECT_EQ(invoice->entry().version, QStringLiteral("1.1"));
    // Invoices shows the Open picture because an entry under it had Expanded set to True.
    EXPECT_EQ(invoice->parent()->openPicture(), TreePicture::Open);

    // The lookup uses the stored name with "&&", while text() shows a single "&", as in the
    // outline.
    const LibraryNode *terms = model.findForm(QStringLiteral("Terms && Conditions"), QStringLiteral("Sales||Letters"));
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->text(), QStringLiteral("Terms & Conditions"));
    // A picture-of-its-own category keeps it when open.
    EXPECT_EQ(model.findCategory({QStringLiteral("Favorites")})->openPicture(), TreePicture::Favorites);
}

TEST_F(LibraryTreeTest, DeepAndEmptyLibraryPaths)
{
    // Builds a path MaxDepth levels deep. With a MaxDepth of 3, the loop adds "||L" twice, giving
    // "L||L||L".
    QString deep = QStringLiteral("L");
    for (int i = 1; i < LibraryTreeModel::MaxDepth; ++i)
        deep += QStringLiteral("||L");
    LibraryEntry atTop, deepest, tooDeep;
    atTop.name = QStringLiteral("Loose");
    deepest.name = QStringLiteral("Deepest");
    deepest.library = deep;
    tooDeep.name = QStringLiteral("Too deep");
    // One level past the limit.
    tooDeep.library = deep + QStringLiteral("||L");

    // A bare model with no window, fed LibraryEntry values directly instead of a catalogue.
    LibraryTreeModel model;
    model.addEntries({atTop, deepest, tooDeep});

    EXPECT_TRUE(model.findForm(QStringLiteral("Loose"), QString())) << "an entry without a category lies at the top";
    EXPECT_TRUE(model.findForm(QStringLiteral("Deepest"), deep));
    EXPECT_FALSE(model.findForm(QStringLiteral("Too deep"), tooDeep.library));
    // MaxDepth L categories, shared by Deepest, plus the Loose and Deepest forms. The too-deep
    // entry adds no nodes at all, not even categories; with a MaxDepth of 3 this gives 5.
    EXPECT_EQ(model.nodeCount(), 2 + LibraryTreeModel::MaxDepth);
}

} // namespace
