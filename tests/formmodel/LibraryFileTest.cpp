/*
 * Tests how the local library document of installed and favourite forms is read, rewritten and
 * guarded. A LibraryFile is built on a path, and each writer (AddLibraryForm, AddLibraryForms,
 * AddToLocalLibrary, RemoveLibraryForm, RemoveLibraryGroup) rewrites the whole document. Each
 * writer returns a LibraryWriteResult whose status, message, matched count, refusals and
 * backupError the tests inspect. Reads go through readLibraryFile, readLibraryEntries or
 * LibraryFile::read and give a LibraryRead holding the entries and the list of cut fields. Each
 * test writes the starting bytes itself, mostly with libraryDocument over entries made by the
 * helpers below, and then compares bytes, entries or a snapshot of the folder. The fixture gives
 * every test its own temporary folder, and folderState leaves out the lock file.
 */
#include "LibraryFile.h"
#include "AtomicFile.h"
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "FolderSnapshot.h"
#include "LargeLibrary.h"
#include "LibraryRestore.h"
#include "MemoryRegistry.h"
#include "ReaderSettings.h"
#include "Succeeded.h"
#include "TempProfile.h"
#include "UnusualFiles.h"
#include "XmlTextCases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure ASSERT_TRUE returns only from this helper, not from the calling test; that test
    // goes on but is marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An installed form as the library program enters it, version 1.0 unless told.
LibraryEntry form(const char *name, const char *library, const char *version = "1.0")
{
    LibraryEntry entry;
    entry.name = QString::fromUtf8(name);
    // The location follows the installed pattern with the name in lower case, e.g. "Letter" gives
    // [AppPath]Forms\letter.ktf, and the collection copies the library so that an entry's
    // collection names its own library.
    entry.location = QStringLiteral("[AppPath]Forms\\") + entry.name.toLower() + QStringLiteral(".ktf");
    entry.library = QString::fromUtf8(library);
    entry.expanded = QStringLiteral("True");
    entry.description = entry.name + QStringLiteral(" description");
    entry.publisher = QStringLiteral("Acme");
    entry.cost = QStringLiteral("FREE");
    entry.collection = entry.library;
    entry.version = QString::fromUtf8(version);
    return entry;
}

LibraryEntry withLocation(LibraryEntry entry, const char *location)
{
    // The entry is taken by value and the changed copy returned, so shared constants such as
    // invoice are left as they are.
    entry.location = QString::fromUtf8(location);
    return entry;
}

LibraryEntry withVersion(LibraryEntry entry, const char *version)
{
    // Also works on a copy, so the version-spreading cases can build an expected entry from an
    // unchanged form().
    entry.version = QString::fromUtf8(version);
    return entry;
}

// What a writer enters: opened and free.
LibraryEntry entered(const char *name, const char *location, const char *library, const char *description,
                     const char *publisher, const char *collection, const char *version)
{
    LibraryEntry entry;
    entry.name = QString::fromUtf8(name);
    entry.location = QString::fromUtf8(location);
    entry.library = QString::fromUtf8(library);
    // Expanded and Cost are fixed at True and FREE, the values the writers are expected to store.
    // An expected entry therefore differs only in the fields a writer is given.
    entry.expanded = QStringLiteral("True");
    entry.description = QString::fromUtf8(description);
    entry.publisher = QString::fromUtf8(publisher);
    entry.cost = QStringLiteral("FREE");
    entry.collection = QString::fromUtf8(collection);
    entry.version = QString::fromUtf8(version);
    return entry;
}

QStringList namesOf(const QList<LibraryEntry> &entries)
{
    QStringList names;
    for (const LibraryEntry &entry : entries)
        names << entry.name + u'@' + entry.library;
    return names;
}

class LibraryFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString folder() const { return m_dir.path(); }
    QString libraryPath() const { return m_dir.filePath(QStringLiteral("LocalLibrary.xml")); }
    // The folder as a test compares it: the lock file a writer leaves beside the library is no change.
    QMap<QString, QByteArray> folderState() const
    {
        QMap<QString, QByteArray> state = snapshot(folder());
        state.remove(QStringLiteral("LocalLibrary.xml.lock"));
        return state;
    }

    QTemporaryDir m_dir;
};

} // namespace

