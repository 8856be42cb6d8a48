#pragma once

#include "ControlFactory.h"
#include "ControlLibraries.h"
#include "Corvane.h"
#include "CorvaneServices.h"
#include "FakeShell.h"
#include "FormFileBuilder.h"
#include "MemoryRegistry.h"
#include "ReaderPrompts.h"
#include "ReaderSettings.h"
#include "ScriptHost.h"
#include "Settings.h"
#include "Succeeded.h"
#include "ThreadModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>
#include <memory>

// Answers the control's questions in place of a user and records what was asked.
class ControlPrompts : public ReaderPrompts {
public:
    bool trustAnswer = true;
    PasswordAnswer passwordAnswer = PasswordAnswer::Unlocked;
    QStringList asked;
    // Runs inside each question, as a page's other work would while a dialog is up.
    std::function<void()> whileAsking;

    void showMessage(QWidget *, const QString &text, MessageIcon, bool) override
    {
        asked << QStringLiteral("message:") + text;
    }
    bool askTrust(const LoadedForm &) override
    {
        asked << QStringLiteral("trust");
        if (whileAsking)
            whileAsking();
        return trustAnswer;
    }
    bool askPassword(QWidget *, const LoadedForm &) override
    {
        asked << QStringLiteral("reader password");
        return false;
    }
    PasswordAnswer askControlPassword(QWidget *, const LoadedForm &) override
    {
        asked << QStringLiteral("password");
        return passwordAnswer;
    }
    void showAbout(QWidget *) override { }
};

// A script host that runs nothing: for each script it keeps the file's name, bytes and
// permissions as they were while the script "ran", and calls onRun then.
class RecordingScriptHost : public platform::ScriptHost {
public:
    struct Run {
        QString path;
        QByteArray bytes;
        QFileDevice::Permissions permissions;
    };
    QList<Run> runs;
    std::function<void()> onRun;
    platform::ScriptRunOutcome outcome = platform::ScriptRunOutcome::Finished;

    platform::ScriptRunOutcome run(const QString &scriptPath, std::chrono::milliseconds) override
    {
        QFile file(scriptPath);
        file.open(QIODevice::ReadOnly);
        runs.append({scriptPath, file.readAll(), QFileInfo(scriptPath).permissions()});
        if (onRun)
            onRun();
        return outcome;
    }
};

// The control's services as the tests use them, built the way the library's root builds the
// real ones: fakes for the questions, the scripts and the desktop, real parts for the rest (the
// control factory with the bundled control libraries). The control's folder is a temporary one.
class CorvaneFixture {
public:
    CorvaneFixture() { EXPECT_TRUE(succeeded(platform::registerBundledControlLibraries(registry))); }

    // The same services with other prompts (the real dialogs, say).
    CorvaneServices servicesWith(ReaderPrompts &otherPrompts)
    {
        return {.registry = registry,
                .settings = settings,
                .prompts = otherPrompts,
                .controls = controls,
                .scriptHost = scriptHost,
                .shell = shell,
                .modules = modules,
                .folder = folder()};
    }

    QString folder() const { return dir.filePath(QStringLiteral("CorvaneX")) + u'/'; }

    // Writes a form file outside the control's folder and returns its path.
    QString writeForm(const FormSpec &spec, const QString &fileName = QStringLiteral("form.ktf"))
    {
        const QString path = dir.filePath(fileName);
        const platform::Result<> written = writeFormFile(path, formXml(spec));
        if (!written)
            ADD_FAILURE() << written.message().toStdString();
        return path;
    }

    void trust(const QString &publisher, const QString &name)
    {
        registry.setText(platform::Hive::CurrentUser, ReaderRegistry::TrustKey, publisher + u'_' + name,
                         QStringLiteral("Trusted"));
    }

    std::unique_ptr<Corvane> makeControl() { return std::make_unique<Corvane>(services); }

    // Opens late-bound, as a page's script calls it: the result, with path updated in place.
    static QVariant openLateBound(Corvane &control, QString &path)
    {
        QVariant result;
        QMetaObject::invokeMethod(&control, "OpenKTF", Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QString &, path));
        return result;
    }

    QTemporaryDir dir;
    MemoryRegistry registry;
    Settings settings{registry};
    ControlPrompts prompts;
    platform::ControlFactory controls{registry};
    RecordingScriptHost scriptHost;
    FakeShell shell{dir.path()};
    ThreadModules modules;
    CorvaneServices services = servicesWith(prompts);
};
