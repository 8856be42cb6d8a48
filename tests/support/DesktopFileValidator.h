#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// desktop-file-validate, from the package desktop-file-utils; empty when it is not installed.
inline QString desktopFileValidator()
{
    return QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
}

// desktop-file-validate's complaints about a launcher file; empty when it has none.
inline QString desktopFileProblems(const QString &path)
{
    const QString validator = desktopFileValidator();
    if (validator.isEmpty())
        return QStringLiteral("desktop-file-validate is not installed (package desktop-file-utils)");
    QProcess process;
    process.start(validator, {path});
    if (!process.waitForFinished(10000))
        return QStringLiteral("desktop-file-validate did not finish");
    const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode() == 0 && output.trimmed().isEmpty() ? QString() : output;
}
