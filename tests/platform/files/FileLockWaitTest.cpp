#include "AtomicFile.h"
#include "FileEdit.h"
#include "FileLock.h"
#include "FixtureProgram.h"
#include "LockHolder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <unistd.h>

using namespace platform;

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kTimeout{300};

// Another program that takes the lock of `file` and never lets go, until it is killed.
class StuckWriter {
public:
    explicit StuckWriter(const QString &file)
    {
        m_process.start(fixtureProgram(QStringLiteral("registrywriter")), {QStringLiteral("--hold-lock"), file});
        m_holds = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "held";
    }
    ~StuckWriter() { kill(); }
    StuckWriter(const StuckWriter &) = delete;
    StuckWriter &operator=(const StuckWriter &) = delete;

    bool holds() const { return m_holds; }
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    bool m_holds = false;
};

// How long taking the lock of `file` took, and whether it was taken.
std::pair<bool, qint64> timedLock(const QString &file, milliseconds timeout = kTimeout)
{
    FileLock lock(FileLock::lockPathFor(file));
    QElapsedTimer timer;
    timer.start();
    const bool taken = lock.tryLock(timeout);
    return {taken, timer.elapsed()};
}

// A program pays one time-out for a holder that never lets go, whichever of its writers comes
// next; once the holder has gone, the lock is taken at once, and a later holder is waited for
// again.
TEST(FileLockWait, AStuckHolderCostsOneTimeOutUntilItLetsGo)
{
    QTemporaryDir dir;
    const QString hive = dir.filePath(QStringLiteral("user-hive.txt"));
    const QString library = dir.filePath(QStringLiteral("LocalLibrary.xml"));
    ASSERT_TRUE(writeFileAtomically(hive, "[Software]\n"));
    StuckWriter stuck(hive);
    ASSERT_TRUE(stuck.holds());

    const auto [first, waited] = timedLock(hive);
    EXPECT_FALSE(first);
    EXPECT_GE(waited, kTimeout.count() - 10);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(timedLock(hive, std::chrono::seconds(10)).first);
    FileEditOptions options;
    options.lockTimeout = std::chrono::seconds(10);
    const FileEditResult edited = editFile(hive, options, [](QByteArray &, bool) { return true; });
    EXPECT_EQ(edited.status(), FileEditStatus::Busy);
    EXPECT_TRUE(edited.message().contains(hive) && edited.message().contains(QStringLiteral("busy")))
        << qPrintable(edited.message());
    EXPECT_LT(timer.elapsed(), kTimeout.count()) << "eleven more writes gave up at once";

    // What the memory keeps is that one lock file, not every lock.
    EXPECT_TRUE(timedLock(library).first);

    stuck.kill();
    const auto [after, took] = timedLock(hive, std::chrono::seconds(10));
    EXPECT_TRUE(after) << "the holder let go";
    EXPECT_LT(took, 1000);

    LockHolder later(hive);
    ASSERT_TRUE(later.held());
    const auto [again, waitedAgain] = timedLock(hive);
    EXPECT_FALSE(again);
    EXPECT_GE(waitedAgain, kTimeout.count() - 10) << "a new holder is given its time-out again";
}

// A lock file that another program removes while a writer waits for it: once the holder lets go,
// the waiter locks the file that the name holds then, so the writer after it finds the lock taken.
TEST(FileLockWait, ALockFileRemovedWhileAwaitedIsLockedAsTheNameHoldsIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("LocalLibrary.xml"));
    const QString lockPath = FileLock::lockPathFor(file);
    std::optional<LockHolder> holder;
    holder.emplace(file);
    ASSERT_TRUE(holder->held());
    QTimer::singleShot(100, [&] {
        QFile::remove(lockPath);
        holder.reset();
    });

    FileLock waiter(lockPath);
    ASSERT_TRUE(waiter.tryLock(std::chrono::seconds(10)));
    EXPECT_TRUE(waiter.stillHeld());
    EXPECT_FALSE(timedLock(file, milliseconds(0)).first) << "the next writer finds the lock taken";
    QFile::remove(lockPath);
    EXPECT_FALSE(waiter.stillHeld()) << "a removed lock file is seen before a change lands";
}

// On the application's thread the wait lets events run, so windows keep painting and timers fire,
// and it still takes the lock the moment the holder lets go.
TEST(FileLockWait, TheApplicationsEventsRunWhileTheLockIsAwaited)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("LocalLibrary.xml"));
    LockHolder holder(file, milliseconds(400));
    ASSERT_TRUE(holder.held());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);

    const auto [taken, took] = timedLock(file, std::chrono::seconds(10));
    EXPECT_TRUE(taken);
    EXPECT_GE(took, 350);
    EXPECT_LT(took, 3000);
    EXPECT_GE(ticks, 5) << "the timer fired while the lock was awaited";
}

// A writer that an event starts while the application's thread awaits the same lock gives up at
// once: the wait below it would hold up the one above, which cannot finish until it returns.
TEST(FileLockWait, AWriterStartedDuringAWaitForTheSameLockGivesUpAtOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("LocalLibrary.xml"));
    LockHolder holder(file, milliseconds(300));
    ASSERT_TRUE(holder.held());
    std::optional<std::pair<bool, qint64>> nested;
    QTimer::singleShot(50, [&] { nested = timedLock(file, std::chrono::seconds(10)); });

    const auto [taken, took] = timedLock(file, std::chrono::seconds(10));
    EXPECT_TRUE(taken);
    EXPECT_LT(took, 3000);
    ASSERT_TRUE(nested);
    EXPECT_FALSE(nested->first);
    EXPECT_LT(nested->second, 100);
    EXPECT_TRUE(timedLock(file).first) << "nothing was taken for stuck";
}

// A program told to quit while a write waits for a lock that another program keeps ends the wait
// with it, as at the time-out, rather than after the half minute the write would wait.
TEST(FileLockWait, AWaitEndsWhenTheApplicationIsToldToQuit)
{
    QTemporaryDir dir;
    const QString hive = dir.filePath(QStringLiteral("user-hive.txt"));
    LockHolder holder(hive);
    ASSERT_TRUE(holder.held());
    QProcess writer;
    writer.start(fixtureProgram(QStringLiteral("registrywriter")), {QStringLiteral("--write-while-quitting"), hive});
    ASSERT_TRUE(writer.waitForFinished(20000)) << "the wait outlived the program's quitting";
    EXPECT_EQ(writer.exitCode(), 0);
    const QStringList said = outputLines(writer.readAllStandardOutput());
    ASSERT_EQ(said.size(), 1);
    const QStringList words = said[0].split(u' ');
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0], QStringLiteral("not-written"));
    EXPECT_LT(words[1].toInt(), 5000);
}

} // namespace
