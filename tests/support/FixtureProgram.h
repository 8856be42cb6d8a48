#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// A small program that the tests build as a fixture (tests/fixtures/NAME/NAME), such as the
// writers that crash tests run as child processes and kill.
inline QString fixtureProgram(const QString &name)
{
    const QString built = qEnvironmentVariable("TESSALY_TEST_BINARY_DIR");
    const QString relative = QStringLiteral("fixtures/") + name + u'/' + name;
    if (!built.isEmpty())
        return built + QStringLiteral("/tests/") + relative;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + relative;
}

// The lines a child process printed, without empty ones.
inline QStringList outputLines(const QByteArray &output)
{
    QStringList lines;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.isEmpty())
            lines << QString::fromUtf8(line);
    }
    return lines;
}