// Each case writes its before entries and runs one writer. It then checks the status, the matched
// count, that removed() is true exactly when something matched, that there is no backup error, and
// the complete list of entries after.
TEST_F(LibraryFileTest, RewritesChangeTheEntriesTheWayEachWriterSays)
{
    using Change = std::function<LibraryWriteResult(LibraryFile &)>;
    // after is the whole expected list in file order, not just the changed entries.
    struct Case {
        const char *what;
        QList<LibraryEntry> before;
        Change change;
        int matched;
        QList<LibraryEntry> after;
    };
    const LibraryEntry letter = form("Letter", "Office");
    const LibraryEntry invoice = form("Invoice", "Sales");
    const LibraryEntry memo = form("Memo", "Office");
    const auto addInvoice = [](const char *library, const char *version, const char *collection) {
        // The writer installs invoice.ktf as "Invoice 2"; the expected entries show that it is
        // stored as [AppPath]Forms\invoice.ktf whatever library it goes to.
        return [=](LibraryFile &file) {
            return file.AddLibraryForm(QStringLiteral("Invoice 2"), QStringLiteral("invoice.ktf"),
                                       QString::fromUtf8(library), QStringLiteral("New description"),
                                       QStringLiteral("New Publisher"), QString::fromUtf8(version),
                                       QString::fromUtf8(collection));
        };
    };
    const auto favourite = [](const char *location, const char *description) {
        // Adds Invoice to Favorites at the given path; the cases show that a favourite is matched
        // on name, path and category.
        return [=](LibraryFile &file) {
            return file.AddToLocalLibrary(QStringLiteral("Invoice"), QString::fromUtf8(location),
                                          QStringLiteral("Favorites"), QString::fromUtf8(description),
                                          QStringLiteral("Acme"));
        };
    };
    const auto favouriteEntry = [](const char *location, const char *description) {
        // A favourite carries no collection or version, because AddToLocalLibrary takes neither.
        return entered("Invoice", location, "Favorites", description, "Acme", "", "");
    };

    // In the third case the Archive entry's location differs from invoice.ktf only in letter case
    // and is not matched, so location matching is exact. In the group cases, only a library equal
    // to the group or beginning with it followed by || is removed.
    const Case cases[] = {
        {"an installed form replaces its entry where it stands, whatever its name",
         {letter, invoice, memo},
         addInvoice("Sales", "2.0", "Sales Pack"),
         1,
         {letter,
          entered("Invoice 2", "[AppPath]Forms\\invoice.ktf", "Sales", "New description", "New Publisher", "Sales Pack",
                  "2.0"),
          memo}},
        {"every entry of that library and location is replaced",
         {invoice, letter, invoice},
         addInvoice("Sales", "2.0", "Sales"),
         2,
         {entered("Invoice 2", "[AppPath]Forms\\invoice.ktf", "Sales", "New description", "New Publisher", "Sales",
                  "2.0"),
          letter,
          entered("Invoice 2", "[AppPath]Forms\\invoice.ktf", "Sales", "New description", "New Publisher", "Sales",
                  "2.0")}},
        {"the same file under another library, or another location in letter case, is appended",
         {invoice, withLocation(form("Invoice", "Archive"), "[AppPath]Forms\\INVOICE.KTF")},
         addInvoice("Archive", "1.0", "Archive"),
         0,
         {invoice, withLocation(form("Invoice", "Archive"), "[AppPath]Forms\\INVOICE.KTF"),
          entered("Invoice 2", "[AppPath]Forms\\invoice.ktf", "Archive", "New description", "New Publisher", "Archive",
                  "1.0")}},
        {"the rest of the collection's library takes the installed version; sub-categories and others keep theirs",
         {form("Letter", "Pack"), form("Memo", "Pack"), form("Fax", "Pack||Extras"), form("Note", "Other")},
         addInvoice("Pack", "3.0", "Pack"),
         0,
         {withVersion(form("Letter", "Pack"), "3.0"), withVersion(form("Memo", "Pack"), "3.0"),
          form("Fax", "Pack||Extras"), form("Note", "Other"),
          entered("Invoice 2", "[AppPath]Forms\\invoice.ktf", "Pack", "New description", "New Publisher", "Pack",
                  "3.0")}},
        {"a download spreads the version to the library named by its caption only",
         {form("Letter", "Sales"), form("Memo", "Sales Forms")},
         addInvoice("Sales", "2.0", "Sales Forms"),
         0,
         {form("Letter", "Sales"), withVersion(form("Memo", "Sales Forms"), "2.0"),
          entered("Invoice 2", "[AppPath]Forms\\invoice.ktf", "Sales", "New description", "New Publisher",
                  "Sales Forms", "2.0")}},
        {"removing a form drops every entry of that name and library, and only those",
         {invoice, withLocation(invoice, "/elsewhere/invoice.ktf"), form("Invoice", "Archive"),
          form("Letter", "Sales")},
         [](LibraryFile &file) { return file.RemoveLibraryForm(QStringLiteral("Invoice"), QStringLiteral("Sales")); },
         2,
         {form("Invoice", "Archive"), form("Letter", "Sales")}},
        {"name and library are told apart where joined keys would run together",
         {form("Ab", "c"), form("A", "bc")},
         [](LibraryFile &file) { return file.RemoveLibraryForm(QStringLiteral("A"), QStringLiteral("bc")); },
         1,
         {form("Ab", "c")}},
        {"removing what no entry matches still rewrites, unchanged",
         {invoice, letter},
         [](LibraryFile &file) { return file.RemoveLibraryForm(QStringLiteral("Invoice"), QStringLiteral("sales")); },
         0,
         {invoice, letter}},
        {"removing a category drops its sub-categories and nothing that only begins like it",
         {form("A", "Sales"), form("B", "Sales||Invoices"), form("C", "Sales||Invoices||Old"), form("D", "SalesForce"),
          form("E", "Sales|Extra"), form("F", "Other||Sales")},
         [](LibraryFile &file) { return file.RemoveLibraryGroup(QStringLiteral("Sales")); },
         3,
         {form("D", "SalesForce"), form("E", "Sales|Extra"), form("F", "Other||Sales")}},
        {"removing a lower category keeps its parent's own entries",
         {form("A", "Sales"), form("B", "Sales||Invoices"), form("C", "Sales||Invoices||Old")},
         [](LibraryFile &file) { return file.RemoveLibraryGroup(QStringLiteral("Sales||Invoices")); },
         2,
         {form("A", "Sales")}},
        {"categories A/BC and AB/C are two",
         {form("X", "A||BC"), form("Y", "AB||C")},
         [](LibraryFile &file) { return file.RemoveLibraryGroup(QStringLiteral("A||BC")); },
         1,
         {form("Y", "AB||C")}},
        {"a favourite added twice from the same path is one entry with the later description",
         {letter},
         [&](LibraryFile &file) {
             // Both calls run on the same file and only the second result is returned, so its
             // matched count of 1 is the first favourite being found again.
             favourite("/home/u/invoice.ktf", "Added to Favorites on 1/2/2024")(file);
             return favourite("/home/u/invoice.ktf", "Added to Favorites on 3/4/2024")(file);
         },
         1,
         {letter, favouriteEntry("/home/u/invoice.ktf", "Added to Favorites on 3/4/2024")}},
        {"the same form from another path is a second favourite",
         {favouriteEntry("/home/u/invoice.ktf", "first")},
         favourite("/mnt/stick/invoice.ktf", "second"),
         0,
         {favouriteEntry("/home/u/invoice.ktf", "first"), favouriteEntry("/mnt/stick/invoice.ktf", "second")}},
        {"the same name and path in another category is left alone",
         {withLocation(form("Invoice", "Sales"), "/home/u/invoice.ktf")},
         favourite("/home/u/invoice.ktf", "fav"),
         0,
         {withLocation(form("Invoice", "Sales"), "/home/u/invoice.ktf"), favouriteEntry("/home/u/invoice.ktf", "fav")}},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = libraryDocument(c.before);
        writeBytes(libraryPath(), before);
        // The backup is deleted so that each case starts without one left by the case before.
        QFile::remove(libraryPath() + QStringLiteral(".bak"));

        LibraryFile file(libraryPath());
        const LibraryWriteResult result = c.change(file);
        EXPECT_EQ(result.status(), LibraryFileStatus::Ok) << qPrintable(result.message());
        EXPECT_EQ(result->matched, c.matched);
        // removed() is expected to follow matched > 0 even for writers that add rather than
        // remove.
        EXPECT_EQ(result.removed(), c.matched > 0);
        EXPECT_TRUE(result->backupError.isEmpty());

        const LibraryRead read = file.read();
        ASSERT_EQ(read.status(), LibraryFileStatus::Ok);
        EXPECT_EQ(namesOf(read->entries), namesOf(c.after));
        EXPECT_EQ(read->entries, c.after);
        // When nothing matched and nothing changed, the rewritten bytes must equal the
        // libraryDocument bytes, so the rewrite and libraryDocument write the same layout.
        if (c.matched == 0 && c.before == c.after) {
            EXPECT_EQ(bytesOf(libraryPath()), before);
        }
    }
}

TEST_F(LibraryFileTest, RewriteKeepsNineFieldsInOrderAndOnlyTheirText)
{
    // Hand-edited: a declaration, attributes, fields out of order or missing, a tenth field, a second
    // Name, markup inside a field, an entry element of another name, a second Forms, other elements.
    writeBytes(libraryPath(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!-- my library -->\n"
               "<LocalLibrary version=\"2\">\n"
               "  <Settings>kept nowhere</Settings>\n"
               "  <Forms>\n"
               "    <Form id=\"1\"><Version>1.0</Version><Name>Terms &amp;&amp; Conditions</Name>"
               "<Location>[AppPath]Forms\\terms.ktf</Location><Library>Legal</Library>"
               "<License>terms.txt</License><Name>a second name</Name></Form>\n"
               "    <!-- a comment is no entry -->\n"
               "    <Item><Name>Odd <b>bold</b> name</Name><Library><![CDATA[A<B]]></Library>"
               "<Description>  </Description><Cost>\xE2\x82\xAC 5</Cost></Item>\n"
               "  </Forms>\n"
               "  <Forms><Form><Name>In a second Forms</Name></Form></Forms>\n"
               "</LocalLibrary>\n");

    // The read keeps the first Name, reduces the b markup to its text, keeps a description of
    // blanks as it is, and reads License.
    const LibraryRead read = readLibraryFile(libraryPath());
    ASSERT_EQ(read.status(), LibraryFileStatus::Ok);
    ASSERT_EQ(read->entries.size(), 2);
    EXPECT_EQ(read->entries[0].name, QStringLiteral("Terms && Conditions"));
    EXPECT_EQ(read->entries[0].license, QStringLiteral("terms.txt"));
    EXPECT_EQ(read->entries[1].name, QStringLiteral("Odd bold name"));
    EXPECT_EQ(read->entries[1].description, QStringLiteral("  "));

    LibraryFile file(libraryPath());
    // Removing a group that matches nothing forces an unchanged rewrite. The bytes then show the
    // writer's own layout: no declaration or spacing, the nine fields in fixed order, empty ones
    // self-closed, CDATA text escaped as &lt;, every entry written as Form, and License, Settings
    // and the second Forms dropped.
    ASSERT_EQ(file.RemoveLibraryGroup(QStringLiteral("Nothing")).status(), LibraryFileStatus::Ok);
    EXPECT_EQ(bytesOf(libraryPath()).toStdString(),
              std::string("<LocalLibrary><Forms>"
                          "<Form><Name>Terms &amp;&amp; Conditions</Name><Location>[AppPath]Forms\\terms.ktf</Location>"
                          "<Library>Legal</Library><Expanded/><Description/><Publisher/><Cost/><Collection/>"
                          "<Version>1.0</Version></Form>"
                          "<Form><Name>Odd bold name</Name><Location/><Library>A&lt;B</Library><Expanded/>"
                          "<Description>  </Description><Publisher/><Cost>\xE2\x82\xAC 5</Cost><Collection/>"
                          "<Version/></Form>"
                          "</Forms></LocalLibrary>"));
    // The rewritten file still reads back as two entries, so dropping the other content lost no
    // entry.
    EXPECT_EQ(file.read().value().entries.size(), 2);
}

TEST_F(LibraryFileTest, TextsComeBackFromARewriteAsTheyWere)
{
    writeBytes(libraryPath(), "<LocalLibrary><Forms/></LocalLibrary>");
    // The texts hold characters XML must escape, carriage returns and a tab, which an XML parser
    // normalises unless they are written as references, blanks at both ends, a character outside
    // the Basic Multilingual Plane, and a literal ]]> and &amp; that must come back as text.
    const QString texts[] = {
        QStringLiteral("Terms && Conditions <draft> \"quoted\" 'single'"),
        QStringLiteral("two\r\nlines\rand\ta tab"),
        QStringLiteral("  blanks around  "),
        QStringLiteral("Caf\u00e9 \u20ac \U0001F4C4 ]]> &amp;"),
    };
    LibraryFile file(libraryPath());
    for (const QString &text : texts)
        ASSERT_TRUE(file.AddToLocalLibrary(text, text, text, text, text, text));
    // A second rewrite reads what the first wrote.
    ASSERT_TRUE(file.RemoveLibraryGroup(QStringLiteral("none")));

    const LibraryRead read = file.read();
    ASSERT_EQ(read.status(), LibraryFileStatus::Ok);
    ASSERT_EQ(read->entries.size(), qsizetype(std::size(texts)));
    // Only name, description and version are compared, though every field was given the same text.
    for (qsizetype i = 0; i < read->entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read->entries[i].name, texts[i]);
        EXPECT_EQ(read->entries[i].description, texts[i]);
        EXPECT_EQ(read->entries[i].version, texts[i]);
    }
}

