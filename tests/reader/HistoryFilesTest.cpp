// History files in a temporary forms folder: where entries go, what the file holds byte for
// byte, texts that must come back as they were, files that must be left alone, and the listing.

#include "HistoryFiles.h"
#include "AtomicFile.h"
#include "FolderSnapshot.h"
#include "HistoryFile.h"
#include "LoadedForm.h"
#include "MemoryRegistry.h"
#include "ReaderFixture.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "UnusualFiles.h"
#include "XmlTextCases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Opening with WriteOnly truncates the file, so each call replaces whatever the path held before.
// A failed open ends only this helper, and the calling test goes on with a fatal failure recorded.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Readable and writable by the owner, and nothing for anyone else.
bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Owner execute is not looked at, so a folder that its owner may enter passes as well. That
    // lets the same check serve the History folder as well as the file.
    return (permissions & others) == 0 && permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The status is checked with EXPECT rather than ASSERT, so the reader's message is shown and the
// caller's own comparison still runs.
QList<HistoryEntry> entriesIn(const QString &path)
{
    const HistoryRead read = readHistoryFile(path);
    EXPECT_EQ(read.status(), HistoryStatus::Ok) << read.message().toStdString();
    return read.value();
}

// Each test gets a fresh temporary folder holding only an empty Forms folder. The current user's
// registry points the forms path at it, and the form is named so that its own history is
// Forms/History/Invoice.xml.
class HistoryFilesTest : public ::testing::Test {
protected:
    HistoryFilesTest()
    {
        // The History subfolder is not made here; the first save must create it, and several tests
        // make it themselves before writing a file into it.
        QDir(dir.path()).mkpath(u"Forms"_s);
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath, forms());
        // The form's name picks the file name that ownFile builds.
        form.Name = u"Invoice"_s;
    }

    QString forms() const { return dir.filePath(u"Forms"_s); }
    // This is where an entry goes when no store name is given: the History subfolder of the forms
    // folder, named after the form.
    QString ownFile() const { return forms() + u"/History/Invoice.xml"_s; }

    // Members are built in declaration order: registry before settings, and history last.
    // History's callback captures this to fill told, which is declared before it.
    QTemporaryDir dir;
    MemoryRegistry registry;
    Settings settings{registry};
    LoadedForm form;
    // The expected DateTime strings spell this calendar's default day. Tests change its day or
    // userLocale to vary them.
    FixedCalendar calendar;
    // Every message the history code passes to its callback, in order. Most tests expect it to
    // stay empty.
    QStringList told;
    HistoryFiles history{settings, form, calendar, [this](const QString &message) { told << message; }};
};

} // namespace

TEST_F(HistoryFilesTest, FirstSaveMakesTheFolderAndTheFileTheSecondAppendsOwnerOnly)
{
    // An empty store name means the form's own file.
    history.SaveHistory(u"Name||Ann}{"_s, QString());
    // The file is written compactly: a Latin-1 declaration, no whitespace between tags, and the
    // data text exactly as given.
    EXPECT_EQ(bytesOf(ownFile()),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><History><Entries><Entry><DateTime>March-05-2024"
              "</DateTime><Data>Name||Ann}{</Data></Entry></Entries></History>");

    calendar.day = QDate(2024, 11, 30);
    // The second save appends; entriesIn shows entries in file order, oldest first.
    history.SaveHistory(u"Name||Bob}{"_s, QString());
    EXPECT_EQ(entriesIn(ownFile()),
              (QList<HistoryEntry>{{u"March-05-2024"_s, u"Name||Ann}{"_s}, {u"November-30-2024"_s, u"Name||Bob}{"_s}}));

    EXPECT_TRUE(ownerOnly(ownFile()));
    EXPECT_TRUE(ownerOnly(forms() + u"/History"_s));
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(HistoryFilesTest, NamedStoresGoToTheFormsFolderOrWhereTheUserSaysNeverElsewhere)
{
    history.SaveHistory(u"A||1}{"_s, QString());
    // A named store is a file directly in the forms folder, not in History.
    history.SaveHistory(u"A||1}{"_s, u"Shared"_s);
    EXPECT_EQ(entriesIn(ownFile()).size(), 1);
    EXPECT_EQ(entriesIn(forms() + u"/Shared.xml"_s).size(), 1);

    // The user's registry value names the store's file, anywhere; its folder is not made.
    QDir(dir.path()).mkpath(u"Elsewhere"_s);
    const QString configured = dir.filePath(u"Elsewhere/Orders.xml"_s);
    // Under the history key, the store's name maps to a full file path that is used as it is.
    registry.setText(platform::Hive::CurrentUser, ReaderRegistry::HistoryKey, u"Orders"_s, configured);
    registry.setText(platform::Hive::CurrentUser, ReaderRegistry::HistoryKey, u"Lost"_s,
                     dir.filePath(u"Missing/Lost.xml"_s));
    history.SaveHistory(u"B||2}{"_s, u"Orders"_s);
    EXPECT_EQ(entriesIn(configured).size(), 1);
    // save returns an optional. Here it holds a value, since a write was tried, and the
    // HistorySave itself converts to false because the folder is missing.
    EXPECT_FALSE(*history.save(u"B||2}{"_s, u"Lost"_s));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"Missing"_s)));

    // A store name from the form that is no plain file name is ignored: nothing is written.
    const auto before = snapshot(dir.path());
    // Names with a parent step, either separator, or an absolute path get no value at all: unlike
    // Lost, no write is tried and no message is sent.
    for (const QString &hostile : {u"../../x"_s, u"../x"_s, u"a/b"_s, u".."_s, u"/tmp/x"_s, u"a\\b"_s}) {
        SCOPED_TRACE(hostile.toStdString());
        EXPECT_FALSE(history.save(u"C||3}{"_s, hostile).has_value());
    }
    // Comparing the whole temporary folder shows that no file or folder was made anywhere inside
    // it.
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(told.size(), 1); // the missing folder of "Lost"
}

