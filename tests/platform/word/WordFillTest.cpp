/*
 * Fills form fields and bookmarks in small templates built by WordFixtures, saves through
 * OoxmlWordApplication and reads the saved word/document.xml with the fixture readers rather than
 * with the code under test. The WordFill fixture gives each test a temporary folder and an
 * application that saves into its Documents subfolder and records each URL it is asked to open.
 * newDocument writes a template and opens it, and finish saves it and reads the package back. Each
 * test calls newDocument, then fills, then calls finish. fillField follows the action runner's
 * order: it tries the form field first and falls back to typing at the bookmark.
 */
#include "OoxmlWordApplication.h"
#include "WordFixtures.h"
#include "XmlTextCases.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace wordtest;
using platform::WordDocument;

namespace {

// What the action runner does with one field.
void fillField(WordDocument &document, const QString &name, QString value)
{
    // A name with no bookmark is skipped, so a missing field leaves the document as it was.
    // Carriage returns are dropped before either write, which is why no test expects one in the
    // XML.
    if (!document.bookmarkExists(name))
        return;
    value.remove(QLatin1Char('\r'));
    // setFormFieldResult refuses plain bookmarks and values over a field's limit; typing at the
    // bookmark then replaces the whole range, field included.
    if (!document.setFormFieldResult(name, value))
        document.typeAtBookmark(name, value);
}

class WordFill : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<QUrl> opened;
    // The opener always reports success, so finish succeeds and each saved file appears once in
    // opened.
    platform::OoxmlWordApplication app{dir.filePath(QStringLiteral("Documents")),
                                       [this](const QUrl &url) {
                                           opened.push_back(url);
                                           return true;
                                       },
                                       {}};

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void; callers check the result themselves with ASSERT_TRUE(document).
    std::unique_ptr<WordDocument> newDocument(const QString &body, const QString &name = QStringLiteral("Letter.dot"))
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeZip(path, wordPackage(body)));
        auto made = app.newDocument(path);
        EXPECT_TRUE(made) << made.message().toStdString();
        // The document is a unique_ptr, so it is moved out of the result rather than copied.
        return std::move(made).value();
    }

    // Saves, then reads the saved file back.
    Parts finish(WordDocument &document, QString *savedPath = nullptr)
    {
        const auto finished = document.finish();
        EXPECT_TRUE(finished) << finished.message().toStdString();
        if (savedPath)
            *savedPath = finished.value();
        // If the saved file cannot be opened, readZip gives an empty Parts, and every find on it
        // returns nullptr.
        return readZip(finished.value());
    }
};