TEST_F(LibraryFileTest, ControlCharactersXmlCannotHoldAreLeftOutSoOtherProgramsCanReadTheFile)
{
    // An entry that another tool wrote with a reference to a control character is rewritten too.
    writeBytes(libraryPath(), "<LocalLibrary><Forms><Form><Name>Old&#1;One</Name></Form></Forms></LocalLibrary>");
    LibraryFile file(libraryPath());
    // xmlTextCases pairs each entered text with the text expected after saving, and each case goes
    // into all six fields of one favourite.
    for (const XmlTextCase &c : xmlTextCases())
        ASSERT_TRUE(file.AddToLocalLibrary(c.entered, c.entered, c.entered, c.entered, c.entered, c.entered)) << c.what;

    QString why;
    // The file began with Old&#1;One, a reference XML 1.0 does not allow. The saved bytes must now
    // be well-formed, and the first entry reads as OldOne, so the rewrite left the character out.
    EXPECT_TRUE(wellFormedXml(bytesOf(libraryPath()), &why)) << why.toStdString();
    LibraryRead read = file.read();
    ASSERT_EQ(read.status(), LibraryFileStatus::Ok);
    // takeFirst removes the older entry, so the rest line up index for index with xmlTextCases.
    EXPECT_EQ(read->entries.takeFirst().name, QStringLiteral("OldOne"));
    ASSERT_EQ(read->entries.size(), xmlTextCases().size());
    for (qsizetype i = 0; i < read->entries.size(); ++i) {
        const XmlTextCase &c = xmlTextCases()[i];
        SCOPED_TRACE(c.what);
        for (const QString *field :
             {&read->entries[i].name, &read->entries[i].location, &read->entries[i].library,
              &read->entries[i].description, &read->entries[i].publisher, &read->entries[i].version})
            EXPECT_EQ(*field, c.written);
    }
}

TEST_F(LibraryFileTest, ReadsDocumentsAndTellsWhyOneIsNotALibrary)
{
    struct Case {
        const char *what;
        QByteArray document;
        LibraryFileStatus status;
        int entries;
    };
    // A Name holding 100,000 nested b elements; the read must still give Ok and one entry.
    const QByteArray deep = "<LocalLibrary><Forms><Form><Name>" + QByteArray("<b>").repeated(100000) + "x"
        + QByteArray("</b>").repeated(100000) + "</Name></Form></Forms></LocalLibrary>";
    // Malformed covers every document that is not a library: no bytes, not XML, cut short, another
    // root, a root without Forms, or bytes that are not UTF-8 with no declaration. A document with
    // two LocalLibrary elements is read from the one that holds Forms.
    const Case cases[] = {
        {"markup nested 100,000 deep in a field", deep, LibraryFileStatus::Ok, 1},
        {"a library", "<LocalLibrary><Forms><Form/><Form/></Forms></LocalLibrary>", LibraryFileStatus::Ok, 2},
        {"an empty library", "<LocalLibrary><Forms/></LocalLibrary>", LibraryFileStatus::Ok, 0},
        {"a reference before text of several bytes a character",
         "<LocalLibrary><Forms><Form><Name>&amp;\xC3\xA9\xC3\xA9</Name></Form></Forms></LocalLibrary>",
         LibraryFileStatus::Ok, 1},
        {"Forms in the second LocalLibrary", "<LocalLibrary/><LocalLibrary><Forms><Form/></Forms></LocalLibrary>",
         LibraryFileStatus::Ok, 1},
        {"no bytes", "", LibraryFileStatus::Malformed, 0},
        {"not XML", "Library of forms", LibraryFileStatus::Malformed, 0},
        {"cut short", "<LocalLibrary><Forms><Form><Name>Invoice</Name>", LibraryFileStatus::Malformed, 0},
        {"another root", "<Updates><Forms><Form/></Forms></Updates>", LibraryFileStatus::Malformed, 0},
        {"no Forms", "<LocalLibrary><Form/></LocalLibrary>", LibraryFileStatus::Malformed, 0},
        {"bytes that are not UTF-8", "<LocalLibrary><Forms><Form><Name>Caf\xE9</Name></Form></Forms></LocalLibrary>",
         LibraryFileStatus::Malformed, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // readLibraryEntries parses bytes already in memory, so these cases need no file.
        const LibraryRead read = readLibraryEntries(c.document);
        EXPECT_EQ(read.status(), c.status);
        EXPECT_EQ(read->entries.size(), c.entries);
        // The message is empty exactly when the status is Ok, so every failure carries a reason.
        EXPECT_EQ(read.message().isEmpty(), c.status == LibraryFileStatus::Ok) << qPrintable(read.message());
    }

    // Declared Latin-1 is read as such.
    const LibraryRead latin1 = readLibraryEntries("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><LocalLibrary><Forms>"
                                                  "<Form><Name>Caf\xE9</Name></Form></Forms></LocalLibrary>");
    // The same E9 byte that made the document Malformed above reads as é once the declaration
    // names Latin-1.
    ASSERT_EQ(latin1.status(), LibraryFileStatus::Ok);
    EXPECT_EQ(latin1->entries.value(0).name, QStringLiteral("Caf\u00e9"));

    // The online catalogue: any order, its two more fields.
    const LibraryRead catalogue = readLibraryEntries(
        "<LocalLibrary><Forms><Item><LocalLibName>Sales</LocalLibName><License>acme.txt</License><Cost>Coming Soon"
        "</Cost><Version>2.1</Version><Library>Acme||Sales</Library><Name>Invoice</Name><Location>invoice.ktf;"
        "(NO)acme.so;</Location><Expanded>True</Expanded><Description>d</Description><Publisher>Acme</Publisher>"
        "</Item></Forms></LocalLibrary>");
    // A catalogue Item, with its fields in another order plus LocalLibName and License, is read in
    // full, and the Location list with its ; separators is kept as one string.
    ASSERT_EQ(catalogue.status(), LibraryFileStatus::Ok);
    LibraryEntry item = entered("Invoice", "invoice.ktf;(NO)acme.so;", "Acme||Sales", "d", "Acme", "", "2.1");
    // Cost and the two extra fields are set after entered(), because entered() fixes Cost to FREE.
    item.cost = QStringLiteral("Coming Soon");
    item.license = QStringLiteral("acme.txt");
    item.localLibName = QStringLiteral("Sales");
    EXPECT_EQ(catalogue->entries, QList<LibraryEntry>{item});

    // From a file: missing and unreadable are told apart from a damaged document.
    EXPECT_EQ(readLibraryFile(libraryPath()).status(), LibraryFileStatus::Missing);
    // A folder at the library's path cannot be read as a file, so the status is Unreadable, not
    // Malformed, and the message names the path.
    ASSERT_TRUE(QDir().mkpath(libraryPath()));
    const LibraryRead folderRead = readLibraryFile(libraryPath());
    EXPECT_EQ(folderRead.status(), LibraryFileStatus::Unreadable);
    EXPECT_TRUE(folderRead.message().contains(libraryPath())) << qPrintable(folderRead.message());
}

TEST_F(LibraryFileTest, MissingUnreadableOrDamagedFileIsLeftAloneWithItsBackup)
{
    struct State {
        const char *what;
        std::function<void()> make;
        LibraryFileStatus status;
    };
    const QString path = libraryPath();
    // Each state is met by every writer. The writer must report the read status, change nothing in
    // the folder, and never restore the library from the backup that lies beside it.
    const State states[] = {
        {"missing", [] {}, LibraryFileStatus::Missing},
        {"not XML", [&] { writeBytes(path, "PK\x03\x04 not a library"); }, LibraryFileStatus::Malformed},
        {"cut short", [&] { writeBytes(path, "<LocalLibrary><Forms><Form><Name>Inv"); }, LibraryFileStatus::Malformed},
        {"no Forms", [&] { writeBytes(path, "<LocalLibrary><Form/></LocalLibrary>"); }, LibraryFileStatus::Malformed},
        {"not UTF-8",
         [&] { writeBytes(path, "<LocalLibrary><Forms><Form><Name>\xFF</Name></Form></Forms></LocalLibrary>"); },
         LibraryFileStatus::Malformed},
        {"unreadable", [&] { QDir().mkpath(path + QStringLiteral("/inside")); }, LibraryFileStatus::Unreadable},
    };
    using Writer = std::function<LibraryWriteResult(LibraryFile &)>;
    const std::pair<const char *, Writer> writers[] = {
        {"AddLibraryForm",
         [](LibraryFile &f) {
             return f.AddLibraryForm(QStringLiteral("Invoice"), QStringLiteral("invoice.ktf"), QStringLiteral("Sales"),
                                     QStringLiteral("d"), QStringLiteral("p"), QStringLiteral("1.0"),
                                     QStringLiteral("Sales"));
         }},
        {"RemoveLibraryForm",
         [](LibraryFile &f) { return f.RemoveLibraryForm(QStringLiteral("Invoice"), QStringLiteral("Sales")); }},
        {"RemoveLibraryGroup", [](LibraryFile &f) { return f.RemoveLibraryGroup(QStringLiteral("Sales")); }},
        {"AddToLocalLibrary",
         [](LibraryFile &f) {
             return f.AddToLocalLibrary(QStringLiteral("Invoice"), QStringLiteral("/f/invoice.ktf"),
                                        QStringLiteral("Favorites"), QStringLiteral("d"), QStringLiteral("p"));
         }},
    };
    for (const State &state : states) {
        for (const auto &[name, write] : writers) {
            SCOPED_TRACE(std::string(state.what) + ", " + name);
            // The folder is rebuilt for every state and writer pair, so one attempt cannot leave
            // anything for the next.
            QDir(folder()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder()));
            // A valid backup is present each time, so a writer that restored a missing or damaged
            // library from it would change folderState.
            writeBytes(path + QStringLiteral(".bak"), libraryDocument({form("Backup", "Sales")}));
            state.make();
            // The snapshot is taken after make(), so it holds the broken state itself.
            const auto before = folderState();

            LibraryFile file(path);
            const LibraryWriteResult result = write(file);
            EXPECT_EQ(result.status(), state.status) << qPrintable(result.message());
            EXPECT_FALSE(result.message().isEmpty());
            EXPECT_FALSE(result.removed());
            EXPECT_EQ(folderState(), before);
            // Not even a lock file appears beside a library that is not there.
            if (state.status == LibraryFileStatus::Missing) {
                EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
            }
        }
    }
}

