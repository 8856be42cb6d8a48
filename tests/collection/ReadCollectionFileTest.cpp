/*
 * Tests ReadCollectionFile, which reads the header (Name, Description, License and enciphered
 * Flags) of the first Collection under KT in a collection file and sorts failures into statuses
 * whose messages name the file. Each fixture test writes a file into its own temporary directory
 * through path() with writeCollection or writeBytes, reads it back and checks the fields or the
 * status. The tests cover Windows-1252 decoding regardless of the declaration, deciphering with a
 * default or machine key, the field length limits, a whole-file size cap and files that are not
 * regular. ReadCollectionBytes must give the same status as the file read for the same bytes.
 */
#include "ReadCollectionFile.h"
#include "CollectionBuilder.h"
#include "FileRegistry.h"
#include "LibraryFile.h"
#include "ReaderSettings.h"
#include "TempProfile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each test gets a fresh temporary directory; SetUp stops the test at once if the directory could
// not be made.
class ReadCollectionFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Names are Latin-1 literals, so fromLatin1 keeps them exact.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ReadCollectionFileTest, ReadsTheHeaderAndDeciphersTheFlags)
{
    CollectionSpec spec;
    spec.name = QStringLiteral("Büro & Co");
    spec.flags = QStringLiteral(" Acme Publishing|ACME-1|2.5|x|True");
    ASSERT_TRUE(writeCollection(path("c.kpx"), spec));

    const CollectionRead read = ReadCollectionFile(path("c.kpx"));
    ASSERT_TRUE(read) << qPrintable(read.message());
    EXPECT_EQ(read->Name, u"Büro & Co");
    EXPECT_EQ(read->Description, spec.description);
    EXPECT_EQ(read->License, spec.license);
    // Deciphered, and not trimmed.
    EXPECT_EQ(read->Flags, spec.flags);

    // Fields are split on '|': the first is the publisher, the third the version and the fifth the
    // account flag; a single field such as "Solo" leaves version empty and accountRequired false.
    const CollectionFlags flags = CollectionFlags::parse(read->Flags);
    EXPECT_EQ(flags.publisher(), u" Acme Publishing");
    EXPECT_EQ(flags.version(), u"2.5");
    EXPECT_TRUE(flags.accountRequired());
    EXPECT_FALSE(CollectionFlags::parse(QStringLiteral("a|b|c|d|true")).accountRequired());
    const CollectionFlags shortFlags = CollectionFlags::parse(QStringLiteral("Solo"));
    EXPECT_EQ(shortFlags.publisher(), u"Solo");
    EXPECT_TRUE(shortFlags.version().isEmpty());
    EXPECT_FALSE(shortFlags.accountRequired());
}

