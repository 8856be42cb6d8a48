#include "AtomicFile.h"
#include "FileLock.h"
#include "FolderSnapshot.h"
#include "KilledWriter.h"
#include "LibraryFile.h"
#include "LockRemover.h"
#include "OtherUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

QStringList namesIn(const QString &path)
{
    const LibraryRead read = readLibraryFile(path);
    EXPECT_EQ(read.status(), LibraryFileStatus::Ok) << qPrintable(read.message());
    QStringList names;
    for (const LibraryEntry &entry : read->entries)
        names << entry.name;
    return names;
}

// The seed and every entry of writers that each entered `each` of theirs (prefix-0, prefix-1 ...):
// nothing lost, nothing twice.
void expectEveryEntry(const QStringList &names, const QStringList &prefixes, int each)
{
    EXPECT_EQ(names.size(), 1 + prefixes.size() * each);
    for (const QString &prefix : prefixes) {
        for (int i = 0; i < each; ++i)
            EXPECT_TRUE(names.contains(prefix + u'-' + QString::number(i))) << qPrintable(prefix) << i;
    }
}

// Temporary files of saves that did not finish, beside the library file or its backup.
QStringList unfinishedLibrarySaves(const QString &folder)
{
    return unfinishedSaves(folder, QStringLiteral("LocalLibrary.xml"))
        + unfinishedSaves(folder, QStringLiteral("LocalLibrary.xml.bak"));
}

// The user's own copies beside the library file, with names like a temporary file's.
const QStringList kUsersCopies{QStringLiteral("LocalLibrary.xml.backup"), QStringLiteral("LocalLibrary.xml.bak.before"),
                               QStringLiteral("LocalLibrary.xml.2024v1")};

class LibraryFileCrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFileInfo(fixtureProgram(QStringLiteral("librarywriter"))).isExecutable())
            << qPrintable(fixtureProgram(QStringLiteral("librarywriter")));
        LibraryEntry seed;
        seed.name = QStringLiteral("Seed");
        seed.library = QStringLiteral("Samples");
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(libraryDocument({seed}));
    }
    QString path() const { return m_dir.filePath(QStringLiteral("LocalLibrary.xml")); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LibraryFileCrashTest, WriterKilledAtRandomMomentsLeavesTheOldOrTheNewEntries)
{
    constexpr int kKills = 200;
    std::srand(20240611);
    for (const QString &copy : kUsersCopies)
        ASSERT_TRUE(platform::writeFileAtomically(m_dir.filePath(copy), copy.toUtf8()));
    QStringList expected{QStringLiteral("Seed")};
    qsizetype confirmedTotal = 0;
    int killedMidSave = 0;
    for (int k = 0; k < kKills; ++k) {
        const QString prefix = QStringLiteral("k%1").arg(k);
        // Once it is rewriting, at any moment of a rewrite or between two.
        const auto confirmed = killWhileWriting(QStringLiteral("librarywriter"),
                                                {path(), QStringLiteral("library"), prefix, QStringLiteral("100000")},
                                                std::chrono::microseconds(30000));
        ASSERT_TRUE(confirmed) << k;
        killedMidSave += !unfinishedLibrarySaves(m_dir.path()).isEmpty();
        confirmedTotal += confirmed->size();

        const QStringList names = namesIn(path());
        expectWholeAppends(names, expected, confirmed->size(), prefix);
        ASSERT_FALSE(HasFatalFailure()) << k;
        expected = names;
        // The backup is a whole document too.
        if (QFile::exists(path() + QStringLiteral(".bak"))) {
            ASSERT_EQ(readLibraryFile(path() + QStringLiteral(".bak")).status(), LibraryFileStatus::Ok) << k;
        }
    }
    // Kills that left a save half-written show that the test bites.
    EXPECT_GE(confirmedTotal, kKills);
    EXPECT_GT(killedMidSave, 0);

    // The next writer clears the temporary files that killed saves left behind, and nothing else.
    LibraryFile library(path());
    ASSERT_TRUE(library.RemoveLibraryForm(QStringLiteral("Seed"), QStringLiteral("Samples")).removed());
    QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expectedFiles = kUsersCopies
        + QStringList{QStringLiteral("LocalLibrary.xml"), QStringLiteral("LocalLibrary.xml.bak"),
                      QStringLiteral("LocalLibrary.xml.lock")};
    expectedFiles.sort();
    EXPECT_EQ(left, expectedFiles);
    for (const QString &copy : kUsersCopies)
        EXPECT_EQ(bytesOf(m_dir.filePath(copy)), copy.toUtf8());
}

TEST_F(LibraryFileCrashTest, ReaderAndLibraryWritingAtOnceLoseNoEntry)
{
    constexpr int kEach = 100;
    runWritersTogether(QStringLiteral("librarywriter"),
                       {path(), QStringLiteral("favorites"), QStringLiteral("fav"), QString::number(kEach)},
                       {path(), QStringLiteral("library"), QStringLiteral("lib"), QString::number(kEach)}, kEach);
    ASSERT_FALSE(HasFatalFailure());

    expectEveryEntry(namesIn(path()), {QStringLiteral("fav"), QStringLiteral("lib")}, kEach);
}

