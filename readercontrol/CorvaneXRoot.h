#pragma once

#include "ControlFactory.h"
#include "CorvaneServices.h"
#include "CscriptHost.h"
#include "DesktopShell.h"
#include "DialogPrompts.h"
#include "FileRegistry.h"
#include "Settings.h"
#include "ThreadModules.h"

// The control library's composition root: one instance of the library owns the one real
// implementation of every service its controls use, made once with its first control, and the
// module data of each thread. Nothing else in the library makes a service.
class CorvaneXRoot {
public:
    CorvaneXRoot();
    CorvaneXRoot(const CorvaneXRoot &) = delete;
    CorvaneXRoot &operator=(const CorvaneXRoot &) = delete;

    const CorvaneServices &services() const { return m_services; }

private:
    platform::FileRegistry m_registry;
    Settings m_settings;
    DialogPrompts m_prompts;
    platform::ControlFactory m_controls;
    platform::CscriptHost m_scriptHost;
    platform::DesktopShell m_shell;
    ThreadModules m_modules;
    CorvaneServices m_services;
};