TEST_F(HistoryFilesTest, AFormsFolderSetBlankTakesNoEntryAnywhere)
{
    // A forms path of only spaces counts as no forms folder.
    registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath, u"  "_s);
    const QString before = QDir::currentPath();
    // With the current folder inside the temporary one, any file made relative to a blank path
    // would show up in the listing below.
    QDir::setCurrent(dir.path());
    EXPECT_FALSE(history.save(u"A||1}{"_s, QString()).has_value());
    EXPECT_FALSE(history.save(u"A||1}{"_s, u"Shared"_s).has_value());
    // The current folder is restored before the checks run.
    QDir::setCurrent(before);
    // Only the fixture's Forms folder is left, so neither save made a History folder or a store
    // file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"Forms"_s});
}

TEST_F(HistoryFilesTest, AFileThatIsNoHistoryIsLeftAloneAndTheUserIsToldOnce)
{
    QDir(forms()).mkpath(u"History"_s);
    // Three cases: another root element, text that is no XML, and a History root without Entries.
    const QByteArray cases[] = {"<Library><Forms/></Library>", "not XML at all", "<History><Other/></History>"};
    for (const QByteArray &content : cases) {
        SCOPED_TRACE(content.toStdString());
        told.clear();
        // A new HistoryFiles object for each case, since the user is told once per object. A
        // message from the previous case would otherwise hide this one.
        HistoryFiles fresh(settings, form, calendar, [this](const QString &message) { told << message; });
        writeBytes(ownFile(), content);
        EXPECT_EQ(fresh.save(u"A||1}{"_s, QString())->status(), HistoryStatus::NotHistory);
        // A second save on the same file fails the same way but sends no second message.
        EXPECT_EQ(fresh.save(u"A||2}{"_s, QString())->status(), HistoryStatus::NotHistory);
        EXPECT_EQ(bytesOf(ownFile()), content);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(ownFile())) << told[0].toStdString();
    }
}

// A history near the size the readers take is not pushed past it: the entry that would is
// refused, the user is told, and the history stays readable with every entry it had.
TEST_F(HistoryFilesTest, AnEntryThatWouldMakeTheHistoryTooLargeToReadIsRefused)
{
    QDir(forms()).mkpath(u"History"_s);
    const QString data = u"Notes||"_s + QString(1000, u'n') + u"}{"_s;
    // 500 bytes short of the limit.
    const qsizetype overhead = historyDocument({{u"March-01-2024"_s, QString()}}).size();
    const QByteArray big
        = historyDocument({{u"March-01-2024"_s, QString(platform::kMaxWholeFileBytes - 500 - overhead, u'x')}});
    ASSERT_EQ(big.size(), platform::kMaxWholeFileBytes - 500);
    writeBytes(ownFile(), big);

    // The data alone is 7 + 1000 + 2 = 1009 characters, more than the 500 bytes left, so this
    // entry would push the file past the limit.
    const std::optional<HistorySave> saved = history.save(data, QString());

    // The optional holds a value because a write was tried; the refusal is in the status.
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status(), HistoryStatus::SaveFailed);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(ownFile()) && told[0].contains(u"64 MiB"_s)) << told[0].toStdString();
    // The refused save leaves the file byte for byte as it was.
    EXPECT_EQ(bytesOf(ownFile()), big);
    EXPECT_EQ(entriesIn(ownFile()).size(), 1);
    // A short entry still fits.
    EXPECT_EQ(history.save(u"Notes||second}{"_s, QString())->status(), HistoryStatus::Ok);
    EXPECT_EQ(entriesIn(ownFile()).size(), 2);
}

