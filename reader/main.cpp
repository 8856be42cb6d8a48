#include "ControlFactory.h"
#include "ControlLibraries.h"
#include "CscriptHost.h"
#include "DialogPrompts.h"
#include "FileRegistry.h"
#include "FormWriteOut.h"
#include "LoadedForm.h"
#include "OoxmlWordApplication.h"
#include "ProgramExit.h"
#include "QtSqlDatabaseService.h"
#include "ReaderActions.h"
#include "ReaderSettings.h"
#include "ReaderStartup.h"
#include "ScriptRunner.h"
#include "Settings.h"
#include "frmReader.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QStandardPaths>

#include <exception>

namespace {

// The whole argument text is the form's path, as the library and shortcuts pass it.
QString commandLine()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments.join(u' ');
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral(TESSALY_VERSION));

    platform::FileRegistry registry;
    Settings settings(
        registry, [](const QString &message) { QMessageBox::warning(nullptr, QStringLiteral("Corvane"), message); });
    platform::registerBundledControlLibraries(registry);
    const platform::ControlFactory controlFactory(registry);
    DialogPrompts prompts(settings);
    const ProgramExit programExit;
    platform::CscriptHost scriptHost(scriptHostCommand(settings));

    frmReader window({settings, prompts, controlFactory,
                      [&](std::function<void()> nextTab) {
                          return std::make_unique<ScriptRunner>(scriptHost, programExit, formsFolder(settings),
                                                                scriptTimeout(settings), std::move(nextTab));
                      },
                      &frmReader::startDetached, &frmReader::openWithDesktop, QCoreApplication::applicationDirPath()});

    LoadedForm form;
    platform::OoxmlWordApplication word(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                        [](const QUrl &url) { return QDesktopServices::openUrl(url); });
    platform::QtSqlDatabaseService database;
    // History arrives later; until then an action's entry goes nowhere.
    ReaderActions actions(window, form, {word, database, prompts, [](const QString &, const QString &) {}});
    ReaderStartup startup(
        {settings, prompts, programExit, [&](LoadedForm &loaded) {
             writeFormContent(loaded, [&](const QString &path) { platform::registerControlLibrary(registry, path); });
         }});
    try {
        if (startup.run(commandLine(), form, window) == ReaderStartup::Outcome::Ended)
            return 0;
    } catch (const std::exception &error) {
        // Nothing of an unsettled form may run, so a start-up that failed half-way ends here.
        QMessageBox::critical(nullptr, QStringLiteral("Corvane"), QString::fromLocal8Bit(error.what()));
        return 1;
    }

    window.show();
    return app.exec();
}
