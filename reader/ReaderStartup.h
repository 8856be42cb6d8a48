#pragma once

#include <QString>

#include <functional>

class frmReader;
class ProgramExit;
class ReaderPrompts;
class Settings;
struct LoadedForm;

// The reader's start-up: load the form named on the command line, refuse a corrupted one, ask
// for trust and the password, write the form's files, then fill the window. Nothing of a form
// is written or run before its publisher is trusted and a locked form is unlocked.
class ReaderStartup {
public:
    enum class Outcome {
        Ended, // the program was ended (blank command line, corrupted form, a refused question)
        EmptyWindow, // no form: the window opens in its design state
        FormShown, // the whole form is on the window
    };

    struct Services {
        Settings &settings;
        ReaderPrompts &prompts;
        const ProgramExit &exit;
        // Writes the form's logo, control libraries and templates into its folder.
        std::function<void(LoadedForm &)> writeOut;
    };

    explicit ReaderStartup(Services services);

    Outcome run(const QString &commandLine, LoadedForm &form, frmReader &window);

    static constexpr auto CorruptedFormText = "Form is corrupted and unable to load. Please contact the publisher.";

private:
    Outcome end();

    Services m_services;
};
