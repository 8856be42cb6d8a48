/*
 * Exercises the form-file loader end to end. Each test writes a document into its own temporary
 * folder with writeFormFile, loads it with LoadFormFile, and checks the LoadedForm fields and the
 * FormLoad status. The fixture's load helper keeps the returned form in m_form even when the
 * status is not Ok, so a test can check both the status and what was read. Small helpers build raw
 * byte arrays, encipher a document text into form-file bytes, and fill a KTControl record. The
 * cases cover a full form, awkward XML records, binary encodings, rejected input, reset between
 * loads, a different key and a size-limited write.
 */
#include "LoadFormFile.h"
#include "FileSizeLimit.h"
#include "FormFileBuilder.h"
#include "Text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own QTemporaryDir, so the files it writes go away with the fixture. m_files
// numbers the files, so several writes in one test never overwrite each other.
class LoadFormFileTest : public testing::Test {
protected:
    QString writeXml(const QString &xml)
    {
        // Pre-increment makes the first file form1.ktf and the second form2.ktf, so a second load
        // in the same test reads a fresh file.
        const QString path = m_dir.filePath(QStringLiteral("form%1.ktf").arg(++m_files));
        const platform::Result<> written = writeFormFile(path, xml);
        // EXPECT and not ASSERT, because gtest's fatal assertions only compile in functions
        // returning void. The path is returned even when the write failed, so the following load
        // then reports a load status.
        EXPECT_TRUE(written) << written.message().toStdString();
        return path;
    }
    // Loads the document into m_form, what was read of it when it gave no form.
    FormLoad load(const QString &xml, const QString &formsFolder = QStringLiteral("/forms"))
    {
        FormLoadResult loaded = LoadFormFile(writeXml(xml), formsFolder);
        // The form is moved out whatever the status. m_form is therefore replaced on every load,
        // and no field survives from an earlier one, which the reset test relies on.
        m_form = std::move(loaded.value());
        return loaded.status();
    }

    QTemporaryDir m_dir;
    int m_files = 0;
    // The form from the most recent load. It is only meaningful after load has been called.
    LoadedForm m_form;
};

// Builds the array one char per code, so values above 127 such as 0xFF become a single byte. Zeros
// are kept, where a string literal would stop at the first one.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray out;
    for (int c : codes)
        out.append(char(c));
    return out;
}

// A form file's bytes for the document text.
QByteArray enciphered(const QByteArray &document)
{
    // Appends CRLF and enciphers with kFormFileKey. The bytes then pass the cipher step, so a
    // rejection in the bad-input cases comes from the document text itself.
    return CipherString(document + "\r\n", kFormFileKey, CipherDirection::Encipher);
}

// The tab name is derived from the tab, so tab "2" gives "Page 2". The click script holds a quote
// and a newline, to check they survive the XML round trip. The output mark is the key
// FormControls.Item finds the control by.
KTControl control(const QString &binding, const QString &tab, const QString &mark)
{
    KTControl c;
    c.KT_Binding = binding;
    c.KT_Tab = tab;
    c.KT_TabName = QStringLiteral("Page ") + tab;
    c.KT_TopPos = QStringLiteral("120");
    c.KT_ClickScript = QStringLiteral("MsgBox \"Hi\"\nForm.NextTab");
    c.KT_OutputMark = mark;
    return c;
}

} // namespace

