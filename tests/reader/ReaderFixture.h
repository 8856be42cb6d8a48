#pragma once

#include "ControlFactory.h"
#include "ControlLibraries.h"
#include "FakeShell.h"
#include "FixedCalendar.h"
#include "FormHistory.h"
#include "MemoryRegistry.h"
#include "OoxmlWordApplication.h"
#include "ProgramExit.h"
#include "QtSqlDatabaseService.h"
#include "ReaderPrompts.h"
#include "ReaderServices.h"
#include "ReaderSettings.h"
#include "ScriptHost.h"
#include "Settings.h"
#include "Shell.h"
#include "Succeeded.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

// Answers the reader's questions in place of a user and records what was asked and shown.
class FakePrompts : public ReaderPrompts {
public:
    bool trustAnswer = true;
    bool passwordAnswer = true;
    QStringList messages; // the texts shown
    QStringList asked; // every question and message in order, with how a message was shown
    int abouts = 0;

    void showMessage(QWidget *, const QString &text, MessageIcon icon, bool centreOnScreen) override
    {
        messages << text;
        asked << QStringLiteral("message:%1:%2:%3")
                     .arg(text, icon == MessageIcon::Critical ? "critical" : "info",
                          centreOnScreen ? "screen" : "owner");
    }
    bool askTrust(const LoadedForm &) override
    {
        asked << QStringLiteral("trust");
        return trustAnswer;
    }
    bool askPassword(QWidget *, const LoadedForm &) override
    {
        asked << QStringLiteral("password");
        return passwordAnswer;
    }
    void showAbout(QWidget *) override { ++abouts; }
};

// A script host that runs nothing: it keeps each script's text and calls onRun while the
// script "runs".
class RecordingScriptHost : public platform::ScriptHost {
public:
    QStringList scripts;
    std::function<void()> onRun;
    platform::ScriptRunOutcome outcome = platform::ScriptRunOutcome::Finished;

    platform::ScriptRunOutcome run(const QString &scriptPath, std::chrono::milliseconds) override
    {
        QFile file(scriptPath);
        if (file.open(QIODevice::ReadOnly))
            scripts << QString::fromLatin1(file.readAll()).trimmed();
        if (onRun)
            onRun();
        return outcome;
    }
};

// Keeps each history entry as "store:data" (an empty store is the form's own history).
class RecordingHistory : public FormHistory {
public:
    QStringList entries;
    void SaveHistory(const QString &sData, const QString &sHistName) override { entries << sHistName + u':' + sData; }
};

// The reader's services as the tests use them, built the way ReaderProgram builds the real ones:
// fakes for what leaves the process (questions, scripts, the desktop, the exit), real parts for
// the rest (controls and the bundled control libraries, Word documents, databases). Everything
// lies in a temporary folder: the program folder, the forms folder "Forms" (made) and the
// documents folder "Documents".
class ReaderFixture {
public:
    ReaderFixture()
    {
        EXPECT_TRUE(succeeded(platform::registerBundledControlLibraries(registry)));
        QDir(dir.path()).mkpath(QStringLiteral("Forms"));
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath, formsFolder());
    }

    QString formsFolder() const { return dir.filePath(QStringLiteral("Forms")); }

    // The same services with other prompts (the real dialogs, say), another history (the real
    // files, say), another script host (the real one) or another registry (the real hives, say).
    ReaderServices servicesWith(ReaderPrompts &otherPrompts) { return servicesWith(otherPrompts, history); }
    ReaderServices servicesWith(ReaderPrompts &otherPrompts, FormHistory &otherHistory)
    {
        return servicesWith(otherPrompts, otherHistory, scriptHost);
    }
    ReaderServices servicesWith(platform::ScriptHost &otherHost) { return servicesWith(prompts, history, otherHost); }
    ReaderServices servicesWith(ReaderPrompts &otherPrompts, FormHistory &otherHistory, platform::ScriptHost &otherHost)
    {
        return servicesWith(registry, settings, otherPrompts, otherHistory, otherHost);
    }
    ReaderServices servicesWith(platform::Registry &otherRegistry, Settings &otherSettings)
    {
        return servicesWith(otherRegistry, otherSettings, prompts, history, scriptHost);
    }
    ReaderServices servicesWith(platform::Registry &otherRegistry, Settings &otherSettings, ReaderPrompts &otherPrompts,
                                FormHistory &otherHistory, platform::ScriptHost &otherHost)
    {
        return {.registry = otherRegistry,
                .settings = otherSettings,
                .prompts = otherPrompts,
                .exit = exit,
                .controls = controls,
                .scriptHost = otherHost,
                .word = word,
                .database = database,
                .shell = shell,
                .history = otherHistory,
                .calendar = calendar};
    }

    QTemporaryDir dir;
    MemoryRegistry registry;
    Settings settings{registry};
    FakePrompts prompts;
    int exits = 0;
    ProgramExit exit{[this](int) { ++exits; }};
    platform::ControlFactory controls{registry};
    RecordingScriptHost scriptHost;
    FakeShell shell{dir.path()};
    platform::OoxmlWordApplication word{dir.filePath(QStringLiteral("Documents")),
                                        [this](const QUrl &document) { return shell.openFile(document.toLocalFile()); },
                                        {}};
    platform::QtSqlDatabaseService database;
    RecordingHistory history;
    FixedCalendar calendar;
    ReaderServices services = servicesWith(prompts);
};
