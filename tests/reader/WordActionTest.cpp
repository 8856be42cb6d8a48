/*
 * Runs the Word action of ActionRunner from start to finish and checks the document it saves.
 * Small helpers build a minimal WordprocessingML template that holds legacy text form fields and
 * bookmarks, and write it with OoxmlPackage. Other helpers read word/document.xml back from the
 * saved file and flatten it to the text of each paragraph. The fixture builds an
 * OoxmlWordApplication that saves into a Documents folder under a temporary directory and records
 * every URL it is asked to open; desktopOpens decides the answer. runner() takes fieldData() when
 * it is called, so each test adds its fields and actions before calling it.
 */
#include "ActionRunner.h"
#include "DesktopShell.h"
#include "FixtureProgram.h"
#include "FormWindowFixture.h"
#include "OoxmlPackage.h"
#include "OoxmlWordApplication.h"
#include "QtSqlDatabaseService.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// ---- A small .dotx writer and reader ----------------------------------------------------------

QString run(const QString &text)
{
    // xml:space="preserve" keeps leading and trailing blanks in the value. toHtmlEscaped keeps
    // characters such as < and & in a value from breaking the XML.
    return u"<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>"_s.arg(text.toHtmlEscaped());
}

QString formField(const QString &name, int id)
{
    // Builds a legacy FORMTEXT field: a begin fldChar whose ffData carries the field name, the
    // instruction, a separate mark, a result run of five blanks, and an end mark, all inside a
    // bookmark of the same name. The id pairs bookmarkStart with bookmarkEnd, so each call in one
    // document needs its own id. .arg(id) fills both %1 first, which leaves %2 and %3 as the
    // lowest placeholders for the two-argument arg.
    return u"<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>"
           "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"%2\"/><w:enabled/>"
           "<w:textInput/></w:ffData></w:fldChar></w:r>"
           "<w:r><w:instrText xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r>"
           "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>%3"
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:bookmarkEnd w:id=\"%1\"/>"_s.arg(id)
               .arg(name, run(u"     "_s));
}

QString bookmark(const QString &name, const QString &text, int id)
{
    // A plain bookmark around one run of text, for a value that replaces the bookmarked text
    // rather than filling a field.
    return u"<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>%3<w:bookmarkEnd w:id=\"%1\"/>"_s.arg(id).arg(name, run(text));
}

QString paragraph(const QString &content)
{
    return u"<w:p>%1</w:p>"_s.arg(content);
}