TEST_F(LoadFormFileTest, ReadsAWholeFormIncludingCodePageCharacters)
{
    FormSpec spec;
    // The name carries non-ASCII characters and the publisher carries XML metacharacters, so both
    // must survive being written and read back unchanged.
    spec.header
        = {{"Name", QStringLiteral("Fa\u00e7ture \u20ac")}, {"Publisher", QStringLiteral("Tessaly & Sons <Ltd>")},
           {"DateCreated", QStringLiteral("2003-04-05")},   {"Signature", QStringLiteral("http://example.test/sig")},
           {"DisplayText", QStringLiteral("About us")},     {"DisplayLink", QStringLiteral("http://example.test/")},
           {"Locked", QStringLiteral(" secret ")},          {"History", QStringLiteral("Customer")},
           {"GlobalHistory", QStringLiteral("Invoices")}};
    // The logo bytes include zeros and 0xFF, so text handling of binary data would show up as a
    // mismatch.
    spec.logo = bytes({0, 0, 1, 0, 0xFF});
    // A 70000-byte dependency checks that a large binary element comes back whole.
    spec.depends = {{QStringLiteral("grid.so"), QByteArray(70000, '\x7F')}};
    spec.controls = {control(QStringLiteral("VB.TextBox"), QStringLiteral("1"), QStringLiteral("Customer")),
                     control(QStringLiteral("Glintel.GlintCtl"), QStringLiteral("2"), QStringLiteral("Send"))};
    // A Word action with template bytes. The loader turns them into a TemplateFiles entry with
    // extension .dot and leaves the action's KT_ActionReference empty.
    FormSpecAction letter{{QStringLiteral("Letter"), QStringLiteral("Word"), QStringLiteral("False"), {}, {}, {}, {}},
                          bytes({1, 2, 3})};
    // A Custom action with no template. Its script text stays in KT_ActionReference, and it adds
    // nothing to TemplateFiles.
    FormSpecAction custom{{QStringLiteral("Run"), QStringLiteral("Custom"), QStringLiteral("True"),
                           QStringLiteral("WScript.Echo 1"), QStringLiteral("data"), QStringLiteral("before"),
                           QStringLiteral("after")},
                          std::nullopt};
    spec.actions = {letter, custom};

    ASSERT_EQ(load(formXml(spec), QStringLiteral("/forms")), FormLoad::Ok);
    EXPECT_EQ(m_form.Name, QStringLiteral("Fa\u00e7ture \u20ac"));
    EXPECT_EQ(m_form.Publisher, QStringLiteral("Tessaly & Sons <Ltd>"));
    EXPECT_EQ(m_form.DateCreated, QStringLiteral("2003-04-05"));
    // FormSigned is true for this non-empty Signature. In the next test it is false for an empty
    // Signature element.
    EXPECT_TRUE(m_form.FormSigned);
    EXPECT_EQ(m_form.DisplayLink, QStringLiteral("http://example.test/"));
    EXPECT_EQ(m_form.Locked, QStringLiteral(" secret "));
    EXPECT_EQ(m_form.History, QStringLiteral("Customer"));
    EXPECT_EQ(m_form.GlobalHistory, QStringLiteral("Invoices"));
    // The folder is the forms folder, a slash, the name as it stands, and a trailing slash. Here
    // that gives "/forms/" + name + "/", with non-ASCII characters kept.
    EXPECT_EQ(m_form.FormFolder, QStringLiteral("/forms/Fa\u00e7ture \u20ac/"));
    EXPECT_TRUE(m_form.HasLogo);
    EXPECT_EQ(m_form.LogoData, bytes({0, 0, 1, 0, 0xFF}));
    ASSERT_EQ(m_form.DependFiles.size(), 1);
    EXPECT_EQ(m_form.DependFiles[0].name, QStringLiteral("grid.so"));
    EXPECT_EQ(m_form.DependFiles[0].bytes, QByteArray(70000, '\x7F'));

    ASSERT_EQ(m_form.FormControls.Count(), 2);
    // Lookup by output mark ignores case: the mark is "Send" and the key is "send".
    const KTControl &send = *m_form.FormControls.Item(QStringLiteral("send"));
    EXPECT_EQ(send.KT_Binding, QStringLiteral("Glintel.GlintCtl"));
    EXPECT_EQ(send.KT_TabName, QStringLiteral("Page 2"));
    EXPECT_EQ(send.KT_ClickScript, QStringLiteral("MsgBox \"Hi\"\nForm.NextTab"));

    ASSERT_EQ(m_form.FormActions.Count(), 2);
    // Item with an integer is 1-based. Item(1) is the first action, "Letter", whose reference is
    // empty because its bytes went to TemplateFiles.
    EXPECT_EQ(m_form.FormActions.Item(1)->KT_ActionReference, QString());
    const KTAction &run = *m_form.FormActions.Item(QStringLiteral("Run"));
    EXPECT_EQ(run.KT_ActionReference, QStringLiteral("WScript.Echo 1"));
    EXPECT_EQ(run.KT_ActionAfterScript, QStringLiteral("after"));
    // Only the Word action yields a template file.
    ASSERT_EQ(m_form.TemplateFiles.size(), 1);
    EXPECT_EQ(m_form.TemplateFiles[0].actionName, QStringLiteral("Letter"));
    EXPECT_EQ(m_form.TemplateFiles[0].extension, QStringLiteral(".dot"));
    EXPECT_EQ(m_form.TemplateFiles[0].bytes, bytes({1, 2, 3}));
}