TEST_F(LibraryFileTest, BackupHoldsTheFileFromBeforeTheLastSavedRewrite)
{
    LibraryFile file(libraryPath());
    const QByteArray first = libraryDocument({form("Invoice", "Sales"), form("Letter", "Sales")});
    writeBytes(libraryPath(), first);
    // A stale backup is put in place to show that the next saved rewrite overwrites it with the
    // library as it was just before.
    writeBytes(file.backupPath(), "an old backup");
    // The permissions are taken before any rewrite and compared at the end of the test.
    const QFileDevice::Permissions permissions = QFileInfo(libraryPath()).permissions();

    ASSERT_TRUE(file.RemoveLibraryForm(QStringLiteral("Invoice"), QStringLiteral("Sales")).removed());
    EXPECT_EQ(bytesOf(file.backupPath()), first);
    const QByteArray second = bytesOf(libraryPath());

    {
        SCOPED_TRACE("a save that fails");
        const QString huge(200 * 1024, u'x');
        // The FileSizeLimit lives only inside the lambda, so the limit covers this one call and
        // nothing after it.
        const LibraryWriteResult added = [&] {
            // Room for the backup, not for the new file (whose description is cut to 4096 characters).
            const FileSizeLimit limit(2 * 1024);
            return file.AddLibraryForm(QStringLiteral("Big"), QStringLiteral("big.ktf"), QStringLiteral("Sales"), huge,
                                       QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("Sales"));
        }();
        EXPECT_EQ(added.status(), LibraryFileStatus::SaveFailed);
        EXPECT_FALSE(added.message().isEmpty());
        const LibraryWriteResult removed = [&] {
            // With 16 bytes nothing fits. The removal still finds its one match, so matched is 1,
            // while removed() is false because the save failed.
            const FileSizeLimit limit(16);
            return file.RemoveLibraryForm(QStringLiteral("Letter"), QStringLiteral("Sales"));
        }();
        EXPECT_EQ(removed.status(), LibraryFileStatus::SaveFailed);
        EXPECT_EQ(removed->matched, 1);
        EXPECT_FALSE(removed.removed());
        // After both failed saves the library holds the second document and the backup still holds
        // the first, so a failed save changes neither.
        EXPECT_EQ(bytesOf(libraryPath()), second);
        EXPECT_EQ(bytesOf(file.backupPath()), first);
        // Only the library, the backup and the lock remain, so the failed saves left no temporary
        // file behind.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{QStringLiteral("LocalLibrary.xml"), QStringLiteral("LocalLibrary.xml.bak"),
                               QStringLiteral("LocalLibrary.xml.lock")}));
    }
    {
        SCOPED_TRACE("a backup that cannot be refreshed");
        ASSERT_TRUE(QFile::remove(file.backupPath()));
        // A folder with content now stands at the backup's name, so the backup cannot be replaced.
        ASSERT_TRUE(QDir().mkpath(file.backupPath() + QStringLiteral("/inside")));
        const LibraryWriteResult result
            = file.AddToLocalLibrary(QStringLiteral("Memo"), QStringLiteral("/f/memo.ktf"), QStringLiteral("Favorites"),
                                     QStringLiteral("d"), QStringLiteral("p"));
        // The library save still succeeds; the backup failure shows only in backupError, and the
        // status stays Ok.
        EXPECT_EQ(result.status(), LibraryFileStatus::Ok);
        EXPECT_FALSE(result->backupError.isEmpty());
        // Letter is left from the earlier removal of Invoice, and Memo is added, so the failed
        // saves in between changed nothing.
        EXPECT_EQ(namesOf(file.read().value().entries),
                  (QStringList{QStringLiteral("Letter@Sales"), QStringLiteral("Memo@Favorites")}));
    }
    // The rewrites keep the mode the file was made with.
    EXPECT_EQ(QFileInfo(libraryPath()).permissions(), permissions);
}

TEST_F(LibraryFileTest, WriterThatCannotTakeTheLockInTimeWritesNothing)
{
    const QByteArray before = libraryDocument({form("Invoice", "Sales")});
    writeBytes(libraryPath(), before);
    LibraryFile file(libraryPath());
    // A 100 ms timeout keeps the test short while another holder keeps the lock.
    file.setLockTimeout(std::chrono::milliseconds(100));
    {
        // A second holder takes the lock at the path that lockPathFor gives for this library.
        platform::FileLock otherWriter(platform::FileLock::lockPathFor(libraryPath()));
        ASSERT_TRUE(otherWriter.tryLock(std::chrono::seconds(1)));
        const LibraryWriteResult result = file.RemoveLibraryForm(QStringLiteral("Invoice"), QStringLiteral("Sales"));
        // Busy, with a message naming the path, while the library keeps its bytes and no backup
        // appears. The lock therefore comes before any backup is made.
        EXPECT_EQ(result.status(), LibraryFileStatus::Busy);
        EXPECT_EQ(result.message(),
                  QString::fromLatin1(kLibraryBusyMessage) + QStringLiteral(" ") + libraryPath()
                      + QStringLiteral(" is busy: another program keeps it locked"));
        EXPECT_FALSE(result.removed());
        EXPECT_EQ(bytesOf(libraryPath()), before);
        EXPECT_FALSE(QFile::exists(file.backupPath()));
    }
    // Once the scope has closed, the same LibraryFile's next removal is expected to succeed, so a
    // Busy result leaves it usable.
    EXPECT_TRUE(file.RemoveLibraryForm(QStringLiteral("Invoice"), QStringLiteral("Sales")).removed());
}

