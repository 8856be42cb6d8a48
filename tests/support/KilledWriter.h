#pragma once

#include "FixtureProgram.h"

#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>

// The files in `folder` that saves of `fileName` left before their rename: in progress, or killed.
inline QStringList unfinishedSaves(const QString &folder, const QString &fileName)
{
    return QDir(folder).entryList({QStringLiteral(".tessaly-save-??????.") + fileName}, QDir::Files | QDir::Hidden);
}

// Runs a fixture writer until its first confirmation line, then kills it at a random moment up
// to maxDelay later, so that the kill lands anywhere in a save or between two. The lines it
// confirmed before it died; nothing when it did not start writing or did not end.
inline std::optional<QStringList> killWhileWriting(const QString &name, const QStringList &arguments,
                                                   std::chrono::microseconds maxDelay)
{
    QProcess writer;
    writer.start(fixtureProgram(name), arguments);
    if (!writer.waitForReadyRead(30000))
        return std::nullopt;
    QThread::usleep(unsigned(std::rand() % maxDelay.count()));
    ::kill(pid_t(writer.processId()), SIGKILL);
    if (!writer.waitForFinished(10000))
        return std::nullopt;
    return outputLines(writer.readAllStandardOutput());
}

// A killed writer's appends named prefix-0, prefix-1, … as the store reads them now (names):
// everything from before (expected), then what the writer confirmed, and at most the one save it
// had renamed into place but not yet announced.
inline void expectWholeAppends(const QStringList &names, const QStringList &expected, qsizetype confirmed,
                               const QString &prefix)
{
    ASSERT_GE(names.size(), expected.size() + confirmed);
    ASSERT_LE(names.size(), expected.size() + confirmed + 1);
    ASSERT_EQ(names.mid(0, expected.size()), expected);
    for (qsizetype i = expected.size(); i < names.size(); ++i)
        ASSERT_EQ(names[i], prefix + u'-' + QString::number(i - expected.size()));
}

// Two writers of prefixA-0… and prefixB-0… (count each) saving to one store at once, both to
// their normal end; `prepareB` may set the second up before it starts (to run as another user).
inline void runWritersTogether(const QString &name, const QStringList &argumentsA, const QStringList &argumentsB,
                               qsizetype count, const std::function<void(QProcess &)> &prepareB = {})
{
    QProcess first;
    QProcess second;
    if (prepareB)
        prepareB(second);
    first.start(fixtureProgram(name), argumentsA);
    second.start(fixtureProgram(name), argumentsB);
    for (QProcess *process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().data();
        EXPECT_EQ(outputLines(process->readAllStandardOutput()).size(), count);
    }
}
