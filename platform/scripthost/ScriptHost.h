#pragma once

#include <QString>

#include <chrono>

namespace platform {

// How one run of the script host ended.
enum class ScriptRunOutcome {
    NotStarted, // no host found, or the host could not be started
    Finished, // the host ended by itself, the script having run to its end or as far as it chose
    Stopped, // the host ended by itself, the script stopping on an error short of its end
    TimedOut, // the host ran past the limit and was killed
};

// Runs form scripts (VBScript files) through a cscript-compatible host. The wait keeps windows
// painted and usable, and ends a host that runs past the limit.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    virtual ScriptRunOutcome run(const QString &scriptPath, std::chrono::milliseconds timeout) = 0;
};

} // namespace platform
