// The one wait for a started program, with small programs of the test's own.

#include "ProcessWait.h"
#include "FixtureProgram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <sys/types.h>

using platform::ProcessCommand;
using platform::ProcessOutcome;
using platform::startAndWait;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the process runs, neither gone nor a zombie waiting to be reaped.
bool running(qint64 pid)
{
    const QByteArray stat = bytesOf(u"/proc/%1/stat"_s.arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return !stat.isEmpty() && close >= 0 && stat.mid(close + 2, 1) != "Z";
}

// Runs the wait on the application's thread, or on a thread of its own where it blocks.
ProcessOutcome waitOn(bool ownThread, const ProcessCommand &command, std::optional<std::chrono::milliseconds> timeout)
{
    if (!ownThread)
        return startAndWait(command, timeout);
    ProcessOutcome outcome;
    std::unique_ptr<QThread> thread(QThread::create([&] { outcome = startAndWait(command, timeout); }));
    thread->start();
    thread->wait();
    return outcome;
}

class ProcessWaitTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    // A shell script of the test's own, as a program to start.
    QString script(const QString &name, const QByteArray &body) const
    {
        writeExecutable(path(name), "#!/bin/sh\n" + body);
        return path(name);
    }

    QTemporaryDir dir;
};

TEST_F(ProcessWaitTest, SaysHowTheProgramEnded)
{
    const QString notExecutable = path(u"not-executable"_s);
    QFile(notExecutable).open(QIODevice::WriteOnly);
    struct Case {
        QString program;
        QStringList arguments;
        std::optional<std::chrono::milliseconds> timeout;
        ProcessOutcome::Status status;
        int exitCode;
    };
    const Case cases[] = {
        {u"true"_s, {}, std::nullopt, ProcessOutcome::Finished, 0},
        {u"false"_s, {}, 10s, ProcessOutcome::Finished, 1},
        {u"sh"_s, {u"-c"_s, u"exit 7"_s}, std::nullopt, ProcessOutcome::Finished, 7},
        {u"sh"_s, {u"-c"_s, u"kill -9 $$"_s}, 10s, ProcessOutcome::Finished, -1},
        {u"tessaly-no-such-program"_s, {}, std::nullopt, ProcessOutcome::NotStarted, -1},
        {notExecutable, {}, 10s, ProcessOutcome::NotStarted, -1},
        {QString(), {}, std::nullopt, ProcessOutcome::NotStarted, -1},
        {u"sleep"_s, {u"30"_s}, 200ms, ProcessOutcome::TimedOut, -1},
    };
    for (const bool ownThread : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE((c.program + u' ' + c.arguments.join(u' ') + (ownThread ? u" (own thread)"_s : QString()))
                             .toStdString());
            QElapsedTimer clock;
            clock.start();
            const ProcessOutcome outcome
                = waitOn(ownThread, {.program = c.program, .arguments = c.arguments}, c.timeout);
            EXPECT_EQ(outcome.status, c.status);
            EXPECT_EQ(outcome.exitCode, c.exitCode);
            EXPECT_LT(clock.elapsed(), 5000) << "no case waits long: a program that cannot start returns at once";
        }
    }
}

TEST_F(ProcessWaitTest, ArgumentsFolderAndEnvironmentArriveAsGivenAndNothingWaitsForInput)
{
    const QString record = path(u"record.txt"_s);
    const QString program = script(u"record"_s,
                                   "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; pwd; printf '%s\\n' "
                                   "\"$TESSALY_WAIT_NOTE\"; cat; } > \"$TESSALY_WAIT_RECORD\"\n");
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"work folder"_s));
    const QString odd = u"a b; touch pwned & $(touch pwned2) `x` | * > c \"q\" 'q' \\"_s;
    QProcessEnvironment environment;
    environment.insert(u"TESSALY_WAIT_RECORD"_s, record);
    environment.insert(u"TESSALY_WAIT_NOTE"_s, u"noted"_s);

    const ProcessOutcome outcome = startAndWait({.program = program,
                                                 .arguments = {odd, QString()},
                                                 .workingDirectory = path(u"work folder"_s),
                                                 .environment = environment},
                                                10s);
    EXPECT_EQ(outcome.status, ProcessOutcome::Finished);
    EXPECT_EQ(outcome.exitCode, 0);
    // cat found its input at its end at once: the wait's outcome says it did not hang.
    EXPECT_EQ(QString::fromUtf8(bytesOf(record)), odd + u"\n\n"_s + path(u"work folder"_s) + u"\nnoted\n"_s);
    EXPECT_FALSE(QFile::exists(path(u"work folder/pwned"_s)));
    EXPECT_FALSE(QFile::exists(u"pwned"_s));
}

