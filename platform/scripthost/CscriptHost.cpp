#include "CscriptHost.h"

#include "DataFolder.h"
#include "ProcessWait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

namespace platform {

namespace {

bool envSet(const char *name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

// Whether the script may end itself before its last line: WScript.Quit, under whatever name the
// object goes by, or built into a string that Execute runs.
bool mayEndItself(const QByteArray &script)
{
    static const QRegularExpression quit(QStringLiteral("\\.[\\s_]*quit\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return QString::fromLatin1(script).contains(quit);
}

// Adds the line that writes the end mark to the script file and gives the mark; nothing when the
// script may end itself early or the file cannot take the line (left then as it was).
QByteArray addEndMark(const QString &scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadWrite))
        return {};
    const QByteArray text = file.readAll();
    if (mayEndItself(text))
        return {};
    const QByteArray mark = "tessaly-script-end-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    // After a blank line: a script whose last line ends in a line continuation runs as it would
    // alone, its statement ended by the blank line rather than joined to the mark's.
    QByteArray line = "\r\nWScript.Echo \"" + mark + "\"\r\n";
    if (!text.isEmpty() && !text.endsWith('\n'))
        line.prepend("\r\n");
    if (file.write(line) != line.size() || !file.flush()) {
        // A part of the line would stop the script on an error of our own.
        (void)file.resize(text.size());
        return {};
    }
    return mark;
}

// The mark is looked for near the end of the output only: the script may have written much
// before it, and objects released at its end may write a little after it.
bool outputHolds(QFile &output, const QByteArray &mark)
{
    constexpr qint64 tail = 64 * 1024;
    const qint64 size = output.size();
    return output.seek(std::max<qint64>(0, size - tail)) && output.read(tail).contains(mark);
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
    ProcessCommand process{.program = command->program,
                           .arguments = command->arguments + QStringList{script.fileName()},
                           .workingDirectory = script.absolutePath(),
                           .environment = command->environment,
                           .ownProcessGroup = true};
    // The output may hold field values: a private file, deleted with this object.
    QTemporaryFile output(QDir::tempPath() + QStringLiteral("/tessaly-script-output-XXXXXX"));
    const QByteArray mark = addEndMark(scriptPath);
    if (!mark.isEmpty() && output.open())
        process.standardOutputFile = output.fileName();

    const ProcessOutcome outcome = startAndWait(process, timeout);
    switch (outcome.status) {
    case ProcessOutcome::NotStarted:
        return ScriptRunOutcome::NotStarted;
    case ProcessOutcome::Finished:
        if (!process.standardOutputFile.isEmpty() && !outputHolds(output, mark))
            return ScriptRunOutcome::Stopped;
        return ScriptRunOutcome::Finished;
    case ProcessOutcome::TimedOut:
        break;
    }
    return ScriptRunOutcome::TimedOut;
}

} // namespace platform
