/*
 * Tests the contacts-folder reader. Each test writes vCard files under the fixture's temporary
 * "Contacts" folder, reads it through VCardFolderSource, and checks the returned tree, its
 * counters and any progress calls. The helpers card and writeFile make the files. namesOf and
 * outline flatten a ContactFolder into strings that one EXPECT_EQ can compare. ProgressLog records
 * every (done, total) pair the source reports.
 */
#include "VCardFolderSource.h"
#include "ContactPrinting.h"
#include "TempProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;
using platform::ContactFolder;
using platform::ContactsTree;
using platform::VCardFolderSource;

namespace {

// Always writes a TITLE line, even an empty one, which namesOf shows as "Name/" with nothing after
// the slash.
QByteArray card(const char *fullName, const char *title = "")
{
    return QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:") + fullName + "\r\nTITLE:" + title + "\r\nEND:VCARD\r\n";
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // mkpath makes any missing parent folders, so callers can name "Work/Old/y.vcf" directly. An
    // ASSERT in this void helper ends only the helper, not the calling test.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Comparing the written count fails the write here rather than leaving a short file for the
    // reader.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList namesOf(const ContactFolder &folder)
{
    QStringList names;
    // Each contact becomes "FullName/JobTitle", e.g. "Ann/first", so two contacts of one name
    // still compare apart.
    for (const auto &contact : folder.contacts)
        names.append(contact.FullName + u'/' + contact.JobTitle);
    return names;
}

// Every folder as "path: contacts", depth first.
QStringList outline(const ContactFolder &folder, const QString &path = QString())
{
    // The root keeps its bare name and each subfolder adds its own, e.g. "Contacts", then
    // "Contacts/Work", then "Contacts/Work/Old".
    const QString here = path.isEmpty() ? folder.name : path + u'/' + folder.name;
    // The ": " is written even for a folder with no contacts, giving lines such as
    // "Contacts/Empty: ".
    QStringList lines{here + u": "_s + namesOf(folder).join(u", "_s)};
    for (const ContactFolder &subfolder : folder.subfolders)
        lines += outline(subfolder, here);
    return lines;
}

struct ProgressLog {
    QList<std::pair<qsizetype, qsizetype>> calls;
    platform::ContactsProgress callback()
    {
        // The lambda captures this, so the ProgressLog must outlive every call of the callback.
        return [this](qsizetype done, qsizetype total) { calls.append({done, total}); };
    }
};

class VCardFolderSourceTest : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return m_dir.filePath(u"Contacts/"_s + relative); }
    QString root() const { return m_dir.filePath(u"Contacts"_s); }

    // Without a log, an empty ContactsProgress is passed. Limits{} takes whatever defaults
    // VCardFolderSource declares.
    std::optional<ContactsTree> read(ProgressLog *log = nullptr, VCardFolderSource::Limits limits = {}) const
    {
        // A new source is built on each call, so a second read in one test sees the files as they
        // are then.
        return VCardFolderSource(root(), limits).read(log ? log->callback() : platform::ContactsProgress());
    }

    QTemporaryDir m_dir;
};

