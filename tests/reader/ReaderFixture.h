#pragma once

#include "ControlFactory.h"
#include "ControlLibraries.h"
#include "MemoryRegistry.h"
#include "ProgramExit.h"
#include "ReaderPrompts.h"
#include "ScriptHost.h"
#include "ScriptRunner.h"
#include "Settings.h"
#include "frmReader.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

// Records the window's messages and About requests in place of the dialogs.
class WindowPrompts : public ReaderPrompts {
public:
    QStringList messages;
    int abouts = 0;

    void showMessage(QWidget *, const QString &text, MessageIcon, bool) override { messages << text; }
    bool askTrust(const LoadedForm &) override { return true; }
    bool askPassword(QWidget *, const LoadedForm &) override { return true; }
    void showAbout(QWidget *) override { ++abouts; }
};

// A script host that runs nothing: it keeps each script's text and calls onRun while the
// script "runs".
class RecordingScriptHost : public platform::ScriptHost {
public:
    QStringList scripts;
    std::function<void()> onRun;

    platform::ScriptRunOutcome run(const QString &scriptPath, std::chrono::milliseconds) override
    {
        QFile file(scriptPath);
        if (file.open(QIODevice::ReadOnly))
            scripts << QString::fromLatin1(file.readAll()).trimmed();
        if (onRun)
            onRun();
        return platform::ScriptRunOutcome::Finished;
    }
};

// A main window with fakes for everything that leaves the process: the registry holds the
// bundled control libraries, scripts go to a recording host, processes and the browser to lists.
class WindowFixture {
public:
    struct Started {
        QString program;
        QStringList arguments;
    };

    WindowFixture()
    {
        platform::registerBundledControlLibraries(registry);
        window = std::make_unique<frmReader>(frmReader::Services{
            settings, prompts, factory,
            [this](std::function<void()> nextTab) {
                return std::make_unique<ScriptRunner>(scriptHost, ProgramExit([this](int) { ++exits; }),
                                                      dir.filePath(QStringLiteral("Forms")), std::chrono::seconds(5),
                                                      std::move(nextTab));
            },
            [this](const QString &program, const QStringList &arguments) {
                started.append({program, arguments});
                return processStarts;
            },
            [this](const QUrl &url) {
                opened << url;
                return urlOpens;
            },
            dir.path()});
    }

    QTemporaryDir dir;
    MemoryRegistry registry;
    Settings settings{registry};
    WindowPrompts prompts;
    platform::ControlFactory factory{registry};
    RecordingScriptHost scriptHost;
    int exits = 0;
    QList<Started> started;
    bool processStarts = true;
    QList<QUrl> opened;
    bool urlOpens = true;
    std::unique_ptr<frmReader> window;
};
