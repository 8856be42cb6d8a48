#pragma once

class ProgramExit;
class Settings;

namespace platform {
class FolderPicker;
class Registry;
class Shell;
} // namespace platform

namespace Stackwell {

class CollectionSteps;
class LibraryPrompts;

// Everything of the world outside the process that the library's windows use. Each service is
// made once, by the composition root (LibraryProgram) or by a test's fixture of fakes, and
// handed out by reference; every service outlives whoever holds this struct. Fill it with
// designated initialisers, so that a missing service does not compile.
struct LibraryServices {
    platform::Registry &registry;
    Settings &settings;
    LibraryPrompts &prompts;
    const ProgramExit &exit;
    platform::Shell &shell;
    platform::FolderPicker &folders;
    CollectionSteps &collections;
};

} // namespace Stackwell
