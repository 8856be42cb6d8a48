#pragma once

#include "Registry.h"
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

// The real script host: the command from the user hive value ScriptHost when set, else cscript
// on PATH, else Wine's cscript.exe when Wine is installed. Started with a program and an
// argument list, never through a shell.
class CscriptHost : public ScriptHost {
public:
    explicit CscriptHost(const Registry &registry);

    // The command a run would start, or nothing when no host is available.
    std::optional<ScriptHostCommand> resolveCommand() const;

    // Runs the script with its folder as the working directory and its bare file name as the
    // argument, so that hosts with their own path syntax (Wine) find it too.
    ScriptRunOutcome run(const QString &scriptPath, std::chrono::milliseconds timeout) override;

    // The user hive value ScriptTimeout (seconds), or the default when unset or not a positive number.
    static std::chrono::seconds timeoutSetting(const Registry &registry);

    static constexpr std::chrono::seconds kDefaultTimeout{600};

private:
    const Registry &m_registry;
};

} // namespace platform
