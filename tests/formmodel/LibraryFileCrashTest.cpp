#include "FixtureProgram.h"
#include "LibraryFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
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
QStringList unfinishedSaves(const QString &folder)
{
    return QDir(folder)
        .entryList({QStringLiteral("LocalLibrary.xml.??????"), QStringLiteral("LocalLibrary.xml.bak.??????")},
                   QDir::Files | QDir::Hidden)
        .filter(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{6}$")));
}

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
    QStringList expected{QStringLiteral("Seed")};
    qsizetype confirmedTotal = 0;
    int killedMidSave = 0;
    for (int k = 0; k < kKills; ++k) {
        const QString prefix = QStringLiteral("k%1").arg(k);
        QProcess writer;
        writer.start(fixtureProgram(QStringLiteral("librarywriter")),
                     {path(), QStringLiteral("library"), prefix, QStringLiteral("100000")});
        // Once it is rewriting, at any moment of a rewrite or between two.
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << k;
        QThread::usleep(unsigned(std::rand() % 30000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        killedMidSave += !unfinishedSaves(m_dir.path()).isEmpty();
        const QStringList confirmed = outputLines(writer.readAllStandardOutput());
        confirmedTotal += confirmed.size();

        // Everything from before, then what the writer confirmed, and at most the one rewrite it
        // had renamed into place but not yet announced.
        const QStringList names = namesIn(path());
        ASSERT_GE(names.size(), expected.size() + confirmed.size()) << k;
        ASSERT_LE(names.size(), expected.size() + confirmed.size() + 1) << k;
        ASSERT_EQ(names.mid(0, expected.size()), expected) << k;
        for (qsizetype i = expected.size(); i < names.size(); ++i)
            ASSERT_EQ(names[i], prefix + u'-' + QString::number(i - expected.size())) << k;
        expected = names;
        // The backup is a whole document too.
        if (QFile::exists(path() + QStringLiteral(".bak"))) {
            ASSERT_EQ(readLibraryFile(path() + QStringLiteral(".bak")).status, LibraryFileStatus::Ok) << k;
        }
    }
    // Kills that left a save half-written show that the test bites.
    EXPECT_GE(confirmedTotal, kKills);
    EXPECT_GT(killedMidSave, 0);

    // The next writer clears the temporary files that killed saves left behind.
    LibraryFile library(path());
    ASSERT_TRUE(library.RemoveLibraryForm(QStringLiteral("Seed"), QStringLiteral("Samples")).removed());
    const QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(left,
              (QStringList{QStringLiteral("LocalLibrary.xml"), QStringLiteral("LocalLibrary.xml.bak"),
                           QStringLiteral("LocalLibrary.xml.lock")}));
}

TEST_F(LibraryFileCrashTest, ReaderAndLibraryWritingAtOnceLoseNoEntry)
{
    constexpr int kEach = 100;
    QProcess favourites;
    QProcess library;
    favourites.start(fixtureProgram(QStringLiteral("librarywriter")),
                     {path(), QStringLiteral("favorites"), QStringLiteral("fav"), QString::number(kEach)});
    library.start(fixtureProgram(QStringLiteral("librarywriter")),
                  {path(), QStringLiteral("library"), QStringLiteral("lib"), QString::number(kEach)});
    for (QProcess *process : {&favourites, &library}) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().data();
        EXPECT_EQ(outputLines(process->readAllStandardOutput()).size(), kEach);
    }

    const QStringList names = namesIn(path());
    EXPECT_EQ(names.size(), 1 + 2 * kEach);
    for (int i = 0; i < kEach; ++i) {
        EXPECT_TRUE(names.contains(QStringLiteral("fav-%1").arg(i))) << i;
        EXPECT_TRUE(names.contains(QStringLiteral("lib-%1").arg(i))) << i;
    }
}