// One document with the awkward records a form file can hold.
TEST_F(LoadFormFileTest, EdgeCasesOfRecordsAndHeader)
{
    // The b prefix binds the datatypes namespace on the root, so the bin.base64 and bin.hex
    // attributes below are recognised. The second Form at the end must be ignored.
    const QString xml = QStringLiteral(R"(<?xml version="1.0"?>
<KT xmlns:b="urn:schemas-microsoft-com:datatypes">
<Form>
  <Name>Edge</Name><Publisher></Publisher><Signature/><DisplayText>  </DisplayText>
  <GUI>
    <Depends>
      <Dep><DependName>a.so</DependName><DependData b:dt="bin.base64">AQI=</DependData></Dep>
      <Dep><DependName>nodata.so</DependName></Dep>
      <Dep><DependData b:dt="bin.base64">Aw==</DependData></Dep>
    </Depends>
    <Controls>
      <!-- not a record -->
      <C><Binding>VB.Label</Binding><Tab>2</Tab><OutputMark>Total</OutputMark></C>
      stray text
      <C><Binding>VB.TextBox</Binding><OutputMark>TOTAL</OutputMark></C>
      <C><Binding>VB.CheckBox</Binding><OutputMark></OutputMark><ClickScript>a<![CDATA[<b>&]]>c</ClickScript></C>
      <C><Binding>VB.ComboBox</Binding><OutputMark/></C>
    </Controls>
  </GUI>
  <Actions>
    <A><ActionName>Letter</ActionName><ActionType>Word</ActionType><ActionReference b:dt="bin.base64">V09SRA==</ActionReference></A>
    <A><ActionName>letter</ActionName><ActionType>RTF</ActionType><ActionReference b:dt="bin.base64">RFVQ</ActionReference></A>
    <A><ActionName>Memo</ActionName><ActionType>RTF</ActionType><ActionReference b:dt="bin.hex">7b5C72</ActionReference></A>
    <A><ActionName>Lower</ActionName><ActionType>word</ActionType><ActionReference>as text</ActionReference></A>
    <A><ActionName>NoRef</ActionName><ActionType>Word</ActionType></A>
    <A><ActionName>Run</ActionName><ActionType>Custom</ActionType></A>
  </Actions>
</Form>
<Form><Name>Second</Name><Publisher>Not read</Publisher></Form>
</KT>)");
    // A forms folder given with a trailing slash is not doubled here, unlike the nameless case,
    // where an empty name gives "/forms//".
    ASSERT_EQ(load(xml, QStringLiteral("/data/forms/")), FormLoad::Ok);

    // The first Form only; present-but-empty header elements give empty text.
    EXPECT_EQ(m_form.Name, QStringLiteral("Edge"));
    EXPECT_EQ(m_form.FormFolder, QStringLiteral("/data/forms/Edge/"));
    EXPECT_EQ(m_form.Publisher, QString());
    EXPECT_FALSE(m_form.FormSigned);
    // Whitespace-only text is kept as it is, not trimmed.
    EXPECT_EQ(m_form.DisplayText, QStringLiteral("  "));
    EXPECT_FALSE(m_form.HasLogo);

    // An entry without data keeps no file; one without a name does not borrow the last name.
    ASSERT_EQ(m_form.DependFiles.size(), 2);
    EXPECT_EQ(m_form.DependFiles[0].bytes, bytes({1, 2}));
    EXPECT_EQ(m_form.DependFiles[1].name, QString());
    EXPECT_EQ(m_form.DependFiles[1].bytes, bytes({3}));

    // The case-only duplicate is dropped; empty marks are kept without a key; a missing Tab is
    // empty, not the previous record's.
    ASSERT_EQ(m_form.FormControls.Count(), 3);
    EXPECT_EQ(m_form.FormControls.Item(QStringLiteral("total"))->KT_Binding, QStringLiteral("VB.Label"));
    // Item(2) is the CheckBox because the dropped TextBox takes no position.
    EXPECT_EQ(m_form.FormControls.Item(2)->KT_Binding, QStringLiteral("VB.CheckBox"));
    EXPECT_EQ(m_form.FormControls.Item(2)->KT_Tab, QString());
    // CDATA content joins the surrounding text as literal characters, so "<b>&" appears unescaped
    // between a and c.
    EXPECT_EQ(m_form.FormControls.Item(2)->KT_ClickScript, QStringLiteral("a<b>&c"));
    EXPECT_EQ(m_form.FormControls.Item(3)->KT_Binding, QStringLiteral("VB.ComboBox"));
    // An empty mark is never a key, so looking up the empty string finds nothing, even though two
    // controls have empty marks.
    EXPECT_FALSE(m_form.FormControls.Item(QString()));

    // The dropped duplicate "letter" leaves no template behind; "word" is not a Word action.
    ASSERT_EQ(m_form.FormActions.Count(), 5);
    // Lookup ignores case, and the record kept is the first one, of type Word, not the later RTF
    // one.
    EXPECT_EQ(m_form.FormActions.Item(QStringLiteral("LETTER"))->KT_ActionType, QStringLiteral("Word"));
    // ActionType "word" in lower case is not treated as Word, so its plain text reference stays on
    // the action and makes no template.
    EXPECT_EQ(m_form.FormActions.Item(QStringLiteral("Lower"))->KT_ActionReference, QStringLiteral("as text"));
    EXPECT_EQ(m_form.FormActions.Item(QStringLiteral("NoRef"))->KT_ActionReference, QString());
    EXPECT_EQ(m_form.FormActions.Item(QStringLiteral("Run"))->KT_ActionReference, QString());
    // Templates come from Letter (Word, .dot, base64) and Memo (RTF, .doc, bin.hex). NoRef has no
    // reference, and the dropped "letter" leaves no template.
    ASSERT_EQ(m_form.TemplateFiles.size(), 2);
    EXPECT_EQ(m_form.TemplateFiles[0].actionName, QStringLiteral("Letter"));
    EXPECT_EQ(m_form.TemplateFiles[0].bytes, QByteArray("WORD"));
    EXPECT_EQ(m_form.TemplateFiles[1].actionName, QStringLiteral("Memo"));
    EXPECT_EQ(m_form.TemplateFiles[1].extension, QStringLiteral(".doc"));
    // The hex digits mix upper and lower case, and the test expects three decoded bytes reading
    // "{\r".
    EXPECT_EQ(m_form.TemplateFiles[1].bytes, QByteArray("{\\r"));
}