// Another program that takes the lock file away every few milliseconds while the reader and the
// library write: each takes its turn on the lock file as it is then, and no saved entry is lost.
TEST_F(LibraryFileCrashTest, ALockFileRemovedWhileTheyWriteLosesNoEntry)
{
    constexpr int kEach = 100;
    LockRemover remover(platform::FileLock::lockPathFor(path()), LockRemover::Way::Remove);
    runWritersTogether(QStringLiteral("librarywriter"),
                       {path(), QStringLiteral("favorites"), QStringLiteral("fav"), QString::number(kEach)},
                       {path(), QStringLiteral("library"), QStringLiteral("lib"), QString::number(kEach)}, kEach);
    remover.stop();
    ASSERT_FALSE(HasFatalFailure());

    expectEveryEntry(namesIn(path()), {QStringLiteral("fav"), QStringLiteral("lib")}, kEach);
    EXPECT_GT(remover.taken(), 10) << "the lock file was taken away while they wrote";
}

// Two profiles whose library files are two links to one shared file install at once and lose no
// entry: every name of the file takes the one lock beside it.
TEST_F(LibraryFileCrashTest, TwoProfilesLinkedToOneFileWritingAtOnceLoseNoEntry)
{
    constexpr int kEach = 100;
    QStringList links;
    for (const QString &profile : {QStringLiteral("one"), QStringLiteral("two")}) {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(profile));
        links << m_dir.filePath(profile + QStringLiteral("/LocalLibrary.xml"));
    }
    ASSERT_TRUE(QFile::link(path(), links[0]));
    ASSERT_EQ(::symlink("../LocalLibrary.xml", QFile::encodeName(links[1]).constData()), 0);

    runWritersTogether(QStringLiteral("librarywriter"),
                       {links[0], QStringLiteral("library"), QStringLiteral("one"), QString::number(kEach)},
                       {links[1], QStringLiteral("favorites"), QStringLiteral("two"), QString::number(kEach)}, kEach);
    ASSERT_FALSE(HasFatalFailure());

    expectEveryEntry(namesIn(path()), {QStringLiteral("one"), QStringLiteral("two")}, kEach);
    for (const QString &link : links)
        EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A group-shared library of another user, written through links by its owner and by a member of
// its group at once: the member, who may not give a new file the owner's name, writes in place
// under the same lock. No entry is lost, and the file stays the owner's, as it was.
TEST_F(LibraryFileCrashTest, AnotherUserWritingTheSharedFileAtOnceLosesNoEntryAndLeavesItTheOwners)
{
    const std::optional<OtherUser> member = OtherUser::nobody();
    if (!member)
        GTEST_SKIP() << "needs root, to give files to another user and run a writer as one";
    constexpr int kEach = 50;
    const QByteArray shared = QFile::encodeName(path());
    ASSERT_EQ(::chown(shared.constData(), 0, member->gid), 0);
    ASSERT_EQ(::chmod(shared.constData(), 0664), 0);
    QStringList links;
    for (const QString &profile : {QStringLiteral("owner"), QStringLiteral("member")}) {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(profile));
        links << m_dir.filePath(profile + QStringLiteral("/LocalLibrary.xml"));
        ASSERT_TRUE(QFile::link(path(), links.constLast()));
    }
    // The member may write in the folders, not give a file to the owner.
    for (const QString &folder : {m_dir.path(), m_dir.filePath(QStringLiteral("member"))})
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));

    runWritersTogether(QStringLiteral("librarywriter"),
                       {links[0], QStringLiteral("library"), QStringLiteral("owner"), QString::number(kEach)},
                       {links[1], QStringLiteral("favorites"), QStringLiteral("member"), QString::number(kEach)}, kEach,
                       [&](QProcess &writer) { member->startAs(writer); });
    ASSERT_FALSE(HasFatalFailure());
    expectEveryEntry(namesIn(path()), {QStringLiteral("owner"), QStringLiteral("member")}, kEach);
    EXPECT_EQ(ownership(path()), ownership(0, member->gid, 0664));

    // Alone, the member's saves leave the very file where it was.
    const ino_t inode = inodeOf(path());
    QProcess writer;
    member->startAs(writer);
    writer.start(fixtureProgram(QStringLiteral("librarywriter")),
                 {links[1], QStringLiteral("favorites"), QStringLiteral("alone"), QStringLiteral("5")});
    ASSERT_TRUE(writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().data();
    EXPECT_EQ(namesIn(path()).size(), 1 + 2 * kEach + 5);
    EXPECT_EQ(inodeOf(path()), inode);
    EXPECT_EQ(ownership(path()), ownership(0, member->gid, 0664));
    EXPECT_TRUE(unfinishedLibrarySaves(m_dir.path()).isEmpty());
}
