/*
 * Tests the host that runs a generated VBScript file: how the host command is chosen, how a run
 * ends and what it reports. The tests write fake hosts as small shell scripts into a bin folder,
 * which is either put on PATH or named as the configured command, so resolveCommand and run meet
 * known behaviour. SetUp builds a temporary tree whose form folder holds a one-line script that
 * cases overwrite. run returns a ScriptRunOutcome; the tests also check the end-mark line it
 * appends to the script and that a timed-out host's own child is ended.
 */
#include "CscriptHost.h"
#include "FixtureProgram.h"
#include "TempProfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using platform::CscriptHost;
using platform::ScriptRunOutcome;
using namespace std::chrono_literals;

namespace {

// A fake host's lines that write what the script's last line would: the end mark.
const QByteArray kEchoTheEndMark
    = "for a; do script=$a; done\nsed -n 's/^WScript\\.Echo \"\\(.*\\)\"\\r$/\\1/p' \"$script\"\n";

// Gives empty bytes when the file cannot be opened, so a missing record or /proc entry reads as
// empty instead of failing the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CscriptHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        QDir(m_dir.path()).mkpath(QStringLiteral("form"));
        // The form subfolder and file name matter: the record test expects the host to get only
        // the bare file name and to run inside form.
        m_script = m_dir.path() + QStringLiteral("/form/ControlClick-abc.vbs");
        QFile script(m_script);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("WScript.Echo 1\r\n");
    }
    QString bin() const { return m_dir.path() + QStringLiteral("/bin"); }

    // Supplies the profile folders, dataHome and root, under which the host's Wine prefix is
    // expected.
    TempProfile m_profile;
    QTemporaryDir m_dir;
    QString m_script;
};

} // namespace

TEST_F(CscriptHostTest, ResolvesConfiguredCommandThenCscriptThenWine)
{
    // PATH points at bin() for this test; bin starts empty, so the first checks see no host at
    // all.
    PathGuard path(bin());
    CscriptHost host;

    EXPECT_FALSE(host.resolveCommand()) << "nothing configured and nothing on PATH";
    EXPECT_EQ(host.run(m_script, 5s), ScriptRunOutcome::NotStarted);

    writeExecutable(bin() + QStringLiteral("/wine"), "#!/bin/sh\n");
    auto command = host.resolveCommand();
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, bin() + QStringLiteral("/wine"));
    EXPECT_EQ(command->arguments, (QStringList{QStringLiteral("cscript.exe"), QStringLiteral("//nologo")}));
    // The profile prefix is checked only when WINEPREFIX is unset in the environment the test runs
    // in.
    if (qEnvironmentVariableIsEmpty("WINEPREFIX")) {
        EXPECT_EQ(command->environment.value(QStringLiteral("WINEPREFIX")),
                  m_profile.dataHome() + QStringLiteral("/tessaly/wine"));
    }

    // With both on PATH, a native cscript is chosen over wine and needs no extra arguments.
    writeExecutable(bin() + QStringLiteral("/cscript"), "#!/bin/sh\n");
    command = host.resolveCommand();
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, bin() + QStringLiteral("/cscript"));
    EXPECT_TRUE(command->arguments.isEmpty());

    // A blank command counts as unset.
    command = CscriptHost(QStringLiteral("   ")).resolveCommand();
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, bin() + QStringLiteral("/cscript"));

    // Quotes group words: the quoted program path keeps its space and "a b" stays a single
    // argument.
    command = CscriptHost(QStringLiteral("\"/opt/my host/run\" //B \"a b\"")).resolveCommand();
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, QStringLiteral("/opt/my host/run"));
    EXPECT_EQ(command->arguments, (QStringList{QStringLiteral("//B"), QStringLiteral("a b")}));
}

TEST_F(CscriptHostTest, MissingConfiguredProgramIsNotStarted)
{
    CscriptHost host(m_dir.path() + QStringLiteral("/no-such-host"));
    EXPECT_EQ(host.run(m_script, 5s), ScriptRunOutcome::NotStarted);
}