TEST_F(LoadFormFileTest, MissingListsGiveEmptyCollectionsAndASecondLoadResetsEverything)
{
    FormSpec full;
    full.header = {{"Name", QStringLiteral("Full")},
                   {"Publisher", QStringLiteral("P")},
                   {"Signature", QStringLiteral("s")},
                   {"Locked", QStringLiteral("pw")}};
    full.logo = QByteArray("icon");
    full.controls = {control(QStringLiteral("VB.Label"), QStringLiteral("1"), QStringLiteral("L"))};
    ASSERT_EQ(load(formXml(full)), FormLoad::Ok);
    // These two fields are set by hand after the first load, to show that the second load does not
    // carry them over.
    m_form.FormUnlocked = true;
    m_form.LogoPath = QStringLiteral("/forms/Full/Logo.ico");

    // A minimal document with no header fields beyond Name, and no Logo, GUI or Actions. It uses
    // the default forms folder "/forms".
    ASSERT_EQ(load(QStringLiteral("<KT><Form><Name>Bare</Name></Form></KT>")), FormLoad::Ok);
    EXPECT_EQ(m_form.Name, QStringLiteral("Bare"));
    EXPECT_EQ(m_form.FormFolder, QStringLiteral("/forms/Bare/"));
    EXPECT_EQ(m_form.Publisher, QString());
    EXPECT_EQ(m_form.Locked, QString());
    EXPECT_FALSE(m_form.FormSigned);
    EXPECT_FALSE(m_form.FormUnlocked);
    EXPECT_FALSE(m_form.HasLogo);
    EXPECT_TRUE(m_form.LogoData.isEmpty());
    EXPECT_TRUE(m_form.LogoPath.isEmpty());
    EXPECT_EQ(m_form.FormControls.Count(), 0);
    EXPECT_EQ(m_form.FormActions.Count(), 0);
    EXPECT_TRUE(m_form.DependFiles.isEmpty());
}

