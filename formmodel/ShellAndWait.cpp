#include "ShellAndWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>

ShellOutcome ShellAndWait(const QString &program, const QStringList &arguments, int windowStyle,
                          std::optional<std::chrono::milliseconds> timeout)
{
    Q_UNUSED(windowStyle);
    QProcess process;
    // Nobody reads the program's output or feeds it input: do not let it fill a pipe or wait
    // for a line that never comes.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return {ShellOutcome::NotStarted, -1};

    bool timedOut = false;
    auto *app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        if (timeout)
            timer.start(*timeout);
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else if (!process.waitForFinished(timeout ? int(std::min<qint64>(timeout->count(), INT_MAX)) : -1)) {
        timedOut = process.state() != QProcess::NotRunning;
    }

    if (timedOut) {
        process.kill();
        process.waitForFinished(-1);
        return {ShellOutcome::TimedOut, -1};
    }
    if (process.exitStatus() == QProcess::CrashExit)
        return {ShellOutcome::Finished, -1};
    return {ShellOutcome::Finished, process.exitCode()};
}
