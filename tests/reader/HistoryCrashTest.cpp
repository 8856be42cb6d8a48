// History saves that die at any moment, and two readers saving to one store at once.

#include "FixtureProgram.h"
#include "HistoryFile.h"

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

namespace {

// The value of each entry's Name field, in file order; the file must be a whole history.
QStringList namesIn(const QString &path)
{
    const HistoryRead read = readHistoryFile(path);
    EXPECT_EQ(read.status, HistoryStatus::Ok) << qPrintable(read.message);
    QStringList names;
    static const QRegularExpression name(QStringLiteral("^Name\\|\\|([^}]*)\\}\\{"));
    for (const HistoryEntry &entry : read.entries)
        names << name.match(entry.data).captured(1);
    return names;
}

class HistoryCrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFileInfo(fixtureProgram(QStringLiteral("historywriter"))).isExecutable())
            << qPrintable(fixtureProgram(QStringLiteral("historywriter")));
    }
    QString path() const { return m_dir.filePath(QStringLiteral("Shared.xml")); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(HistoryCrashTest, ASaveKilledAtAnyMomentLeavesAWholeFileWithEveryConfirmedEntry)
{
    constexpr int kKills = 100;
    std::srand(20240305);
    QStringList expected;
    int killedMidSave = 0;
    for (int k = 0; k < kKills; ++k) {
        const QString prefix = QStringLiteral("k%1").arg(k);
        QProcess writer;
        writer.start(fixtureProgram(QStringLiteral("historywriter")), {path(), prefix, QStringLiteral("100000")});
        // Once it is saving, at any moment of a save or between two.
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << k;
        QThread::usleep(unsigned(std::rand() % 20000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        killedMidSave += !QDir(m_dir.path())
                              .entryList({QStringLiteral("Shared.xml.??????")}, QDir::Files | QDir::Hidden)
                              .isEmpty();
        const QStringList confirmed = outputLines(writer.readAllStandardOutput());

        // Everything from before, then what the writer confirmed, and at most the one save it
        // had renamed into place but not yet announced.
        const QStringList names = namesIn(path());
        ASSERT_GE(names.size(), expected.size() + confirmed.size()) << k;
        ASSERT_LE(names.size(), expected.size() + confirmed.size() + 1) << k;
        ASSERT_EQ(names.mid(0, expected.size()), expected) << k;
        for (qsizetype i = expected.size(); i < names.size(); ++i)
            ASSERT_EQ(names[i], prefix + u'-' + QString::number(i - expected.size())) << k;
        expected = names;
    }
    // Kills that left a save half-written show that the test bites.
    EXPECT_GT(killedMidSave, 0);

    // The next save clears what killed saves left behind.
    ASSERT_TRUE(appendHistoryEntry(path(), {QStringLiteral("March-05-2024"), QStringLiteral("Name||last}{")}).saved());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Shared.xml"), QStringLiteral("Shared.xml.lock")}));
}

TEST_F(HistoryCrashTest, TwoReadersSavingToOneStoreAtOnceLoseNothing)
{
    constexpr int kEach = 100;
    QProcess first;
    QProcess second;
    first.start(fixtureProgram(QStringLiteral("historywriter")),
                {path(), QStringLiteral("one"), QString::number(kEach)});
    second.start(fixtureProgram(QStringLiteral("historywriter")),
                 {path(), QStringLiteral("two"), QString::number(kEach)});
    for (QProcess *process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().data();
        EXPECT_EQ(outputLines(process->readAllStandardOutput()).size(), kEach);
    }
    const QStringList names = namesIn(path());
    EXPECT_EQ(names.size(), 2 * kEach);
    for (int i = 0; i < kEach; ++i) {
        EXPECT_TRUE(names.contains(QStringLiteral("one-%1").arg(i))) << i;
        EXPECT_TRUE(names.contains(QStringLiteral("two-%1").arg(i))) << i;
    }
}
