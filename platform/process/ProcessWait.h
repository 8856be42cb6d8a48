#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace platform {

// A program to start and wait for: a program and its argument list, never through a shell, so
// each argument arrives as it is. Nothing feeds it input, and its output is dropped unless a
// file is named for it.
struct ProcessCommand {
    QString program{};
    QStringList arguments{};
    // Empty: the caller's own working folder.
    QString workingDirectory{};
    // Added to the caller's environment.
    QProcessEnvironment environment{};
    // Its own process group, so that ending it at the time-out also ends whatever it started.
    bool ownProcessGroup = false;
    // Where its standard output goes (the file made or emptied first); empty: nowhere.
    QString standardOutputFile{};
    // What a time-out does to a program still running: kill it, or leave it to end by itself
    // (an opener that hands its file to an application runs on as that application).
    enum class AtTimeOut { Kill, LeaveRunning };
    AtTimeOut atTimeOut = AtTimeOut::Kill;
};

// How a started program ended, as far as the caller waited for it.
struct ProcessOutcome {
    enum Status {
        NotStarted, // not found, not runnable, or no program named
        Finished, // ended by itself
        TimedOut, // still running when the wait ended: killed, or left running when asked
    };
    Status status = NotStarted;
    // The program's exit code when Finished; -1 when it was ended by a signal.
    int exitCode = -1;
};

// Starts the command and waits until it ends or the time-out (none: no limit) passes. On the
// application's thread the wait runs the event loop, so windows keep painting and take input
// meanwhile, as every other wait does: a caller that must not be started twice meanwhile guards
// itself. Should the application be told to quit during the wait, the wait ends as at a time-out.
// Elsewhere (no application, or another thread) it blocks. A program that cannot start returns
// at once.
ProcessOutcome startAndWait(const ProcessCommand &command, std::optional<std::chrono::milliseconds> timeout);

} // namespace platform