// Which data-type declarations make a binary element, and what its text decodes to.
TEST_F(LoadFormFileTest, BinaryElementTypesAndEncodings)
{
    const char *ns = "urn:schemas-microsoft-com:datatypes";
    // Cases with nullopt are those the loader must not decode. A dt prefix with no binding is
    // still taken as the datatypes one, while dt or another prefix bound to a different URI is
    // not.
    const struct {
        const char *name;
        QString declarations, logo;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"base64", QStringLiteral("xmlns:dt=\"%1\"").arg(ns), R"(<Logo dt:dt="bin.base64">AQI=</Logo>)", bytes({1, 2})},
        {"base64 in lines", QStringLiteral("xmlns:dt=\"%1\"").arg(ns),
         "<Logo dt:dt=\"bin.base64\">\n  AQID\r\n  BA==\n</Logo>", bytes({1, 2, 3, 4})},
        {"base64 without padding", {}, R"(<Logo dt:dt="bin.base64">AQID/w</Logo>)", bytes({1, 2, 3, 0xFF})},
        {"another prefix on the element",
         {},
         QStringLiteral(R"(<Logo xmlns:x="%1" x:dt="bin.hex">0aFf</Logo>)").arg(ns),
         bytes({0x0A, 0xFF})},
        {"unbound dt prefix", {}, R"(<Logo dt:dt="bin.hex">00 01</Logo>)", bytes({0, 1})},
        {"prefix bound elsewhere", R"(xmlns:x="urn:other")", R"(<Logo x:dt="bin.base64">AQI=</Logo>)", std::nullopt},
        {"dt bound elsewhere", R"(xmlns:dt="urn:other")", R"(<Logo dt:dt="bin.base64">AQI=</Logo>)", std::nullopt},
        {"unknown type", {}, R"(<Logo dt:dt="string">AQI=</Logo>)", std::nullopt},
        {"untyped", {}, "<Logo>AQI=</Logo>", std::nullopt},
        {"bad base64", {}, R"(<Logo dt:dt="bin.base64">A*==</Logo>)", std::nullopt},
        {"lone base64 character", {}, R"(<Logo dt:dt="bin.base64">AQIDB</Logo>)", std::nullopt},
        {"data after padding", {}, R"(<Logo dt:dt="bin.base64">AQ==AQ==</Logo>)", std::nullopt},
        {"odd hex", {}, R"(<Logo dt:dt="bin.hex">abc</Logo>)", std::nullopt},
        {"empty base64", {}, R"(<Logo dt:dt="bin.base64"/>)", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case wraps one Logo element in a minimal form. The declarations go on the KT root,
        // so the element's prefix can be bound there, bound elsewhere or left unbound.
        ASSERT_EQ(load(QStringLiteral("<KT %1><Form><Name>B</Name>%2</Form></KT>").arg(c.declarations, c.logo)),
                  FormLoad::Ok);
        // HasLogo is true whenever a Logo element is present, even when its contents were refused.
        // Refused or untyped content leaves LogoData empty.
        EXPECT_TRUE(m_form.HasLogo);
        // value_or maps a refused encoding to an empty array. Refused cases and empty base64
        // therefore both expect an empty LogoData.
        EXPECT_EQ(m_form.LogoData, c.expected.value_or(QByteArray()));
        if (c.expected) {
            EXPECT_EQ(m_form.LogoData.size(), c.expected->size());
        }
    }
}