TEST_F(CscriptHostTest, RunsHostInScriptFolderAndKeepsEventsFlowing)
{
    // The fake host records its arguments and working folder, takes a moment and runs the script
    // to its end.
    const QString record = m_dir.path() + QStringLiteral("/record.txt");
    // The 0.3 s sleep lets the 50 ms timer fire during run; the record holds the arguments joined
    // by spaces, a bar, then the working folder.
    writeExecutable(bin() + QStringLiteral("/fakehost"),
                    "#!/bin/sh\nsleep 0.3\nprintf '%s|%s\\n' \"$*\" \"$(pwd)\" > \"$RECORD\"\n" + kEchoTheEndMark);
    qputenv("RECORD", QFile::encodeName(record));

    int timerFired = 0;
    QTimer::singleShot(50, [&] { ++timerFired; });
    CscriptHost host(bin() + QStringLiteral("/fakehost //nologo"));
    EXPECT_EQ(host.run(m_script, 10s), ScriptRunOutcome::Finished);
    qunsetenv("RECORD");

    EXPECT_EQ(timerFired, 1) << "the wait must keep processing events";
    // The configured //nologo comes first, then only the script's file name, with form as the
    // working folder.
    EXPECT_EQ(readAll(record), "//nologo ControlClick-abc.vbs|" + QFile::encodeName(m_dir.path()) + "/form\n");
}

// A script that does not reach its last line stopped on an error, unless it may have ended itself.
TEST_F(CscriptHostTest, TheRunOfAScriptThatDidNotReachItsEndIsStopped)
{
    writeExecutable(bin() + QStringLiteral("/toend"), "#!/bin/sh\n" + kEchoTheEndMark);
    writeExecutable(bin() + QStringLiteral("/stops"), "#!/bin/sh\necho before the error\n");
    // Writes 300000 bytes before the mark and a line after it, so the mark must still be found
    // after heavy output.
    writeExecutable(bin() + QStringLiteral("/chatty"),
                    "#!/bin/sh\nhead -c 300000 /dev/zero | tr '\\0' x\n" + kEchoTheEndMark + "echo released\n");
    // The second row has no line ending yet still finishes; the last two mention Quit, once
    // through an alias, a line continuation and other letter case, and count as Finished without
    // the mark.
    const struct {
        const char *host;
        QByteArray script;
        ScriptRunOutcome outcome;
    } cases[] = {
        {"toend", "WScript.Echo 1\r\n", ScriptRunOutcome::Finished},
        {"toend", "WScript.Echo 1", ScriptRunOutcome::Finished},
        {"stops", "x = 1 / 0\r\n", ScriptRunOutcome::Stopped},
        {"chatty", "WScript.Echo 1\r\n", ScriptRunOutcome::Finished},
        {"stops", "If done Then WScript.Quit\r\n", ScriptRunOutcome::Finished},
        {"stops", "Set w = WScript\r\nw . _\r\n  QUIT 3\r\n", ScriptRunOutcome::Finished},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.host + (' ' + c.script)).toStdString());
        QFile script(m_script);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(c.script);
        script.close();
        EXPECT_EQ(CscriptHost(bin() + u'/' + QString::fromLatin1(c.host)).run(m_script, 10s), c.outcome);
        // The mark's line follows the script's own lines; a script that may end itself is left as it was.
        const QByteArray ran = readAll(m_script);
        // Any case-insensitive "quit" marks a script that may end itself; its file must be left
        // byte for byte as written.
        if (c.script.toLower().contains("quit")) {
            EXPECT_EQ(ran, c.script);
        } else {
            EXPECT_TRUE(ran.startsWith(c.script));
            // Matching from two bytes before the script's end lets the pattern use the script's
            // own closing \r\n when present, and otherwise requires one to have been added before
            // the mark line.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\r\nWScript\\.Echo \"[-a-z0-9]+\"\r\n$"))
                            .match(QString::fromLatin1(ran.mid(c.script.size() - 2)))
                            .hasMatch())
                << ran.toStdString();
        }
    }
}