// Writes the three parts a minimal package needs: content types that mark word/document.xml as a
// template main part, the root relationship that points at it, and the document itself with an
// empty sectPr after the body. Returns false if the package cannot be built, the file cannot be
// opened, or fewer bytes than expected are written.
bool writeTemplate(const QString &path, const QString &body)
{
    platform::OoxmlPackage package;
    package.set(u"[Content_Types].xml"_s,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/></Types>");
    package.set(u"_rels/.rels"_s,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    package.set(u"word/document.xml"_s,
                (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                 "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                 "<w:body>%1<w:sectPr/></w:body></w:document>"_s.arg(body))
                    .toUtf8());
    const auto bytes = package.write();
    QFile file(path);
    // Short-circuit order means the file is never opened when package.write() failed, and value()
    // is read only once bytes holds one.
    return bytes && file.open(QIODevice::WriteOnly) && file.write(bytes.value()) == bytes.value().size();
}

// The saved document's word/document.xml.
QByteArray documentXml(const QString &path)
{
    // Every failure returns an empty array. The tests then see an empty paragraph list and fail on
    // the comparison instead of crashing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto package = platform::OoxmlPackage::read(file.readAll());
    if (!package)
        return {};
    const QByteArray *xml = package->find(u"word/document.xml"_s);
    return xml ? *xml : QByteArray();
}

// The text each paragraph shows: w:t text, line breaks as "\n".
QStringList paragraphs(const QByteArray &xml)
{
    // Matches local names only, so any prefix works. A p starts a new entry. Text and breaks found
    // before the first paragraph are dropped by the isEmpty checks. Example: <w:p><w:t>Dear
    // </w:t><w:t>Ann</w:t></w:p><w:p/> gives {"Dear Ann", ""}.
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"p")
            out << QString();
        else if (reader.name() == u"t" && !out.isEmpty())
            out.last() += reader.readElementText();
        else if (reader.name() == u"br" && !out.isEmpty())
            out.last() += u'\n';
    }
    return out;
}

// Members are built in declaration order. dir, opened and desktopOpens come before word, so the
// Documents path and the opener lambda are valid when word is constructed.
class WordActionTest : public FormWindowFixture {
protected:
    QTemporaryDir dir;
    QList<QUrl> opened;
    // How the desktop answers the opening of a new document.
    std::function<bool(const QUrl &)> desktopOpens = [](const QUrl &) { return true; };
    // The opener captures this and calls desktopOpens on every request, so a test can swap
    // desktopOpens after the fixture is built.
    platform::OoxmlWordApplication word{dir.filePath(u"Documents"_s),
                                        [this](const QUrl &url) {
                                            opened << url;
                                            return desktopOpens(url);
                                        },
                                        {}};
    QStringList messages;
    LoggingPrompts prompts;
    QStringList events;

    ScriptsTo scripts;
    HistoryTo history;
    platform::QtSqlDatabaseService database;

    ActionRunner runner()
    {
        // Records the event name only when a script is not blank. events therefore shows which of
        // the action's before and after scripts ran, and in what order.
        scripts.run = [this](const QString &script, const QString &, const QString &event, const KTFields *) {
            if (!isBlank(script))
                events << event;
        };
        history.save = [this](const QString &, const QString &) { events << u"history"_s; };
        // Every prompt shown during the action is appended to messages, so an empty list means the
        // user was told nothing.
        prompts.log = &messages;
        return ActionRunner(
            form, fieldData(),
            {.scripts = scripts, .history = history, .word = word, .database = database, .prompts = prompts});
    }

    // The name ends in .dot even though the content written to it is an OOXML package.
    QString templatePath() const { return dir.filePath(u"Letter.dot"_s); }
};

TEST_F(WordActionTest, FillsFormFieldsAndBookmarksOfANewDocument)
{
    addText(u"Name"_s, u"Ann"_s);
    addText(u"City"_s, u"Rome"_s);
    // A multi-line value whose CRLF must become a line break in the document, with no carriage
    // return left.
    add(u"VB.TextBox"_s, u"Address"_s)->set(u"MultiLine"_s, true);
    sites.find(u"Address"_s)->set(u"Text"_s, u"Via Roma 1\r\nRome"_s);
    addText(u"Street"_s, u"12 High St"_s);
    // Longer than the five-blank result of the Note field. The expectation at the end checks that
    // this one field is replaced by plain text.
    addText(u"Note"_s, QString(300, u'n'));
    // One field name joined with ~ is expected to fill both the First and the Second form fields.
    addText(u"First~Second"_s, u"both"_s);
    addText(u"Unused"_s, u"nowhere"_s);
    ASSERT_TRUE(writeTemplate(templatePath(),
                              paragraph(run(u"Dear "_s) + formField(u"Name"_s, 1)) + paragraph(formField(u"CITY"_s, 2))
                                  + paragraph(formField(u"Address"_s, 3))
                                  + paragraph(run(u"Street: "_s) + bookmark(u"Street"_s, u"old"_s, 4))
                                  + paragraph(formField(u"Note"_s, 5)) + paragraph(formField(u"First"_s, 6))
                                  + paragraph(formField(u"Second"_s, 7))));
    (void)form.FormActions.Add(u"Letter"_s, u"Word"_s, u"False"_s, templatePath(), {}, u"b"_s, u"a"_s, u"Letter"_s);
    // Setting History makes the action save history first, which is why "history" heads the
    // expected events.
    form.History = u"Name"_s;

    runner().ProcessAction(1);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(events, (QStringList{u"history"_s, u"BeforeAction"_s, u"AfterAction"_s}));
    ASSERT_EQ(opened.size(), 1);
    const QByteArray xml = documentXml(opened[0].toLocalFile());
    EXPECT_EQ(paragraphs(xml),
              (QStringList{u"Dear Ann"_s, u"Rome"_s, u"Via Roma 1\nRome"_s, u"Street: 12 High St"_s, QString(300, u'n'),
                           u"both"_s, u"both"_s}));
    // Six form fields were written. Five still contain FORMTEXT, because the 300-character value
    // was typed over its field.
    EXPECT_EQ(xml.count("FORMTEXT"), 5) << "only the field too short for its value was typed over";
    // A carriage return is rejected in all three forms: raw, decimal entity and hex entity.
    EXPECT_FALSE(xml.contains('\r') || xml.contains("&#13;") || xml.contains("&#xD;"));
    EXPECT_FALSE(xml.contains("nowhere"));
}

TEST_F(WordActionTest, TemplateThatCannotBeUsedIsShownAndNothingIsSaved)
{
    form.History = u"Name"_s;
    addText(u"Name"_s, u"Ann"_s);
    QFile bad(templatePath());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a Word file");
    bad.close();
    (void)form.FormActions.Add(u"Letter"_s, u"Word"_s, u"False"_s, templatePath(), {}, u"b"_s, u"a"_s, u"Letter"_s);

    runner().ProcessAction(1);

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"Letter.dot"_s)) << messages[0].toStdString();
    EXPECT_EQ(events, (QStringList{u"history"_s, u"BeforeAction"_s, u"AfterAction"_s}));
    EXPECT_TRUE(opened.isEmpty());
    // The Documents folder may exist, but it must hold no files.
    EXPECT_FALSE(QDir(dir.filePath(u"Documents"_s)).exists()
                 && !QDir(dir.filePath(u"Documents"_s)).isEmpty(QDir::Files));
}