// The reader and the library may both find the file missing: the one that restores second waits
// for the first and leaves what it has entered since.
TEST_F(LibraryFileTest, ARestoreWaitsForTheWriterAndKeepsWhatItEntered)
{
    writeBytes(libraryPath() + QStringLiteral(".bak"), libraryDocument({form("Backup", "Sales")}));
    const QByteArray entered = libraryDocument({form("Backup", "Sales"), form("Memo", "Favorites")});
    platform::FileLock otherWriter(platform::FileLock::lockPathFor(libraryPath()));
    // The test holds the lock for the writer that entered Memo; restoreLibraryFile must wait for
    // that lock rather than restore from the backup at once.
    ASSERT_TRUE(otherWriter.tryLock(std::chrono::seconds(1)));
    // After 200 ms the other writer saves its document and only then unlocks. A restore that did
    // not wait would find no library and put the backup in its place.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        writeBytes(libraryPath(), entered);
        otherWriter.unlock();
    });
    // false: by the time the lock is free the library exists, so nothing is restored and Memo
    // stays.
    EXPECT_FALSE(restoreLibraryFile(libraryPath()));
    writer.join();
    EXPECT_EQ(bytesOf(libraryPath()), entered);
}

TEST_F(LibraryFileTest, ALockFileThatCannotBeUsedIsReportedAsSuchNotAsBusy)
{
    const QByteArray before = libraryDocument({form("Invoice", "Sales")});
    writeBytes(libraryPath(), before);
    const QString lockPath = platform::FileLock::lockPathFor(libraryPath());
    // A directory at the lock's path makes the lock impossible to take for a reason other than
    // another holder. The result is therefore SaveFailed, naming the lock path and the word
    // directory, not Busy.
    ASSERT_TRUE(QDir().mkpath(lockPath));
    const LibraryWriteResult result
        = LibraryFile(libraryPath()).RemoveLibraryForm(QStringLiteral("Invoice"), QStringLiteral("Sales"));
    EXPECT_EQ(result.status(), LibraryFileStatus::SaveFailed);
    EXPECT_TRUE(result.message().contains(lockPath) && result.message().contains(QStringLiteral("directory")))
        << qPrintable(result.message());
    EXPECT_EQ(bytesOf(libraryPath()), before);
}

TEST_F(LibraryFileTest, ALibraryThatIsNoRegularFileIsRefusedAtOnceAndALinkIsWrittenThrough)
{
    const QByteArray before = libraryDocument({form("Invoice", "Sales")});
    for (const UnusualFileCase &unusual : kUnusualFiles) {
        SCOPED_TRACE(unusual.name);
        makeUnusualFile(unusual.kind, libraryPath(), before, platform::kMaxWholeFileBytes + 1);
        ASSERT_FALSE(HasFatalFailure());
        const mode_t type = fileTypeAt(libraryPath());
        // Both results start as failures only so that the variables exist before the lambda
        // assigns them.
        LibraryRead read = LibraryRead::failure(LibraryFileStatus::Malformed, QString());
        LibraryWriteResult added = LibraryWriteResult::failure(LibraryFileStatus::SaveFailed, QString());
        // Both the read and the write run under expectEndsPromptly, so neither may stall on a file
        // that is not regular.
        expectEndsPromptly(libraryPath(), [&] {
            read = readLibraryFile(libraryPath());
            added = LibraryFile(libraryPath())
                        .AddToLocalLibrary(QStringLiteral("Memo"), QStringLiteral("/f/memo.ktf"),
                                           QStringLiteral("Favorites"), QStringLiteral("d"), QStringLiteral("p"));
        });
        // The kind of file at the path is unchanged, so a write never replaces the unusual file
        // with a regular one.
        EXPECT_EQ(fileTypeAt(libraryPath()), type);
        // Kinds that cannot be read give Unreadable from both the reader and the writer, with a
        // message that begins "Could not read" and the path.
        if (!unusual.readable) {
            for (const QString &message : {read.message(), added.message()}) {
                EXPECT_TRUE(message.startsWith(QStringLiteral("Could not read ") + libraryPath()))
                    << qPrintable(message);
            }
            EXPECT_EQ(read.status(), LibraryFileStatus::Unreadable);
            EXPECT_EQ(added.status(), LibraryFileStatus::Unreadable);
            continue;
        }
        // The link stays; the file it points to takes the new document, and the backup beside
        // the link the old one.
        EXPECT_EQ(namesOf(read->entries), QStringList{QStringLiteral("Invoice@Sales")});
        EXPECT_EQ(added.status(), LibraryFileStatus::Ok);
        // For a readable link, the new document goes to the link's target, .target, and the backup
        // beside the link gets the old bytes.
        EXPECT_EQ(namesOf(readLibraryFile(libraryPath() + QStringLiteral(".target")).value().entries),
                  (QStringList{QStringLiteral("Invoice@Sales"), QStringLiteral("Memo@Favorites")}));
        EXPECT_EQ(bytesOf(libraryPath() + QStringLiteral(".bak")), before);
    }
}

// A link standing where the library file should be that leads to no file, or goes round, is
// no missing library: reading and every writer say what it is, and nothing is made through it.
TEST_F(LibraryFileTest, ALinkThatLeadsToNoFileIsReportedAndNothingIsMadeThroughIt)
{
    const QString outside = folder() + QStringLiteral("/outside");
    const QString gone = outside + QStringLiteral("/LocalLibrary.xml");
    struct Case {
        const char *what;
        QString linkTo;
        const char *says;
    };
    // A link to a file that is gone and a link to itself. Each message must name the path and give
    // the reason; the second reason is the system's text for a loop of links.
    const Case cases[] = {
        {"a link whose file is gone", gone, "symbolic link to"},
        {"a loop", libraryPath(), "Too many levels of symbolic links"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(libraryPath());
        ASSERT_TRUE(QFile::link(c.linkTo, libraryPath()));
        writeBytes(libraryPath() + QStringLiteral(".bak"), libraryDocument({form("Backup", "Sales")}));
        const auto before = folderState();

        const LibraryRead read = readLibraryFile(libraryPath());
        const LibraryWriteResult added
            = LibraryFile(libraryPath())
                  .AddLibraryForm(QStringLiteral("Invoice"), QStringLiteral("invoice.ktf"), QStringLiteral("Sales"),
                                  QStringLiteral("d"), QStringLiteral("p"), QStringLiteral("1.0"),
                                  QStringLiteral("Sales"));

        EXPECT_EQ(read.status(), LibraryFileStatus::Unreadable);
        EXPECT_EQ(added.status(), LibraryFileStatus::Unreadable);
        for (const QString &message : {read.message(), added.message()}) {
            EXPECT_TRUE(message.contains(libraryPath()) && message.contains(QLatin1StringView(c.says)))
                << qPrintable(message);
        }
        // The folder is unchanged and outside was never made, so no reader or writer created the
        // link's target or its parents.
        EXPECT_EQ(folderState(), before);
        EXPECT_FALSE(QFileInfo::exists(outside));
    }
}

TEST_F(LibraryFileTest, InstalledFileNameMustBeAPlainFileName)
{
    const QByteArray before = libraryDocument({form("Invoice", "Sales")});
    writeBytes(libraryPath(), before);
    LibraryFile file(libraryPath());
    // Each name would reach outside the Forms folder or name no file at all. The install is
    // Refused and the library keeps its bytes.
    for (const char *name : {"../invoice.ktf", "sub/invoice.ktf", "sub\\invoice.ktf", ""}) {
        SCOPED_TRACE(name);
        const LibraryWriteResult result = file.AddLibraryForm(
            QStringLiteral("Invoice"), QString::fromUtf8(name), QStringLiteral("Sales"), QStringLiteral("d"),
            QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("Sales"));
        EXPECT_EQ(result.status(), LibraryFileStatus::Refused);
        EXPECT_EQ(bytesOf(libraryPath()), before);
    }
}

// A catalogue a server writes in Windows-1252 is read through the project's table, which the XML
// parser lacks: é and the euro sign come out as themselves, however the declaration spells it.
TEST(LibraryDocuments, ADocumentDeclaredWindows1252IsReadInThatCodePage)
{
    // The expected name says that bytes E9 and 80 must come out as é and the euro sign, which only
    // the Windows-1252 table gives for 80.
    const QByteArray body = "<LocalLibrary><Forms><Form><Name>Caf\xE9 \x80 5</Name></Form></Forms></LocalLibrary>";
    const QString name = QStringLiteral("Caf\u00e9 \u20ac 5");
    struct Case {
        const char *declaration;
        bool read; // false: refused as text that is not UTF-8
    };
    // Only an XML declaration at the very start counts. The encoding is matched without letter
    // case, with either quote, with spaces around =, under the name Cp1252 too, and after a tab.
    // An encoding inside a comment or in an xml-stylesheet instruction does not count.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", true},
        {"<?xml version=\"1.0\" encoding=\"WINDOWS-1252\" standalone=\"yes\"?>\n", true},
        {"<?xml version='1.0' encoding = 'Cp1252'?>", true},
        {"<?xml\tencoding=\"windows-1252\"?>", true},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", false},
        {"", false},
        {"<?xml version=\"1.0\"?><!-- encoding=\"windows-1252\" -->", false},
        {"<?xml-stylesheet encoding=\"windows-1252\"?>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.declaration);
        const LibraryRead read = readLibraryEntries(QByteArray(c.declaration) + body);
        ASSERT_EQ(read.status(), c.read ? LibraryFileStatus::Ok : LibraryFileStatus::Malformed)
            << qPrintable(read.message());
        if (c.read) {
            EXPECT_EQ(read->entries.value(0).name, name);
        }
    }
    // Still not well-formed, whatever the code page, and said so.
    const LibraryRead broken
        = readLibraryEntries("<?xml version=\"1.0\" encoding=\"windows-1252\"?><LocalLibrary><Forms>"
                             "<Form><Name>Caf\xE9</Nom></Form></Forms></LocalLibrary>");
    // A Windows-1252 document with a mismatched end tag is Malformed, and its message begins "Not
    // well-formed XML".
    EXPECT_EQ(broken.status(), LibraryFileStatus::Malformed);
    EXPECT_TRUE(broken.message().startsWith(QStringLiteral("Not well-formed XML"))) << qPrintable(broken.message());
}

TEST(LibraryFilePlaces, LocationsResolveAgainstTheLibraryAndFormsFolders)
{
    struct Case {
        const char *location;
        const char *libraryFolder;
        const char *formsFolder;
        const char *path;
    };
    // A placeholder becomes its folder with one slash between them, whether or not the folder ends
    // in one, and each placeholder in a string is replaced. Backslashes turn into slashes only
    // after a placeholder or in a drive path. A lower-case placeholder is left as text, and a
    // folder's text is not scanned again.
    const Case cases[] = {
        {"[AppPath]Forms\\invoice.ktf", "/home/u/lib", "/home/u/forms/", "/home/u/lib/Forms/invoice.ktf"},
        {"[FormsPath]Acme\\invoice.ktf", "/home/u/lib/", "/home/u/forms", "/home/u/forms/Acme/invoice.ktf"},
        {"[AppPath]a [AppPath]b [FormsPath]c", "/l", "/f", "/l/a /l/b /f/c"},
        {"/srv/forms/invoice.ktf", "/l", "/f", "/srv/forms/invoice.ktf"},
        // Separators are Windows ones only in text written the Windows way: after a placeholder,
        // or in a drive path. A POSIX path, and other text, keeps its backslashes.
        {"/data/a\\b/invoice.ktf", "/l", "/f", "/data/a\\b/invoice.ktf"},
        {"C:\\Forms\\invoice.ktf", "/l", "/f", "C:/Forms/invoice.ktf"},
        {"a\\b [FormsPath]c\\d", "/l", "/f", "a\\b /f/c/d"},
        {"[apppath]Forms\\x.ktf", "/l", "/f", "[apppath]Forms\\x.ktf"},
        // A folder's own text is taken as it is.
        {"[AppPath]x.ktf", "/odd\\[FormsPath]", "/f", "/odd\\[FormsPath]/x.ktf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(resolveLocation(QString::fromUtf8(c.location), QString::fromUtf8(c.libraryFolder),
                                  QString::fromUtf8(c.formsFolder)),
                  QString::fromUtf8(c.path));
    }
}

