#pragma once

class Calendar;
class FormHistory;
class ProgramExit;
class ReaderPrompts;
class Settings;

namespace platform {
class ControlFactory;
class DatabaseService;
class Registry;
class ScriptHost;
class Shell;
class WordApplication;
} // namespace platform

// Everything of the world outside the process that the reader's windows and runners use. Each
// service is made once, by the composition root (ReaderProgram) or by a test's fixture of
// fakes, and handed out by reference; every service outlives whoever holds this struct. Fill it
// with designated initialisers, so that a missing service does not compile.
struct ReaderServices {
    platform::Registry &registry;
    Settings &settings;
    ReaderPrompts &prompts;
    const ProgramExit &exit;
    const platform::ControlFactory &controls;
    platform::ScriptHost &scriptHost;
    platform::WordApplication &word;
    platform::DatabaseService &database;
    platform::Shell &shell;
    FormHistory &history;
    const Calendar &calendar;
};