TEST_F(HistoryFilesTest, AnyEnteredTextComesBackAsItWasSaved)
{
    // The values cover Latin-1 letters, a character beyond Latin-1, CJK, a character outside the
    // Basic Multilingual Plane, mixed CR, LF and CR LF, markup characters including a CDATA end,
    // and whitespace-only values.
    const QString values[] = {
        u"Name||Zoë}{City||Zürich}{"_s,
        u"Price||10 €}{"_s,
        u"Name||中文}{Smile||😀}{"_s,
        u"Address||Via Roma 1\r\nRome\r\n}{Note||a\rb\nc}{"_s,
        u"Markup||<b>&amp; \"q\" 'a' ]]></b>}{"_s,
        u"Blank||   }{Tab||\t}{"_s,
    };
    for (const QString &value : values)
        history.SaveHistory(value, QString());
    const QList<HistoryEntry> entries = entriesIn(ownFile());
    ASSERT_EQ(entries.size(), std::size(values));
    for (qsizetype i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].data, values[i]) << i;

    // Kept in the declared encoding: one byte a Latin-1 character, references beyond it.
    const QByteArray bytes = bytesOf(ownFile());
    EXPECT_TRUE(bytes.contains("Zo\xEB"));
    EXPECT_TRUE(bytes.contains("10 &#8364;"));
    EXPECT_TRUE(bytes.contains("&#20013;&#25991;"));
    // The emoji is one reference to its whole code point, not a pair of surrogates.
    EXPECT_TRUE(bytes.contains("&#128512;"));
    // The euro sign's UTF-8 bytes must not appear anywhere in the file.
    EXPECT_FALSE(bytes.contains("\xE2\x82\xAC"));

    // The month's name in the user's language.
    calendar.userLocale = QLocale(QLocale::German, QLocale::Germany);
    history.SaveHistory(u"A||1}{"_s, QString());
    EXPECT_EQ(entriesIn(ownFile()).last().dateTime, u"März-05-2024"_s);
}

TEST_F(HistoryFilesTest, ControlCharactersXmlCannotHoldAreLeftOutSoOtherProgramsCanReadTheFiles)
{
    // Our own file, as an older version wrote a control character into it, added to by every
    // save; and a named store that another tool wrote with such a reference: both are rewritten
    // whole.
    QDir(forms()).mkpath(u"History"_s);
    // The declared file carries a reference to a control character, which XML 1.0 does not allow,
    // inside the data of its only entry.
    writeBytes(ownFile(),
               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><History><Entries><Entry><DateTime>May-01-2023"
               "</DateTime><Data>Name||Old&#01;One}{</Data></Entry></Entries></History>");
    const QString store = forms() + u"/Shared.xml"_s;
    // This file has no declaration and a hexadecimal reference to another control character.
    writeBytes(store,
               "<History><Entries><Entry><DateTime>May-01-2023</DateTime><Data>Name||Old&#x1b;One}{</Data>"
               "</Entry></Entries></History>");
    // Each case gives what was entered and what must be read back once the characters XML cannot
    // hold are dropped.
    for (const XmlTextCase &c : xmlTextCases()) {
        history.SaveHistory(c.entered, QString());
        history.SaveHistory(c.entered, u"Shared"_s);
    }
    for (const QString &path : {ownFile(), store}) {
        SCOPED_TRACE(path.toStdString());
        QString why;
        // The whole file must parse, so no reference to a disallowed character survives anywhere,
        // including in the old entry.
        EXPECT_TRUE(wellFormedXml(bytesOf(path), &why)) << why.toStdString();
        QList<HistoryEntry> entries = entriesIn(path);
        // The old entry keeps its text, with only the control character dropped.
        EXPECT_EQ(entries.takeFirst().data, u"Name||OldOne}{"_s);
        ASSERT_EQ(entries.size(), xmlTextCases().size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].data, xmlTextCases()[i].written) << xmlTextCases()[i].what;
    }
    // Such files are repaired, not treated as no history, so nothing is reported.
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(HistoryFilesTest, AnEntryIsAppendedToAFileOfAnotherWriterWhichIsThenDeclaredLatin1)
{
    QDir(forms()).mkpath(u"History"_s);
    // Indented, UTF-8 without a declaration, with a comment: another tool's file.
    writeBytes(ownFile(),
               "<History>\n  <!-- kept -->\n  <Entries>\n    <Entry><DateTime>May-01-2023</DateTime>"
               "<Data>Name||Jos\xC3\xA9}{</Data></Entry>\n  </Entries>\n</History>\n");
    history.SaveHistory(u"Name||Zoë}{"_s, QString());
    const QByteArray bytes = bytesOf(ownFile());
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<!-- kept -->"));
    // José is read back correctly after the declaration changed to Latin-1, so the old entry was
    // re-encoded rather than copied byte for byte.
    EXPECT_EQ(entriesIn(ownFile()),
              (QList<HistoryEntry>{{u"May-01-2023"_s, u"Name||José}{"_s}, {u"March-05-2024"_s, u"Name||Zoë}{"_s}}));
}

