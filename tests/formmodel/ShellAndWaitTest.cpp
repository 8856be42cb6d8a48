/*
 * Tests ShellAndWait, which starts a program with an argument list, waits for it while still
 * delivering events and returns a ShellOutcome with a status and an exit code. A run that ends
 * gives Finished with the program's code, a program that cannot start gives NotStarted at once,
 * and an optional time-out ends the wait with TimedOut. The cases use sh, true, false, touch and
 * sleep from the path.
 */
#include "ShellAndWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ShellAndWait, GivesTheExitCodeOfTheEndedProgram)
{
    struct Case {
        QString program;
        QStringList arguments;
        int exitCode;
    };
    // A process killed by a signal still counts as Finished, but with exit code -1.
    const Case cases[] = {
        {QStringLiteral("true"), {}, 0},
        {QStringLiteral("false"), {}, 1},
        {QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 7")}, 7},
        {QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.program + u' ' + c.arguments.join(u' ')).toStdString());
        const ShellOutcome outcome = ShellAndWait(c.program, c.arguments, ShellNormalFocus);
        EXPECT_EQ(outcome.status, ShellOutcome::Finished);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
    }
}

TEST(ShellAndWait, ProgramThatCannotStartReturnsAtOnce)
{
    QTemporaryDir dir;
    QFile notExecutable(dir.filePath(QStringLiteral("script")));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();

    // An unknown program, a file without execute permission and an empty program name must each
    // fail to start.
    for (const QString &program :
         {QStringLiteral("tessaly-no-such-program"), dir.filePath(QStringLiteral("script")), QString()}) {
        SCOPED_TRACE(program.toStdString());
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ShellAndWait(program, {}, ShellHidden).status, ShellOutcome::NotStarted);
        // Each failure must return within two seconds, not after waiting out a time-out.
        EXPECT_LT(clock.elapsed(), 2000);
    }
}

TEST(ShellAndWait, ArgumentsArriveWholeAndUninterpreted)
{
    QTemporaryDir dir;
    // Every shell metacharacter in this name must reach touch inside one argument; if a shell
    // parsed it, extra files such as pwned would appear.
    const QString name = QStringLiteral("a b; touch pwned & $(touch pwned2) `x` | * > c \"q\" 'q' \\");
    const ShellOutcome outcome = ShellAndWait(QStringLiteral("touch"), {dir.filePath(name)}, ShellHidden);
    ASSERT_EQ(outcome.status, ShellOutcome::Finished);
    EXPECT_EQ(outcome.exitCode, 0);
    // Exactly one file carrying the whole name shows the argument was neither split nor unquoted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned2")));
}

TEST(ShellAndWait, TimeOutKillsTheProgram)
{
    QElapsedTimer clock;
    clock.start();
    // A 200 ms limit against a 30 second sleep: the wait must end as TimedOut well within five
    // seconds.
    const ShellOutcome outcome = ShellAndWait(QStringLiteral("sleep"), {QStringLiteral("30")}, ShellHidden, 200ms);
    EXPECT_EQ(outcome.status, ShellOutcome::TimedOut);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(ShellAndWait, EventsKeepFlowingWhileItWaits)
{
    bool timerRan = false;
    // A zero-delay timer fires only when the event loop runs, so timerRan shows that ShellAndWait
    // processes events while the child sleeps.
    QTimer::singleShot(0, [&] { timerRan = true; });
    const ShellOutcome outcome = ShellAndWait(QStringLiteral("sleep"), {QStringLiteral("0.2")}, ShellHidden);
    EXPECT_EQ(outcome.status, ShellOutcome::Finished);
    EXPECT_TRUE(timerRan);
}