TEST(LibraryFilePlaces, LibraryFileLiesInTheLocalLibraryFolder)
{
    TempProfile profile;
    MemoryRegistry registry;
    Settings settings(registry);
    // With no setting saved, the library lies in a folder under the profile's data home.
    EXPECT_EQ(LibraryFile::pathFor(settings), profile.dataHome() + QStringLiteral("/tessaly/LocalLibrary.xml"));

    // With or without a trailing slash, the folder gives the same library and backup paths: one
    // separator, with .bak appended for the backup.
    for (const char *folder : {"/srv/library", "/srv/library/"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(succeeded(settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key,
                                                   ReaderRegistry::LocalLibrary, QString::fromUtf8(folder))));
        const LibraryFile file(LibraryFile::pathFor(settings));
        EXPECT_EQ(file.path(), QStringLiteral("/srv/library/LocalLibrary.xml"));
        EXPECT_EQ(file.backupPath(), QStringLiteral("/srv/library/LocalLibrary.xml.bak"));
    }
    ASSERT_TRUE(succeeded(settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key,
                                               ReaderRegistry::FormsPath, QStringLiteral("/srv/forms"))));
    // installedLocation gives the [AppPath]Forms form, so it resolves against the library folder,
    // not against the FormsPath setting.
    EXPECT_EQ(resolveLocation(LibraryFile::installedLocation(QStringLiteral("a.ktf")), settings),
              QStringLiteral("/srv/library/Forms/a.ktf"));
}

// A field is copied into every entry of a collection and shown whole in one label: a field longer
// than the cap is cut where it is read, the read says which entry and which fields, and the next
// rewrite keeps it cut. No character is split in two.
TEST_F(LibraryFileTest, LongFieldsAreCutWhenReadAndNamed)
{
    const qsizetype cap = kMaxLibraryFieldLength;
    // cap + 10 euro signs take three UTF-8 bytes each, yet exactly cap of them remain, so the cut
    // counts characters, not bytes.
    const QString euros(cap + 10, QChar(0x20AC)); // three bytes each in UTF-8
    QString faces;
    // cap faces fill 2 × cap UTF-16 units; left(cap) keeps cap / 2 whole faces only because cap is
    // even.
    for (qsizetype i = 0; i < cap; ++i)
        faces += QStringLiteral("\U0001F600"); // two UTF-16 units each
    LibraryEntry lease = form("Lease", "Legal");
    lease.description = QString(8 * 1024 * 1024, u'd');
    LibraryEntry deed = form("Deed", "Legal");
    // Name and publisher over the cap in the same entry give one message that names both fields.
    deed.name = QString(cap + 1, u'n');
    deed.publisher = euros;
    LibraryEntry smile = form("Smile", "Legal");
    smile.description = faces;
    // Plain's Cost is split by a b element into cap / 2 a's and cap / 2 b's, then 10 c's after it.
    // The pieces count together, so the cut falls just before the c's.
    QByteArray document = libraryDocument({lease, deed, smile, form("Plain", "Legal")});
    // Text split by markup counts whole.
    document.replace("<Name>Plain</Name>",
                     "<Name>Plain</Name><Cost>" + QByteArray(cap / 2, 'a') + "<b>" + QByteArray(cap / 2, 'b') + "</b>"
                         + QByteArray(10, 'c') + "</Cost>");
    writeBytes(libraryPath(), document);

    const LibraryRead read = readLibraryFile(libraryPath());

    ASSERT_EQ(read.status(), LibraryFileStatus::Ok) << read.message().toStdString();
    ASSERT_EQ(read->entries.size(), 4);
    EXPECT_EQ(read->entries[0].description, QString(cap, u'd'));
    EXPECT_EQ(read->entries[1].name, QString(cap, u'n'));
    EXPECT_EQ(read->entries[1].publisher, euros.left(cap));
    EXPECT_EQ(read->entries[2].description, faces.left(cap)) << "an even cut keeps whole faces";
    EXPECT_EQ(read->entries[3].cost, QString(cap / 2, u'a') + QString(cap / 2, u'b'));
    EXPECT_EQ(read->entries[3].name, u"Plain");
    // Entries are numbered from 1 and named by their name, which is shortened to 80 characters and
    // an ellipsis when longer; the fields of one entry share one message.
    EXPECT_EQ(read->cut,
              (QStringList{QStringLiteral("Entry 1, \"Lease\": Description cut to 4096 characters."),
                           QStringLiteral("Entry 2, \"") + QString(80, u'n') + QChar(0x2026)
                               + QStringLiteral("\": Name, Publisher cut to 4096 characters."),
                           QStringLiteral("Entry 3, \"Smile\": Description cut to 4096 characters."),
                           QStringLiteral("Entry 4, \"Plain\": Cost cut to 4096 characters.")}));

    // A rewrite saves what was read; a writer enters no more than a reader keeps.
    LibraryFile file(libraryPath());
    // A description three times the cap is entered cut to the cap. The first entry, read cut, is
    // saved cut, so the next read reports nothing cut.
    ASSERT_TRUE(file.AddLibraryForm(QStringLiteral("Big"), QStringLiteral("big.ktf"), QStringLiteral("Legal"),
                                    QString(3 * cap, u'x'), QStringLiteral("Acme"), QStringLiteral("1.0"),
                                    QStringLiteral("Legal")));
    const LibraryRead again = file.read();
    EXPECT_TRUE(again->cut.isEmpty());
    ASSERT_EQ(again->entries.size(), 5);
    EXPECT_EQ(again->entries[0].description, QString(cap, u'd'));
    EXPECT_EQ(again->entries[4].description, QString(cap, u'x'));
    // Well under the 8 MiB description, so the long field did not survive the rewrite.
    EXPECT_LT(QFileInfo(libraryPath()).size(), 128 * 1024);
}