TEST_F(HistoryFilesTest, TheListingLabelsEachEntryByTheWholeFieldName)
{
    // A missing file gives one placeholder node with key kNone and empty data.
    EXPECT_EQ(historyNodes(ownFile(), u"Name"_s), (QList<HistoryNode>{{u"kNone"_s, u"No Form History"_s, QString()}}));

    const QString entries[] = {
        u"CustomerName||Acme}{Name||Ann}{"_s, // "Name" ends another field's name first
        u"Name||Bob}{Name||Later}{"_s, // the first record of the name
        u"Other||x}{"_s, // no such field: the date alone
        u"XName||y}{"_s,
    };
    for (const QString &data : entries)
        history.SaveHistory(data, QString());
    // Keys count the entries from k0. A label is the date followed by the value of the first
    // record whose whole name matches in parentheses, or the date alone when there is none. XName
    // does not match Name.
    EXPECT_EQ(historyNodes(ownFile(), u"Name"_s),
              (QList<HistoryNode>{{u"k0"_s, u"March-05-2024 (Ann)"_s, entries[0]},
                                  {u"k1"_s, u"March-05-2024 (Bob)"_s, entries[1]},
                                  {u"k2"_s, u"March-05-2024"_s, entries[2]},
                                  {u"k3"_s, u"March-05-2024"_s, entries[3]}}));

    // An empty root gives no nodes at all, not even the placeholder that a missing file gives.
    writeBytes(ownFile(), "<History/>");
    EXPECT_TRUE(historyNodes(ownFile(), u"Name"_s).isEmpty());
}

