#pragma once

#include "Calendar.h"
#include "ControlFactory.h"
#include "CscriptHost.h"
#include "DesktopShell.h"
#include "DialogPrompts.h"
#include "FileRegistry.h"
#include "HistoryFiles.h"
#include "LoadedForm.h"
#include "OoxmlWordApplication.h"
#include "ProgramExit.h"
#include "QtSqlDatabaseService.h"
#include "ReaderServices.h"
#include "Settings.h"

#include <QString>

// The reader program's composition root: owns the one real implementation of every service,
// made once, in the order they depend on each other, and hands them out as ReaderServices.
// Nothing else in the program makes a service.
class ReaderProgram {
public:
    static constexpr auto ControlsNotRegisteredText
        = "The controls that come with Corvane could not be registered, so a form may not show all of its controls.";

    ReaderProgram();
    ReaderProgram(const ReaderProgram &) = delete;
    ReaderProgram &operator=(const ReaderProgram &) = delete;

    const ReaderServices &services() const { return m_services; }

    // Starts the reader on the command line (the form file's path) and runs it until its window
    // closes or the program ends itself; returns the exit code.
    int run(const QString &commandLine);

private:
    platform::FileRegistry m_registry;
    Settings m_settings;
    DialogPrompts m_prompts;
    ProgramExit m_exit;
    platform::ControlFactory m_controls;
    platform::CscriptHost m_scriptHost;
    platform::DesktopShell m_shell;
    platform::OoxmlWordApplication m_word;
    platform::QtSqlDatabaseService m_database;
    SystemCalendar m_calendar;
    // The form outlives the window, which reads it while it runs; the history reads its name.
    LoadedForm m_form;
    HistoryFiles m_history;
    ReaderServices m_services;
};