TEST_F(LoadFormFileTest, BadInputSaysWhyItGaveNoForm)
{
    // A valid enciphered file. Its bytes are reused below: cut in half for the truncated case, and
    // passed straight to LoadFormBytes.
    const QString good
        = writeXml(QStringLiteral("<KT><Form><Name>Good</Name><GUI><Controls><C><OutputMark>x</OutputMark>"
                                  "</C></Controls></GUI></Form></KT>"));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    // 4096 bytes of a fixed arithmetic pattern, the same on every run, which the loader must
    // reject as not a form.
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 131 + 7) & 0xFF));

    const struct {
        const char *name;
        // An empty optional means no file is written, so the path does not exist.
        std::optional<QByteArray> content; // nothing: no file
        FormLoad status;
        const char *message;
    } cases[] = {
        {"missing file", std::nullopt, FormLoad::Unreadable, "could not be read"},
        {"empty file", QByteArray(), FormLoad::NotAForm, "not a form file"},
        {"one byte", QByteArray("<"), FormLoad::NotAForm, "not a form file"},
        {"two bytes", QByteArray("ab"), FormLoad::NotAForm, "not a form file"},
        {"truncated", goodBytes.left(goodBytes.size() / 2), FormLoad::NotAForm, "not a form file"},
        {"garbage", garbage, FormLoad::NotAForm, "not a form file"},
        {"not XML after deciphering", enciphered("plain words, no markup"), FormLoad::NotAForm, "not a form file"},
        {"no KT/Form", enciphered("<KT><Other/></KT>"), FormLoad::NotAForm, "not a form file"},
        {"Form without KT", enciphered("<Form><Name>x</Name></Form>"), FormLoad::NotAForm, "not a form file"},
        {"plain XML not enciphered", QByteArray("<KT><Form><Name>x</Name></Form></KT>\r\n"), FormLoad::NotAForm,
         "not a form file"},
        // Not well-formed at the top, though every element in it is.
        {"text after the root element", enciphered("<KT><Form><Name>x</Name></Form></KT>trailing"), FormLoad::NotAForm,
         "not a form file"},
        {"reference after the root element", enciphered("<KT><Form><Name>x</Name></Form></KT>&amp;"),
         FormLoad::NotAForm, "not a form file"},
        {"CDATA after the root element", enciphered("<KT><Form><Name>x</Name></Form></KT><![CDATA[x]]>"),
         FormLoad::NotAForm, "not a form file"},
        {"element after the root element", enciphered("<KT><Form><Name>x</Name></Form></KT><KT/>"), FormLoad::NotAForm,
         "not a form file"},
        {"element before KT", enciphered("<Other/><KT><Form><Name>x</Name></Form></KT>"), FormLoad::NotAForm,
         "not a form file"},
        {"text before KT", enciphered("text<KT><Form><Name>x</Name></Form></KT>"), FormLoad::NotAForm,
         "not a form file"},
        // A form, but its name can give it no folder.
        {"no Name element", enciphered("<KT><Form/></KT>"), FormLoad::Unnamed, "no form name"},
        {"blank name", enciphered("<KT><Form><Name>   </Name></Form></KT>"), FormLoad::Unnamed, "no form name"},
        {"name with a folder", enciphered("<KT><Form><Name>../Other</Name></Form></KT>"), FormLoad::Unnamed,
         "not a plain file name"},
        {"name with a control character", enciphered("<KT><Form><Name>a&#9;b</Name></Form></KT>"), FormLoad::Unnamed,
         "not a plain file name"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes to its own file name, so no case reads an earlier case's file.
        const QString path = m_dir.filePath(QStringLiteral("bad%1.ktf").arg(++n));
        if (c.content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.content);
        }
        const FormLoadResult loaded = LoadFormFile(path, QStringLiteral("/forms"));
        // Every case must convert to false, and the message must contain the expected reason text.
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.status(), c.status);
        EXPECT_TRUE(loaded.message().contains(QLatin1String(c.message))) << loaded.message().toStdString();
        // What was read of a form without a usable name comes with it; nothing of anything else.
        if (c.status != FormLoad::Unnamed) {
            EXPECT_EQ(loaded->Name, QString());
            EXPECT_EQ(loaded->FormFolder, QStringLiteral("/forms/"));
            EXPECT_EQ(loaded->FormControls.Count(), 0);
            EXPECT_EQ(loaded->FormActions.Count(), 0);
        }
    }
    // A folder or a device is not a form file either; a device must not be read without end.
    EXPECT_EQ(LoadFormFile(m_dir.path(), QStringLiteral("/forms")).status(), FormLoad::Unreadable);
    EXPECT_EQ(LoadFormFile(QStringLiteral("/dev/zero"), QStringLiteral("/forms")).status(), FormLoad::Unreadable);
    // The cipher step alone reports FileError for the same device.
    EXPECT_EQ(CipherFormFile(QStringLiteral("/dev/zero"), kFormFileKey, CipherDirection::Decipher).status(),
              CipherStatus::FileError);
    // The same over the bytes, as an install reads them.
    EXPECT_EQ(LoadFormBytes(goodBytes, QStringLiteral("/forms")).value().Name, QStringLiteral("Good"));
    EXPECT_EQ(LoadFormBytes(garbage, QStringLiteral("/forms")).status(), FormLoad::NotAForm);
}

TEST_F(LoadFormFileTest, CommentsProcessingInstructionsAndBlanksMayStandAroundTheRoot)
{
    // An XML declaration, comments, a DOCTYPE, processing instructions and whitespace may stand
    // before and after KT. Text, references, CDATA and elements there are refused in the bad-input
    // cases.
    EXPECT_EQ(load(QStringLiteral("<?xml version=\"1.0\"?>\r\n<!-- made by hand -->\r\n<!DOCTYPE KT>\r\n"
                                  "<?editor x?><KT><Form><Name>Kept</Name></Form></KT>\r\n<!-- end -->\r\n"
                                  "<?editor y?>\t \r\n")),
              FormLoad::Ok);
    EXPECT_EQ(m_form.Name, QStringLiteral("Kept"));
}

