#include "ProcessWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <limits>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

// Long waits in the milliseconds an int holds.
int timerInterval(std::chrono::milliseconds timeout)
{
    return int(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, std::numeric_limits<int>::max()));
}

// Waits for the process; true when it is still running after the wait.
bool waitForEnd(QProcess &process, std::optional<std::chrono::milliseconds> timeout)
{
    auto *app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread()) {
        process.waitForFinished(timeout ? timerInterval(*timeout) : -1);
        return process.state() != QProcess::NotRunning;
    }
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeout)
        timer.start(timerInterval(*timeout));
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // The loop also ends when the program is told to quit: what still runs then is ended too.
    return process.state() != QProcess::NotRunning;
}

} // namespace

ProcessOutcome startAndWait(const ProcessCommand &command, std::optional<std::chrono::milliseconds> timeout)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(command.program);
    process->setArguments(command.arguments);
    if (!command.workingDirectory.isEmpty())
        process->setWorkingDirectory(command.workingDirectory);
    if (!command.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(command.environment);
        process->setProcessEnvironment(environment);
    }
    // Nobody feeds the program input or reads its output while it runs: it must not fill a pipe
    // or wait for a line that never comes.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(command.standardOutputFile.isEmpty() ? QProcess::nullDevice()
                                                                        : command.standardOutputFile);
    process->setStandardErrorFile(QProcess::nullDevice());
    if (command.ownProcessGroup)
        process->setChildProcessModifier([] { ::setpgid(0, 0); });

    process->start();
    if (!process->waitForStarted(-1) && process->state() == QProcess::NotRunning)
        return {ProcessOutcome::NotStarted, -1};

    if (waitForEnd(*process, timeout)) {
        if (command.atTimeOut == ProcessCommand::AtTimeOut::LeaveRunning) {
            QProcess *running = process.release();
            QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        } else {
            const qint64 pid = process->processId();
            if (command.ownProcessGroup && pid > 0)
                ::kill(-pid_t(pid), SIGKILL);
            process->kill();
            process->waitForFinished(5000);
        }
        return {ProcessOutcome::TimedOut, -1};
    }
    if (process->exitStatus() == QProcess::CrashExit)
        return {ProcessOutcome::Finished, -1};
    return {ProcessOutcome::Finished, process->exitCode()};
}

} // namespace platform