TEST_F(ReadCollectionFileTest, TextIsOneWindows1252CharacterAByteWhateverTheDeclarationSays)
{
    // "Caf\xE9" and the euro sign, as bytes of the code page, under a declaration naming UTF-8.
    CollectionSpec spec;
    // The default spec's XML carries a declaration without an encoding and the name "Office
    // Forms"; both are swapped so that the bytes and the declaration disagree.
    QString xml = collectionXml(spec);
    xml.replace(QStringLiteral("<?xml version=\"1.0\"?>"),
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    xml.replace(QStringLiteral("<Name>Office Forms</Name>"), QStringLiteral("<Name>Café €</Name>"));
    ASSERT_TRUE(writeCollection(path("c.kpx"), xml));

    const CollectionRead read = ReadCollectionFile(path("c.kpx"));
    ASSERT_TRUE(read) << qPrintable(read.message());
    // Each byte is read as one code-page character, so 0xE9 and the euro byte come back as "é" and
    // "€" instead of failing as UTF-8.
    EXPECT_EQ(read->Name, u"Café €");
}

TEST_F(ReadCollectionFileTest, HeaderElementsInAnyOrderAndOnlyTheFirstCollectionCounts)
{
    // Flags comes before Name, Name appears twice and a second Collection follows; the reader must
    // take the first Name and ignore the later Collection.
    const QString xml
        = QStringLiteral("<KT><Collection><Flags>%1</Flags><License/><Name>First</Name><Name>Second</Name>"
                         "<Description>D</Description></Collection>"
                         "<Collection><Name>Other</Name></Collection></KT>")
              .arg(windows1252::decode(CipherString("p|c|3", kCollectionFlagsKey, CipherDirection::Encipher)));
    ASSERT_TRUE(writeCollection(path("c.kpx"), xml));

    const CollectionRead read = ReadCollectionFile(path("c.kpx"));
    ASSERT_TRUE(read) << qPrintable(read.message());
    EXPECT_EQ(read->Name, u"First");
    // An empty <License/> counts as present, giving an empty licence and not MissingElement.
    EXPECT_TRUE(read->License.isEmpty());
    EXPECT_EQ(read->Flags, u"p|c|3");
}

TEST_F(ReadCollectionFileTest, FlagsAreDecipheredWithTheMachinesKey)
{
    TempProfile profile;
    const QByteArray machineKey = QByteArrayLiteral("Tidewater");
    {
        // The key is written through a registry opened with writable machine access, with a
        // trailing NUL, and that registry is dropped before a default one reads it back.
        platform::FileRegistry registry(platform::FileRegistry::MachineAccess::Writable);
        ASSERT_TRUE(registry.write(platform::Hive::Machine, ReaderRegistry::Key, ReaderRegistry::CollectionFlagsKey,
                                   machineKey + '\0'));
    }
    platform::FileRegistry registry;
    const Settings settings(registry);
    // The read key equals the bytes without the NUL.
    ASSERT_EQ(collectionFlagsKey(settings), machineKey);

    CollectionSpec spec;
    ASSERT_TRUE(writeCollection(path("c.kpx"), collectionXml(spec, machineKey)));
    EXPECT_EQ(ReadCollectionFile(path("c.kpx"), collectionFlagsKey(settings)).value().Flags, spec.flags);
    // Read with the default key, the same file yields different flags.
    EXPECT_NE(ReadCollectionFile(path("c.kpx")).value().Flags, spec.flags);
}

TEST_F(ReadCollectionFileTest, FailuresAreToldApartAndNamed)
{
    const QString good = collectionXml(CollectionSpec{});
    // Cuts the first element of that name, from its opening tag to the end of its first closing
    // tag, out of a valid collection.
    const auto without = [&](const char *element) {
        QString xml = good;
        const QString open = QStringLiteral("<%1>").arg(QLatin1StringView(element));
        const QString close = QStringLiteral("</%1>").arg(QLatin1StringView(element));
        const qsizetype from = xml.indexOf(open);
        return xml.remove(from, xml.indexOf(close) + close.size() - from);
    };
    struct Case {
        const char *what;
        // Bytes are written verbatim, so the cases can hold malformed or non-UTF-8 content.
        QByteArray bytes; // written as they are; empty with `special` for what is not a plain file
        CollectionFileStatus status;
        const char *messageHolds;
    };
    // A character reference to 0 makes the XML unreadable, so that case reports NotACollection;
    // 300,000 '<' after an open Collection is refused as TooLarge before it can be parsed as
    // anything else.
    const Case cases[] = {
        {"not XML", "this is no collection", CollectionFileStatus::NotACollection, "holds no KT/Collection"},
        {"empty file", "", CollectionFileStatus::NotACollection, "holds no KT/Collection"},
        {"a form, not a collection", "<KT><Form><Name>x</Name></Form></KT>", CollectionFileStatus::NotACollection,
         "holds no KT/Collection"},
        {"Collection not under KT", "<Root><Collection/></Root>", CollectionFileStatus::NotACollection,
         "holds no KT/Collection"},
        {"a reference to character 0", windows1252::encodeLossy(good).replace("Office Forms", "Office&#0;../x"),
         CollectionFileStatus::NotACollection, "holds no KT/Collection"},
        {"no Name", windows1252::encodeLossy(without("Name")), CollectionFileStatus::MissingElement,
         "has no Name element"},
        {"no Description", windows1252::encodeLossy(without("Description")), CollectionFileStatus::MissingElement,
         "has no Description element"},
        {"no License", windows1252::encodeLossy(without("License")), CollectionFileStatus::MissingElement,
         "has no License element"},
        {"no Flags", windows1252::encodeLossy(without("Flags")), CollectionFileStatus::MissingElement,
         "has no Flags element"},
        {"more markup than a collection has", "<KT><Collection>" + QByteArray(300'000, '<'),
         CollectionFileStatus::TooLarge, "more markup"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(path("c.kpx"), c.bytes));
        const CollectionRead read = ReadCollectionFile(path("c.kpx"));
        EXPECT_EQ(read.status(), c.status);
        EXPECT_TRUE(read.message().contains(QLatin1StringView(c.messageHolds))) << qPrintable(read.message());
        EXPECT_TRUE(read.message().contains(path("c.kpx"))) << qPrintable(read.message());
        // Reading the same bytes straight from memory must give the same status as the file read.
        EXPECT_EQ(ReadCollectionBytes(c.bytes).status(), c.status);
    }

    // What is not a regular file is never read: a pipe could be read without end.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.kpx")).constData(), 0600), 0);
    // A pipe, a missing path and a directory all report Unreadable.
    EXPECT_EQ(ReadCollectionFile(path("pipe.kpx")).status(), CollectionFileStatus::Unreadable);
    EXPECT_EQ(ReadCollectionFile(path("missing.kpx")).status(), CollectionFileStatus::Unreadable);
    EXPECT_EQ(ReadCollectionFile(m_dir.path()).status(), CollectionFileStatus::Unreadable);
}

// The name, description and flags go into every form entered: a longer description is cut and
// the read says so; a longer name or flags text, or a licence too long to be shown whole, refuses
// the file.
TEST_F(ReadCollectionFileTest, LongHeaderFieldsAreCutOrRefused)
{
    // Name, Description and Flags share this cap; the licence has its own,
    // kMaxCollectionLicenseLength.
    const qsizetype cap = kMaxLibraryFieldLength;
    struct Case {
        const char *what;
        CollectionSpec spec;
        CollectionFileStatus status;
        const char *messageHolds; // the message, or the notice when read
    };
    // Builds a default spec and applies one change, so each case differs from a valid file in one
    // field.
    const auto with = [](auto change) {
        CollectionSpec spec;
        change(spec);
        return spec;
    };
    const Case cases[] = {
        {"fields as long as they may be", with([&](CollectionSpec &s) {
             s.name = QString(cap, u'n');
             s.description = QString(cap, u'd');
             s.license = QString(kMaxCollectionLicenseLength, u'l');
             // The prefix is 19 characters, so these flags are cap - 1 long and within the cap;
             // the too-long case below is cap + 19.
             s.flags = QStringLiteral("Acme|x|1.0|y|False|") + QString(cap - 20, u'f');
         }),
         CollectionFileStatus::Ok, ""},
        {"a description of 8 MB", with([](CollectionSpec &s) { s.description = QString(8 * 1024 * 1024, u'd'); }),
         CollectionFileStatus::Ok, "The collection's Description was cut to 4096 characters."},
        {"a name one too long", with([&](CollectionSpec &s) { s.name = QString(cap + 1, u'n'); }),
         CollectionFileStatus::TooLarge, "The Name of"},
        {"a licence one too long",
         with([](CollectionSpec &s) { s.license = QString(kMaxCollectionLicenseLength + 1, u'l'); }),
         CollectionFileStatus::TooLarge, "The License of"},
        {"flags too long",
         with([&](CollectionSpec &s) { s.flags = QStringLiteral("Acme|x|1.0|y|False|") + QString(cap, u'f'); }),
         CollectionFileStatus::TooLarge, "The Flags of"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeCollection(path("c.kpx"), c.spec));

        const CollectionRead read = ReadCollectionFile(path("c.kpx"));

        EXPECT_EQ(read.status(), c.status);
        if (c.status == CollectionFileStatus::Ok) {
            // The first case expects an empty notice; the 8 MB case expects the cut notice, and
            // left(cap) then gives the first cap characters of the description.
            EXPECT_EQ(read->notice, QString::fromLatin1(c.messageHolds));
            EXPECT_EQ(read->Description, c.spec.description.left(cap));
            EXPECT_EQ(read->Name, c.spec.name);
            EXPECT_EQ(read->License, c.spec.license);
        } else {
            // Refusals begin with the field's name in the message and must also name the file.
            EXPECT_TRUE(read.message().startsWith(QLatin1StringView(c.messageHolds))) << qPrintable(read.message());
            EXPECT_TRUE(read.message().contains(path("c.kpx")));
        }
    }
}

TEST_F(ReadCollectionFileTest, FileThatClaimsMoreThanTheCapIsNotRead)
{
    // 200 MB on paper, 1 KB of it written: refused by its size before a byte is read.
    QFile file(path("sparse.kpx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1024 bytes of valid XML padded with spaces, so the file's content is a readable collection.
    const QByteArray real = windows1252::encodeLossy(collectionXml(CollectionSpec{})).leftJustified(1024, ' ');
    ASSERT_EQ(file.write(real), 1024);
    // Extending to 200 MiB adds length without writing data, so only the size check can refuse the
    // file.
    ASSERT_TRUE(file.resize(200LL * 1024 * 1024));
    file.close();

    const CollectionRead read = ReadCollectionFile(path("sparse.kpx"));
    EXPECT_EQ(read.status(), CollectionFileStatus::TooLarge);
    // The message must state the 64 MiB cap.
    EXPECT_TRUE(read.message().contains(QStringLiteral("64 MiB"))) << qPrintable(read.message());
}

TEST(SampleCollection, HeaderReads)
{
    // Reads the sample collection at the path the build supplies, outside the fixture, and checks
    // its header and parsed flags.
    const CollectionRead read = ReadCollectionFile(QStringLiteral(TESSALY_SAMPLE_COLLECTION));
    ASSERT_TRUE(read) << qPrintable(read.message());
    EXPECT_EQ(read->Name, u"Sample Office Forms");
    EXPECT_FALSE(read->License.isEmpty());
    const CollectionFlags flags = CollectionFlags::parse(read->Flags);
    EXPECT_EQ(flags.publisher(), u"Tessaly Samples");
    EXPECT_EQ(flags.version(), u"1.0");
    EXPECT_FALSE(flags.accountRequired());
}