TEST_F(HistoryFilesTest, AnEntryIsSplicedInOnlyWhenNothingButClosingTagsFollowsTheLastEntry)
{
    QDir(forms()).mkpath(u"History"_s);
    const QByteArray start = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><History><Entries>"
                             "<Entry><DateTime>May-01-2023</DateTime><Data>Name||Ann}{</Data></Entry>";
    const QByteArray added = "<Entry><DateTime>March-05-2024</DateTime><Data>Name||Bob}{</Data></Entry>";
    // An empty kept means the new entry is spliced into the file without touching any other byte.
    struct Case {
        const char *what;
        QByteArray end; // what follows the first entry
        QByteArray kept; // for a document rewritten whole: what of the end it keeps
    };
    // Only the first two ends allow a splice; every other case forces a whole rewrite that must
    // keep the listed piece.
    const Case cases[] = {
        {"the closing tags", "</Entries></History>", {}},
        {"white space around and inside them", "\r\n  </Entries >\n</History\t>\n\n", {}},
        {"a comment after the root like the closing tags", "</Entries></History><!--</Entries></History>-->",
         "<!--</Entries></History>-->"},
        {"a comment after Entries", "</Entries><!--</Entries>--></History>", "<!--</Entries>-->"},
        {"a comment after the last entry", "<!--</Entries>--></Entries></History>", "<!--</Entries>-->"},
        {"a processing instruction at the end", "</Entries></History><?note </Entries>?>", "<?note </Entries>?>"},
        {"text after the last entry", "tail</Entries></History>", "tail"},
        {"a second Entries", "</Entries><Entries></Entries></History>", "<Entries"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(ownFile(), start + c.end);
        history.SaveHistory(u"Name||Bob}{"_s, QString());
        EXPECT_EQ(entriesIn(ownFile()),
                  (QList<HistoryEntry>{{u"May-01-2023"_s, u"Name||Ann}{"_s}, {u"March-05-2024"_s, u"Name||Bob}{"_s}}));
        const QByteArray after = bytesOf(ownFile());
        if (c.kept.isEmpty()) {
            QByteArray spliced = start + c.end;
            // The new entry goes just before the first "</Entries". In the white space case that
            // is at offset 4 of the end, so the leading "\r\n  " stays before the new entry.
            spliced.insert(start.size() + c.end.indexOf("</Entries"), added);
            EXPECT_EQ(after, spliced);
        } else {
            // For a rewrite, only the kept piece is checked, since the rest of the layout may
            // change.
            EXPECT_TRUE(after.contains(c.kept)) << after.toStdString();
        }
    }
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(HistoryFilesTest, AHistoryThatIsNoRegularFileIsRefusedAtOnceAndALinkIsWrittenThrough)
{
    QDir(forms()).mkpath(u"History"_s);
    const HistoryEntry entry{u"March-05-2024"_s, u"Name||Bob}{"_s};
    for (const UnusualFileCase &unusual : kUnusualFiles) {
        SCOPED_TRACE(unusual.name);
        makeUnusualFile(unusual.kind, ownFile(), historyDocument({{u"May-01-2023"_s, u"Name||Ann}{"_s}}),
                        platform::kMaxWholeFileBytes + 1);
        // makeUnusualFile may stop on a fatal assertion of its own; this stops the case before the
        // file is used.
        ASSERT_FALSE(HasFatalFailure());
        // The file's type is recorded so the check after the calls shows none of them replaced the
        // file, for example a link by a regular file.
        const mode_t type = fileTypeAt(ownFile());
        // These start as failures because they must exist before the lambda assigns them.
        HistoryRead read = HistoryRead::failure(HistoryStatus::NotHistory, QString());
        QList<HistoryNode> nodes;
        HistorySave saved = HistorySave::failure(HistoryStatus::SaveFailed, QString());
        // The read, the listing and the append must all return without waiting on the file.
        expectEndsPromptly(ownFile(), [&] {
            read = readHistoryFile(ownFile());
            nodes = historyNodes(ownFile(), u"Name"_s);
            saved = appendHistoryEntry(ownFile(), entry);
        });
        EXPECT_EQ(fileTypeAt(ownFile()), type);
        // A readable kind is a link: the append goes through it, so its target ends up with the
        // original entry plus the new one.
        if (unusual.readable) {
            EXPECT_EQ(read->size(), 1);
            EXPECT_EQ(nodes.size(), 1);
            EXPECT_TRUE(saved);
            EXPECT_EQ(entriesIn(ownFile() + u".target"_s).size(), 2);
            continue;
        }
        // Every other kind is refused as Unreadable on read and on save, not reported as
        // SaveFailed.
        EXPECT_EQ(read.status(), HistoryStatus::Unreadable);
        EXPECT_TRUE(read.message().startsWith(u"Could not read "_s + ownFile())) << qPrintable(read.message());
        EXPECT_TRUE(nodes.isEmpty());
        EXPECT_EQ(saved.status(), HistoryStatus::Unreadable);
    }
}

TEST_F(HistoryFilesTest, ALockFileThatCannotBeUsedIsNotTakenForAnotherProgramSaving)
{
    QDir(forms()).mkpath(u"History"_s);
    const QByteArray before = historyDocument({});
    writeBytes(ownFile(), before);
    // A folder stands where the lock file would be made.
    ASSERT_TRUE(QDir().mkpath(ownFile() + u".lock"_s));
    const HistorySave saved = appendHistoryEntry(ownFile(), {u"March-05-2024"_s, u"Name||Bob}{"_s});
    // The save fails at once, and its message names the lock path and the word directory, rather
    // than waiting as if another program held the lock.
    EXPECT_EQ(saved.status(), HistoryStatus::SaveFailed);
    EXPECT_TRUE(saved.message().contains(ownFile() + u".lock"_s) && saved.message().contains(u"directory"_s))
        << qPrintable(saved.message());
    // The history file is left byte for byte as it was.
    EXPECT_EQ(bytesOf(ownFile()), before);
}
