#pragma once

#include <QString>

class ReaderPrompts;
class Settings;
class ThreadModules;

namespace platform {
class ControlFactory;
class Registry;
class ScriptHost;
class Shell;
} // namespace platform

// Everything outside a reader control that it uses. One instance of the control library makes the
// real ones once (CorvaneXRoot) and hands them to each control it creates; tests build the same
// struct from fakes. Every service outlives the controls. Fill it with designated initialisers, so
// that a missing service does not compile.
struct CorvaneServices {
    platform::Registry &registry;
    Settings &settings;
    ReaderPrompts &prompts;
    const platform::ControlFactory &controls;
    platform::ScriptHost &scriptHost;
    platform::Shell &shell;
    ThreadModules &modules;
    // The control's own folder, with its slash: each opened form gets its folder here, and
    // downloads their temporary files.
    QString folder;
};