// The real desktop shell, with an opener that cannot open the document: the user hears that it
// was saved, and where, with the information icon.
TEST_F(WordActionTest, ADocumentTheDesktopCannotOpenIsReportedWithWhereItWasSaved)
{
    QTemporaryDir bin;
    // The script exits with status 3, so every open through it fails.
    writeExecutable(bin.filePath(u"xdg-open"_s), "#!/bin/sh\nexit 3\n");
    const PathGuard path(bin.path());
    platform::DesktopShell desktop(dir.path());
    // Routes the Word application's open request through the real DesktopShell, so the failure
    // comes from the fake opener.
    desktopOpens = [&desktop](const QUrl &url) { return desktop.openFile(url.toLocalFile()); };
    addText(u"Name"_s, u"Ann"_s);
    ASSERT_TRUE(writeTemplate(templatePath(), paragraph(formField(u"Name"_s, 1))));
    (void)form.FormActions.Add(u"Letter"_s, u"Word"_s, u"False"_s, templatePath(), {}, u"b"_s, u"a"_s, u"Letter"_s);

    runner().ProcessAction(1);

    ASSERT_EQ(opened.size(), 1);
    const QString saved = opened[0].toLocalFile();
    EXPECT_EQ(paragraphs(documentXml(saved)), QStringList{u"Ann"_s});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"\"%1\" was saved but could not be opened"_s.arg(saved)))
        << messages[0].toStdString();
    // The document is safe: a notice, not an error.
    EXPECT_TRUE(messages[0].startsWith(u"message The Word document"_s)) << messages[0].toStdString();
    // History is not set in this test, so no "history" event comes before the scripts.
    EXPECT_EQ(events, (QStringList{u"BeforeAction"_s, u"AfterAction"_s}));
}

} // namespace