TEST_F(WordFill, FillsFormFieldsAndTypesAtPlainAndCollapsedBookmarks)
{
    auto document = newDocument(
        paragraph(QStringLiteral("<w:r><w:t xml:space=\"preserve\">Dear </w:t></w:r>")
                  + formField(QStringLiteral("Name"), QStringLiteral("     "), 0, 1))
        + paragraph(formField(QStringLiteral("City"), QStringLiteral("     "), 0, 2))
        + paragraph(bookmark(QStringLiteral("Street"), QStringLiteral("old street"), 3))
        + paragraph(QStringLiteral("<w:r><w:t>Note: </w:t></w:r>") + bookmark(QStringLiteral("Note"), {}, 4)));
    ASSERT_TRUE(document);

    EXPECT_FALSE(document->setFormFieldResult(QStringLiteral("Street"), QStringLiteral("x")))
        << "a plain bookmark is no form field";
    EXPECT_FALSE(document->bookmarkExists(QStringLiteral("Missing")));
    fillField(*document, QStringLiteral("Name"), QStringLiteral("Ann & <Co>"));
    // Lower-case "city" and upper-case "NOTE" still reach City and Note, so the document matches
    // names without regard to case; the fixture readers below match exactly.
    fillField(*document, QStringLiteral("city"), QStringLiteral("Rome"));
    fillField(*document, QStringLiteral("Street"), QStringLiteral("12 High St"));
    fillField(*document, QStringLiteral("NOTE"), QStringLiteral("call back"));
    // Missing has no bookmark, so fillField stops at bookmarkExists and "skipped" must not appear
    // in the XML.
    fillField(*document, QStringLiteral("Missing"), QStringLiteral("skipped"));
    document->homeKey();

    QString savedPath;
    Parts saved = finish(*document, &savedPath);
    // The .dot template is saved as a .docx named after it with the first free number, which is 1
    // here because Documents starts empty.
    EXPECT_EQ(savedPath, QDir(dir.filePath(QStringLiteral("Documents"))).filePath(QStringLiteral("Letter 1.docx")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(savedPath));

    const QByteArray xml = *saved.find("word/document.xml");
    EXPECT_EQ(formFieldResult(xml, QStringLiteral("Name")), QStringLiteral("Ann & <Co>"));
    EXPECT_EQ(formFieldResult(xml, QStringLiteral("City")), QStringLiteral("Rome"));
    // The Name bookmark encloses the whole form field, so its text equals the field's result. The
    // ampersand and angle brackets read back unchanged, so they were escaped when written.
    EXPECT_EQ(bookmarkText(xml, QStringLiteral("Name")), QStringLiteral("Ann & <Co>"));
    EXPECT_EQ(bookmarkText(xml, QStringLiteral("Street")), QStringLiteral("12 High St"));
    EXPECT_EQ(bookmarkText(xml, QStringLiteral("Note")), QStringLiteral("call back"));
    EXPECT_FALSE(xml.contains("old street"));
    EXPECT_FALSE(xml.contains("skipped"));
    // Two FORMTEXT codes remain, for Name and City, so setting a result kept their field markup;
    // Street and Note were plain bookmarks from the start.
    EXPECT_EQ(xml.count("FORMTEXT"), 2) << "the fields stay fields";
    // The saved main part switches from the template content type to the document content type.
    EXPECT_EQ(contentTypeOf(*saved.find("[Content_Types].xml"), "/word/document.xml"), DocumentType);

    // The result keeps the first result run's formatting (bold in the template).
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
    EXPECT_TRUE(doc.select_node("//w:r[w:t='Rome']/w:rPr/w:b"));
}

TEST_F(WordFill, FormFieldLimitsSendLongValuesToTheBookmark)
{
    // Each case gives the field's own maxLength (0 writes none), the value's length and whether
    // setFormFieldResult accepts it. With no limit, 255 characters pass and 256 fail. At limit 5,
    // 5 pass and 6 fail. At limit 300, 256 still fail.
    struct Case {
        int maxLength;
        int length;
        bool set;
    } cases[] = {
        {0, 255, true}, {0, 256, false}, // over the legacy result limit
        {5, 5, true},   {5, 6, false},   {300, 256, false}, // the field's own limit never lifts the legacy one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "maxLength " << c.maxLength << ", length " << c.length);
        auto document = newDocument(paragraph(formField(QStringLiteral("Long"), QStringLiteral("old"), c.maxLength, 1))
                                    + paragraph(formField(QStringLiteral("Other"), QStringLiteral("old"), 0, 2)));
        ASSERT_TRUE(document);
        const QString value(c.length, QLatin1Char('v'));

        // Upper-case "LONG" still finds the field named Long.
        EXPECT_EQ(document->setFormFieldResult(QStringLiteral("LONG"), value), c.set);
        if (!c.set) {
            EXPECT_TRUE(document->typeAtBookmark(QStringLiteral("Long"), value));
            EXPECT_FALSE(document->setFormFieldResult(QStringLiteral("Long"), QStringLiteral("v")))
                << "typing over the field replaced it";
        }
        // Typing over the field removed its markup; the next field must still be found.
        EXPECT_TRUE(document->setFormFieldResult(QStringLiteral("Other"), QStringLiteral("next")));

        const QByteArray xml = *finish(*document).find("word/document.xml");
        EXPECT_EQ(bookmarkText(xml, QStringLiteral("Long")), value);
        // When the value was refused, typing replaced the field, so the reader finds no field
        // named Long and returns its not-found text.
        EXPECT_EQ(formFieldResult(xml, QStringLiteral("Long")), c.set ? value : QStringLiteral("<no field>"));
        EXPECT_EQ(formFieldResult(xml, QStringLiteral("Other")), QStringLiteral("next"));
    }
}

TEST_F(WordFill, LineFeedsBecomeLineBreaksAndNoCarriageReturnIsStored)
{
    auto document = newDocument(paragraph(formField(QStringLiteral("Address"), QStringLiteral("old"), 0, 1))
                                + paragraph(bookmark(QStringLiteral("Lines"), QStringLiteral("old"), 2)));
    ASSERT_TRUE(document);
    const QString value = QStringLiteral("1 Main St\r\nSpringfield\r\n\tUSA");
    fillField(*document, QStringLiteral("Address"), value);
    fillField(*document, QStringLiteral("Lines"), value);

    const QByteArray xml = *finish(*document).find("word/document.xml");
    const QString expected = QStringLiteral("1 Main St\nSpringfield\n\tUSA");
    EXPECT_EQ(formFieldResult(xml, QStringLiteral("Address")), expected);
    EXPECT_EQ(bookmarkText(xml, QStringLiteral("Lines")), expected);
    // After the carriage returns are dropped, each value holds two line feeds, and both Address
    // and Lines are written, so there are 2 × 2 = 4 line breaks.
    EXPECT_EQ(xml.count("<w:br/>"), 4);
    EXPECT_FALSE(xml.contains('\r'));
    // Neither a raw carriage return nor its character reference may be stored.
    EXPECT_FALSE(xml.contains("&#13;"));
}

TEST_F(WordFill, ControlCharactersXmlCannotHoldAreLeftOutOfTheDocument)
{
    // xmlTextCases gives, for each case, what is typed and what should end up written. The same
    // value goes into a form field and into a plain bookmark, so both ways of writing are checked.
    for (const XmlTextCase &c : xmlTextCases()) {
        SCOPED_TRACE(c.what);
        auto document = newDocument(paragraph(formField(QStringLiteral("Name"), QStringLiteral("old"), 0, 1))
                                    + paragraph(bookmark(QStringLiteral("Note"), QStringLiteral("old"), 2)));
        ASSERT_TRUE(document);
        fillField(*document, QStringLiteral("Name"), c.entered);
        fillField(*document, QStringLiteral("Note"), c.entered);

        const QByteArray xml = *finish(*document).find("word/document.xml");
        QString why;
        // why is printed with the failure, so a broken document says what made it ill-formed.
        EXPECT_TRUE(wellFormedXml(xml, &why)) << why.toStdString();
        // The action runner stores no carriage return (above).
        const QString expected = QString(c.written).remove(QLatin1Char('\r'));
        EXPECT_EQ(formFieldResult(xml, QStringLiteral("Name")), expected);
        EXPECT_EQ(bookmarkText(xml, QStringLiteral("Note")), expected);
    }
}

TEST_F(WordFill, BookmarksAcrossParagraphsAndBetweenThemAreReplaced)
{
    // "Span" runs from the middle of one paragraph into the next and overlaps "Inner";
    // "Block" starts and ends between paragraphs, as Word writes a bookmark over whole paragraphs.
    auto document = newDocument(QStringLiteral(
        "<w:p><w:r><w:t xml:space=\"preserve\">before </w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"Span\"/>"
        "<w:r><w:t>one</w:t></w:r><w:bookmarkStart w:id=\"2\" w:name=\"Inner\"/></w:p>"
        "<w:p><w:r><w:t>two</w:t></w:r><w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> after</w:t></w:r>"
        "<w:bookmarkEnd w:id=\"2\"/></w:p>"
        "<w:bookmarkStart w:id=\"3\" w:name=\"Block\"/><w:p><w:r><w:t>whole</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>paragraphs</w:t></w:r></w:p><w:bookmarkEnd w:id=\"3\"/>"
        "<w:p><w:r><w:t>tail</w:t></w:r></w:p>"));
    ASSERT_TRUE(document);
    // Span ends in the second paragraph, so replacing it with X joins the text before it in the
    // first paragraph to the text after it in the second.
    EXPECT_TRUE(document->typeAtBookmark(QStringLiteral("Span"), QStringLiteral("X")));
    EXPECT_TRUE(document->typeAtBookmark(QStringLiteral("Block"), QStringLiteral("new")));
    // Inner starts inside Span's range but ends past it, so it must survive holding the text that
    // is left, " after".
    EXPECT_TRUE(document->bookmarkExists(QStringLiteral("Inner")));

    const QByteArray xml = *finish(*document).find("word/document.xml");
    EXPECT_EQ(bookmarkText(xml, QStringLiteral("Span")), QStringLiteral("X"));
    EXPECT_EQ(bookmarkText(xml, QStringLiteral("Inner")), QStringLiteral(" after"));
    EXPECT_EQ(bookmarkText(xml, QStringLiteral("Block")), QStringLiteral("new"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
    const pugi::xpath_node_set paragraphs = doc.select_nodes("/w:document/w:body/w:p");
    // The two joined paragraphs become one, Block's two whole paragraphs become one holding "new",
    // and tail stays, which makes three.
    ASSERT_EQ(paragraphs.size(), 3u) << "each replaced range ends as one paragraph";
    QString first;
    for (const pugi::xpath_node t : paragraphs[0].node().select_nodes(".//w:t"))
        first += QString::fromUtf8(t.node().text().get());
    // Joining every w:t of the first paragraph gives "before " + "X" + " after".
    EXPECT_EQ(first, QStringLiteral("before X after"));
    EXPECT_TRUE(doc.select_node("/w:document/w:body/w:p[3][w:r/w:t='tail']"));
}

TEST_F(WordFill, TypingOverPartOfAFieldTakesTheWholeField)
{
    // A converter may place a form field's bookmark from inside the field code to past its end,
    // or a bookmark may end inside a field's result; the field must not lose its begin or end.
    const QString begin = QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"F_1\"/>"
                                         "<w:textInput/></w:ffData></w:fldChar></w:r>");
    const QString code = QStringLiteral("<w:r><w:instrText> FORMTEXT </w:instrText></w:r>");
    const QString separate
        = QStringLiteral("<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>old</w:t></w:r>");
    const QString end = QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
    const QString start = QStringLiteral("<w:bookmarkStart w:id=\"1\" w:name=\"Name\"/>");
    const QString stop = QStringLiteral("<w:bookmarkEnd w:id=\"1\"/>");
    // In the first shape the bookmark starts after the field code, before the separator, and ends
    // after the field's end. In the second it starts before the field's begin and ends after the
    // separator, before the result run.
    const QString shapes[] = {
        begin + code + start + separate + end + stop,
        start + begin + code + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>") + stop
            + QStringLiteral("<w:r><w:t>old</w:t></w:r>") + end,
    };
    for (const QString &shape : shapes) {
        SCOPED_TRACE(shape.toStdString());
        auto document
            = newDocument(paragraph(QStringLiteral("<w:r><w:t xml:space=\"preserve\">Name: </w:t></w:r>") + shape)
                          + paragraph(QStringLiteral("<w:r><w:t>tail</w:t></w:r>")));
        ASSERT_TRUE(document);
        // The field's own name is F_1, not Name, so only the text at the bookmark is checked.
        fillField(*document, QStringLiteral("Name"), QStringLiteral("Ann"));

        const QByteArray xml = *finish(*document).find("word/document.xml");
        EXPECT_EQ(bookmarkText(xml, QStringLiteral("Name")), QStringLiteral("Ann"));
        // Equal counts of begin and end show that no field was left with only one of them; finding
        // tail shows the paragraph after it was kept.
        EXPECT_EQ(xml.count("w:fldCharType=\"begin\""), xml.count("w:fldCharType=\"end\""));
        EXPECT_TRUE(xml.contains("tail"));
    }
}

} // namespace
