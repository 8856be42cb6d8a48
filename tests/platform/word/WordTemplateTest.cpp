/*
 * Builds templates that OoxmlWordApplication must accept or refuse, and checks what it saves in
 * the Documents folder. Some packages come straight from WordFixtures. Others are written with
 * writeZip and then edited as raw bytes, through understateSize or by swapping same-length
 * placeholder names, to get archives a zip writer would not produce. The WordTemplates fixture
 * gives each test a temporary folder, helpers that write files and templates there, and a sorted
 * list of the saved files. Legacy .dot input is either refused with a message or passed through a
 * converter program given as a path and a timeout.
 */
#include "FolderSnapshot.h"
#include "OoxmlPackage.h"
#include "OoxmlWordApplication.h"
#include "WordFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wordtest;
using platform::LegacyWordConverter;
using platform::OoxmlWordApplication;

namespace {

// Written before 504 zero bytes to make a file that the reader treats as the old Word format.
const QByteArray OleHeader = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

// Reads four bytes starting at at, lowest byte first: the bytes 01 02 00 00 give 0x0201 = 513.
std::uint32_t littleEndian32(const QByteArray &bytes, qsizetype at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// Lowers the uncompressed size that an entry's local header and directory entry declare.
void understateSize(QByteArray *archive, const QByteArray &name, std::uint32_t size)
{
    struct Header {
        const char *signature;
        int nameLength, nameAt, sizeAt;
    };
    // The offsets follow the ZIP format. In a local header the name length is at 26, the name at
    // 30 and the uncompressed size at 22; in a central directory entry they are at 28, 46 and 24.
    for (const Header &header : {Header{"PK\x03\x04", 26, 30, 22}, Header{"PK\x01\x02", 28, 46, 24}}) {
        for (qsizetype at = archive->indexOf(header.signature); at >= 0;
             at = archive->indexOf(header.signature, at + 1)) {
            // The 32-bit read takes in the name length and the field after it; masking keeps only
            // the low 16 bits, the name length.
            const qsizetype length = littleEndian32(*archive, at + header.nameLength) & 0xFFFF;
            if (archive->mid(at + header.nameAt, length) != name)
                continue;
            // Writes size little-endian into every header that names the entry, so the local
            // header and the directory agree.
            for (int i = 0; i < 4; ++i)
                (*archive)[at + header.sizeAt + i] = char(size >> (8 * i));
        }
    }
}

// A template written with hostile entries: each name is written first as a placeholder of its
// length and then patched into the archive, since zip writers refuse some of them.
Parts withHostileEntries(Parts package, const std::vector<std::string> &names, std::vector<QByteArray> *placeholders)
{
    // Each name gets a placeholder of its own length in a new letter, so no placeholder is part of
    // another. Each can then be found and replaced without moving any offset the archive records.
    char fill = 'a';
    for (const std::string &name : names) {
        placeholders->push_back(QByteArray(qsizetype(name.size()), fill++));
        package.parts.emplace_back(placeholders->back().toStdString(), QByteArray("(hostile) ") + name.c_str());
    }
    return package;
}

class WordTemplates : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString documents() const { return dir.filePath(QStringLiteral("Documents")); }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString writeTemplate(const QString &name, const Parts &package)
    {
        EXPECT_TRUE(writeZip(dir.filePath(name), package));
        return dir.filePath(name);
    }
    QStringList savedFiles() const { return QDir(documents()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(WordTemplates, OoxmlIsFoundByContentAndSavedAsADocumentWithoutMacros)
{
    // Each case names the file, the main part's content type, whether macro parts are added and
    // the name finish must save under. Only the last suffix is replaced by " 1.docx", so
    // "Order.form.dotx" keeps ".form".
    struct Case {
        const char *fileName;
        const char *mainType;
        bool macros;
        const char *savedName;
    } cases[] = {
        {"Invoice.dot", TemplateType, false, "Invoice 1.docx"}, // the reader's name for every template
        {"Order.form.dotx", MacroTemplateType, true, "Order.form 1.docx"},
        {"Plain.docx", DocumentType, true, "Plain 1.docx"}, // macros never get into a .docx
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        Parts package
            = wordPackage(paragraph(formField(QStringLiteral("Name"), QStringLiteral("x"), 0, 1)), c.mainType);
        if (c.macros)
            addMacros(&package);
        OoxmlWordApplication app(documents(), {}, {});
        const auto made = app.newDocument(writeTemplate(QString::fromLatin1(c.fileName), package));
        ASSERT_TRUE(made) << made.message().toStdString();
        const auto &document = made.value();
        EXPECT_TRUE(document->setFormFieldResult(QStringLiteral("Name"), QStringLiteral("Ann")));
        const auto finished = document->finish();
        ASSERT_TRUE(finished) << finished.message().toStdString();
        const QString saved = finished.value();
        EXPECT_EQ(QFileInfo(saved).fileName(), QString::fromLatin1(c.savedName));

        Parts output = readZip(saved);
        ASSERT_TRUE(output.find("word/document.xml"));
        EXPECT_EQ(formFieldResult(*output.find("word/document.xml"), QStringLiteral("Name")), QStringLiteral("Ann"));
        const QByteArray types = *output.find("[Content_Types].xml");
        EXPECT_EQ(contentTypeOf(types, "/word/document.xml"), DocumentType);
        // No content type may still mention the macro project, whichever way the template declared
        // it.
        EXPECT_FALSE(types.contains("vba"));
        EXPECT_FALSE(output.find("word/vbaProject.bin"));
        EXPECT_FALSE(output.find("word/vbaData.xml"));
        EXPECT_FALSE(output.find("word/_rels/vbaProject.bin.rels"));
        if (const QByteArray *rels = output.find("word/_rels/document.xml.rels")) {
            EXPECT_FALSE(rels->contains("vbaProject"));
        }
        // The saved file must not be readable by its group or by others.
        EXPECT_EQ(QFile(saved).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    }
}

TEST_F(WordTemplates, UnusableTemplatesAreRefusedWithAMessage)
{
    Parts valid = wordPackage(paragraph(bookmark(QStringLiteral("A"), QStringLiteral("a"), 1)));
    // valid.dotx is written and removed at once; the package itself is reused below.
    QFile::remove(writeTemplate(QStringLiteral("valid.dotx"), valid));
    QByteArray corrupt;
    {
        // A fresh archive is read back as bytes, and a stretch of its first entry is flipped by
        // XOR, so its stored data no longer matches what was written.
        writeTemplate(QStringLiteral("scratch.dotx"), valid);
        QFile file(dir.filePath(QStringLiteral("scratch.dotx")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        corrupt = file.readAll();
        // Inside the first entry's compressed data.
        for (int i = 60; i < 90; ++i)
            corrupt[i] = char(corrupt[i] ^ 0x5A);
    }
    Parts spreadsheet = wordPackage({});
    spreadsheet.find("[Content_Types].xml")
        ->replace(QByteArray(TemplateType),
                  QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));
    Parts noBody = wordPackage({});
    // pop_back drops word/document.xml, the last part wordPackage adds.
    noBody.parts.pop_back();
    // The unclosed w:p leaves document.xml malformed.
    Parts badXml = wordPackage(QStringLiteral("<w:p>"));
    QByteArray inflates = bytesOf(writeTemplate(QStringLiteral("scratch.dotx"), valid));
    // The stored data for document.xml is left as it is, while both of its headers now claim only
    // 10 bytes.
    understateSize(&inflates, "word/document.xml", 10);

    // Each case pairs a file with a phrase its error must contain; every error must also name the
    // file in quotes.
    struct Case {
        QString fileName;
        QString path;
        const char *message;
    } cases[] = {
        {QStringLiteral("text.dot"), writeFile(QStringLiteral("text.dot"), "plain text, not a document"),
         "is not a Word document"},
        {QStringLiteral("empty.dot"), writeFile(QStringLiteral("empty.dot"), {}), "is not a Word document"},
        {QStringLiteral("corrupt.dotx"), writeFile(QStringLiteral("corrupt.dotx"), corrupt), "is damaged"},
        {QStringLiteral("sheet.dotx"), writeTemplate(QStringLiteral("sheet.dotx"), spreadsheet),
         "is not a Word document"},
        {QStringLiteral("nobody.dotx"), writeTemplate(QStringLiteral("nobody.dotx"), noBody), "is not a Word document"},
        {QStringLiteral("badxml.dotx"), writeTemplate(QStringLiteral("badxml.dotx"), badXml), "is damaged"},
        {QStringLiteral("inflates.dotx"), writeFile(QStringLiteral("inflates.dotx"), inflates),
         "is damaged: the entry \"word/document.xml\" is damaged: it holds more data than its declared size."},
        {QStringLiteral("old.dot"), writeFile(QStringLiteral("old.dot"), OleHeader + QByteArray(504, '\0')),
         "is in the old Word format; install LibreOffice to use it."},
        {QStringLiteral("missing.dot"), dir.filePath(QStringLiteral("missing.dot")), "cannot be read"},
    };
    // Default converter options; the old-format case expects the message asking for LibreOffice.
    OoxmlWordApplication app(documents(), {}, LegacyWordConverter::Options{});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        const auto made = app.newDocument(c.path);
        const QString error = made.message();
        EXPECT_FALSE(made);
        EXPECT_TRUE(error.contains(QStringLiteral("\"%1\"").arg(c.fileName))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << error.toStdString();
    }
    // No refused template may leave a file in Documents.
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(WordTemplates, OversizedEntryIsRefusedBeforeItIsInflated)
{
    // Adds one part of MaxPartBytes + 1 zero bytes. It compresses to a small file, but its
    // declared size is over the limit; the parts are cleared once written to free the buffer.
    Parts package = wordPackage({});
    package.parts.emplace_back("word/media/huge.bin", QByteArray(platform::OoxmlPackage::MaxPartBytes + 1, '\0'));
    const QString path = writeTemplate(QStringLiteral("bomb.dotx"), package);
    package.parts.clear();
    // The archive on disk stays under 1 MiB, so the refusal has to come from the declared size.
    ASSERT_LT(QFileInfo(path).size(), 1 << 20);

    OoxmlWordApplication app(documents(), {}, {});
    const auto made = app.newDocument(path);
    const QString error = made.message();
    EXPECT_FALSE(made);
    // The refusal names both the limit and the entry.
    EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("huge.bin"))) << error.toStdString();
}

TEST_F(WordTemplates, HostileEntriesNeverReachTheSavedDocument)
{
    struct Case {
        const char *what;
        std::vector<std::string> names;
    } cases[] = {
        {"parent folders", {"../../x"}},
        {"absolute", {"/tmp/x"}},
        {"backslash", {"..\\x"}},
        {"drive", {"C:/x"}},
        {"repeated name", {"word/extra.xml", "word/extra.xml"}},
        {"repeated name in another case", {"word/extra.xml", "WORD/Extra.xml"}},
        {"undeclared macro project", {"word/vbaProject.bin"}},
        {"undeclared macro data elsewhere", {"customXml/vbaData.xml"}},
        // Part names are URIs, so their percent-encoded forms mean the same.
        {"encoded parent folders", {"word/%2E%2e/%2e%2E/x"}},
        {"encoded repeated name", {"word/extra.xml", "word/%65xtra.xml"}},
        {"encoded macro project", {"word/%76baProject.bin"}},
    };
    // A last case joins every list of names, so all the unusual entries sit in one archive.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    Case everything{"all of them at once", {}};
    for (const Case &c : cases)
        everything.names.insert(everything.names.end(), c.names.begin(), c.names.end());
    all.push_back(everything);
    // office is used only when available() reports it, so the test also runs without LibreOffice.
    const LegacyWordConverter office(LegacyWordConverter::fromPath());
    for (const Case &c : all) {
        SCOPED_TRACE(c.what);
        std::vector<QByteArray> placeholders;
        const Parts package
            = withHostileEntries(wordPackage(paragraph(formField(QStringLiteral("Name"), QStringLiteral("x"), 0, 1))),
                                 c.names, &placeholders);
        const QString path = writeTemplate(QStringLiteral("Hostile.dotx"), package);
        QByteArray archive = bytesOf(path);
        // Swapping in bytes of equal length keeps every recorded length and offset valid, so the
        // archive still opens with the real names in it.
        for (size_t i = 0; i < c.names.size(); ++i) {
            ASSERT_EQ(archive.count(placeholders[i]), 2) << "a local header and a directory entry";
            archive.replace(placeholders[i], QByteArray::fromStdString(c.names[i]));
        }
        // Rewrites the template in place at path.
        writeFile(QStringLiteral("Hostile.dotx"), archive);

        OoxmlWordApplication app(documents(), {}, {});
        const auto made = app.newDocument(path);
        ASSERT_TRUE(made) << made.message().toStdString();
        const auto &document = made.value();
        EXPECT_TRUE(document->setFormFieldResult(QStringLiteral("Name"), QStringLiteral("Ann")));
        const auto finished = document->finish();
        ASSERT_TRUE(finished) << finished.message().toStdString();
        const QString saved = finished.value();

        Parts output = readZip(saved);
        std::vector<std::string> names;
        for (const auto &part : output.parts)
            names.push_back(part.first);
        // Only the three parts wordPackage made survive, in their order; every added entry is
        // dropped, whatever its name.
        EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml"}));
        ASSERT_TRUE(output.find("word/document.xml"));
        EXPECT_EQ(formFieldResult(*output.find("word/document.xml"), QStringLiteral("Name")), QStringLiteral("Ann"));

        // LibreOffice, when it is installed, opens what is left (once, as it starts slowly).
        if (&c == &all.back() && office.available()) {
            // Runs only for the last case, the one holding every name.
            const auto pdf = office.convert(saved, QStringLiteral("pdf"));
            EXPECT_TRUE(pdf) << pdf.message().toStdString();
            EXPECT_TRUE(pdf.value().startsWith("%PDF")) << "LibreOffice opens the saved document";
        }
        // Each saved file is removed, so Documents does not fill up from case to case.
        QFile::remove(saved);
    }
}

TEST_F(WordTemplates, MacroPartsAreKnownByTheirRelationshipsAndByNameInAnyFolder)
{
    // A macro project under another name, known only by the relationship that points at it, and
    // a relationship to a macro project from a part other than the main one.
    Parts package = wordPackage(paragraph(formField(QStringLiteral("Name"), QStringLiteral("x"), 0, 1)));
    // The same relationships are stored for document.xml and for code.bin, so the macro project is
    // also pointed at from a part other than the main one. A vbaProject.bin in word/glossary has
    // no relationship at all, while the image relationship and its part must survive.
    const QByteArray relationships
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId7\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\""
          " Target=\"code.bin\"/>"
          "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "image\" Target=\"media/logo.png\"/></Relationships>";
    package.parts.emplace_back("word/_rels/document.xml.rels", relationships);
    package.parts.emplace_back("word/code.bin", QByteArray("macro project"));
    package.parts.emplace_back("word/media/logo.png", QByteArray("\x89PNG picture"));
    package.parts.emplace_back("word/_rels/code.bin.rels", relationships);
    package.parts.emplace_back("word/glossary/vbaProject.bin", QByteArray("another macro project"));

    OoxmlWordApplication app(documents(), {}, {});
    const auto made = app.newDocument(writeTemplate(QStringLiteral("Macros.dotm"), package));
    ASSERT_TRUE(made) << made.message().toStdString();
    const auto finished = made.value()->finish();
    ASSERT_TRUE(finished) << finished.message().toStdString();
    const QString saved = finished.value();

    Parts output = readZip(saved);
    EXPECT_FALSE(output.find("word/code.bin"));
    EXPECT_FALSE(output.find("word/_rels/code.bin.rels"));
    EXPECT_FALSE(output.find("word/glossary/vbaProject.bin"));
    EXPECT_TRUE(output.find("word/media/logo.png")) << "other parts stay";
    ASSERT_TRUE(output.find("word/_rels/document.xml.rels"));
    const QByteArray kept = *output.find("word/_rels/document.xml.rels");
    EXPECT_FALSE(kept.contains("vbaProject"));
    EXPECT_TRUE(kept.contains("media/logo.png"));
}

TEST_F(WordTemplates, LegacyTemplatesGoThroughTheConverter)
{
    const QString converted = writeTemplate(
        QStringLiteral("converted.docx"),
        wordPackage(paragraph(formField(QStringLiteral("Name"), QStringLiteral("x"), 0, 1)), DocumentType));
    const QString legacy = writeFile(QStringLiteral("Legacy.dot"), OleHeader + QByteArray(504, '\0'));
    // Stand-ins for LibreOffice: they see the same arguments (…, --outdir DIR, INPUT).
    const auto script = [&](const QString &name, const QString &body) {
        // Each script shifts away every argument but the last, remembering the one after --outdir,
        // so $1 ends up as the input file.
        const QString path = writeFile(
            name,
            QStringLiteral("#!/bin/sh\nwhile [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; shift; done\n%1\n")
                .arg(body)
                .toUtf8());
        // Owner-only permissions with execute, so the path can be run as the converter program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    // program and timeoutMs fill LegacyWordConverter::Options. The good script checks that $1 ends
    // in .dot ("${1%.dot}" differs from $1 only then) and copies the prepared .docx into the
    // output folder. The silent script exits without output, and the slow one sleeps 30 s against
    // a 500 ms timeout. The last path does not exist.
    struct Case {
        QString program;
        int timeoutMs;
        const char *message; // null: converted
    } cases[] = {
        {script(QStringLiteral("good.sh"),
                QStringLiteral("[ \"$1\" != \"${1%.dot}\" ] && mkdir -p \"$out\" && cp '%1' \"$out/template.docx\"")
                    .arg(converted)),
         20000, nullptr},
        {script(QStringLiteral("silent.sh"), QStringLiteral("exit 0")), 20000,
         "could not be converted: the converter could not read it"},
        {script(QStringLiteral("slow.sh"), QStringLiteral("exec sleep 30")), 500, "did not finish"},
        {dir.filePath(QStringLiteral("no-such-program")), 20000, "could not be started"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        OoxmlWordApplication app(documents(), {}, LegacyWordConverter::Options{c.program, c.timeoutMs});
        const auto made = app.newDocument(legacy);
        const QString error = made.message();
        if (!c.message) {
            ASSERT_TRUE(made) << error.toStdString();
            EXPECT_TRUE(made.value()->setFormFieldResult(QStringLiteral("Name"), QStringLiteral("Ann")));
            const auto finished = made.value()->finish();
            ASSERT_TRUE(finished) << finished.message().toStdString();
            // The saved name follows the .dot the user chose, not the converter's template.docx.
            EXPECT_EQ(QFileInfo(finished.value()).fileName(), QStringLiteral("Legacy 1.docx"));
        } else {
            EXPECT_FALSE(made);
            // Every failure keeps the old-format sentence and adds the converter's reason.
            EXPECT_TRUE(error.contains(QStringLiteral("\"Legacy.dot\" is in the old Word format")))
                << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << error.toStdString();
        }
    }
}

TEST_F(WordTemplates, SavedNamesNeverOverwriteAFile)
{
    ASSERT_TRUE(QDir().mkpath(documents()));
    // A file already has the name the first save would take; it must survive untouched.
    QFile mine(QDir(documents()).filePath(QStringLiteral("Letter 1.docx")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own letter");
    mine.close();

    const QString path = writeTemplate(QStringLiteral("Letter.dot"), wordPackage(paragraph(QStringLiteral("<w:r/>"))));
    int opens = 0;
    bool openerWorks = true;
    // The comma operator counts every open and returns openerWorks, which the loop sets before
    // each run.
    OoxmlWordApplication app(documents(), [&](const QUrl &) { return ++opens, openerWorks; }, {});
    QStringList saved;
    for (int run = 0; run < 3; ++run) {
        // Runs 0 and 1 open fine; run 2's open fails.
        openerWorks = run < 2;
        const auto made = app.newDocument(path);
        ASSERT_TRUE(made) << made.message().toStdString();
        const auto finished = made.value()->finish();
        const QString error = finished.message();
        // finish fails only because opening failed. Its value still holds the saved path, and the
        // name below is taken from it.
        EXPECT_EQ(bool(finished), openerWorks);
        saved << QFileInfo(finished.value()).fileName();
        if (!openerWorks) {
            EXPECT_TRUE(error.contains(QStringLiteral("was saved but could not be opened"))) << error.toStdString();
        }
    }
    // "Letter 1.docx" is taken, so numbering starts at 2 and rises by one per save, failed open
    // included.
    EXPECT_EQ(saved,
              (QStringList{QStringLiteral("Letter 2.docx"), QStringLiteral("Letter 3.docx"),
                           QStringLiteral("Letter 4.docx")}));
    EXPECT_EQ(opens, 3);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("the user's own letter"));
    // The user's file plus the three saved ones.
    EXPECT_EQ(savedFiles().size(), 4);
}

} // namespace