namespace {

LibraryForm packForm(const char *name, const char *fileName, const char *library, const char *version,
                     const char *collection)
{
    // The description is always "Forms" and the publisher fixed, so the forms differ only in the
    // fields these cases vary.
    return LibraryForm{QString::fromUtf8(name),      QString::fromUtf8(fileName), QString::fromUtf8(library),
                       QStringLiteral("Forms"),      QStringLiteral("Acme"),      QString::fromUtf8(version),
                       QString::fromUtf8(collection)};
}

} // namespace

// Entering forms in one rewrite gives the file that one rewrite for each would: replaced in place
// or appended, every other entry of a collection's library at the version of the last form of
// that collection, a form whose name is not plain refused on its own.
TEST_F(LibraryFileTest, FormsEnteredInOneRewriteComeOutAsOneRewriteEachWouldLeaveThem)
{
    // Letter starts at 0.9 so that its change to the Pack version shows. Invoice already has the
    // location invoice.ktf maps to, so the first form replaces it.
    const QList<LibraryEntry> before{form("Letter", "Pack", "0.9"),
                                     withLocation(form("Invoice", "Pack"), "[AppPath]Forms\\invoice.ktf"),
                                     form("Memo", "Sales Forms"), form("Fax", "Pack||Extras"), form("Note", "Other")};
    // Order again matches the entry Order appended earlier in the same list, so matches count
    // across the forms of one call: 2 in all, with Invoice 2.
    const QList<LibraryForm> forms{
        packForm("Invoice 2", "invoice.ktf", "Pack", "2.0", "Pack"), // replaces its entry
        packForm("Order", "order.ktf", "Pack", "2.0", "Pack"),
        packForm("Order again", "order.ktf", "Pack", "2.0", "Pack"), // replaces the one just appended
        packForm("Bill", "bill.ktf", "Sales", "5.0", "Sales Forms"), // a download's caption
        packForm("Bad", "../bad.ktf", "Pack", "9.9", "Pack"), // refused, and versions nothing
        packForm("Quote", "quote.ktf", "Sales Forms", "6.0", "Pack"), // files under an earlier collection
        packForm("Late", "late.ktf", "Pack", "3.0", "Pack"), // a second version of the collection
        packForm("Other", "other.ktf", "Other", "1.0", "Elsewhere"),
    };

    writeBytes(libraryPath(), libraryDocument(before));
    LibraryFile file(libraryPath());
    QStringList oneByOne;
    int matchedOneByOne = 0;
    // One call per form, collecting each message and matched count; the resulting bytes become
    // what the single batch call must produce.
    for (const LibraryForm &f : forms) {
        const LibraryWriteResult result
            = file.AddLibraryForm(f.name, f.fileName, f.library, f.description, f.publisher, f.version, f.collection);
        oneByOne << result.message();
        matchedOneByOne += result->matched;
    }
    const QByteArray expected = bytesOf(libraryPath());

    // The library is reset to before, and the batch then writes its own backup over the one left
    // by the single calls.
    writeBytes(libraryPath(), libraryDocument(before));
    const LibraryWriteResult together = file.AddLibraryForms(forms);

    ASSERT_TRUE(together) << qPrintable(together.message());
    EXPECT_EQ(bytesOf(libraryPath()), expected);
    // refusals hold, in form order, the same message each single call returned.
    EXPECT_EQ(together->refusals, oneByOne);
    EXPECT_EQ(together->matched, matchedOneByOne);
    EXPECT_EQ(matchedOneByOne, 2);
    for (qsizetype i = 0; i < forms.size(); ++i)
        EXPECT_EQ(together.entered(i), i != 4) << i;
    EXPECT_EQ(bytesOf(file.backupPath()), libraryDocument(before)) << "one rewrite, one backup";
    // The spot checks the rule shows: the collection's library at its last version, the caption's
    // library at the version of the forms entered under it.
    const QList<LibraryEntry> after = file.read().value().entries;
    EXPECT_EQ(namesOf(after),
              (QStringList{"Letter@Pack", "Invoice 2@Pack", "Memo@Sales Forms", "Fax@Pack||Extras", "Note@Other",
                           "Order again@Pack", "Bill@Sales", "Quote@Sales Forms", "Late@Pack", "Other@Other"}));
    for (const LibraryEntry &entry : after) {
        SCOPED_TRACE(entry.name.toStdString());
        // Pack entries end at 3.0 from Late, the last form with collection Pack, which overwrites
        // Quote's 6.0. Memo takes 5.0 from Bill, whose collection names Memo's library. Quote
        // keeps its own 6.0. Fax in a sub-category and Note, whose library no collection names,
        // keep 1.0.
        const char *version = entry.library == u"Pack" ? "3.0"
            : entry.name == u"Memo"                    ? "5.0"
            : entry.name == u"Bill"                    ? "5.0"
            : entry.name == u"Quote"                   ? "6.0"
                                                       : "1.0";
        EXPECT_EQ(entry.version, QString::fromUtf8(version));
    }
}