TEST_F(VCardFolderSourceTest, ReadsTheTreeFolderByFolderInNameOrder)
{
    // Three cards in one file come back in file order, "Ann/first" before "Ann/later".
    writeFile(path(u"b.vcf"_s), card("Bob") + card("Ann", "first") + card("Ann", "later"));
    // The expected outline lists Cy before Bob, so "A.VCF" sorts before "b.vcf" and its upper-case
    // extension is still read.
    writeFile(path(u"A.VCF"_s), card("Cy"));
    // Neither this text file nor the dot-named file below shows up in the outline, while "x.vcard"
    // does.
    writeFile(path(u"notes.txt"_s), card("Not a contact file"));
    writeFile(path(u".hidden.vcf"_s), card("Hidden"));
    writeFile(path(u"Work/x.vcard"_s), card("Ann", "at work"));
    writeFile(path(u"Work/Old/y.vcf"_s), card("Dee"));
    // A 4.0 KIND:group card, counted in distributionLists and not listed as a contact.
    writeFile(path(u"Work/Old/y2.vcf"_s), "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Team\r\nEND:VCARD\r\n");
    ASSERT_TRUE(QDir().mkpath(path(u"Empty"_s)));

    ProgressLog progress;
    const auto tree = read(&progress);
    ASSERT_TRUE(tree);
    // The empty folder still gets its own line.
    EXPECT_EQ(outline(tree->root),
              (QStringList{u"Contacts: Cy/, Bob/, Ann/first, Ann/later"_s, u"Contacts/Empty: "_s,
                           u"Contacts/Work: Ann/at work"_s, u"Contacts/Work/Old: Dee/"_s}));
    // Six contacts: Cy, Bob, two Anns in b.vcf, Ann at work and Dee. Four folders: Contacts,
    // Empty, Work and Old.
    EXPECT_EQ(tree->contacts, 6);
    EXPECT_EQ(tree->folders, 4);
    EXPECT_EQ(tree->unreadable, 0);
    EXPECT_EQ(tree->distributionLists, 1);

    // The walk is one step, each of the five vCard files one more.
    using Step = std::pair<qsizetype, qsizetype>;
    // Five vCard files (b.vcf, A.VCF, x.vcard, y.vcf, y2.vcf) plus the walk give a total of 6. The
    // hidden and .txt files add no step.
    EXPECT_EQ(progress.calls, (QList<Step>{{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
}

TEST_F(VCardFolderSourceTest, AMissingFolderGivesNothingAndAnEmptyOneAnEmptyTree)
{
    ProgressLog progress;
    // A missing folder yields nullopt before any progress is reported.
    EXPECT_FALSE(read(&progress));
    EXPECT_TRUE(progress.calls.isEmpty());

    ASSERT_TRUE(QDir().mkpath(root()));
    const auto tree = read(&progress);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->root.name, u"Contacts"_s);
    EXPECT_EQ(tree->contacts, 0);
    // An empty root still counts as one folder, and progress shows only the walk step, (1, 1).
    EXPECT_EQ(tree->folders, 1);
    EXPECT_EQ(progress.calls, (QList<std::pair<qsizetype, qsizetype>>{{1, 1}}));
}

// Links inside the contacts folder are followed; one that leads out of it is not (a link to "/"
// would walk the whole file system), and is counted with the folders past the depth limit.
TEST_F(VCardFolderSourceTest, FollowsLinksButNeverOutOfTheFolderIntoALoopOrPastTheDepthLimit)
{
    writeFile(path(u"a.vcf"_s), card("Top"));
    writeFile(path(u"Shared/s.vcf"_s), card("Shared"));
    ASSERT_TRUE(QFile::link(root(), path(u"Shared/Loop"_s)));
    ASSERT_TRUE(QFile::link(path(u"Shared"_s), path(u"Zlink"_s))); // a second way to a folder already read
    const QString outside = m_dir.filePath(u"Elsewhere"_s);
    writeFile(outside + u"/e.vcf"_s, card("Elsewhere"));
    ASSERT_TRUE(QFile::link(outside, path(u"Linked"_s)));
    ASSERT_TRUE(QFile::link(u"/"_s, path(u"Shared/Everything"_s)));
    ASSERT_TRUE(QFile::link(m_dir.path(), path(u"Up"_s)));
    // A link to a file outside the folder: the outline expects its card "Elsewhere/" among the
    // root's contacts, so file links are read wherever they lead.
    ASSERT_TRUE(QFile::link(outside + u"/e.vcf"_s, path(u"linked.vcf"_s)));

    const auto tree = read();
    ASSERT_TRUE(tree);
    // Loop and Zlink add no folder lines: each is a second way into a folder already walked.
    // Linked, Everything and Up lead out and make up the three skipped folders.
    EXPECT_EQ(outline(tree->root), (QStringList{u"Contacts: Top/, Elsewhere/"_s, u"Contacts/Shared: Shared/"_s}));
    EXPECT_EQ(tree->unreadable, 0);
    EXPECT_EQ(tree->skippedFolders, 3);

    // A contacts folder that is itself a link is walked where it leads.
    const QString alias = m_dir.filePath(u"Alias"_s);
    ASSERT_TRUE(QFile::link(root(), alias));
    const auto throughAlias = VCardFolderSource(alias).read({});
    ASSERT_TRUE(throughAlias);
    // Top, Shared, and Elsewhere through linked.vcf. The links are resolved from the real folder,
    // so the same three are skipped.
    EXPECT_EQ(throughAlias->contacts, 3);
    EXPECT_EQ(throughAlias->skippedFolders, 3);

    QString deep = root();
    // Builds the chain d1/d2/d3/d4, one card per level.
    for (int depth = 1; depth <= 4; ++depth) {
        deep += u"/d"_s + QString::number(depth);
        writeFile(deep + u"/c.vcf"_s, card(qPrintable(u"Depth "_s + QString::number(depth))));
    }
    // Only maxDepth is set, and the other limits keep their defaults.
    const auto limited = read(nullptr, {.maxDepth = 3});
    ASSERT_TRUE(limited);
    const ContactFolder *folder = &limited->root;
    QStringList reached;
    // Takes the first subfolder at each level. The root's walked subfolders are Shared and d1, and
    // the expected names show that d1 comes first.
    while (!folder->subfolders.isEmpty()) {
        folder = &folder->subfolders.front();
        reached += namesOf(*folder);
    }
    EXPECT_EQ(reached, (QStringList{u"Depth 1/"_s, u"Depth 2/"_s, u"Depth 3/"_s}));
    // Four skipped: the three links leading out, plus d4, which lies below depth 3.
    EXPECT_EQ(limited->skippedFolders, 4);
}

TEST_F(VCardFolderSourceTest, SkipsAndCountsFilesThatCannotBeRead)
{
    writeFile(path(u"1 good.vcf"_s), card("Good"));
    writeFile(path(u"2 garbage.vcf"_s), QByteArray(60, '\x9C'));
    // This card is longer than the 80-byte maxFileBytes below, so the whole file is skipped, while
    // "1 good.vcf" at 54 bytes fits.
    writeFile(path(u"3 big.vcf"_s), card("Big", "padding padding padding padding padding"));
    // A whole card followed by a cut-off one. "Half" is kept, and the expected count shows the
    // file also adds one to unreadable.
    writeFile(path(u"4 half.vcf"_s), card("Half") + "BEGIN:VCARD\r\nFN:Cut off");
    writeFile(path(u"5 locked.vcf"_s), card("Locked"));
    QFile::setPermissions(path(u"5 locked.vcf"_s), QFileDevice::Permissions());
    // Removing permissions does not stop a root user from opening the file, so the test finds out
    // by trying.
    const bool locked = !QFile(path(u"5 locked.vcf"_s)).open(QIODevice::ReadOnly); // not so for root
    // A link to a file that does not exist.
    ASSERT_TRUE(QFile::link(m_dir.filePath(u"gone"_s), path(u"6 dangling.vcf"_s)));

    const auto tree = read(nullptr, {.maxDepth = 32, .maxFileBytes = 80});
    ASSERT_TRUE(tree);
    QStringList expected{u"Good/"_s, u"Half/"_s};
    if (!locked)
        expected.append(u"Locked/"_s);
    EXPECT_EQ(namesOf(tree->root), expected);
    // Garbage, big, half, dangling and, when it cannot be opened, locked.
    EXPECT_EQ(tree->unreadable, locked ? 5 : 4);
}

TEST_F(VCardFolderSourceTest, ReadsAFileWithATenMegabytePhoto)
{
    // At 10 MiB of photo data, the default limits still let this file be read.
    const QByteArray photo(10 * 1024 * 1024, 'Q');
    writeFile(path(u"photo.vcf"_s),
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Pictured\r\nPHOTO:data:image/png;base64," + photo
                  + "\r\nTITLE:Shown\r\nEND:VCARD\r\n");
    const auto tree = read();
    ASSERT_TRUE(tree);
    EXPECT_EQ(namesOf(tree->root), QStringList{u"Pictured/Shown"_s});
}

TEST(VCardFolderSource, DefaultsToTheContactsFolderInTheUsersDataFolder)
{
    TempProfile profile;
    // The path ends in a slash, as the returned string holds it.
    EXPECT_EQ(VCardFolderSource::defaultFolder(), profile.dataHome() + u"/tessaly/Contacts/"_s);
}

} // namespace
