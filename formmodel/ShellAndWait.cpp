/*
 * Runs a program to its end by passing program, arguments and time-out to platform::startAndWait,
 * and returns that outcome unchanged.
 */
#include "ShellAndWait.h"

ShellOutcome ShellAndWait(const QString &program, const QStringList &arguments, int windowStyle,
                          std::optional<std::chrono::milliseconds> timeout)
{
    Q_UNUSED(windowStyle);
    return platform::startAndWait({.program = program, .arguments = arguments}, timeout);
}