// At the time-out the program is killed, with whatever it started when it runs in a process
// group of its own, or left to end by itself when the caller asks so.
TEST_F(ProcessWaitTest, AtTheTimeOutTheProgramIsKilledOrLeftRunning)
{
    struct Case {
        const char *name;
        ProcessCommand::AtTimeOut atTimeOut;
        bool ownProcessGroup;
        bool leftRunning;
    };
    const Case cases[] = {
        {"killed", ProcessCommand::AtTimeOut::Kill, false, false},
        {"killed with its group", ProcessCommand::AtTimeOut::Kill, true, false},
        {"left running", ProcessCommand::AtTimeOut::LeaveRunning, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Notes its own id and its child's, then runs until told to go on.
        const QString program = script(QString::fromLatin1(c.name) + u".sh"_s,
                                       "sleep 30 &\necho $! > child\necho $$ > pid\n"
                                       "while [ ! -e go ]; do sleep 0.02; done\nkill $!\ntouch done\n");
        QElapsedTimer clock;
        clock.start();
        const ProcessOutcome outcome = startAndWait({.program = program,
                                                     .workingDirectory = folder,
                                                     .ownProcessGroup = c.ownProcessGroup,
                                                     .atTimeOut = c.atTimeOut},
                                                    1000ms);
        EXPECT_EQ(outcome.status, ProcessOutcome::TimedOut);
        EXPECT_EQ(outcome.exitCode, -1);
        EXPECT_LT(clock.elapsed(), 5000);

        const qint64 pid = bytesOf(folder + u"/pid"_s).trimmed().toLongLong();
        const qint64 child = bytesOf(folder + u"/child"_s).trimmed().toLongLong();
        ASSERT_GT(pid, 0);
        ASSERT_GT(child, 0);
        EXPECT_EQ(running(pid), c.leftRunning);
        if (c.ownProcessGroup) {
            // Gone, or at most a zombie until its new parent reaps it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !running(child); }, 5000)) << "what it started ends too";
        }
        if (c.leftRunning) {
            QFile(folder + u"/go"_s).open(QIODevice::WriteOnly);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder + u"/done"_s); }, 10000))
                << "the program went on by itself";
        } else if (!c.ownProcessGroup) {
            ::kill(pid_t(child), SIGKILL); // what the killed program started is not the test's to leave
        }
    }
}

// A window that leaves a file behind when it is painted and when it gets a key.
class MarkingWindow : public QRasterWindow {
public:
    QString paintedMark;
    QString keyMark;

protected:
    void paintEvent(QPaintEvent *) override { mark(paintedMark); }
    void keyPressEvent(QKeyEvent *) override { mark(keyMark); }

private:
    static void mark(const QString &path)
    {
        if (!path.isEmpty())
            QFile(path).open(QIODevice::WriteOnly);
    }
};

// The windows keep painting and take the user's input while the wait runs: the program ends only
// once the window was painted and a key typed into it reached it, so it would run into the
// time-out were either held back.
TEST_F(ProcessWaitTest, WindowsKeepPaintingAndTakeInputWhileItWaits)
{
    MarkingWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QString program
        = script(u"waitformarks"_s, "while [ ! -e \"$1\" ] || [ ! -e \"$2\" ]; do sleep 0.02; done\n");

    window.paintedMark = path(u"painted"_s);
    window.keyMark = path(u"key"_s);
    window.requestUpdate();
    // Queued as the window system queues a key the user types.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        &window, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    const ProcessOutcome outcome
        = startAndWait({.program = program, .arguments = {window.paintedMark, window.keyMark}}, 10s);
    EXPECT_EQ(outcome.status, ProcessOutcome::Finished);
    EXPECT_TRUE(QFile::exists(window.paintedMark)) << "the window was painted during the wait";
    EXPECT_TRUE(QFile::exists(window.keyMark)) << "the key reached the window during the wait";
}

} // namespace
