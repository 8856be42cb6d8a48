#include "AtomicFile.h"
#include "FolderSnapshot.h"
#include "KilledWriter.h"
#include "LibraryFile.h"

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
    EXPECT_EQ(read.status, LibraryFileStatus::Ok) << qPrintable(read.message);
    QStringList names;
    for (const LibraryEntry &entry : read.entries)
        names << entry.name;
    return names;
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
            ASSERT_EQ(readLibraryFile(path() + QStringLiteral(".bak")).status, LibraryFileStatus::Ok) << k;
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

    const QStringList names = namesIn(path());
    EXPECT_EQ(names.size(), 1 + 2 * kEach);
    for (int i = 0; i < kEach; ++i) {
        EXPECT_TRUE(names.contains(QStringLiteral("fav-%1").arg(i))) << i;
        EXPECT_TRUE(names.contains(QStringLiteral("lib-%1").arg(i))) << i;
    }
}
