// History saves that die at any moment, and two readers saving to one store at once.

#include "HistoryFile.h"
#include "KilledWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The value of each entry's Name field, in file order; the file must be a whole history.
QStringList namesIn(const QString &path)
{
    const HistoryRead read = readHistoryFile(path);
    EXPECT_EQ(read.status(), HistoryStatus::Ok) << qPrintable(read.message());
    QStringList names;
    static const QRegularExpression name(QStringLiteral("^Name\\|\\|([^}]*)\\}\\{"));
    for (const HistoryEntry &entry : read.value())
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
    // The user's own copy, with a name like a temporary file's.
    QFile copy(m_dir.filePath(QStringLiteral("Shared.xml.mycopy")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    QStringList expected;
    int killedMidSave = 0;
    for (int k = 0; k < kKills; ++k) {
        const QString prefix = QStringLiteral("k%1").arg(k);
        // Once it is saving, at any moment of a save or between two.
        const auto confirmed
            = killWhileWriting(QStringLiteral("historywriter"), {path(), prefix, QStringLiteral("100000")},
                               std::chrono::microseconds(20000));
        ASSERT_TRUE(confirmed) << k;
        killedMidSave += !unfinishedSaves(m_dir.path(), QStringLiteral("Shared.xml")).isEmpty();

        const QStringList names = namesIn(path());
        expectWholeAppends(names, expected, confirmed->size(), prefix);
        ASSERT_FALSE(HasFatalFailure()) << k;
        expected = names;
    }
    // Kills that left a save half-written show that the test bites.
    EXPECT_GT(killedMidSave, 0);

    // The next save clears what killed saves left behind, and nothing else.
    ASSERT_TRUE(appendHistoryEntry(path(), {QStringLiteral("March-05-2024"), QStringLiteral("Name||last}{")}));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Shared.xml"), QStringLiteral("Shared.xml.lock"),
                           QStringLiteral("Shared.xml.mycopy")}));
}

TEST_F(HistoryCrashTest, TwoReadersSavingToOneStoreAtOnceLoseNothing)
{
    constexpr int kEach = 100;
    runWritersTogether(QStringLiteral("historywriter"), {path(), QStringLiteral("one"), QString::number(kEach)},
                       {path(), QStringLiteral("two"), QString::number(kEach)}, kEach);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList names = namesIn(path());
    EXPECT_EQ(names.size(), 2 * kEach);
    for (int i = 0; i < kEach; ++i) {
        EXPECT_TRUE(names.contains(QStringLiteral("one-%1").arg(i))) << i;
        EXPECT_TRUE(names.contains(QStringLiteral("two-%1").arg(i))) << i;
    }
}
