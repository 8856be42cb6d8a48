#pragma once

#include "ScriptHost.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>
#include <optional>

namespace platform {

// A resolved host command: the script's file name is appended to the arguments.
struct ScriptHostCommand {
    QString program;
    QStringList arguments;
    // Extra environment for the host (Wine's prefix and quiet logging for the Wine fallback).
    QProcessEnvironment environment;
};

// The real script host: the configured command when it is not blank, else cscript on PATH, else
// Wine's cscript.exe when Wine is installed. Started with a program and an argument list, never
// through a shell.
class CscriptHost : public ScriptHost {
public:
    // configuredCommand: the user's own host command line (the program, then its arguments).
    explicit CscriptHost(QString configuredCommand = QString());

    // The command a run would start, or nothing when no host is available.
    std::optional<ScriptHostCommand> resolveCommand() const;

    // Runs the script with its folder as the working directory and its bare file name as the
    // argument, so that hosts with their own path syntax (Wine) find it too. A host may neither
    // show nor report a script's error (Wine's ends with status 0 and no word), so the script
    // file gets a last line that writes a mark no script can know: a run without the mark is
    // Stopped. A script that may end itself early (one that names a Quit, as in WScript.Quit) gets
    // no mark, since its early end would read as an error: it is Finished however far it ran.
    ScriptRunOutcome run(const QString &scriptPath, std::chrono::milliseconds timeout) override;

private:
    QString m_configuredCommand;
};

} // namespace platform