// A form without a usable name is still read, for a caller that wants to say more of it.
TEST_F(LoadFormFileTest, ANamelessFormComesWithWhatWasRead)
{
    // A whitespace-only name gives Unnamed, but the rest of the header is still read into the
    // returned form.
    EXPECT_EQ(load(QStringLiteral("<KT><Form><Name>   </Name><Publisher>P</Publisher></Form></KT>")),
              FormLoad::Unnamed);
    EXPECT_TRUE(isBlank(m_form.Name));
    EXPECT_EQ(m_form.Publisher, QStringLiteral("P"));
    // With no Name element, the folder is built from an empty name, giving the double slash.
    EXPECT_EQ(load(QStringLiteral("<KT><Form/></KT>")), FormLoad::Unnamed);
    EXPECT_EQ(m_form.Name, QString());
    EXPECT_EQ(m_form.FormFolder, QStringLiteral("/forms//"));
}

TEST_F(LoadFormFileTest, ADifferentKeyReadsNothing)
{
    const QString path = m_dir.filePath(QStringLiteral("k.ktf"));
    // Under the default key, a file written with another key deciphers to no form, so it reads as
    // NotAForm and not as Unreadable.
    ASSERT_TRUE(writeFormFile(path, QStringLiteral("<KT><Form><Name>K</Name></Form></KT>"), "Lunarbeck"));
    EXPECT_EQ(LoadFormFile(path, QStringLiteral("/forms")).status(), FormLoad::NotAForm);
    // Passing the same key that wrote the file reads it normally.
    const FormLoadResult loaded = LoadFormFile(path, QStringLiteral("/forms"), "Lunarbeck");
    ASSERT_TRUE(loaded) << loaded.message().toStdString();
    EXPECT_EQ(loaded->Name, QStringLiteral("K"));
}

// The form writer never leaves a form file cut short: a write past the file-size limit fails it.
TEST_F(LoadFormFileTest, AFormFileThatCannotBeWrittenWholeIsNotMade)
{
    const QString path = m_dir.filePath(QStringLiteral("big.ktf"));
    const QString xml = QStringLiteral("<KT><Form><Name>Big</Name><Description>%1</Description></Form></KT>")
                            .arg(QString(8192, u'x'));
    {
        // While limit is in scope, writes beyond 4096 bytes fail. The document is over 8192
        // characters, so writeFormFile must report failure. The limit ends with the block.
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(writeFormFile(path, xml));
    }
    // After the failed write, nothing is left at the path.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ExampleForms, SampleInvoiceLoads)
{
    // Skips when TESSALY_TEST_BINARY_DIR is unset or the example was not built, so the suite still
    // passes without it.
    const QString binary = qEnvironmentVariable("TESSALY_TEST_BINARY_DIR");
    const QString path = binary + QStringLiteral("/examples/Sample.ktf");
    if (binary.isEmpty() || !QFile::exists(path))
        GTEST_SKIP() << "the built examples are not at hand";
    const FormLoadResult loaded = LoadFormFile(path, QStringLiteral("/forms"));
    ASSERT_TRUE(loaded) << loaded.message().toStdString();
    const LoadedForm &form = loaded.value();
    EXPECT_EQ(form.Name, QStringLiteral("Sample Invoice"));
    EXPECT_EQ(form.Publisher, QStringLiteral("Tessaly Samples"));
    EXPECT_EQ(form.History, QStringLiteral("Customer"));
    EXPECT_EQ(form.FormControls.Count(), 11);
    // Control keys are output marks such as cmdNext and Terms.
    EXPECT_EQ(form.FormControls.Item(QStringLiteral("cmdNext"))->KT_Binding, QStringLiteral("Glintel.GlintCtl"));
    EXPECT_EQ(form.FormControls.Item(QStringLiteral("Terms"))->KT_Tab, QStringLiteral("2"));
    ASSERT_EQ(form.FormActions.Count(), 1);
    EXPECT_EQ(form.FormActions.Item(1)->KT_ActionType, QStringLiteral("Custom"));
}
