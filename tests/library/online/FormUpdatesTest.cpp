#include "FormUpdates.h"
#include "Versions.h"

#include <gtest/gtest.h>

TEST(FormUpdatesTest, OnlyANewerVersionIsAnUpdate)
{
    struct Case {
        const char *published;
        const char *installed;
        bool newer;
    };
    const Case cases[] = {
        {"3.0", "2.0", true},
        {"2.0", "3.0", false},
        {"2.0", "2.0", false},
        {"2.10", "2.9", true},
        {"2.9", "2.10", false},
        {"2.0", "2", false}, // a missing part counts as 0
        {"2", "2.0", false},
        {"2.0.1", "2", true},
        {"010", "9", true}, // numbers, not texts
        {"100000000000000000000.1", "100000000000000000000.0", true},
        // When either is not dotted numbers, any difference counts.
        {"1.0b", "1.0", true},
        {"1.0", "1.0b", true},
        {"build-8", "build-7", true},
        {"build-7", "build-7", false},
        {"1.2", "", true},
        {"1..2", "1.2", true},
        // Blanks around a version make no other version.
        {" 2.0", "2.0", false},
        {"2.0  ", " 2", false},
        {" 2.1 ", "2.0", true},
        {"  ", "", false},
        {" build-7", "build-7 ", false},
        // So does white space of other kinds, as pretty-printed documents put there.
        {"\n    2.0\n  ", "2.0", false},
        {"\t2.0", "2.0\r\n", false},
        {"\r\n\t2.1\r\n", "2.0", true},
        {"\n build-7\n", "build-7", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.published) + " over " + c.installed);
        EXPECT_EQ(isNewerVersion(QString::fromUtf8(c.published), QString::fromUtf8(c.installed)), c.newer);
    }
}

TEST(FormUpdatesTest, ReadsEveryCompleteEntryOfTheFirstList)
{
    const QList<FormUpdateEntry> entries = readFormUpdates(R"(<?xml version="1.0"?>
<Updates>
  <Forms>
    <Form><FormName>Legal||Contracts</FormName><FormVersion>2.10</FormVersion><FormDownload>a.ktf;(NO)b.ocx;</FormDownload></Form>
    <!-- any element name is an entry; the fields are found by name, in any order -->
    <Library><FormDownload>EXPIRED</FormDownload><FormVersion>1.1</FormVersion><FormName>Tax <b>&amp;</b> Duty</FormName></Library>
    <Form><FormName>No version</FormName><FormDownload>x.ktf;</FormDownload></Form>
    <Form><FormName> Blanks </FormName><FormVersion></FormVersion><FormDownload/></Form>
  </Forms>
  <Forms>
    <Form><FormName>Second list</FormName><FormVersion>1</FormVersion><FormDownload>y.ktf;</FormDownload></Form>
  </Forms>
</Updates>)");
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].FormName, QStringLiteral("Legal||Contracts"));
    EXPECT_EQ(entries[0].FormVersion, QStringLiteral("2.10"));
    EXPECT_EQ(entries[0].FormDownload, QStringLiteral("a.ktf;(NO)b.ocx;"));
    EXPECT_EQ(entries[1].FormName, QStringLiteral("Tax & Duty"));
    EXPECT_EQ(entries[1].FormDownload, QStringLiteral("EXPIRED"));
    EXPECT_EQ(entries[2].FormName, QStringLiteral(" Blanks "));
    EXPECT_TRUE(entries[2].FormDownload.isEmpty());

    for (const QByteArray &unusable : {QByteArray("<Updates><Forms>"), QByteArray("<Other><Forms/></Other>"),
                                       QByteArray("<Updates/>"), QByteArray()}) {
        SCOPED_TRACE(unusable.toStdString());
        EXPECT_TRUE(readFormUpdates(unusable).isEmpty());
    }
}

