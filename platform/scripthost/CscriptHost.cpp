#include "CscriptHost.h"

#include "DataFolder.h"
#include "ProcessWait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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
    const QString prefix = command->environment.value(QStringLiteral("WINEPREFIX"));
    if (!prefix.isEmpty())
        QDir().mkpath(prefix);
    // The host runs hidden, in its own process group, so that a time-out also ends whatever the
    // host started.
    const ProcessOutcome outcome = startAndWait({.program = command->program,
                                                 .arguments = command->arguments + QStringList{script.fileName()},
                                                 .workingDirectory = script.absolutePath(),
                                                 .environment = command->environment,
                                                 .ownProcessGroup = true},
                                                timeout);
    switch (outcome.status) {
    case ProcessOutcome::NotStarted:
        return ScriptRunOutcome::NotStarted;
    case ProcessOutcome::Finished:
        return ScriptRunOutcome::Finished;
    case ProcessOutcome::TimedOut:
        break;
    }
    return ScriptRunOutcome::TimedOut;
}

} // namespace platform
