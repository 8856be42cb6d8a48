#include "CscriptHost.h"

#include "DataFolder.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <limits>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

bool envSet(const char *name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

} // namespace

CscriptHost::CscriptHost(QString configuredCommand) : m_configuredCommand(std::move(configuredCommand)) { }

std::optional<ScriptHostCommand> CscriptHost::resolveCommand() const
{
    QStringList parts = QProcess::splitCommand(m_configuredCommand);
    if (!parts.isEmpty()) {
        ScriptHostCommand command;
        command.program = parts.takeFirst();
        command.arguments = parts;
        return command;
    }

    const QString cscript = QStandardPaths::findExecutable(QStringLiteral("cscript"));
    if (!cscript.isEmpty())
        return ScriptHostCommand{cscript, {}, {}};

    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty())
        return std::nullopt;

    ScriptHostCommand command{wine, {QStringLiteral("cscript.exe"), QStringLiteral("//nologo")}, {}};
    if (!envSet("WINEPREFIX")) {
        // Our own prefix, so that the user's Wine set-up is neither needed nor touched.
        command.environment.insert(QStringLiteral("WINEPREFIX"), dataFolder() + QStringLiteral("wine"));
    }
    if (!envSet("WINEDEBUG"))
        command.environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // A new prefix would otherwise offer to install Mono and Gecko in dialogs nobody expects.
    if (!envSet("WINEDLLOVERRIDES"))
        command.environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    return command;
}

ScriptRunOutcome CscriptHost::run(const QString &scriptPath, std::chrono::milliseconds timeout)
{
    const auto command = resolveCommand();
    if (!command)
        return ScriptRunOutcome::NotStarted;

    const QFileInfo script(scriptPath);
    QProcess process;
    process.setProgram(command->program);
    process.setArguments(command->arguments + QStringList{script.fileName()});
    process.setWorkingDirectory(script.absolutePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!command->environment.isEmpty()) {
        environment.insert(command->environment);
        const QString prefix = command->environment.value(QStringLiteral("WINEPREFIX"));
        if (!prefix.isEmpty())
            QDir().mkpath(prefix);
    }
    process.setProcessEnvironment(environment);
    // The host runs hidden: nothing to read from it, and nothing for it to wait on.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Its own process group, so that a time-out also ends whatever the host started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    QEventLoop loop;
    bool ended = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });

    process.start();
    if (!process.waitForStarted(-1) && process.state() == QProcess::NotRunning)
        return ScriptRunOutcome::NotStarted;

    QTimer timer;
    timer.setSingleShot(true);
    const auto limit = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, std::numeric_limits<int>::max());
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(int(limit));

    if (!ended && process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (process.state() == QProcess::NotRunning)
        return ScriptRunOutcome::Finished;

    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process.kill();
    process.waitForFinished(5000);
    return ScriptRunOutcome::TimedOut;
}

} // namespace platform