TEST(FormUpdatesTest, AListDeclaredWindows1252IsReadInThatCodePage)
{
    const QList<FormUpdateEntry> entries = readFormUpdates(
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Updates><Forms><Form><FormName>Caf\xE9 "
        "\x80</FormName><FormVersion>2.0</FormVersion><FormDownload>caf\xE9.ktf;</FormDownload></Form>"
        "</Forms></Updates>");
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].FormName, QStringLiteral("Caf\u00e9 \u20ac"));
    EXPECT_EQ(entries[0].FormDownload, QStringLiteral("caf\u00e9.ktf;"));
    EXPECT_TRUE(LookupFormUpdate(entries, QStringLiteral("Caf\u00e9 \u20ac"), QStringLiteral("1.0")));
}

TEST(FormUpdatesTest, TheLastNewerEntryOfTheLibraryCounts)
{
    auto entry = [](const char *name, const char *version, const char *download) {
        return FormUpdateEntry{QString::fromUtf8(name), QString::fromUtf8(version), QString::fromUtf8(download)};
    };
    struct Case {
        const char *name;
        QList<FormUpdateEntry> updates;
        const char *library;
        const char *installed;
        const char *download; // nullptr: no update
    };
    const Case cases[] = {
        {"2.0 then 3.0 over 2.0",
         {entry("Legal", "2.0", "two;"), entry("Legal", "3.0", "three;")},
         "Legal",
         "2.0",
         "three;"},
        {"3.0 then 2.0 over 2.0",
         {entry("Legal", "3.0", "three;"), entry("Legal", "2.0", "two;")},
         "Legal",
         "2.0",
         "three;"},
        {"3.0 then 2.0 over 3.0: an older one is no update",
         {entry("Legal", "3.0", "three;"), entry("Legal", "2.0", "two;")},
         "Legal",
         "3.0",
         nullptr},
        {"two newer ones: the last",
         {entry("Legal", "3.0", "three;"), entry("Legal", "2.5", "two-five;")},
         "Legal",
         "2.0",
         "two-five;"},
        {"the same version", {entry("Legal", "2.0", "two;")}, "Legal", "2.0", nullptr},
        {"the same version with blanks", {entry("Legal", " 2.0 ", "two;")}, "Legal", "2.0 ", nullptr},
        {"another letter case", {entry("legal", "3.0", "three;")}, "Legal", "2.0", nullptr},
        {"a blank more", {entry("Legal ", "3.0", "three;")}, "Legal", "2.0", nullptr},
        {"another library", {entry("Tax", "3.0", "three;")}, "Legal", "2.0", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FormUpdateEntry> found
            = LookupFormUpdate(c.updates, QString::fromUtf8(c.library), QString::fromUtf8(c.installed));
        ASSERT_EQ(found.has_value(), c.download != nullptr);
        if (found) {
            EXPECT_EQ(found->FormDownload.toStdString(), c.download);
        }
    }
}

// Update lists as servers write them, pretty-printed or not: the version that is installed is no
// update however it is laid out, and a newer one still is.
TEST(FormUpdatesTest, APrettyPrintedListOffersOnlyWhatIsNewer)
{
    struct Case {
        const char *what;
        const char *version; // the FormVersion element's whole text
        bool update; // over an installed 2.0
    };
    const Case cases[] = {
        {"on one line", "2.0", false},
        {"on its own indented line", "\n      2.0\n    ", false},
        {"after a tab", "\t2.0", false},
        {"with CR LF line ends", "\r\n\t\t2.0\r\n\t", false},
        {"newer, on its own line", "\n      2.1\n    ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray list = QByteArray("<?xml version=\"1.0\"?>\n<Updates>\n  <Forms>\n    <Form>\n"
                                           "      <FormName>Legal</FormName>\n      <FormVersion>")
            + c.version + "</FormVersion>\n      <FormDownload>lease.ktf;</FormDownload>\n    </Form>\n"
            + "  </Forms>\n</Updates>\n";
        const std::optional<FormUpdateEntry> update
            = LookupFormUpdate(readFormUpdates(list), QStringLiteral("Legal"), QStringLiteral("2.0"));
        EXPECT_EQ(update.has_value(), c.update);
        if (update) {
            EXPECT_EQ(versionText(update->FormVersion), QStringLiteral("2.1"));
        }
    }
}
