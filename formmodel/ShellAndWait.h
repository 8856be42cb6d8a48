#pragma once

#include "ProcessWait.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// How a started program ended, as far as the caller waited for it.
using ShellOutcome = platform::ProcessOutcome;

// Window styles the callers pass: 0 hidden (the script host), 1 normal with focus (regsvr32).
enum ShellWindowStyle { ShellHidden = 0, ShellNormalFocus = 1 };

// Starts program with arguments (never through a shell: each argument arrives as it is) and
// waits until it ends, through the one process wait (platform::startAndWait): the windows keep
// painting and take input meanwhile. A program that cannot start returns at once. With a
// time-out, a program still running then is killed. windowStyle is accepted for the callers'
// sake and otherwise unused: a Linux program opens its own windows, and there is no start-up
// hint to hand it.
ShellOutcome ShellAndWait(const QString &program, const QStringList &arguments, int windowStyle,
                          std::optional<std::chrono::milliseconds> timeout = std::nullopt);