// A text is matched as the file stores it: what XML cannot hold is left out and a field is cut
// to what a reader keeps, so entering the same again replaces, and the removers find it.
TEST_F(LibraryFileTest, EntriesAreMatchedOnTheTextTheFileStores)
{
    // XML cannot hold U+0001, so the file stores PackOne; a second install must match on that
    // stored text.
    const QString control = QStringLiteral("Pack\u0001One");
    // The name is cut to the cap when stored, so the tail is not part of what a second install
    // matches.
    const QString longName = QString(kMaxLibraryFieldLength, u'a') + QStringLiteral("tail");
    struct Case {
        const char *what;
        std::function<LibraryWriteResult(LibraryFile &)> change;
        int entries; // after the change made twice
    };
    const Case cases[] = {
        {"a collection reinstalled whose name holds a control character",
         [&](LibraryFile &file) {
             return file.AddLibraryForm(u"Invoice"_s, u"invoice.ktf"_s, control, u"d"_s, u"p"_s, u"1"_s, control);
         },
         1},
        {"a collection reinstalled whose name is longer than a field keeps",
         [&](LibraryFile &file) {
             return file.AddLibraryForm(u"Invoice"_s, u"invoice.ktf"_s, longName, u"d"_s, u"p"_s, u"1"_s, longName);
         },
         1},
        {"a favourite added again whose name, place and category hold control characters",
         [&](LibraryFile &file) {
             return file.AddToLocalLibrary(u"In\u0002voice"_s, u"/f/in\u001bvoice.ktf"_s, control, u"d"_s, u"p"_s);
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(libraryPath(), "<LocalLibrary><Forms/></LocalLibrary>");
        LibraryFile file(libraryPath());
        // Making the change twice must match the first entry and leave a single entry.
        ASSERT_TRUE(c.change(file));
        const LibraryWriteResult again = c.change(file);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->matched, 1);
        EXPECT_EQ(file.read().value().entries.size(), c.entries);
    }

    // The rest of a collection's library takes the version, whatever the name held.
    writeBytes(libraryPath(), libraryDocument({form("Old", "PackOne", "0.1")}));
    LibraryFile file(libraryPath());
    // Old's library PackOne equals the stored text of control, so Old takes version 2.0.
    ASSERT_TRUE(file.AddLibraryForm(u"New"_s, u"new.ktf"_s, control, u"d"_s, u"p"_s, u"2.0"_s, control));
    EXPECT_EQ(file.read().value().entries.value(0).version, u"2.0");

    // The tree shows what another tool wrote, references to control characters and all; deleting
    // it finds the entry.
    writeBytes(libraryPath(),
               "<LocalLibrary><Forms><Form><Name>Old&#1;One</Name><Library>Pack&#2;One</Library></Form>"
               "<Form><Name>Other</Name><Library>PackOne||Sub</Library></Form></Forms></LocalLibrary>");
    // The read gives the names as the other tool wrote them, control characters included.
    const LibraryRead read = file.read();
    ASSERT_EQ(read->entries.size(), 2);
    // Removing by the text just read, and then the group by control, whose stored text is PackOne,
    // must remove both entries and leave the library empty.
    EXPECT_TRUE(file.RemoveLibraryForm(read->entries[0].name, read->entries[0].library).removed());
    EXPECT_TRUE(file.RemoveLibraryGroup(control).removed());
    EXPECT_TRUE(file.read().value().entries.isEmpty());
}

// The file may grow to exactly what its readers take and no further: the form that would pass it
// is refused with every form after it, and the file keeps the user's entries and stays readable.
// Counted with the version that the rest of the collection's library takes.
TEST_F(LibraryFileTest, NoFormIsEnteredPastTheSizeTheReadersTake)
{
    const LibraryEntry mine = form("Mine", "Favorites");
    const LibraryEntry big = entered("Big", "[AppPath]Forms\\big.ktf", "Pack", "Forms", "Acme", "Pack", "22");
    // Room for the fillers and for their versions, which go from "1" to "22": a byte more each.
    const qsizetype room = platform::kMaxWholeFileBytes - libraryDocument({mine}).size() - libraryEntryBytes(big);
    QList<LibraryEntry> before;
    qsizetype fillers = 0;
    // Each filler grows by one byte when its version becomes 22, so the fill is redone with room
    // reduced by the filler count until the count stops changing. The fillers, one byte each for
    // the new version, and Big then reach the limit exactly.
    do {
        fillers = before.size();
        before = libraryEntriesOfBytes(room - fillers, u"Pack"_s, u"1"_s);
    } while (before.size() != fillers);
    before.prepend(mine);
    writeBytes(libraryPath(), libraryDocument(before));
    ASSERT_EQ(QFileInfo(libraryPath()).size() + fillers + libraryEntryBytes(big), platform::kMaxWholeFileBytes);
    LibraryFile file(libraryPath());

    const LibraryWriteResult result = file.AddLibraryForms({packForm("Big", "big.ktf", "Pack", "22", "Pack"),
                                                            packForm("Small", "small.ktf", "Other", "1", "Other"),
                                                            packForm("Next", "next.ktf", "Other", "1", "Other")});

    ASSERT_TRUE(result) << qPrintable(result.message());
    EXPECT_TRUE(result.entered(0));
    // Big fits exactly; Small would pass the limit and is refused, and Next after it is refused as
    // well, both naming the 64 MiB cap.
    for (const qsizetype refused : {1, 2}) {
        EXPECT_FALSE(result.entered(refused));
        EXPECT_TRUE(result->refusals[refused].contains(u"64 MiB"_s)) << qPrintable(result->refusals[refused]);
    }
    // The saved file is exactly at the limit, counting Big's version spread to every filler.
    EXPECT_EQ(QFileInfo(libraryPath()).size(), platform::kMaxWholeFileBytes);

    // Full: a form alone is refused, and nothing is written, not even the backup.
    const QByteArray full = bytesOf(libraryPath());
    const QByteArray backup = bytesOf(file.backupPath());
    const LibraryWriteResult small
        = file.AddLibraryForm(u"Small"_s, u"small.ktf"_s, u"Other"_s, u"d"_s, u"p"_s, u"1"_s, u"Other"_s);
    // Even one small form is TooLarge when the file is full, and neither the library nor the
    // backup changes, so the size is checked before the backup is written.
    EXPECT_EQ(small.status(), LibraryFileStatus::TooLarge);
    EXPECT_TRUE(small.message().contains(u"64 MiB"_s)) << qPrintable(small.message());
    EXPECT_EQ(bytesOf(libraryPath()), full);
    EXPECT_EQ(bytesOf(file.backupPath()), backup);

    const LibraryRead read = readLibraryEntries(full);
    ASSERT_EQ(read.status(), LibraryFileStatus::Ok) << qPrintable(read.message());
    ASSERT_EQ(read->entries.size(), before.size() + 1);
    // mine stays first and Big last, and the first filler carries Big's version 22.
    EXPECT_EQ(read->entries.front(), mine);
    EXPECT_EQ(read->entries.back(), big);
    EXPECT_EQ(read->entries[1].version, u"22");
}

// The backup and the lock file are the system's own, so a link at their names (planted, say, by
// another member of a shared library's group) is never followed: a backup replaces it, a lock
// refuses it by name. Nothing outside the library's folder is made, changed or removed.
TEST_F(LibraryFileTest, ALinkAtTheBackupOrLockIsNeverFollowed)
{
    struct Case {
        const char *what;
        const char *sideFile; // added to the library's path
        bool targetExists; // the link leads to a file outside, or to none
        bool saved; // the rewrite is saved; else it fails naming the lock
    };
    const Case cases[] = {
        {"a backup linked to a file outside", ".bak", true, true},
        {"a backup linked to no file", ".bak", false, true},
        {"a lock linked to a file outside", ".lock", true, false},
        {"a lock linked to no file", ".lock", false, false},
    };
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    const QString target = outside + QStringLiteral("/private.txt");
    const QByteArray before = libraryDocument({form("Invoice", "Sales")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, named by its description, so a link left by one case
        // never meets the next.
        const QString library = m_dir.filePath(QString::fromLatin1(c.what)) + QStringLiteral("/LocalLibrary.xml");
        const QString sideFile = library + QLatin1StringView(c.sideFile);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(library).absolutePath()));
        QDir(outside).removeRecursively();
        // outside is rebuilt each time, so its snapshot starts from the same state in every case.
        ASSERT_TRUE(QDir().mkpath(outside));
        writeBytes(library, before);
        if (c.targetExists)
            writeBytes(target, "the user's own file");
        // A file named as a save of it that died would be: only what lies beside the backup is cleared.
        writeBytes(outside + QStringLiteral("/.tessaly-save-a1B2c3.private.txt"), "not ours to clear");
        // The link at the backup or lock name leads to target, which exists only in the cases that
        // say so.
        ASSERT_TRUE(QFile::link(target, sideFile));
        const auto outsideBefore = snapshot(outside);

        const LibraryWriteResult added = LibraryFile(library).AddToLocalLibrary(
            QStringLiteral("Memo"), QStringLiteral("/f/memo.ktf"), QStringLiteral("Favorites"), QStringLiteral("d"),
            QStringLiteral("p"));

        // Nothing under outside is made, changed or removed in any case, including the file named
        // like a save that died.
        EXPECT_EQ(snapshot(outside), outsideBefore);
        if (c.saved) {
            EXPECT_EQ(added.status(), LibraryFileStatus::Ok) << qPrintable(added.message());
            EXPECT_TRUE(added->backupError.isEmpty()) << qPrintable(added->backupError);
            EXPECT_EQ(namesOf(readLibraryFile(library).value().entries),
                      (QStringList{QStringLiteral("Invoice@Sales"), QStringLiteral("Memo@Favorites")}));
            // The backup link was replaced by a regular file that holds the library as it was
            // before the save.
            EXPECT_EQ(fileTypeAt(sideFile), mode_t(S_IFREG));
            EXPECT_EQ(bytesOf(sideFile), before);
        } else {
            // A link at the lock's name stops the rewrite with SaveFailed, naming the lock path
            // and "symbolic link"; the library keeps its bytes and the link stays.
            EXPECT_EQ(added.status(), LibraryFileStatus::SaveFailed);
            EXPECT_TRUE(added.message().contains(sideFile) && added.message().contains(u"symbolic link"_s))
                << qPrintable(added.message());
            EXPECT_EQ(bytesOf(library), before);
            EXPECT_EQ(fileTypeAt(sideFile), mode_t(S_IFLNK));
        }
    }
}

// A missing library is not restored from whatever a link at the backup's name leads to: an empty
// one is made, and the next save replaces the link with a backup of the library's own.
TEST_F(LibraryFileTest, AMissingLibraryIsNotRestoredThroughALinkAtItsBackup)
{
    const QString outside = m_dir.filePath(QStringLiteral("outside.xml"));
    const QByteArray elsewhere = libraryDocument({form("Elsewhere", "Outside")});
    writeBytes(outside, elsewhere);
    // The backup's name is a link to a valid library outside the library's own folder.
    ASSERT_TRUE(QFile::link(outside, libraryPath() + QStringLiteral(".bak")));

    // The restore succeeds but makes an empty library rather than copying what the link leads to,
    // and the outside file keeps its bytes.
    ASSERT_TRUE(restoreLibraryFile(libraryPath()));

    const LibraryRead read = readLibraryFile(libraryPath());
    ASSERT_EQ(read.status(), LibraryFileStatus::Ok) << qPrintable(read.message());
    EXPECT_TRUE(read->entries.isEmpty());
    EXPECT_EQ(bytesOf(outside), elsewhere);
}
