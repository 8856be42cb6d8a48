/*
 * Builds every service of the reader once, as members in declaration order, then starts the form
 * named on the command line and runs Qt's event loop. Members later in the list take earlier ones
 * by reference, so reordering the declarations changes what exists when each one is built.
 */
#include "ReaderProgram.h"

#include "ControlLibraries.h"
#include "LoadedForm.h"
#include "ReaderSettings.h"
#include "ReaderStartup.h"
#include "frmReader.h"

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#include <exception>

namespace {

// The title of every message box this file shows itself.
const QString kProgramName = QStringLiteral("Corvane");

void warn(const QString &message)
{
    QMessageBox::warning(nullptr, kProgramName, message);
}

} // namespace

ReaderProgram::ReaderProgram()
    : m_settings(m_registry, warn), m_prompts(m_settings), m_controls(m_registry),
      m_scriptHost(scriptHostCommand(m_settings)), m_shell(QCoreApplication::applicationDirPath()),
      m_word(
          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
          [this](const QUrl &document) { return document.isLocalFile() && m_shell.openFile(document.toLocalFile()); }),
      m_history(m_settings, m_form, m_calendar,
                [this](const QString &message) {
                    // Failed history saves appear as critical messages over whichever window is
                    // active at that moment.
                    m_prompts.showMessage(QApplication::activeWindow(), message, MessageIcon::Critical);
                }),
      m_services{.registry = m_registry,
                 .settings = m_settings,
                 .prompts = m_prompts,
                 .exit = m_exit,
                 .controls = m_controls,
                 .scriptHost = m_scriptHost,
                 .word = m_word,
                 .database = m_database,
                 .shell = m_shell,
                 .history = m_history,
                 .calendar = m_calendar}
{
    // Told once: with the hive busy, the writes after the first give up at once (FileLock).
    const auto registered = platform::registerBundledControlLibraries(m_registry);
    // A failed registration only warns; the program goes on.
    if (!registered)
        warn(QString::fromLatin1(ControlsNotRegisteredText) + u'\n' + registered.message());
}

int ReaderProgram::run(const QString &commandLine)
{
    frmReader window(m_services);
    try {
        // Ended means exit was already requested, so the window is never shown; EmptyWindow and
        // FormShown both go on to show it.
        if (ReaderStartup(m_services).run(commandLine, m_form, window) == ReaderStartup::Outcome::Ended)
            return 0;
    } catch (const std::exception &error) {
        // Nothing of an unsettled form may run, so a start-up that failed half-way ends here.
        QMessageBox::critical(nullptr, kProgramName, QString::fromLocal8Bit(error.what()));
        // Any exception from start-up ends the program with code 1 before the window shows.
        return 1;
    }
    window.show();
    return QApplication::exec();
}
