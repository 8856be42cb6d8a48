#pragma once

#include "ReaderServices.h"

#include <QString>

class frmReader;
struct LoadedForm;

// The reader's start-up: load the form named on the command line, refuse a corrupted one, ask
// for trust and the password, write the form's files, then show the form on the window. Nothing
// of a form is written or run before its publisher is trusted and a locked form is unlocked.
class ReaderStartup {
public:
    enum class Outcome {
        Ended, // the program was ended (blank command line, corrupted form, a refused question)
        EmptyWindow, // no form: the window stays in its design state
        FormShown, // the whole form is on the window
    };

    explicit ReaderStartup(const ReaderServices &services) : m_services(services) { }

    // Fills form from the command line's file; the window shows it and owns the password question.
    Outcome run(const QString &commandLine, LoadedForm &form, frmReader &window);

    static constexpr auto CorruptedFormText = "Form is corrupted and unable to load. Please contact the publisher.";

private:
    Outcome end();

    ReaderServices m_services;
};