TEST_F(CscriptHostTest, TimeOutKillsHostAndWhatItStarted)
{
    const QString pidFile = m_dir.path() + QStringLiteral("/child.pid");
    // Starts a 30 s background sleep, records its pid and waits, so the host owns a child when the
    // 700 ms limit passes.
    writeExecutable(bin() + QStringLiteral("/slowhost"), "#!/bin/sh\nsleep 30 &\necho $! > \"$PIDFILE\"\nwait\n");
    qputenv("PIDFILE", QFile::encodeName(pidFile));

    CscriptHost host(bin() + QStringLiteral("/slowhost"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(host.run(m_script, 700ms), ScriptRunOutcome::TimedOut);
    qunsetenv("PIDFILE");
    // Far below the child's 30 s sleep, so run must not wait for that child to end.
    EXPECT_LT(clock.elapsed(), 10000);

    const int childPid = readAll(pidFile).trimmed().toInt();
    ASSERT_GT(childPid, 0);
    // Gone, or at most a zombie waiting for its new parent to reap it.
    bool alive = true;
    // Polls up to 50 times with 20 ms pauses, about one second, for the child to disappear.
    for (int i = 0; i < 50 && alive; ++i) {
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(childPid));
        // The state field follows the command name's closing parenthesis and one space, hence
        // close + 2; the last ')' is used since the name itself may contain one.
        const qsizetype close = stat.lastIndexOf(')');
        // An empty read means the /proc entry is gone; state Z is a zombie and counts as ended.
        alive = !stat.isEmpty() && close >= 0 && stat.mid(close + 2, 1) != "Z";
        if (alive)
            QThread::msleep(20);
    }
    EXPECT_FALSE(alive) << "the host's own child must be ended too";
}

// The set-up of ./run.sh and ./test.sh makes Wine's prefix before the first form script, so that
// Wine's window about updating its configuration never holds that script up: the very prefix the
// host runs Wine in, made without a display, once. A cscript of the machine's own needs none.
TEST_F(CscriptHostTest, SetUpMakesTheHostsWinePrefixOnceWithoutADisplay)
{
    const QString record = m_dir.path() + QStringLiteral("/wineboot.txt");
    writeExecutable(bin() + QStringLiteral("/wine"), "#!/bin/sh\n");
    writeExecutable(bin() + QStringLiteral("/wineserver"), "#!/bin/sh\n");
    // The fake wineboot appends the prefix and both display variables to the record, then creates
    // system.reg inside the prefix.
    writeExecutable(bin() + QStringLiteral("/wineboot"),
                    "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$WINEPREFIX\" \"$DISPLAY\" \"$WAYLAND_DISPLAY\" >> '"
                        + QFile::encodeName(record) + "'\ntouch \"$WINEPREFIX/system.reg\"\n");
    const auto setUp = [this] {
        QProcess bash;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The fake tools come first on PATH; both display variables are set so the record shows
        // whether the setup clears them.
        environment.insert(QStringLiteral("PATH"), bin() + QStringLiteral(":/usr/bin:/bin"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":7"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-7"));
        bash.setProcessEnvironment(environment);
        // common.sh is passed as $1 with "bash" as $0, so the -c command sources it and then calls
        // its setup function.
        bash.start(QStringLiteral("/bin/bash"),
                   {QStringLiteral("-c"), QStringLiteral("source \"$1\" && tessaly_prepare_script_host"),
                    QStringLiteral("bash"), QStringLiteral(TESSALY_SOURCE_DIR "/scripts/common.sh")});
        ASSERT_TRUE(bash.waitForFinished(30000));
        EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    };

    // The user's own prefix, if one is named, stays out of it: the profile's is made.
    const QByteArray namedPrefix = qgetenv("WINEPREFIX");
    // WINEPREFIX is removed for the test and restored by the scope guard, so the host resolves the
    // profile's own prefix.
    qunsetenv("WINEPREFIX");
    const auto restore = qScopeGuard([&namedPrefix] {
        if (!namedPrefix.isEmpty())
            qputenv("WINEPREFIX", namedPrefix);
    });
    const PathGuard path(bin());
    const auto command = CscriptHost().resolveCommand();
    ASSERT_TRUE(command);
    const QString prefix = command->environment.value(QStringLiteral("WINEPREFIX"));
    ASSERT_TRUE(prefix.startsWith(m_profile.root() + u'/')) << prefix.toStdString();
    // Two setup runs must leave exactly one record line, with both displays empty.
    setUp();
    setUp();
    EXPECT_EQ(readAll(record).toStdString(), (prefix + QStringLiteral("||\n")).toStdString())
        << "once, with no display";
    EXPECT_TRUE(QFileInfo(prefix).isDir());

    // With the prefix removed and a native cscript on PATH, setup must not call wineboot at all.
    QFile::remove(record);
    ASSERT_TRUE(QDir(prefix).removeRecursively());
    writeExecutable(bin() + QStringLiteral("/cscript"), "#!/bin/sh\n");
    setUp();
    EXPECT_FALSE(QFile::exists(record));
}
