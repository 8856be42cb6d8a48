#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

// Points PATH at the given folders while it lives, so that a program of the test's own stands in
// for the one the code looks up by name.
class PathGuard {
public:
    explicit PathGuard(const QString &path) : m_old(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(path)); }
    ~PathGuard() { qputenv("PATH", m_old); }
    PathGuard(const PathGuard &) = delete;
    PathGuard &operator=(const PathGuard &) = delete;

private:
    QByteArray m_old;
};

// A script the owner may run, such as a stand-in program.
inline void writeExecutable(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
